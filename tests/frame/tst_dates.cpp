// Date texts of both calendars, year codes, typed dates and the date guards.
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

namespace {

// Calendar and open year for one case; put back afterwards.
struct CalendarScope {
    // The values saved here are the only way back to the earlier state, so they are written once
    // at construction and read once in the destructor.
    bool roc;
    int year;
    // The initialisers copy the globals before the body overwrites them. Saving them after the
    // assignments would keep the new values and restore nothing.
    CalendarScope(bool useRoc, int currentYear) : roc(UseRocYear), year(CurrentYear)
    {
        UseRocYear = useRoc;
        CurrentYear = currentYear;
    }
    // A failed QCOMPARE returns from the slot early, and the destructor still runs then, so a
    // failing check does not leave its calendar behind for the next one.
    ~CalendarScope()
    {
        UseRocYear = roc;
        CurrentYear = year;
    }
};

// Stands for a date edit: focusable, enabled.
class FakeEdit : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QDate date MEMBER date)
public:
    // The MEMBER properties publish these two fields through the meta-object, so code that holds a
    // plain QObject pointer can read them by name.
    bool enabled = true;
    QDate date;
    // A count rather than a flag, so that dateEditGuard can tell a second refocus from the first:
    // it expects 1 after the missing entry and 2 after the date outside the open year.
    int focused = 0;
    // Q_INVOKABLE makes the method callable by name through the meta-object. A real widget could
    // not be created here, because the program runs without a GUI application object.
    Q_INVOKABLE void setFocus() { ++focused; }
};

