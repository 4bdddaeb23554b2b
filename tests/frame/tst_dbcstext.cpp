// Fixed-position texts by double-byte columns, and the string and list helpers.
#include "frame/rules/DbcsText.h"
#include "frame/rules/TextLists.h"

#include <QObject>
#include <QtTest>

using namespace qw;

// Widths here are columns, not characters: an ASCII character takes one and a Chinese character
// two, and positions count from 1. ABC中文DEF is 8 characters long but 10 columns wide, so size()
// cannot replace DbcsWidth.
class TstDbcsText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitPadAndCutByColumns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("fitted");      // cut or padded on the right
        QTest::addColumn<QString>("rightAligned");  // PadLeft: never cut

        const QString mixed = QStringLiteral("ABC中文DEF");          // 10 columns
        QTest::newRow("mixed 8") << mixed << 8 << QStringLiteral("ABC中文D") << mixed;
        QTest::newRow("mixed 9") << mixed << 9 << QStringLiteral("ABC中文DE") << mixed;
        QTest::newRow("mixed 17") << mixed << 17 << mixed + QString(7, ' ') << QString(7, ' ') + mixed;
        QTest::newRow("mixed 40") << mixed << 40 << mixed + QString(30, ' ') << QString(30, ' ') + mixed;

        // The cut at 8 falls inside 节 (columns 8-9): it is left out whole.
        const QString wide = QStringLiteral("A中文字节");               // 9 columns
        // Without the split character seven columns remain, and one blank brings the field back to
        // 8, so whatever follows it keeps its position.
        QTest::newRow("split at 8") << wide << 8 << QStringLiteral("A中文字 ") << wide;
        QTest::newRow("exact 9") << wide << 9 << wide << wide;
        QTest::newRow("wide 17") << wide << 17 << wide + QString(8, ' ') << QString(8, ' ') + wide;

        const QString partner = QStringLiteral("台湾积体电路公司");          // 16 columns
        QTest::newRow("partner 8") << partner << 8 << QStringLiteral("台湾积体") << partner;
        // Four characters fill 8 columns and the fifth would need columns 9 and 10, so column 9
        // becomes a blank.
        QTest::newRow("partner 9") << partner << 9 << QStringLiteral("台湾积体 ") << partner;
        QTest::newRow("partner 17") << partner << 17 << partner + ' ' << ' ' + partner;

        // 53 columns; column 40 is the first half of 金.
        const QString remark = QStringLiteral("备注: 2026年12月到期,逾期加收利息及违约金每日万分之五");
        // The kept text is 39 columns wide: 6 for the label with its blank, 15 up to the comma and
        // 18 for nine characters. One blank makes it 40.
        QTest::newRow("remark 40") << remark << 40
                                   << QStringLiteral("备注: 2026年12月到期,逾期加收利息及违约 ") << remark;
        QTest::newRow("empty 8") << QString() << 8 << QString(8, ' ') << QString(8, ' ');
    }
    void fitPadAndCutByColumns()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(QString, fitted);
        QFETCH(QString, rightAligned);
        QCOMPARE(DbcsFit(text, columns), fitted);
        QCOMPARE(DbcsWidth(DbcsFit(text, columns)), columns);
        QCOMPARE(PadLeft(text, columns), rightAligned);
        // LeftStr does not pad, so it may return one column less than asked when the cut would
        // split a character, and less still for a short text. PadRight after it must give the same
        // as DbcsFit.
        QVERIFY(DbcsWidth(LeftStr(text, columns)) <= columns);
        QCOMPARE(PadRight(LeftStr(text, columns), columns), fitted);
    }

    void fixedLayoutFillsItsColumns()
    {
        // A receivable description: partner 1-8, bill 9-17, remark 18-40.
        const QString dsp = DbcsFit(QStringLiteral("中华电信"), 8) + DbcsFit(QStringLiteral("INV000123"), 9)
            + DbcsFit(QStringLiteral("2026/12/31 第一期货款尾款及运费合计"), 23);
        // The three fields of 8, 9 and 23 columns add up to 40. If one came out short, the fields
        // after it would shift and the reads by position below would fail.
        QCOMPARE(DbcsWidth(dsp), 40);
        QCOMPARE(DbcsMid(dsp, 9, 9), QStringLiteral("INV000123"));
        QCOMPARE(DbcsMid(dsp, 18, 10), QStringLiteral("2026/12/31"));
        QCOMPARE(DbcsMid(dsp, 1, 8).trimmed(), QStringLiteral("中华电信"));
    }

    void centerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        // Five blanks have to be shared out, and the odd one goes to the left: three before the
        // text and two after it.
        QTest::newRow("odd gap") << "AB" << 7 << "   AB  ";
        QTest::newRow("even gap") << "AB" << 6 << "  AB  ";
        QTest::newRow("chinese") << QStringLiteral("合计") << 9 << QStringLiteral("   合计  ");
        QTest::newRow("as wide") << "ABCDE" << 5 << "ABCDE";
        // A text wider than the field comes back whole, so the result can exceed the width.
        QTest::newRow("wider") << "ABCDEFG" << 5 << "ABCDEFG";
    }
    void centerText()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(CenterText(text, width), expected);
    }

    void splitAndCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("splits");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("rest");
        // The letter is column 1 and 中 takes columns 2 and 3, so a cut after column 2 would halve
        // it. The head stops before the character, and the rest keeps it whole.
        QTest::newRow("letter then chinese at 2") << QStringLiteral("a中文") << 2 << true << QStringLiteral("a")
                                                  << QStringLiteral("中文");
        QTest::newRow("at 3 the cut is clean") << QStringLiteral("a中文") << 3 << false << QStringLiteral("a中")
                                               << QStringLiteral("文");
        // Not even one character fits into one column, so the head is empty and the text stays
        // unchanged. A loop that cuts until the text is empty would not advance with this width.
        QTest::newRow("first column") << QStringLiteral("中文") << 1 << true << QString() << QStringLiteral("中文");
        QTest::newRow("ascii") << QStringLiteral("abc") << 2 << false << QStringLiteral("ab") << QStringLiteral("c");
        QTest::newRow("blank") << QStringLiteral("   ") << 1 << false << QStringLiteral(" ") << QStringLiteral("  ");
        QTest::newRow("past the end") << QStringLiteral("ab") << 5 << false << QStringLiteral("ab") << QString();
    }
    void splitAndCut()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(bool, splits);
        QFETCH(QString, head);
        QFETCH(QString, rest);
        QCOMPARE(IsDbcsSplitAt(text, n), splits);
        // CutLeft shortens the string it is given, so it works on a copy and the rest is read from
        // that copy.
        QString s = text;
        QCOMPARE(CutLeft(s, n), head);
        QCOMPARE(s, rest);
    }

    void leftRightRepeat()
    {
        QCOMPARE(LeftStr(QStringLiteral("中文AB"), 3), QStringLiteral("中"));
        // Three columns from the right would begin in the second half of 文, so only AB is
        // returned; four columns take the character in.
        QCOMPARE(RightStr(QStringLiteral("中文AB"), 3), QStringLiteral("AB"));
        QCOMPARE(RightStr(QStringLiteral("中文AB"), 4), QStringLiteral("文AB"));
        QCOMPARE(RightStr(QStringLiteral("AB"), 9), QStringLiteral("AB"));
        QCOMPARE(RepeatStr(3, "ab"), QStringLiteral("ababab"));
        QCOMPARE(RepeatStr(0, "ab"), QString());
        QCOMPARE(RepeatStr(-2, "ab"), QString());
        QCOMPARE(AppendChars("7", '0', 3), QStringLiteral("7000"));
    }

    void startsWith_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // The text must be longer than the prefix, so an account does not count as its own
        // sub-account. The prefix is the first argument, the reverse of how QString::startsWith
        // reads.
        QTest::newRow("equal is no sub-account") << "1101" << "1101" << false;
        QTest::newRow("sub-account") << "1101" << "110101" << true;
        QTest::newRow("other account") << "1101" << "110201" << false;
        QTest::newRow("letter case counts") << "11A" << "11a1" << false;
        QTest::newRow("shorter text") << "110101" << "1101" << false;
    }
    void startsWith()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(StartsWith(prefix, text), expected);
    }

    void splitting()
    {
        QStringList l{"x"};
        // SplitString adds to the list it is given, so x stays in front. SplitText further down
        // replaces the contents, and old is gone.
        SplitString(l, "a,b", ",");
        QCOMPARE(l, QStringList({"x", "a", "b"}));
        l.clear();
        // The empty item between two separators is kept, but a separator at the end adds none.
        // SplitText does add an empty last item for it.
        SplitString(l, "a,,b,", ",");
        QCOMPARE(l, QStringList({"a", "", "b"}));
        SplitString(l, "", ",");
        QCOMPARE(l.size(), 3);
        l.clear();
        SplitString(l, "1101;;2101", ";;");
        QCOMPARE(l, QStringList({"1101", "2101"}));

        QStringList t{"old"};
        SplitText("a,b,", ',', t);
        QCOMPARE(t, QStringList({"a", "b", ""}));
        // An empty text gives one empty item here, while SplitString adds nothing for it.
        SplitText("", ',', t);
        QCOMPARE(t, QStringList({""}));
        SplitText("ab", ',', t);
        QCOMPARE(t, QStringList({"ab"}));

        QCOMPARE(IndexInSplitList("ab;CD;ef", "cd", ";"), 1);
        QCOMPARE(IndexInSplitList("ab;CD;ef", "gh", ";"), -1);
    }

    void listsAndReplacing()
    {
        // With true the replacing starts again on its own result until no match is left: aaab,
        // aab, ab, b. With false it makes a single pass.
        QCOMPARE(ReplaceSubText("aaab", "ab", "b", true), QStringLiteral("b"));
        QCOMPARE(ReplaceSubText("aaab", "ab", "b", false), QStringLiteral("aab"));
        // The replacement contains the searched text, so repeating would find a new match each
        // time; it is replaced once.
        QCOMPARE(ReplaceSubText("ab", "b", "bb", true), QStringLiteral("abb"));   // would never end
        QCOMPARE(ReplaceSubText("", "a", "b", true), QString());
        QCOMPARE(ReplaceSubText("abc", "b", "b", true), QStringLiteral("abc"));

        // The first match in list order wins, so 11 is found before the longer 1101. An equal text
        // counts as a prefix here, as the next check shows, unlike in StartsWith.
        QCOMPARE(IndexOfPrefix({"21", "11", "1101"}, "110101"), 1);
        QCOMPARE(IndexOfPrefix({"21", "1101"}, "1101"), 1);
        QCOMPARE(IndexOfPrefix({"21"}, "1101"), -1);

        int pos = -1;
        // The search text matches the part before the tab apart from letter case, and pos receives
        // the index of that line.
        QVERIFY(FindTabKeyLine({"01 现金\t01", "ab 银行\tAB"}, "AB 银行", pos));
        QCOMPARE(pos, 1);
        QVERIFY(!FindTabKeyLine({"01 现金\t01"}, "02", pos));

        QStringList a;
        QCOMPARE(AppendStr(a, "x"), 0);
        // The return value is the index of the new item. Items that differ only in letter case are
        // both kept, and IndexOfStr below tells them apart.
        QCOMPARE(AppendStr(a, "X"), 1);
        QCOMPARE(IndexOfStr(a, "X"), 1);
        QCOMPARE(IndexOfStrArray(a, "y"), -1);
        QList<double> f;
        AppendFloat(f, 0.1);
        QCOMPARE(AppendFloat(f, 0.3), 1);
        // In binary floating point 0.1 + 0.2 is slightly more than 0.3, so it does not find the
        // stored 0.3.
        QCOMPARE(IndexOfFloat(f, 0.1 + 0.2), -1);   // exact comparison
        QCOMPARE(IndexOfFloat(f, 0.3), 1);
    }

    void componentNames()
    {
        QObject owner;
        QCOMPARE(UniqueComponentName(&owner, "Edit"), QStringLiteral("Edit_1"));
        auto* a = new QObject(&owner);
        a->setObjectName("Edit_1");
        auto* b = new QObject(&owner);
        b->setObjectName("Edit_2");
        // Edit_1 and Edit_2 are taken by children of the owner, so the next free number is used.
        // The owner deletes both children when it goes out of scope.
        QCOMPARE(UniqueComponentName(&owner, "Edit"), QStringLiteral("Edit_3"));
        // The name differs from machine to machine, so the test can check just an upper limit for
        // its length.
        QVERIFY(GetComputerNameText().size() <= 15);
    }
};

QTEST_GUILESS_MAIN(TstDbcsText)
#include "tst_dbcstext.moc"
