// Rounding, amount texts, number formats, debit and credit totals, field set-up.
#include "frame/rules/Amounts.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace qw;

// Exercises the amount rules: rounding, reading texts, display formats, debit and credit totals,
// and field set-up on a work table. Most checks come in pairs, where Qt Test calls the "_data"
// slot first to fill a table and then runs the slot of the plain name once per row, fetching the
// columns by name. The last two tests build temporary tables and drive the same rules through
// fields. AmountDecimals and UseRocYear are global state shared by the tests, so cleanup puts them
// back after every run.
class TstAmounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, also when a check failed and returned
    // early. formatAmountWidth sets AmountDecimals to 0 and fieldSetup turns UseRocYear on;
    // resetting them at the end of those tests would be skipped on a failure and spill into the
    // next test.
    void cleanup()
    {
        AmountDecimals = 2;
        UseRocYear = false;
    }

    void roundAmount_data()
    {
        // Each row must stream its values in the order and the exact type of these columns. That
        // is why whole results are written 3.0 and not 3: an int in a double column stops the
        // test.
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("expected");
        // Halves away from zero on both signs, with 0 to 4 decimals.
        QTest::newRow("0: 2.5") << 0 << 2.5 << 3.0;
        QTest::newRow("0: -2.5") << 0 << -2.5 << -3.0;
        QTest::newRow("0: 0.5") << 0 << 0.5 << 1.0;
        // Rounding must look at the whole fraction at once. Going through one decimal first would
        // make 1234.5 and then 1235.
        QTest::newRow("0: 1234.49") << 0 << 1234.49 << 1234.0;
        QTest::newRow("1: 0.05") << 1 << 0.05 << 0.1;
        QTest::newRow("1: -1.45") << 1 << -1.45 << -1.5;
        QTest::newRow("1: 1.45") << 1 << 1.45 << 1.5;
        // Held just below the half in binary: 1.00499999999999989...
        QTest::newRow("2: 1.005") << 2 << 1.005 << 1.01;
        QTest::newRow("2: -1.005") << 2 << -1.005 << -1.01;
        // The stored double is 2.67499999999999982..., so rounding its exact binary value would
        // give 2.67. The decimal text a user sees is what counts.
        QTest::newRow("2: 2.675") << 2 << 2.675 << 2.68;
        QTest::newRow("2: -2.675") << 2 << -2.675 << -2.68;
        QTest::newRow("2: 1.015") << 2 << 1.015 << 1.02;
        QTest::newRow("2: 0.285") << 2 << 0.285 << 0.29;
        QTest::newRow("2: 0.125") << 2 << 0.125 << 0.13;
        // The counterpart to 1.005: this value is truly below the half, so whatever makes up for
        // the binary error must be too small to lift it to 1.01.
        QTest::newRow("2: 1.0049") << 2 << 1.0049 << 1.0;
        QTest::newRow("2: 12345678.905") << 2 << 12345678.905 << 12345678.91;
        // The carry runs through all the nines and adds a digit in front.
        QTest::newRow("2: -999999999.995") << 2 << -999999999.995 << -1000000000.0;
        QTest::newRow("3: 1.0005") << 3 << 1.0005 << 1.001;
        QTest::newRow("3: -8.0045") << 3 << -8.0045 << -8.005;
        QTest::newRow("4: 1.00005") << 4 << 1.00005 << 1.0001;
        QTest::newRow("4: -0.00005") << 4 << -0.00005 << -0.0001;
        QTest::newRow("4: 0.12344") << 4 << 0.12344 << 0.1234;
        // A negative number of decimals means no rounding, so the value comes back as it is.
        QTest::newRow("negative decimals") << -1 << 1.23456 << 1.23456;
        QTest::newRow("zero") << 2 << 0.0 << 0.0;
        // Scaling such a number up used to overflow to infinity.
        QTest::newRow("2: 1e307") << 2 << 1e307 << 1e307;
        // Close to the largest double, about 1.797e308; multiplied by 10^4 it would no longer fit.
        QTest::newRow("4: -1.7e308") << 4 << -1.7e308 << -1.7e308;
        // From 2^53 on, neighbouring doubles are at least 2 apart, so there are no decimals left
        // to round and the value must come back unchanged.
        QTest::newRow("2: 2^53") << 2 << 9007199254740992.0 << 9007199254740992.0;
    }
    // Compares with == because QCOMPARE accepts doubles that are merely close and would let a
    // neighbouring value pass. On a failure the value is printed with 17 digits, enough to tell
    // any two doubles apart.
    void roundAmount()
    {
        QFETCH(int, decimals);
        QFETCH(double, x);
        QFETCH(double, expected);
        const double r = RoundAmount(decimals, x);
        // The very double the decimal text gives, not a neighbour of it.
        QVERIFY2(r == expected, qPrintable(QString::number(r, 'g', 17)));
    }

    void parseAmountText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        QTest::newRow("thousands and blanks") << " 1,234.5 " << 2 << 1234.5;
        QTest::newRow("leading point") << ".5" << 2 << 0.5;
        QTest::newRow("trailing point") << "12." << 2 << 12.0;
        // The comma is dropped before reading and the result is rounded to the decimals passed:
        // -1,234.567 becomes -1234.567 and then -1234.57.
        QTest::newRow("rounded") << "-1,234.567" << 2 << -1234.57;
        QTest::newRow("half") << "1.005" << 2 << 1.01;
        QTest::newRow("no rounding") << "1.23456" << -1 << 1.23456;
        // An exponent is read as part of the number, even where no decimals are wanted.
        QTest::newRow("exponent") << "1e3" << 0 << 1000.0;
        QTest::newRow("plus sign") << "+3" << 0 << 3.0;
        // A text that is no number gives 0, the same as an empty one. Callers that must tell the
        // two apart need TryParseAmountText.
        QTest::newRow("no digits") << "abc" << 2 << 0.0;
        QTest::newRow("two points") << "1.2.3" << 2 << 0.0;
        QTest::newRow("empty") << "" << 2 << 0.0;
        QTest::newRow("blank") << "   " << 2 << 0.0;
    }
    void parseAmountText()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        QCOMPARE(ParseAmountText(text, decimals), expected);
    }

    // What a window that refuses texts other than numbers is told.
    void tryParseAmountText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("expected");
        QTest::newRow("thousands and blanks") << " 1,234.5 " << true << 1234.5;
        QTest::newRow("trailing point") << "12." << true << 12.0;
        QTest::newRow("rounded") << "-1,234.567" << true << -1234.57;
        // Blank counts as a number and gives 0, so an emptied edit is accepted and not reported as
        // a wrong entry.
        QTest::newRow("blank") << "   " << true << 0.0;
        QTest::newRow("large but finite") << "1e307" << true << 1e307;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("NaN") << "NaN" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("-infinity") << "-infinity" << false << 0.0;
        // Looks like a number but exceeds the range of a double, so it is refused and not returned
        // as infinity.
        QTest::newRow("beyond a double") << "1e999" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    }
    void tryParseAmountText()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, expected);
        const std::optional<double> v = TryParseAmountText(text, 2);
        // Must come before the value is read: dereferencing an empty optional is undefined. A
        // failed QCOMPARE leaves the function, so the lines below run only when the optional is as
        // expected.
        QCOMPARE(v.has_value(), number);
        if (number) {
            QCOMPARE(*v, expected);
            QVERIFY(std::isfinite(*v));
        }
        // The lenient reading gives 0 for what is no number, never a NaN or an infinity.
        QCOMPARE(ParseAmountText(text, 2), number ? expected : 0.0);
    }

    // What an edit of a number takes, a key or a paste at a time, and the
    // words for what it refuses: the same text is taken or refused alike
    // whether typed or pasted.
    void checkNumberText_data()
    {
        // The check needs the text before the change as well as after it, because too many
        // decimals are judged against what was already there. A limit of -1 allows any number of
        // decimals, 0 asks for a whole number.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("decimals");   // 0 with a whole number
        QTest::addColumn<QString>("refusal");   // empty: taken
        const QString two = QStringLiteral("此栏最多只能输入 2 位小数!");
        QTest::newRow("digits") << "" << "123" << 2 << "";
        QTest::newRow("thousands, sign, decimals") << "" << "-1,234.50" << 2 << "";
        // Not a finished number, but it has to pass, or nobody could type 12.5 one key at a time.
        QTest::newRow("a point still to be followed") << "12" << "12." << 2 << "";
        QTest::newRow("a third decimal") << "" << "12.345" << 2 << two;
        QTest::newRow("a third decimal after two") << "12.34" << "12.345" << 2 << two;
        // A text shown with more decimals still takes keys that add none.
        QTest::newRow("shown with more, one taken away") << "1.2345" << "1.234" << 2 << "";
        QTest::newRow("any decimals") << "" << "1.23456" << -1 << "";
        QTest::newRow("letters") << "" << "abc" << 2 << "'abc' 不是有效的数值";
        QTest::newRow("digits then letters") << "" << "12abc" << 2 << "'12abc' 不是有效的数值";
        // These are digits in Unicode too, yet only the plain ASCII ones are taken.
        QTest::newRow("full-width digits") << "" << QStringLiteral("１２３") << 2
                                           << QStringLiteral("'１２３' 不是有效的数值");
        QTest::newRow("a second point") << "12.5" << "12..5" << 2 << "'12..5' 不是有效的数值";
        QTest::newRow("a sign inside") << "" << "12-5" << 2 << "'12-5' 不是有效的数值";
        // A point in a whole-number field gets its own wording; the next row shows that a letter
        // there is reported as an invalid integer instead.
        QTest::newRow("whole: a point") << "12" << "12.5" << 0 << QStringLiteral("此栏只能输入整数, 不能有小数!");
        QTest::newRow("whole: a letter") << "" << "7a" << 0 << QStringLiteral("'7a' 不是有效的整数");
    }
    void checkNumberText()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, decimals);
        QFETCH(QString, refusal);
        // The refusal column serves twice: empty means the check must say Taken, and
        // NumberTextRefusal must then also return an empty text.
        const NumberTextCheck check = CheckNumberText(before, after, decimals);
        QCOMPARE(check == NumberTextCheck::Taken, refusal.isEmpty());
        // Blanks and the line end a paste brings are not repeated.
        QCOMPARE(NumberTextRefusal(check, decimals != 0, decimals, " " + after + "\n"), refusal);
    }

    // A display format rounds the value once at the places it shows: a digit
    // beyond the first one dropped never carries into it, while the binary
    // error of a decimal half (1.005, 2.675) still rounds up.
    void formatFloatRoundsOnce_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        // Rounding to five places first would give 0.12500 and then 0.13. Rounded once at the
        // second place, it stays 0.12.
        QTest::newRow("just below a half") << "0.00" << 0.124996 << "0.12";
        QTest::newRow("just below a half, grouped") << "#,##0.00" << 1234.564996 << "1,234.56";
        QTest::newRow("negative, just below a half") << "#,##0.00" << -1234.564996 << "-1,234.56";
        QTest::newRow("below a half in the fifth place") << "0.00" << 0.0049996 << "0.00";
        QTest::newRow("whole, just below a half") << "#,##0" << 2.4996 << "2";
        // Rounds to 1.20 at two places; the # places then drop the trailing zero, leaving 1.2.
        QTest::newRow("optional places") << "###0.##" << 1.204996 << "1.2";
        QTest::newRow("binary half 1.005") << "0.00" << 1.005 << "1.01";
        QTest::newRow("binary half 2.675") << "#,##0.00" << 2.675 << "2.68";
        QTest::newRow("exact half") << "0" << 2.5 << "3";
        QTest::newRow("negative exact half") << "0" << -2.5 << "-3";
        QTest::newRow("carry through nines") << "#,##0.00" << 999999.995 << "1,000,000.00";
        QTest::newRow("tiny half") << "0.0000" << 0.00005 << "0.0001";
        // Fifteen significant digits are as many as a double keeps reliably, so the half in the
        // last one must still be recognised.
        QTest::newRow("fifteen digits") << "#,##0.00" << 123456789012.345 << "123,456,789,012.35";
        // The sign is decided after rounding: a value that shows as zero carries no minus.
        QTest::newRow("rounds to zero, no sign") << "0.00" << -0.004996 << "0.00";
        // Negative values use the section after the semicolon, whose brackets stand in place of
        // the minus sign.
        QTest::newRow("negative section") << "0.00;(0.00)" << -0.124996 << "(0.12)";
    }
    void formatFloatRoundsOnce()
    {
        QFETCH(QString, pattern);
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(FormatFloat(pattern, x), text);
    }

    // A NaN or an infinity has no digits: every pattern shows it by name,
    // never as digits read past the end of its text.
    void formatFloatOfNonFiniteValues_data()
    {
        QTest::addColumn<QString>("pattern");
        // Covers grouping, optional places, an empty pattern and one with separate sections for
        // negative and zero, since the name must win over each of them.
        for (const char* p : {"#,##0.00", "###0.####", "0.000000", "0", "", "#,##0.00;(#,##0.00);\"-\""})
            QTest::newRow(p) << QString(p);
    }
    void formatFloatOfNonFiniteValues()
    {
        QFETCH(QString, pattern);
        const double inf = std::numeric_limits<double>::infinity();
        QCOMPARE(FormatFloat(pattern, inf), QStringLiteral("INF"));
        QCOMPARE(FormatFloat(pattern, -inf), QStringLiteral("-INF"));
        QCOMPARE(FormatFloat(pattern, std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NaN"));
        QCOMPARE(FormatAmount(4, true, false, inf), QStringLiteral("INF"));
        // The largest finite values still come out as digits.
        const QString large = FormatFloat(pattern.isEmpty() ? "0" : pattern, 1e300);
        // 1e300 written out has 301 digits before the point, hence more than 300 characters. The
        // empty pattern is swapped for "0" for this check only.
        QVERIFY2(large.startsWith(QLatin1Char('1')) && large.size() > 300, qPrintable(large));
    }

    // Stricter than ParseAmountText: blanks around the number are fine, but a thousands comma
    // makes the text invalid and the default comes back. The default 7 differs from what any of
    // these texts could be read as, so it shows which path was taken.
    void strToFloatDef()
    {
        QCOMPARE(StrToFloatDef(" -12.5 ", 7), -12.5);
        QCOMPARE(StrToFloatDef("1,234", 7), 7.0);
        QCOMPARE(StrToFloatDef("inf", 7), 7.0);
        QCOMPARE(StrToFloatDef("0x10", 7), 7.0);
    }

    void formatAmount_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<bool>("blankZero");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 2 << true << false << 1234.5 << "1,234.50";
        QTest::newRow("plain") << 2 << false << false << 1234.5 << "1234.50";
        // blankZero turns a zero into an empty text; the next row has the same value without the
        // flag and shows 0.00.
        QTest::newRow("blank zero") << 2 << true << true << 0.0 << "";
        QTest::newRow("zero shown") << 2 << true << false << 0.0 << "0.00";
        QTest::newRow("no decimals") << 0 << true << false << 1234.0 << "1,234";
        QTest::newRow("negative millions") << 2 << true << false << -1234567.005 << "-1,234,567.01";
        // Rounds to zero with no decimals, and the minus sign goes with it.
        QTest::newRow("tiny negative") << 0 << true << false << -0.4 << "0";
        QTest::newRow("binary half") << 2 << true << false << 2.675 << "2.68";
        QTest::newRow("four decimals") << 4 << false << false << 0.00005 << "0.0001";
    }
    void formatAmount()
    {
        QFETCH(int, decimals);
        QFETCH(bool, thousands);
        QFETCH(bool, blankZero);
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(FormatAmount(decimals, thousands, blankZero, x), text);
    }

    // Pads on the left up to the width: "1,234.50" has 8 characters, so a width of 14 puts 6
    // blanks in front.
    void formatAmountWidth()
    {
        QCOMPARE(FormatAmountWidth(14, true, false, 1234.5, 2), QStringLiteral("      1,234.50"));
        // The calls below leave out the last argument, so the decimals come from this global:
        // 1234.5 is shown as 1,235.
        AmountDecimals = 0;
        QCOMPARE(FormatAmountWidth(8, true, false, 1234.5), QStringLiteral("   1,235"));
        QCOMPARE(FormatAmountWidth(3, true, false, 1234.5), QStringLiteral("1,235"));   // never cut
        // A blanked zero still fills its width, which keeps columns lined up.
        QCOMPARE(FormatAmountWidth(4, true, true, 0), QStringLiteral("    "));
    }

    // A usable number of places gives a mask with one position more than that: 5 makes six, 3
    // makes four. With -1, or when places and decimals together exceed 18, the mask falls back to
    // nine positions. required turns its # into 9, noThousands takes the comma out of the display
    // format, and negative decimals count as 0.
    void numberFormats_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("places");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("noThousands");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("mask");
        QTest::newRow("2 decimals") << 2 << -1 << false << false << "#,##0.00" << "###0.##" << "!#########.99;1;_";
        QTest::newRow("too many places") << 3 << 20 << false << false << "#,##0.000" << "###0.###"
                                         << "!#########.999;1;_";
        QTest::newRow("15 + 4 > 18") << 4 << 15 << false << false << "#,##0.0000" << "###0.####"
                                     << "!#########.9999;1;_";
        QTest::newRow("whole, required") << 0 << 5 << true << true << "###0" << "###0" << "!999999;1;_";
        QTest::newRow("negative decimals") << -2 << 3 << false << false << "#,##0" << "###0" << "!####;1;_";
    }
    void numberFormats()
    {
        QFETCH(int, decimals);
        QFETCH(int, places);
        QFETCH(bool, required);
        QFETCH(bool, noThousands);
        const NumberFormats f = MakeNumberFormats(decimals, places, required, noThousands);
        // QTEST fetches the named column itself and compares it, so these three need no QFETCH
        // above.
        QTEST(f.displayFormat, "display");
        QTEST(f.editFormat, "edit");
        QTEST(f.editMask, "mask");
    }

    void debitCreditTotals()
    {
        // Declared before the table so that it exists first and is destroyed last, after the table
        // has gone.
        qwtest::TestDataRoot root;
        TablePtr t = NewTable("TLINES", TempDatabase());
        PrepareWorkTable(*t, "TLINES",
                         {{"ITEM", FieldType::Float}, {"JRAMT", FieldType::Float}, {"FORCE_DC", FieldType::Boolean}});
        t->open();
        const auto add = [&](double item, double amt, bool force) {
            t->append();
            t->setValue("ITEM", item);
            t->setValue("JRAMT", amt);
            t->setValue("FORCE_DC", force);
            t->post();
        };
        // The sign picks the side: 100 goes to debit, -40 adds 40 to credit. A row with FORCE_DC
        // set stays on the side of its sign but lowers it, so debit is 100 - 30 = 70 and credit is
        // 40 - 5 = 35.
        add(1, 100, false);
        add(2, -40, false);
        add(3, 30, true);    // red ink on the debit side
        add(4, -5, true);    // red ink on the credit side
        t->first();
        // Stands on the second row, in the middle, so that a sum which ends on the first or last
        // row would be noticed.
        t->next();
        int scrolls = 0;
        t->afterScroll.add([&](Table&) { ++scrolls; });
        // Neither total can be -1 here, so an output left unset fails the comparison.
        double debit = -1, credit = -1;
        SumDebitCredit(t->field("JRAMT"), debit, credit);
        QCOMPARE(debit, 70.0);
        QCOMPARE(credit, 35.0);
        QCOMPARE(scrolls, 0);                                  // no handler ran per row
        QCOMPARE(t->field("ITEM").asFloat(), 2.0);             // position kept
        QVERIFY(!t->controlsDisabled());
        // A zero count alone could also mean the handler was lost; this move shows it fires again.
        t->next();
        QCOMPARE(scrolls, 1);                                  // handler put back

        // Totals of many cents add up the way an accountant adds them.
        t->emptyTable();
        // Ten times 0.1 added up as plain doubles gives 0.9999999999999999. The == checks below
        // therefore demand a total corrected to the exact decimal value, which a tolerant QCOMPARE
        // would not.
        for (int i = 0; i < 10; ++i)
            add(i, 0.1, false);
        add(20, -0.7, false);
        add(21, -0.3, false);
        // The sum must also work on a closed table: it has to read the rows and leave the table
        // closed as it found it.
        t->close();
        SumDebitCredit(t->field("JRAMT"), debit, credit);
        QVERIFY(debit == 1.0);
        QVERIFY(credit == 1.0);
        QVERIFY(!t->isOpen());                                 // closed again
    }

    void fieldSetup()
    {
        qwtest::TestDataRoot root;
        TablePtr t = NewTable("TFMT", TempDatabase());
        PrepareWorkTable(*t, "TFMT",
                         {{"JRAMT", FieldType::Float}, {"QTY", FieldType::Float}, {"TEL1", FieldType::String, 20},
                          {"TEL2", FieldType::String, 20}, {"FAX", FieldType::String, 20},
                          {"CUS_AB", FieldType::String, 8}, {"DUE_DA", FieldType::Date},
                          {"OK", FieldType::Boolean}});
        t->open();
        SetAmountFieldFormat(t->field("JRAMT"), 2);
        SetAmountFieldFormat(t->field("QTY"), 3, 10, true);
        // Called on a text field to show that the formats are set on numeric fields only.
        SetAmountFieldFormat(t->field("CUS_AB"), 2);   // not numeric: untouched
        QVERIFY(t->field("CUS_AB").props().displayFormat.isEmpty());
        UseRocYear = true;
        // Gives the telephone mask to TEL1 and FAX, while TEL2 stays without one.
        SetupFieldFormats(*t, true);
        QCOMPARE(t->field("TEL1").props().editMask, QStringLiteral("(999)-999999999;0; "));
        QVERIFY(t->field("TEL2").props().editMask.isEmpty());
        QCOMPARE(t->field("FAX").props().editMask, QStringLiteral("(999)-999999999;0; "));

        t->append();
        // Entering text goes through the set-up made above: it is parsed and rounded to the
        // field's own decimals, so JRAMT stores 1234.57 and QTY, with three, stores 2.001. The
        // stored value is rounded, not just its display.
        t->field("JRAMT").setText(" 1,234.567 ");
        t->field("QTY").setText("2.0005");
        QCOMPARE(t->field("JRAMT").asFloat(), 1234.57);
        QCOMPARE(t->field("QTY").asFloat(), 2.001);
        QCOMPARE(t->field("JRAMT").displayText(), QStringLiteral("1,234.57"));
        QCOMPARE(t->field("QTY").displayText(), QStringLiteral("2.001"));
        t->setValue("CUS_AB", QStringLiteral("台积电"));
        t->post();

        // Width is counted with two columns for each Chinese character: three characters take 6 of
        // the 8, so two blanks follow.
        QCOMPARE(PadFieldText(t->field("CUS_AB")), QStringLiteral("台积电  "));
        QCOMPARE(GetPaddedFieldValue(*t, "CUS_AB").toString(), QStringLiteral("台积电  "));
        // Fields never filled in still give a value of their type: blanks to the full width for
        // text, 0 for a date, false for a boolean.
        QCOMPARE(GetPaddedFieldValue(*t, "TEL1").toString(), QString(20, ' '));
        QCOMPARE(GetPaddedFieldValue(*t, "DUE_DA").toInt(), 0);
        QCOMPARE(GetPaddedFieldValue(*t, "OK").toBool(), false);
        QCOMPARE(GetPaddedFieldValue(*t, "JRAMT").toDouble(), 1234.57);

        // A handler already set is kept.
        t->field("QTY").props().setText = [](Field& f, const QString&) { f.setAsFloat(-1); };
        SetupFieldFormats(*t, true);
        t->edit();
        t->field("QTY").setText("5");
        // The handler stores -1 whatever is typed, so reading 5 here would mean the second set-up
        // had replaced it.
        QCOMPARE(t->field("QTY").asFloat(), -1.0);
        t->cancel();
    }
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstAmounts)
#include "tst_amounts.moc"