// Turns an EAppErr into its message so a test can compare the text. An empty result normally means
// that fn did not throw; other exception types pass through to the caller.
QString errorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EAppErr& e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Qt Test pairs a slot with the _data slot of the same name and runs it once per row, and QFETCH
// picks the columns by their names. Calendar, open year and closing date are globals, so a test
// must set the ones it depends on before it calls the date functions.
class TstDates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds this slot by its name and runs it after each test function and each data row.
    // It also clears ClosingDate, which CalendarScope does not save, so a closingDate row that
    // fails halfway cannot close the books for later tests.
    void cleanup()
    {
        UseRocYear = false;
        CurrentYear = 0;
        ClosingDate = QDate();
    }

    // Calendar 0 is the Gregorian year and calendar 1 the republic year, which is the Gregorian
    // year less 1911: 2026 gives 115.
    void formatYearCode_data()
    {
        QTest::addColumn<int>("calendar");
        QTest::addColumn<int>("width");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("code");
        QTest::newRow("greg 2") << 0 << 2 << QDate(2026, 1, 1) << "26";
        // A narrow Gregorian code keeps the last digits of the year, so the zero in 026 is the
        // hundreds digit of 2026 and not padding.
        QTest::newRow("greg 3") << 0 << 3 << QDate(2026, 1, 1) << "026";
        QTest::newRow("greg 4") << 0 << 4 << QDate(2026, 1, 1) << "2026";
        QTest::newRow("greg 2000") << 0 << 2 << QDate(2000, 1, 1) << "00";
        QTest::newRow("roc 3") << 1 << 3 << QDate(2026, 1, 1) << "115";
        // Here the zero is padding, since 115 has just three digits.
        QTest::newRow("roc 4") << 1 << 4 << QDate(2026, 1, 1) << "0115";
        QTest::newRow("roc 05") << 1 << 2 << QDate(1916, 1, 1) << "05";
        QTest::newRow("roc 99") << 1 << 2 << QDate(2010, 12, 31) << "99";
        // Two digits end at year 99. From 100 on a letter takes the place of the tens, with A for
        // 10: year 100 is ten tens and 0, so A0, and 115 is eleven tens and 5, so B5.
        QTest::newRow("roc 100 is A0") << 1 << 2 << QDate(2011, 1, 1) << "A0";
        QTest::newRow("roc 115 is B5") << 1 << 2 << QDate(2026, 12, 11) << "B5";
        QTest::newRow("roc 259 is P9") << 1 << 2 << QDate(2170, 6, 1) << "P9";
        // P stands for 25 tens, so 259 is the last year with a two-character code. Year 260 gives
        // an empty text instead of going on to the next letter.
        QTest::newRow("roc 260 has none") << 1 << 2 << QDate(2171, 1, 1) << "";
        // 1911 less 1911 is year 0, which has no code; the republic count starts with 1912 as year
        // 1.
        QTest::newRow("before the republic") << 1 << 2 << QDate(1911, 12, 31) << "";
        // A width of 1 or 5, an unknown calendar and a missing date give an empty code without an
        // exception, so a caller has to test the result for emptiness.
        QTest::newRow("width 1") << 0 << 1 << QDate(2026, 1, 1) << "";
        QTest::newRow("width 5") << 1 << 5 << QDate(2026, 1, 1) << "";
        QTest::newRow("unknown calendar") << 2 << 2 << QDate(2026, 1, 1) << "";
        QTest::newRow("no date") << 0 << 4 << QDate() << "";
    }
    void formatYearCode()
    {
        // The calendar is passed as an argument, so this test sets up no CalendarScope.
        QFETCH(int, calendar);
        QFETCH(int, width);
        QFETCH(QDate, date);
        QFETCH(QString, code);
        QCOMPARE(FormatYearCode(calendar, width, date), code);
    }

    void parseYearCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("calendar");
        QTest::addColumn<int>("openYear");
        QTest::addColumn<int>("year");     // 0: error
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("B5") << "B5" << 1 << 2026 << 2026 << none;
        QTest::newRow("A0") << "A0" << 1 << 2026 << 2011 << none;
        QTest::newRow("P9") << "P9" << 1 << 2026 << 2170 << none;
        // Reading goes further than formatting: Z is 35 tens, so Z9 is 359, and 359 plus 1911 is
        // 2270. The formatter stops at P9, which is why the round trip below is limited to 2170.
        QTest::newRow("Z9 parses") << "Z9" << 1 << 2026 << 2270 << none;
        // Digits in calendar 1 are a republic year even when there are two of them: 99 plus 1911
        // is 2010, whereas the same code in calendar 0 is 1999.
        QTest::newRow("roc 99") << "99" << 1 << 2010 << 2010 << none;
        QTest::newRow("roc 115") << "115" << 1 << 2026 << 2026 << none;
        QTest::newRow("roc 0115") << "0115" << 1 << 2026 << 2026 << none;
        QTest::newRow("26 is 2026") << "26" << 0 << 2026 << 2026 << none;
        QTest::newRow("026") << "026" << 0 << 2026 << 2026 << none;
        QTest::newRow("2026") << "2026" << 0 << 2026 << 2026 << none;
        QTest::newRow("00") << "00" << 0 << 2026 << 2000 << none;
        QTest::newRow("49") << "49" << 0 << 2026 << 2049 << none;
        QTest::newRow("99 is 1999") << "99" << 0 << 2026 << 1999 << none;
        // The same code with another open year, to show that the century is not chosen relative to
        // the open year.
        QTest::newRow("99 in 2010") << "99" << 0 << 2010 << 1999 << none;
        // 01 to 49 are 2001 to 2049 in any open year.
        QTest::newRow("40 in 2010") << "40" << 0 << 2010 << 2040 << none;
        QTest::newRow("49 in 2019") << "49" << 0 << 2019 << 2049 << none;
        QTest::newRow("45 in 1999") << "45" << 0 << 1999 << 2045 << none;
        // A window that moved with the open year would read 01 near 2095 as 2101. The fixed rule
        // gives 2001.
        QTest::newRow("01 in 2095") << "01" << 0 << 2095 << 2001 << none;
        QTest::newRow("one character") << "5" << 0 << 2026 << 0 << "年度字串错误: 5!";
        QTest::newRow("five characters") << "20261" << 0 << 2026 << 0 << "年度字串错误: 20261!";
        QTest::newRow("letter in gregorian") << "B5" << 0 << 2026 << 0 << "年度字串错误: B5!";
        // The letter must be a capital; the code is not converted to upper case before it is read.
        QTest::newRow("small letter") << "b5" << 1 << 2026 << 0 << "年度字串错误: b5!";
        QTest::newRow("letter without digit") << "BX" << 1 << 2026 << 0 << "年度字串错误: BX!";
        // The text has a valid length and an ordinary number conversion would accept its sign, so
        // the row makes sure that the characters themselves are checked.
        QTest::newRow("signed") << "-5" << 0 << 2026 << 0 << "年度字串错误: -5!";
        // The code is good and the calendar is not, so the error names the calendar number instead
        // of the code.
        QTest::newRow("calendar 2") << "26" << 2 << 2026 << 0 << "纪年类型错误: 2!";
    }
    void parseYearCode()
    {
        QFETCH(QString, code);
        QFETCH(int, calendar);
        QFETCH(int, openYear);
        QFETCH(int, year);
        QFETCH(QString, error);
        // UseRocYear stays false even for rows with calendar 1, so those rows pass only if the
        // argument decides the calendar and the global does not.
        CalendarScope cal(false, openYear);
        if (year == 0) {
            // The row ends after this check, because the plain call further down would let the
            // exception escape from the slot.
            QCOMPARE(errorOf([&] { ParseYearCode(code, calendar); }), error);
            return;
        }
        QCOMPARE(ParseYearCode(code, calendar), year);
        // Every code formatting produces (letters up to P) reads back to the same year.
        if (calendar == 1 && code.size() == 2 && year <= 2170)
            QCOMPARE(FormatYearCode(1, 2, QDate(year, 1, 1)), code);
    }

    void formatDateText_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<int>("openYear");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("withSeparators");
        QTest::addColumn<QString>("plain");
        QTest::newRow("gregorian") << false << 2026 << QDate(2026, 12, 11) << "2026/12/11" << "20261211";
        // With 2026 open the republic year has three digits, 115, so the date text gets a
        // three-character year.
        QTest::newRow("roc after 2010") << true << 2026 << QDate(2026, 12, 11) << "115/12/11" << "1151211";
        QTest::newRow("roc year 2010") << true << 2010 << QDate(2010, 12, 31) << "99/12/31" << "991231";
        // The width follows the open year, not the date's own year.
        QTest::newRow("2011 date in 2010") << true << 2010 << QDate(2011, 1, 5) << "A0/01/05" << "A00105";
        // The same date as in the row above. With 2010 open, republic year 99, the year has two
        // characters and 100 must be written A0; with 2011 open there is room for 100.
        QTest::newRow("2011 date in 2011") << true << 2011 << QDate(2011, 1, 5) << "100/01/05" << "1000105";
        QTest::newRow("leap day") << false << 2024 << QDate(2024, 2, 29) << "2024/02/29" << "20240229";
        QTest::newRow("no date") << false << 2026 << QDate() << "" << "";
    }
    void formatDateText()
    {
        QFETCH(bool, roc);
        QFETCH(int, openYear);
        QFETCH(QDate, date);
        QFETCH(QString, withSeparators);
        QFETCH(QString, plain);
        CalendarScope cal(roc, openYear);
        QCOMPARE(FormatDateText(true, date), withSeparators);
        QCOMPARE(FormatDateText(false, date), plain);
        if (date.isValid()) {
            // The year and month text is the plain form without its two day characters: 20261211
            // gives 202612, and A00105 gives A001.
            QCOMPARE(FormatYearMonth(date), plain.left(plain.size() - 2));
            // Reading back must happen under the calendar that wrote the text: 99/12/31 is 2010 in
            // republic years but would be 1999 as a Gregorian text.
            QCOMPARE(ParseDateText(withSeparators, true), date);   // and back
        }
    }

    void longDatesMasksAndFormats()
    {
        {
            CalendarScope cal(false, 2026);
            // The flag puts the name of the era in front; without it the text begins with the
            // year.
            QCOMPARE(FormatLongDate(true, QDate(2026, 12, 11)), QStringLiteral("西元 2026 年 12 月 11 日"));
            QCOMPARE(FormatLongDate(false, QDate(2026, 12, 11)), QStringLiteral("2026 年 12 月 11 日"));
            QCOMPARE(DateEditMask(), QStringLiteral("9999/99/99;1;_"));
            QCOMPARE(DateFormatText(), QStringLiteral("YYYY/MM/DD"));
            QCOMPARE(FormatDateTimeText(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
                     QStringLiteral("2026/01/02 03:04:05"));
            QCOMPARE(CalendarYear(2026), 2026);
        }
        {
            CalendarScope cal(true, 2026);
            QCOMPARE(FormatLongDate(true, QDate(2026, 12, 11)), QStringLiteral("民国 115 年 12 月 11 日"));
            // The year part of the mask has as many places as the open year needs: four for
            // Gregorian, three for republic year 115, and two in the 2010 block below, where the
            // year is 99.
            QCOMPARE(DateEditMask(), QStringLiteral("999/99/99;1;_"));
            // An explicit year takes precedence over the open one: 2010 is republic year 99 and
            // gives YY, although 2026 is open.
            QCOMPARE(DateFormatText(2010), QStringLiteral("YY/MM/DD"));
            QCOMPARE(CalendarYear(2026), 115);
        }
        {
            CalendarScope cal(true, 2010);
            QCOMPARE(DateEditMask(), QStringLiteral("99/99/99;1;_"));
            QCOMPARE(DateFormatText(), QStringLiteral("YY/MM/DD"));
        }
    }

    void parseDateText_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<int>("openYear");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");   // invalid: refused
        QTest::newRow("plain") << false << 2026 << "2026/12/11" << QDate(2026, 12, 11);
        QTest::newRow("short parts") << false << 2026 << "2026/1/5" << QDate(2026, 1, 5);
        QTest::newRow("blanks inside") << false << 2026 << " 2026 / 12 / 11 " << QDate(2026, 12, 11);
        QTest::newRow("two-digit year") << false << 2026 << "26/12/11" << QDate(2026, 12, 11);
        QTest::newRow("leap day") << false << 2024 << "2024/02/29" << QDate(2024, 2, 29);
        // The day is checked against the real month and year and is not moved to the month end,
        // unlike in MakeDate.
        QTest::newRow("no leap day") << false << 2026 << "2026/02/29" << QDate();
        QTest::newRow("31 february") << false << 2026 << "2026/02/31" << QDate();
        QTest::newRow("month 13") << false << 2026 << "2026/13/01" << QDate();
        QTest::newRow("day 0") << false << 2026 << "2026/12/00" << QDate();
        QTest::newRow("letters") << false << 2026 << "abc" << QDate();
        QTest::newRow("empty") << false << 2026 << "" << QDate();
        // An untouched edit mask is an error for this function. A caller for whom a blank date is
        // acceptable has to recognise it first, as IsBlankDate does.
        QTest::newRow("blank parts") << false << 2026 << "    /  /  " << QDate();
        QTest::newRow("part missing") << false << 2026 << "2026/12" << QDate();
        QTest::newRow("one part too many") << false << 2026 << "2026/12/11/5" << QDate();
        // A number conversion would take +1 as 1, so a part has to be refused for its sign.
        QTest::newRow("sign in month") << false << 2026 << "2026/+1/05" << QDate();
        QTest::newRow("roc three digits") << true << 2026 << "115/12/11" << QDate(2026, 12, 11);
        QTest::newRow("roc letter year") << true << 2010 << "A0/01/05" << QDate(2011, 1, 5);
        QTest::newRow("roc 2010") << true << 2010 << "99/12/31" << QDate(2010, 12, 31);
        QTest::newRow("roc month end") << true << 2026 << "115/04/31" << QDate();
    }
    void parseDateText()
    {
        QFETCH(bool, roc);
        QFETCH(int, openYear);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        CalendarScope cal(roc, openYear);
        // Each row runs in both modes. With false a bad text gives an invalid QDate without an
        // exception, and with true it raises an EAppErr, so the two modes must agree on what is a
        // date.
        QCOMPARE(ParseDateText(text, false), date);
        const QString err = errorOf([&] { ParseDateText(text, true); });
        // The message quotes the text as it was passed in, blanks included, followed by the
        // expected format. DateFormatText depends on the calendar, so the comparison has to stay
        // inside the CalendarScope.
        if (date.isValid())
            QCOMPARE(err, QString());
        else
            QCOMPARE(err, QStringLiteral("%1 日期格式不符 %2").arg(text, DateFormatText()));
    }

    void parseDateByLength_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("roc yyymmdd") << true << "1151211" << QDate(2026, 12, 11);
        // Length alone does not settle the layout: this text and 20261211 below both have eight
        // characters, one with separators and a two-digit year, the other without separators and
        // with a four-digit year.
        QTest::newRow("roc yy/mm/dd") << true << "99/12/31" << QDate(2010, 12, 31);
        QTest::newRow("roc letter yymmdd") << true << "A01231" << QDate(2011, 12, 31);
        QTest::newRow("roc yyy/mm/dd") << true << "115/12/11" << QDate(2026, 12, 11);
        QTest::newRow("greg yyyymmdd") << false << "20261211" << QDate(2026, 12, 11);
        QTest::newRow("greg yymmdd") << false << "261211" << QDate(2026, 12, 11);
        QTest::newRow("greg yyyy/mm/dd") << false << " 2026/12/11 " << QDate(2026, 12, 11);
        QTest::newRow("five characters") << false << "12345" << QDate();
        QTest::newRow("bad day") << false << "20260230" << QDate();
    }
    void parseDateByLength()
    {
        QFETCH(bool, roc);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // The open year stays 2026 for all rows, yet two-character republic years such as 99 and
        // A0 are read. The text decides the width of its year here, not the open year as in
        // formatting.
        CalendarScope cal(roc, 2026);
        QCOMPARE(ParseDateByLength(text, false), date);
        if (!date.isValid())
            QCOMPARE(errorOf([&] { ParseDateByLength(text, true); }), QStringLiteral("%1 日期格式错误").arg(text));
    }

    void monthArithmetic()
    {
        // With false as the last argument, a day just past the month end is pulled back to the
        // last day, at midnight. This case and the next are one day over; 31 February 2026 is
        // three days over and raises an error.
        QCOMPARE(MakeDate(2026, 4, 31, false), QDateTime(QDate(2026, 4, 30), QTime(0, 0)));
        QCOMPARE(MakeDate(2024, 2, 30, false).date(), QDate(2024, 2, 29));
        QVERIFY(!errorOf([] { MakeDate(2026, 2, 31, false); }).isEmpty());
        // A month out of range is refused and does not roll over into the next year.
        QVERIFY(!errorOf([] { MakeDate(2026, 13, 1, false); }).isEmpty());
        // With true the result is the last millisecond of the month, whatever day was passed: day
        // 1 gives 28 February here. An upper limit built this way includes times during the last
        // day.
        QCOMPARE(MakeDate(2026, 2, 1, true), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59, 999)));
        QCOMPARE(MakeDate(2024, 2, 1, true).date(), QDate(2024, 2, 29));
        QCOMPARE(LastDayOfMonth(QDate(2026, 12, 3)), QDate(2026, 12, 31));
        QCOMPARE(EndOfMonth(QDate(2024, 2, 3)), QDate(2024, 2, 29));
        QVERIFY(IsMonthEnd(QDate(2024, 2, 29)));
        QVERIFY(!IsMonthEnd(QDate(2024, 2, 28)));
        QVERIFY(IsMonthEnd(QDate(2026, 2, 28)));
        QVERIFY(IsMonthEnd(QDate(2026, 12, 31)));
        QVERIFY(DateInYear(2026, QDate(2026, 12, 31)));
        QVERIFY(!DateInYear(2026, QDate(2027, 1, 1)));
        QVERIFY(!DateInYear(2026, QDate()));
        // A mask without digits counts as blank just like an empty text, but a year alone makes it
        // a started entry.
        QVERIFY(IsBlankDate("    /  /  "));
        QVERIFY(IsBlankDate(""));
        QVERIFY(!IsBlankDate("2026/  /  "));
        // The three parts are joined so that one comparison covers them: 115, 12 and 11 give
        // 1151211.
        const DateParts p = SplitDateText("115/12/11", "yyy/mm/dd");
        QCOMPARE(p.year + p.month + p.day, QStringLiteral("1151211"));
        QCOMPARE(JoinDateParts("115", "12", "11", "YYY/MM/DD"), QStringLiteral("115/12/11"));
    }

    void closingDate_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("refusal");   // empty: accepted
        const QString greg = QStringLiteral("错误: 日期 2026/03/31 前之资料已关帐,不可更改!");
        // The closing date belongs to the closed period, so the first open day is 1 April. The
        // refusal names the closing date and not the date under test, which is why several rows
        // share one text.
        QTest::newRow("the closing date itself") << false << QDate(2026, 3, 31) << greg;
        QTest::newRow("the day after") << false << QDate(2026, 4, 1) << QString();
        QTest::newRow("before") << false << QDate(2025, 12, 31) << greg;
        // A missing date is refused like an early one while a closing date is set.
        QTest::newRow("no date") << false << QDate() << greg;
        QTest::newRow("roc text") << true << QDate(2026, 3, 1)
                                  << QStringLiteral("错误: 日期 115/03/31 前之资料已关帐,不可更改!");
    }
    void closingDate()
    {
        QFETCH(bool, roc);
        QFETCH(QDate, date);
        QFETCH(QString, refusal);
        CalendarScope cal(roc, 2026);
        qwtest::TestPort port;
        ClosingDate = QDate(2026, 3, 31);
        if (refusal.isEmpty()) {
            QVERIFY(CheckClosingDate(date));
            QVERIFY(port.messages.isEmpty());
        } else {
            // A refusal has two halves: the message goes to the port, and ESilentAbort ends the
            // action. Both are checked, since either could be lost without the other.
            QVERIFY_THROWS_EXCEPTION(ESilentAbort, CheckClosingDate(date));
            // value(0) gives a default pair when no message arrived, so the comparison fails
            // instead of reading past the end of the list.
            QCOMPARE(port.messages.value(0), qMakePair(refusal, 1));
        }
        ClosingDate = QDate();
        QVERIFY(CheckClosingDate(QDate(2000, 1, 1)));   // no closing date: all open
    }

    // The steps share one edit and one port, so their order matters: the focus count adds up over
    // the calls, and messages stay in the port until they are cleared.
    void dateEditGuard()
    {
        CalendarScope cal(false, 2026);
        qwtest::TestPort port;
        FakeEdit edit;

        // The first flag makes the entry compulsory. The last one decides about a date outside the
        // open year: true refuses it, false only warns.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, CheckDateEdit(&edit, "凭证日期", "    /  /  ", true, true, true));
        QCOMPARE(port.lastMessage(), QStringLiteral("凭证日期 必须输入!"));
        QCOMPARE(edit.focused, 1);

        QCOMPARE(CheckDateEdit(&edit, "凭证日期", "", false, true, true), QDate());   // optional and blank

        // A typed but impossible date leaves as an EAppErr with the text of ParseDateText, not as
        // a message followed by ESilentAbort.
        QCOMPARE(errorOf([&] { CheckDateEdit(&edit, "凭证日期", "2026/02/30", true, true, true); }),
                 QStringLiteral("2026/02/30 日期格式不符 YYYY/MM/DD"));

        // Cleared so that entry 0 below is the message of the next call.
        port.clear();
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, CheckDateEdit(&edit, "凭证日期", "2025/12/31", true, true, true));
        QCOMPARE(port.messages.value(0), qMakePair(QStringLiteral("非法日期，当前会计年度为 2026"), 1));
        QCOMPARE(edit.focused, 2);

        port.clear();
        int called = 0;
        // The same date as before, now with the last flag false: the message arrives with kind 2
        // instead of 1, the callback runs once and the date is returned.
        QCOMPARE(CheckDateEdit(&edit, "凭证日期", "2025/12/31", true, true, false, [&] { ++called; }),
                 QDate(2025, 12, 31));
        QCOMPARE(port.messages.value(0), qMakePair(QStringLiteral("非法日期，当前会计年度为 2026"), 2));
        QCOMPARE(called, 1);

        // This check takes the edit alone, so the date reaches it through the date property and
        // not as typed text. It answers with a bool and does not throw.
        edit.date = QDate(2026, 6, 30);
        QVERIFY(CheckCurrentYearOnly(&edit));
        edit.date = QDate(2025, 6, 30);
        port.clear();
        QVERIFY(!CheckCurrentYearOnly(&edit));
        QCOMPARE(port.lastMessage(), QStringLiteral("只能查看 【本会计年度】 的资料!"));
    }

    void dateFieldsOfADataset()
    {
        // Declared before the table, so it is destroyed after the table pointer.
        qwtest::TestDataRoot root;
        TablePtr t = NewTable("TDATES", TempDatabase());
        PrepareWorkTable(*t, "TDATES", {{"DUE_DA", FieldType::Date}, {"IN_DT", FieldType::DateTime}});
        t->open();
        // The calendar must be set before SetupFieldFormats, because the edit mask and width
        // checked below depend on it.
        CalendarScope cal(true, 2026);
        SetupFieldFormats(*t, true);
        t->append();
        t->field("DUE_DA").setText("115/02/28");
        QCOMPARE(t->field("DUE_DA").asDate(), QDate(2026, 2, 28));
        QCOMPARE(t->field("DUE_DA").displayText(), QStringLiteral("115/02/28"));
        QCOMPARE(t->field("DUE_DA").props().editMask, QStringLiteral("999/99/99;1;_"));
        // Nine characters are three for the year, two each for month and day, and two separators.
        QCOMPARE(t->field("DUE_DA").props().displayWidth, 9);
        // A bad text leaves the field as it was.
        QCOMPARE(errorOf([&] { t->field("DUE_DA").setText("115/02/29"); }),
                 QStringLiteral("115/02/29 日期格式不符 YYY/MM/DD"));
        // 115 is 2026, which has no 29 February, so setText raised its error and the date stored
        // earlier is still there.
        QCOMPARE(t->field("DUE_DA").asDate(), QDate(2026, 2, 28));
        // An empty mask clears the field, although ParseDateText on its own refuses such a text.
        // The null field then shows an empty text and not the bare separators.
        t->field("DUE_DA").setText("   /  /  ");
        QVERIFY(t->field("DUE_DA").isNull());
        QCOMPARE(t->field("DUE_DA").displayText(), QString());
        t->post();
    }
};

// Starts the tests with a core application and no GUI. The moc file included below is needed
// because the Q_OBJECT classes are defined in this source file.
QTEST_GUILESS_MAIN(TstDates)
#include "tst_dates.moc"
