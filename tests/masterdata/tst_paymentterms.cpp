// Payment terms: texts composed from a type and its values and parsed back,
// the fixed-width value forms, the statement dates, and the picker's form.
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "masterdata/PaymentTerms.h"

#include <QtTest>

using namespace qw;

namespace {
// An invalid or missing value is stored as blanks of its full width, which keeps the text behind
// it in the same columns.
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }
} // namespace

class TstPaymentTerms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Dates are read with these globals. The tables below use four-digit Western years around
    // 2026, so both are fixed here instead of being taken from the machine.
    void initTestCase()
    {
        CurrentYear = 2026;
        UseRocYear = false;
    }

    // "typed" holds the raw input and "parsed" what comes back: the type letter first, then the
    // values in their fixed widths, blanks included. Amounts and dates take ten columns, day
    // counts three.
    void composeAndParseRoundTrip_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parsed");
        QTest::newRow("A no values") << "A" << QStringList{} << "A:预收现金再出货" << QStringList{"A"};
        QTest::newRow("O no values") << "O" << QStringList{"ignored"} << "O:样品或免费品" << QStringList{"O"};
        // 1500 becomes 1500.0, six characters with four blanks before them, and 30 gets one blank.
        QTest::newRow("C amount and days")
            << "C" << QStringList{"1500", "30"} << "C:预收订金    1500.0及尾款 30天票"
            << QStringList{"C", "    1500.0", " 30"};
        // Blanks around the input are dropped and 1500.1256 is rounded to 1500.126. The leading
        // zero of the days is kept, as the digits aren't turned into a number and back.
        QTest::newRow("C three decimals, leading zero days")
            << "C" << QStringList{" 1500.1256 ", "030"} << "C:预收订金  1500.126及尾款030天票"
            << QStringList{"C", "  1500.126", "030"};
        // Bad input isn't refused: both values turn into blanks, and parsing gives those blanks
        // back instead of an error.
        QTest::newRow("C negative amount, days not a number")
            << "C" << QStringList{"-5", "3x"} << "C:预收订金" + blanks(10) + "及尾款" + blanks(3) + "天票"
            << QStringList{"C", blanks(10), blanks(3)};
        // Zero is a valid value and stays apart from an empty one, which would be blanks.
        QTest::newRow("C zero amount") << "C" << QStringList{"0", "0"} << "C:预收订金       0.0及尾款  0天票"
                                       << QStringList{"C", "       0.0", "  0"};
        QTest::newRow("D empty days") << "D" << QStringList{""} << "D:先收   天期L/C再出货"
                                      << QStringList{"D", blanks(3)};
        QTest::newRow("F days, no statement date")
            << "F" << QStringList{"45", ""} << "F:货到 45天票,货到收回" + blanks(10) + "天票"
            << QStringList{"F", " 45", blanks(10)};
        QTest::newRow("G two day counts")
            << "G" << QStringList{"60", "7", ""} << "G:货到 60天票,  7日寄出" + blanks(10) + "天票"
            << QStringList{"G", " 60", "  7", blanks(10)};
        QTest::newRow("I typed date")
            << "I" << QStringList{"30", "2026/03/15", ""} << "I:货到 30天票,2026/03/15寄" + blanks(10) + "天票"
            << QStringList{"I", " 30", "2026/03/15", blanks(10)};
        // The date has the right form but isn't in the calendar, so it is blanked like an empty
        // one.
        QTest::newRow("I impossible date")
            << "I" << QStringList{"30", "2026/02/30", ""} << "I:货到 30天票," + blanks(10) + "寄" + blanks(10) + "天票"
            << QStringList{"I", " 30", blanks(10), blanks(10)};
        QTest::newRow("J") << "J" << QStringList{"7"} << "J:货到  7天T/T" << QStringList{"J", "  7"};
        QTest::newRow("M statement date")
            << "M" << QStringList{"10", "2026/04/25"} << "M:当月结 10天T/T,请于2026/04/25T/T"
            << QStringList{"M", " 10", "2026/04/25"};
        QTest::newRow("P free text") << "P" << QStringList{"其它"} << "P:其它" << QStringList{"P", "其它"};
        // "%s" typed by the user must come through as plain text, neither filled in on composing
        // nor taken for a value position on parsing. The blanks inside the text have to survive as
        // well.
        QTest::newRow("P text with a slot and blanks")
            << "P" << QStringList{"月结 %s 天"} << "P:月结 %s 天" << QStringList{"P", "月结 %s 天"};
    }
    // Checks that composing and parsing undo one another. This matters because the stored text is
    // the one source from which the picker fills its edits.
    void composeAndParseRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, typed);
        QFETCH(QString, text);
        QFETCH(QStringList, parsed);
        QCOMPARE(ComposePaymentTerm(type.at(0), typed), text);
        QCOMPARE(ParsePaymentTerm(text), parsed);
        // Parsed values compose the same text again.
        QCOMPARE(ComposePaymentTerm(type.at(0), parsed.mid(1)), text);
        // The picker opened on the text builds it unchanged.
        PaymentTermForm form;
        // No base date is set, so a date in the text, such as that of the type M row, has to be
        // kept from the text and not worked out again.
        form.LoadTerm(text);
        QCOMPARE(form.Type(), type.at(0));
        QCOMPARE(form.BuildTerm(), text);
    }

    void widthsCountDoubleByteColumns()
    {
        // The longest texts: type I 40 columns, type P 42.
        QCOMPARE(DbcsWidth(ComposePaymentTerm(QLatin1Char('I'), {"30", "2026/03/15", ""})), 40);
        // Twenty wide characters make 40 columns, and "P:" adds two.
        QCOMPARE(DbcsWidth(ComposePaymentTerm(QLatin1Char('P'), {QString(20, QChar(0x6708))})), 42);
        // One type for each letter from A to P.
        QCOMPARE(PaymentTermTypes().size(), 16);
    }

    // The type letter has to be the very first character, in upper case and from A to P. Otherwise
    // the result is an empty list, even when the words after it are those of a real term.
    void textsThatAreNoTermsParseToNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("letter outside A to P") << "Z:货到收现";
        QTest::newRow("lower case") << "c:预收订金";
        QTest::newRow("leading blank") << " A:预收现金再出货";
    }
    void textsThatAreNoTermsParseToNothing()
    {
        QFETCH(QString, text);
        QVERIFY(ParsePaymentTerm(text).isEmpty());
    }

    // The three formatters share one rule: a valid value comes back in its fixed width and
    // anything else as blanks of that width.
    void valueForms_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("amount whole") << "amount" << "1500" << "    1500.0";
        QTest::newRow("amount blanks around") << "amount" << " 7 " << "       7.0";
        // Half a thousandth is rounded up to 0.001 and not cut to zero.
        QTest::newRow("amount rounded to three") << "amount" << "0.0005" << "     0.001";
        QTest::newRow("amount negative") << "amount" << "-0.01" << blanks(10);
        // A thousands separator makes the amount invalid; it isn't skipped.
        QTest::newRow("amount with separators") << "amount" << "1,500" << blanks(10);
        QTest::newRow("amount empty") << "amount" << "" << blanks(10);
        // Already three wide, so the digits stay exactly as typed.
        QTest::newRow("days as typed") << "days" << "007" << "007";
        QTest::newRow("days padded") << "days" << "5" << "  5";
        QTest::newRow("days negative") << "days" << "-1" << blanks(3);
        QTest::newRow("days fraction") << "days" << "1.5" << blanks(3);
        QTest::newRow("date") << "date" << "2026/12/31" << "2026/12/31";
        QTest::newRow("date not a date") << "date" << "2026/13/01" << blanks(10);
    }
    void valueForms()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, formatted);
        // Any kind other than "amount" and "days" is handled as a date, so a misspelt kind in the
        // table would test the wrong function.
        const QString got = kind == "amount" ? FormatTermAmount(typed)
                          : kind == "days"   ? FormatTermDays(typed)
                                             : FormatTermDate(typed);
        QCOMPARE(got, formatted);
    }

    // K and M give the coming 25th, counting the 25th itself, and L and N the one a month later. F
    // gives the base date unchanged. A type without a date, or a missing base date, gives an
    // invalid QDate.
    void statementDates_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QDate>("base");
        QTest::addColumn<QDate>("date");
        QTest::newRow("K after the 25th") << "K" << QDate(2026, 3, 26) << QDate(2026, 4, 25);
        QTest::newRow("L after the 25th") << "L" << QDate(2026, 3, 26) << QDate(2026, 5, 25);
        QTest::newRow("K before the 25th") << "K" << QDate(2026, 3, 10) << QDate(2026, 3, 25);
        QTest::newRow("L before the 25th") << "L" << QDate(2026, 3, 10) << QDate(2026, 4, 25);
        // The 25th still belongs to the current month; the date moves on from the 26th.
        QTest::newRow("M on the 25th") << "M" << QDate(2026, 3, 25) << QDate(2026, 3, 25);
        // December 28 is past the 25th, so the count starts at January 25, and N adds a month:
        // February 25 of the next year.
        QTest::newRow("N over the year end") << "N" << QDate(2026, 12, 28) << QDate(2027, 2, 25);
        QTest::newRow("F the base date") << "F" << QDate(2026, 3, 26) << QDate(2026, 3, 26);
        QTest::newRow("no base date") << "K" << QDate() << QDate();
        QTest::newRow("type without date") << "C" << QDate(2026, 3, 26) << QDate();
    }
    void statementDates()
    {
        QFETCH(QString, type);
        QFETCH(QDate, base);
        QFETCH(QDate, date);
        QCOMPARE(TermStatementDate(type.at(0), base), date);
    }

    // One edit is looked at in each row, not always one of the selected type: the first two rows
    // read edits of types C and P to show that these hold defaults although A is selected.
    void pickerOpensOnTheStoredTerms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty text: type A") << "" << "A" << "mkedCDay" << "30";
        // An unknown letter is handled like an empty text: the rest of it is ignored and not
        // carried into the free text.
        QTest::newRow("unknown letter: type A, defaults") << "X:whatever" << "A" << "mkedPStr" << "其它";
        QTest::newRow("amount trimmed") << "C:预收订金    1500.0及尾款 45天票" << "C" << "mkedCAmt" << "1500.0";
        QTest::newRow("days trimmed") << "C:预收订金    1500.0及尾款 45天票" << "C" << "mkedCDay" << "45";
        // Types D and J show the days with their padding, while type C shows them trimmed. Code
        // reading the edits has to cope with both.
        QTest::newRow("D keeps three columns") << "D:先收  7天期L/C再出货" << "D" << "mkedDDay" << "  7";
        QTest::newRow("J keeps three columns") << "J:货到 60天T/T" << "J" << "mkedJDay" << " 60";
        QTest::newRow("P free text") << "P:月底结清" << "P" << "mkedPStr" << "月底结清";
    }
    void pickerOpensOnTheStoredTerms()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        PaymentTermForm form;
        form.LoadTerm(text);
        QCOMPARE(QString(form.Type()), type);
        QCOMPARE(form.Text(edit), shown);
        // Opening on an empty text and confirming stores a full type A term, not an empty one.
        if (text.isEmpty())
            QCOMPARE(form.BuildTerm(), QString("A:预收现金再出货"));
    }

    void onlyTheSelectedTypesTypedEditsTakeInput()
    {
        PaymentTermForm form;
        // Selecting a type opens the edits that are typed by hand; mkedIDate belongs to the same
        // type but stays closed.
        form.SelectType(QLatin1Char('I'));
        QVERIFY(form.IsEnabled("mkedIDay"));
        QVERIFY(form.IsEnabled("mkedIDate1"));
        QVERIFY(!form.IsEnabled("mkedIDate"));   // computed
        QVERIFY(!form.IsEnabled("mkedCAmt"));
        form.SelectType(QLatin1Char('Q'));        // no such type: unchanged
        QCOMPARE(form.Type(), QChar('I'));
    }

    // SetText stores what was typed, and the check comes with LeaveEdit. A test that skips
    // LeaveEdit would still see the bad value.
    void leavingEditsChecksAndComputesDates()
    {
        PaymentTermForm form;
        form.SetText("mkedCAmt", "-3");
        form.LeaveEdit("mkedCAmt");
        QCOMPARE(form.Text("mkedCAmt"), QString());
        form.SetText("mkedCAmt", "12.5");
        form.LeaveEdit("mkedCAmt");
        // A valid amount stays as typed; the padding to ten columns is left to the composing.
        QCOMPARE(form.Text("mkedCAmt"), QString("12.5"));
        form.SetText("mkedIDate1", "2026/02/30");
        form.LeaveEdit("mkedIDate1");
        QCOMPARE(form.Text("mkedIDate1"), QString());
        // Without a base date (the partner windows pass none) no date shows.
        form.LeaveEdit("mkedKDay");
        QCOMPARE(form.Text("mkedKDate"), QString());
        // Setting the base date fills the dates of the types at once, without leaving an edit.
        // March 26 is past the 25th, so K gets April 25 and L May 25.
        form.SetBaseDate(QDate(2026, 3, 26));
        QCOMPARE(form.Text("mkedKDate"), QString("2026/04/25"));
        QCOMPARE(form.Text("mkedLDate"), QString("2026/05/25"));
        QCOMPARE(form.Text("mkedFDate"), QString("2026/03/26"));
        form.SelectType(QLatin1Char('K'));
        // The 30 days are the default of type K, as nothing was typed into mkedKDay.
        QCOMPARE(form.BuildTerm(), QString("K:当月结 30天票,请开立2026/04/25天票"));
        // An invalid date takes the computed dates away again, and the term then carries ten
        // blanks in their place.
        form.SetBaseDate(QDate());
        QCOMPARE(form.Text("mkedKDate"), QString());
        QCOMPARE(form.BuildTerm(), "K:当月结 30天票,请开立" + blanks(10) + "天票");
    }

    void freeTextIsCutToFortyColumns()
    {
        PaymentTermForm form;
        form.SelectType(QLatin1Char('P'));
        form.SetText("mkedPStr", QString(30, QChar(0x6708)));   // 60 columns
        // SetText itself cuts the text, by columns and not by characters: 40 columns hold 20 wide
        // characters out of the 30 given.
        QCOMPARE(form.Text("mkedPStr").size(), 20);
        QCOMPARE(form.BuildTerm(), "P:" + QString(20, QChar(0x6708)));
    }
};

// The form holds the picker's logic without a widget, so a plain QCoreApplication does and no
// display is needed.
QTEST_GUILESS_MAIN(TstPaymentTerms)
#include "tst_paymentterms.moc"
