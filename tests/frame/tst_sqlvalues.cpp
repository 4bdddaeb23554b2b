// Stored dates and date-times read back: the usual stored forms, impossible
// days, and texts of other shapes (which must read as they always did).
#include "frame/data/SqlValues.h"

#include <QtTest>

using namespace qw;

// Checks how fromStorage turns stored text into a value for a Date or DateTime field. Each _data
// function fills a table whose rows QtTest feeds one by one to the slot of the same name; the last
// test has no table and goes through toStorage first. An invalid QDate or QDateTime as the
// expected value means that the text must be refused, not bent to a nearby day.
class TstSqlValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedDateReadsBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("expected");   // invalid: read as a missing date
        QTest::newRow("usual") << "2026-03-31" << QDate(2026, 3, 31);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "2026-02-29" << QDate();
        QTest::newRow("month 13") << "2026-13-01" << QDate();
        QTest::newRow("day 0") << "2026-01-00" << QDate();
        QTest::newRow("letters") << "2026-0a-01" << QDate();
        QTest::newRow("slashes") << "2026/01/05" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void storedDateReadsBack()
    {
        QFETCH(QString, stored);
        QFETCH(QDate, expected);
        const QVariant v = fromStorage(FieldDef{QStringLiteral("DA"), FieldType::Date}, stored);
        QCOMPARE(v.toDate(), expected);
        // toDate() also gives an invalid date for a variant that holds something unusable, so the
        // variant itself is checked too: "2026-02-29" must come back as an empty variant.
        QCOMPARE(v.isValid(), expected.isValid());
    }

    void storedDateTimeReadsBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("midnight") << "2026-03-31T00:00:00.000" << QDateTime(QDate(2026, 3, 31), QTime(0, 0));
        QTest::newRow("with time") << "2026-12-01T23:59:58.123"
                                   << QDateTime(QDate(2026, 12, 1), QTime(23, 59, 58, 123));
        QTest::newRow("hour 24") << "2026-12-01T24:00:00.000" << QDateTime();
        QTest::newRow("no such day") << "2026-04-31T08:00:00.000" << QDateTime();
        // Day and time are both possible here; the missing "T" alone makes the text unreadable.
        QTest::newRow("blank for T") << "2026-04-30 08:00:00.000" << QDateTime();
    }
    void storedDateTimeReadsBack()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, expected);
        const QDateTime got = fromStorage(FieldDef{QStringLiteral("TS"), FieldType::DateTime}, stored).toDateTime();
        QCOMPARE(got.isValid(), expected.isValid());
        // For a refused row the validity check above is the whole test.
        if (expected.isValid())
            QCOMPARE(got, expected);
    }

    // A date written to a date-time field comes back as its midnight.
    void dateWrittenToDateTimeRoundTrips()
    {
        const FieldDef f{QStringLiteral("TS"), FieldType::DateTime};
        // A plain QDate goes in, so the midnight has to come from the conversion.
        const QVariant stored = toStorage(f, QDate(2026, 7, 15));
        QCOMPARE(fromStorage(f, stored).toDateTime(), QDateTime(QDate(2026, 7, 15), QTime(0, 0)));
    }
};

QTEST_GUILESS_MAIN(TstSqlValues)
#include "tst_sqlvalues.moc"
