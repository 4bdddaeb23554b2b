// The error list of the open year, its print range, and the voucher change
// history shown field by field.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

// Checks the stored error list and the shown voucher history against test data for 2026. Each test
// gets a new data root and port from init and gives both back in cleanup. The error tests write
// ERRREP rows in the year database, then read them back directly or through the work table in the
// temporary database. The history test plants its log rows first and only then builds
// VoucherChangeHistory, because it also checks which row the history opens on.
class TstSystemLogs : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>(2026);
        port = std::make_unique<qwtest::TestPort>();
    }
    void cleanup()
    {
        port.reset();
        root.reset();
    }

    void errorsAreAppendedToTheOpenYear()
    {
        LogError("科目 1101 余额不平");
        LogError("凭证 A0101001 无明细");
        const ResultSet rs = Query(root->yearDb(), "ERRREP").exec();
        // A failed QCOMPARE leaves the test at once, so the reads of rows 0 and 1 below only run
        // when both rows exist.
        QCOMPARE(rs.size(), 2);
        QCOMPARE(rs.text(0, "ERR_MESS"), QString("科目 1101 余额不平"));
        QCOMPARE(rs.text(1, "ERR_MESS"), QString("凭证 A0101001 无明细"));
        QCOMPARE(rs.value(1, "ERR_DA").toDate(), QDate::currentDate());
        QVERIFY(!Query(root->companyDb(), "ERRREP").exists());
        // The list opens on the last one.
        Table t(root->yearDb(), "ERRREP");
        t.open();
        t.last();
        QCOMPARE(t.field("ERR_MESS").asString(), QString("凭证 A0101001 无明细"));
    }

    void printRange_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("all") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << QStringList{"一", "二", "三"};
        // Both bounds fall exactly on a row's date, so an exclusive comparison at either end would
        // lose 二 or 三. Only the row of 15 January lies outside.
        QTest::newRow("bounds included") << QDate(2026, 2, 1) << QDate(2026, 3, 1) << QStringList{"二", "三"};
        QTest::newRow("none") << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QStringList{};
    }
    void printRange()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, kept);
        auto y = root->yearDb();
        InsertRow(y, "ERRREP", {{"ERR_DA", QDate(2026, 1, 15)}, {"ERR_MESS", "一"}});
        InsertRow(y, "ERRREP", {{"ERR_DA", QDate(2026, 2, 1)}, {"ERR_MESS", "二"}});
        InsertRow(y, "ERRREP", {{"ERR_DA", QDate(2026, 3, 1)}, {"ERR_MESS", "三"}});
        // The result tells whether any row fell in the range. For April kept is empty, so false is
        // expected here and the message is expected further down.
        QCOMPARE(PrepareErrorListWorkTable(from, to), !kept.isEmpty());
        const ResultSet rs = Query(TempDatabase().get(), ErrorListWorkTable).exec();
        QStringList got;
        for (int i = 0; i < rs.size(); ++i)
            got << rs.text(i, "ERR_MESS");
        QCOMPARE(got, kept);
        QCOMPARE(port->saw("无任何资料可供列印!"), kept.isEmpty());
        QCOMPARE(Query(y, "ERRREP").count().scalar().toInt(), 3);
    }

    void changeHistoryShowsEveryLoggedField()
    {
        auto y = root->yearDb();
        InsertRow(y, "ACSBJ", {{"SBJ_NO", "110101"}, {"SBJ_NAME", "现金"}});
        InsertRow(y, "L_ACJRM", {{"JRN_NO", "A0101001"}, {"ITEM", 1}, {"SBJ_NO", "110101"}, {"JRAMT", 1234.5},
                                 {"LOG_FLAG", false}, {"LOG_TIME", QDateTime(QDate(2026, 1, 2), QTime(9, 30))}});
        // LOG_FLAG true makes this a deletion, false above makes a change. This row has the later
        // voucher number and time, and is the one the history opens on.
        InsertRow(y, "L_ACJRM", {{"JRN_NO", "A0101002"}, {"ITEM", 1}, {"SBJ_NO", "9999"},
                                 {"LOG_FLAG", true}, {"LOG_TIME", QDateTime(QDate(2026, 1, 3), QTime(10, 0))}});
        // This definition belongs to L_ACJRN, not to the L_ACJRM log filled above, so its line is
        // looked for only after SetChoice(1). Its field NO_SUCH gives the text "Not found."
        // instead of an error.
        InsertRow(y, "LOGDEF", {{"TNAME", "L_ACJRN"}, {"ITEM", 99}, {"FNAME", "NO_SUCH"}, {"FDESP", "旧栏位"}});

        VoucherChangeHistory h(0);
        QCOMPARE(h.Caption(), QString("凭证异动历史- 凭证内容"));
        Table* t = h.LogTable();
        QCOMPARE(t->field("JRN_NO").asString(), QString("A0101002"));   // opens on the last row
        QVERIFY(h.RowDeleted());
        QCOMPARE(h.KindText(), QString("删除"));
        t->first();
        QCOMPARE(h.KindText(), QString("修改"));
        QCOMPARE(h.TimeText(), QString("2026/01/02 09:30:00"));
        QCOMPARE(t->field("SBJ_NO").displayText(), QString("1101.01"));   // the account mask
        const auto details = h.Details();
        QCOMPARE(details.size(), h.FieldCount());
        QHash<QString, QString> byCaption;
        for (const auto& d : details)
            byCaption.insert(d.caption, d.value);
        QCOMPARE(details.first().no, 1);
        QCOMPARE(byCaption.value("凭证编号"), QString("A0101001"));
        // The log row holds only the number 110101; the name comes from the ACSBJ row planted at
        // the start.
        QCOMPARE(byCaption.value("科目名称"), QString("现金"));
        QCOMPARE(byCaption.value("借贷金额"), QString("1,234.50"));

        h.SetChoice(1);
        QCOMPARE(h.Caption(), QString("凭证异动历史- 凭证单头"));
        bool missing = false;
        for (const auto& d : h.Details())
            if (d.caption == "旧栏位")
                missing = d.value == "Not found.";
        QVERIFY(missing);
    }
};

QTEST_GUILESS_MAIN(TstSystemLogs)
#include "tst_systemlogs.moc"
