// Edit masks written as the tables and windows write them, given to a bare
// line edit: the Qt mask they become, and what the edit holds after typing.
// The faults this guards: Qt taking the flag after the first ";" as its blank
// (every 1 or 0 typed vanished), its 9 being a required digit, and c standing
// as a letter in the edit instead of taking a character.
#include "frame/rules/Accounts.h"
#include "frame/rules/Dates.h"
#include "frame/rules/EditMasks.h"
#include "frame/session/Globals.h"

#include <QLineEdit>
#include <QtTest>

using namespace qw;

class TstEditMasks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedIntoTheMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("qtMask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        const auto row = [](const char* name, const QString& mask, const QString& qtMask, const QString& typed,
                            const QString& value) { QTest::newRow(name) << mask << qtMask << typed << value; };
        // Dates keep their separators (flag 1), and every digit.
        row("date, flag 1", "9999/99/99;1;_", "0000/00/00;_", "20261231", "2026/12/31");
        row("date, other digits", "9999/99/99;1;_", "0000/00/00;_", "19870524", "1987/05/24");
        row("date, flag 0", "9999/99/99;0;_", "0000/00/00;_", "20261220", "20261220");
        row("date half typed", "9999/99/99;1;_", "0000/00/00;_", "2026121", "2026/12/1");
        // A place skipped with the blank stays a gap where it is.
        row("date with a gap", "9999/99/99;1;_", "0000/00/00;_", "2026_120", "2026/ 1/20");
        row("date not typed", "9999/99/99;1;_", "0000/00/00;_", "", "");
        // Accounts: the point is shown, not kept; the sub-account takes any character.
        row("account, every digit", "9999.cccccc;0;_", "0000.xxxxxx;_", "1098765432", "1098765432");
        row("account 1101001", "9999.cccccc;0;_", "0000.xxxxxx;_", "1101001", "1101001");
        row("account, letters", "9999.cccccc;0;_", "0000.xxxxxx;_", "3201aZ-x9", "3201aZ-x9");
        row("main account only", "9999.cccccc;0;_", "0000.xxxxxx;_", "1131", "1131");
        row("account, flag 1", "9999.cccccc;1;_", "0000.xxxxxx;_", "320101", "3201.01");
        row("top-level account", "9999;0;_", "0000;_", "1101", "1101");
        row("required digits", "0000;1;_", "9999;_", "1010", "1010");
        row("no fields", "999999999", "000000000;_", "109876543", "109876543");
        row("no blank given", "999;0", "000;_", "100", "100");
        row("blank of a space", "(999)-999999999;0; ", "(000)-000000000; ", "021100200300", "021100200300");
        row("other blank", "99-99;1;*", "00-00;*", "1012", "10-12");
        row("sign or digit", "#999;1;_", "#000;_", "-109", "-109");
        row("letters", "LLll;1;_", "AAaa;_", "AbCd", "AbCd");
        row("letters refuse digits", "LLll;1;_", "AAaa;_", "A1b", "Ab");
        row("letters or digits", "AAaa;1;_", "NNnn;_", "a1B0", "a1B0");
        row("any character", "CCcc;1;_", "XXxx;_", "#.%7", "#.%7");
        row("upper case", ">LLL;1;_", ">AAA;_", "abc", "ABC");
        row("lower case", "<LLL;1;_", "<AAA;_", "ABC", "abc");
        row("case as typed", ">L<>LL;1;_", ">A!AA;_", "abC", "AbC");
        row("leading blanks flag", "!999;1;_", "000;_", "109", "109");
        row("escaped mask character", "\\0\\999;1;_", "\\0\\900;_", "12", "0912");
        row("escaped, flag 0", "\\A-999;0;_", "\\A-000;_", "120", "120");
        // Letters Qt reads as mask characters stand as they are.
        row("Qt's mask letters as literals", "NX-99;1;_", "\\N\\X-00;_", "01", "NX-01");
        row("underscore is a blank", "99_99;1;_", "00 00;_", "1090", "10 90");
    }
    void typedIntoTheMask()
    {
        QFETCH(QString, mask);
        QFETCH(QString, qtMask);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        QCOMPARE(QtInputMask(mask), qtMask);
        QLineEdit edit;
        SetEditMask(edit, mask);
        QLineEdit likeQt;   // Qt gives a blank of a space back without its ";"
        likeQt.setInputMask(qtMask);
        QCOMPARE(edit.inputMask(), likeQt.inputMask());
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(EditMaskText(edit), value);
    }

    // Text put in by the program (a picked account, a stored date) reads back
    // as it was given.
    void textPutIn_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("date") << DateEditMask() << "2026/12/31" << "2026/12/31";
        QTest::newRow("picked main account") << AccountEditMask(false) << "1131" << "1131";
        QTest::newRow("account with point") << AccountEditMask(false) << "1101.01" << "110101";
        QTest::newRow("account without point") << AccountEditMask(false) << "110100" << "110100";
        QTest::newRow("cleared") << DateEditMask() << "" << "";
    }
    void textPutIn()
    {
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QLineEdit edit;
        SetEditMask(edit, mask);
        edit.setText(text);
        QCOMPARE(EditMaskText(edit), value);
    }

    void maskParts_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("places");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("blank");
        QTest::newRow("three fields") << "9999/99/99;1;_" << "9999/99/99" << true << "_";
        QTest::newRow("flag 0") << "9999.cccccc;0;_" << "9999.cccccc" << false << "_";
        QTest::newRow("flag only") << "9999.cccccc;0" << "9999.cccccc" << false << "_";
        QTest::newRow("mask only") << "999" << "999" << true << "_";
        QTest::newRow("blank of a space") << "(999)-999999999;0; " << "(999)-999999999" << false << " ";
    }
    void maskParts()
    {
        QFETCH(QString, mask);
        QFETCH(QString, places);
        QFETCH(bool, save);
        QFETCH(QString, blank);
        const EditMaskParts p = SplitEditMask(mask);
        QCOMPARE(p.places, places);
        QCOMPARE(p.saveLiterals, save);
        QCOMPARE(QString(p.blank), blank);
    }

    // The date separator of the region stands for the "/" of a mask.
    void slashIsTheDateSeparator()
    {
        const QChar old = DateSeparator;
        DateSeparator = QLatin1Char('-');
        QCOMPARE(QtInputMask("99/99;1;_"), QStringLiteral("00-00;_"));
        QLineEdit edit;
        SetEditMask(edit, "99/99;1;_");
        QTest::keyClicks(&edit, "1231");
        const QString value = EditMaskText(edit);
        DateSeparator = old;
        QCOMPARE(value, QStringLiteral("12-31"));
    }

    // The place the caret goes to for typing (after a click: from the place
    // clicked), counted in the places the edit shows: a change of case takes
    // none, an escaped character one.
    void typingPlace_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<int>("caret");
        const auto row = [](const char* name, const char* mask, const char* shown, int clicked, int caret) {
            QTest::newRow(name) << QString::fromUtf8(mask) << QString::fromUtf8(shown) << clicked << caret;
        };
        row("empty, past its end", "9999/99/99;1;_", "____/__/__", 12, 0);
        row("on a separator, typed before it", "9999/99/99;1;_", "2026/__/__", 4, 5);
        row("on a separator, full", "9999/99/99;1;_", "2026/12/31", 7, 8);
        row("upper case first, empty", ">LL-99;1;_", "__-__", 5, 0);
        row("upper case first, half", ">LL-99;1;_", "AB-__", 5, 3);
        row("upper case first, full", ">LL-99;1;_", "AB-12", 1, 1);
        row("escaped digit standing", "\\9-99;1;_", "9-__", 4, 2);
        row("escaped digit standing, clicked on it", "\\9-99;1;_", "9-1_", 0, 2);
        row("standing character last, full", "99)", "12)", 2, 3);
    }
    void typingPlace()
    {
        QFETCH(QString, mask);
        QFETCH(QString, shown);
        QFETCH(int, clicked);
        QFETCH(int, caret);
        QCOMPARE(MaskTypingPlace(mask, shown, clicked), qsizetype(caret));
    }

    // An edit without a mask reads as its text; taking the mask away again
    // leaves a plain edit.
    void plainEdits()
    {
        QLineEdit edit;
        edit.setText(" 12_3 ");
        QCOMPARE(EditMaskText(edit), QStringLiteral(" 12_3 "));
        SetEditMask(edit, AccountEditMask(true));
        SetEditMask(edit, QString());
        QVERIFY(edit.inputMask().isEmpty());
        edit.setText("1_1");
        QCOMPARE(EditMaskText(edit), QStringLiteral("1_1"));
    }
};

QTEST_MAIN(TstEditMasks)
#include "tst_editmasks.moc"
