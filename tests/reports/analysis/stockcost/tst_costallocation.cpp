// The manufacturing cost average allocation on the material year of
// support_stockbooks.h with more projects, every figure worked out by hand,
// and its staged vouchers.
#include "support_stockbooks.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ui/CostAnalysisCommands.h"
#include "reports/analysis/stockcost/CostAllocation.h"
#include "support/TopLevelWindows.h"
#include "tests/reports/general/support_reportchecks.h"
#include "vouchers/StagedVoucherWriter.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using stockbooks::d;
using namespace qwtest;

namespace {

void project(const char* no, const char* product, double janQty, bool outsourced = false, double marQty = 0)
{
    InsertRow(DataDatabase().get(), "ACPRJ",
              {{"PRJ_NO", no}, {"PRJ_NAME", QStringLiteral("专案%1").arg(QLatin1String(no))}, {"IS_PRD", true},
               {"PRD_NO", product}, {"IS_SHARE", outsourced}, {"QTY01", janQty}, {"QTY03", marQty}});
}

void hours(const char* prj, const char* month, int day, double h)
{
    InsertRow(DataDatabase().get(), "ACPRJH",
              {{"PRJ_NO", prj}, {"MONTH", month}, {QStringLiteral("DAY%1").arg(day, 2, 10, QLatin1Char('0')), h}});
}

// The material year plus: J3 making FG3 (20 in January, 1 M2 each), J4
// making FG4 outsourced (5, 1 M1 each), J5 making FG5 (nothing made), J6 a
// second project of FG1 (nothing made). Overhead without project in January
// 1100 less a red-ink 100 (a credit of 50 and the 70 on J1 do not count);
// labour without project 250. Sales: FG1 5 for 500 and a return of 100, FG3 2
// for 300 and an allowance of 50, FG4 200, FG5 400. Hours in January: J1 4 + 6
// (and 100 in February), J3 10, J4 10, J5 7. March: overhead 500, no hours.
std::unique_ptr<stockbooks::Books> Books()
{
    auto b = stockbooks::MakeMaterialBooks();
    const auto db = DataDatabase().get();
    Update(db, "ACCPAR").set("SBJ4_4101", "4101").set("SBJ4_4102", "4102").set("SBJ4_4104", "4104").exec();
    project("J3", "FG3", 20);
    project("J4", "FG4", 5, true);
    project("J5", "FG5", 0);
    project("J6", "FG1", 0);
    InsertRow(db, "AMATM", {{"MAT_NO", "M2"}, {"PRJ_NO", "J3"}, {"BOM_QTY", 1}});
    InsertRow(db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J4"}, {"BOM_QTY", 1}});
    using stockbooks::AddLine;
    AddLine(d(1, 15), "5601", "", 0, 1100);
    AddLine(d(1, 16), "5601", "", 0, 100, true);
    AddLine(d(1, 17), "5601", "", 0, -50);
    AddLine(d(1, 20), "5501", "", 0, 250);
    AddLine(d(3, 5), "5601", "", 0, 500);
    AddLine(d(1, 11), "4101", "FG1", 5, -500);
    AddLine(d(1, 12), "4101", "FG3", 2, -300);
    AddLine(d(1, 13), "4102", "FG1", 1, 100);
    AddLine(d(1, 14), "4104", "FG3", 0, 50);
    AddLine(d(1, 15), "4101", "FG4", 1, -200);
    AddLine(d(1, 16), "4101", "FG5", 1, -400);
    InsertRow(db, "ACPRJH", {{"PRJ_NO", "J1"}, {"MONTH", "01"}, {"DAY01", 4}, {"DAY02", 6}});
    hours("J1", "02", 1, 100);
    hours("J3", "01", 5, 10);
    hours("J4", "01", 3, 10);
    hours("J5", "01", 1, 7);
    return b;
}

QStringList rows(const MfgCostAllocation& a)
{
    QStringList out;
    for (const AllocationRow& r : a.rows())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(r.prjNo, r.prdNo)
                   .arg(r.base(), 0, 'f', 2)
                   .arg(r.percent, 0, 'f', 3)
                   .arg(r.partAmt, 0, 'f', 2)
                   .arg(r.prdQty, 0, 'f', 0);
    return out;
}

int count(const char* table)
{
    return Query(DataDatabase().get(), QString::fromLatin1(table)).exec().size();
}

} // namespace

class TstCostAllocation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        deleteTopLevelWindows();
        ClosingDate = QDate();
        AfterStagedHeaderHook = nullptr;
    }

    void allocation_data()
    {
        QTest::addColumn<int>("account");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("month");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("baseTotal");
        QTest::addColumn<QStringList>("expected");
        // Consumption at January's prices (M1 10, M2 6): J1 20 M1 + 10 M2, J3
        // 20 M2; the outsourced J4 (5 M1) is left out of the 380 divided by.
        QTest::newRow("material") << 0 << 0 << 1 << 1000.0 << 430.0
            << QStringList{"J1|FG1|260.00|68.421|684.21|10", "J3|FG3|120.00|31.579|315.79|20",
                           "J4|FG4|50.00|0.000|0.00|5"};
        QTest::newRow("material, labour") << 1 << 0 << 1 << 250.0 << 430.0
            << QStringList{"J1|FG1|260.00|68.421|171.05|10", "J3|FG3|120.00|31.579|78.95|20",
                           "J4|FG4|50.00|0.000|0.00|5"};
        // Net sales 400, 250, 200 (outsourced, kept in the 1250) and 400: the
        // first project of FG1 takes its sales, FG5 has a row without
        // production; the rounding step gives FG1 (first of the two largest)
        // what the outsourced FG4 leaves.
        QTest::newRow("sales") << 0 << 1 << 1 << 1000.0 << 1250.0
            << QStringList{"J1|FG1|400.00|32.000|480.00|10", "J3|FG3|250.00|20.000|200.00|20",
                           "J4|FG4|200.00|0.000|0.00|5", "J5|FG5|400.00|32.000|320.00|0"};
        // Hours 10, 10, 10 (J5 made nothing): thirds, the cent to the first.
        QTest::newRow("hours") << 0 << 2 << 1 << 1000.0 << 30.0
            << QStringList{"J1|FG1|10.00|33.333|666.67|10", "J3|FG3|10.00|33.333|333.33|20",
                           "J4|FG4|10.00|0.000|0.00|5"};
        // March: J1 made 100 but worked no hours: nothing to divide by.
        QTest::newRow("zero base") << 0 << 2 << 3 << 500.0 << 0.0 << QStringList{"J1|FG1|0.00|0.000|0.00|100"};
    }
    void allocation()
    {
        QFETCH(int, account);
        QFETCH(int, method);
        QFETCH(int, month);
        QFETCH(double, amount);
        QFETCH(double, baseTotal);
        QFETCH(QStringList, expected);
        auto books = Books();
        MfgCostAllocation a;
        a.run(d(month, 1), d(month, 1).addMonths(1).addDays(-1), MfgCostAllocation::Account(account),
              MfgCostAllocation::Method(method));
        QCOMPARE(a.amount(), amount);
        QCOMPARE(a.baseTotal(), baseTotal);
        QCOMPARE(rows(a), expected);
        double sum = 0;
        for (const AllocationRow& r : a.rows())
            sum += r.partAmt;
        const bool zero = QTest::currentDataTag() == QLatin1String("zero base");
        QCOMPARE(a.zeroBase(), zero);
        QCOMPARE(RoundAmount(2, sum), zero ? 0.0 : amount);
        QCOMPARE(books->port->messages.size(), zero ? 1 : 0);
        if (zero) {
            QVERIFY_THROWS_EXCEPTION(EAppErr, a.transfer(d(3, 31)));
            QCOMPARE(count("TACJRN"), 0);
        }
    }

    // 20 projects: two vouchers of 19 and 1 project lines, each closed by its
    // red-ink sum, the line numbers running on; a closed period, a declined
    // repeat and a failure in the second voucher write nothing.
    void transferOfManyProjects()
    {
        auto books = stockbooks::MakeMaterialBooks();
        const auto db = DataDatabase().get();
        Update(db, "ACPRJ").set("IS_PRD", false).exec();
        for (int i = 1; i <= 20; ++i) {
            const QByteArray no = QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
            project(no.constData(), no.constData(), 1);
            hours(no.constData(), "01", 1, 1);
        }
        stockbooks::AddLine(d(1, 15), "5601", "", 0, 1000);
        MfgCostAllocation a;
        a.run(d(1, 1), d(1, 31), MfgCostAllocation::Overhead, MfgCostAllocation::Hours);
        QCOMPARE(a.rows().size(), size_t(20));

        ClosingDate = d(1, 31);
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, a.transfer(d(1, 31)));
        QCOMPARE(count("TACJRN") + count("TACJRM"), 0);
        ClosingDate = QDate();

        int headers = 0;
        AfterStagedHeaderHook = [&headers] {
            if (++headers == 2)
                throw EAppErr(QStringLiteral("磁盘已满"));
        };
        QVERIFY_THROWS_EXCEPTION(EAppErr, a.transfer(d(1, 31)));
        QCOMPARE(count("TACJRN") + count("TACJRM"), 0);
        AfterStagedHeaderHook = nullptr;

        // The lines go to the first department as it stands now, one made after the books were opened.
        InsertRow(db, "DEPART", {{"DEP_NO", "00"}, {"DEP_NAME", QStringLiteral("总部")}});
        const QStringList numbers = a.transfer(d(1, 31));
        QCOMPARE(numbers.size(), 2);
        QCOMPARE(books->port->lastMessage(), QStringLiteral("产生暂存凭证 %1 成功").arg(numbers.last()));
        for (int v = 0; v < 2; ++v) {
            auto rs = Query(db, "TACJRM")
                          .select({"ITEM", "SBJ_NO", "DEP_NO", "DSP_NAME", "JRAMT", "FORCE_DC", "PRJ_NO", "REMARK"})
                          .where(Cond::eq("JRN_NO", numbers[v]))
                          .orderBy("ITEM")
                          .exec();
            const int lines = v == 0 ? 19 : 1;
            QCOMPARE(rs.size(), lines + 1);
            double debit = 0;
            for (int i = 0; i < lines; ++i) {
                QCOMPARE(rs.value(i, "ITEM").toInt(), 10 + v * 20 + i);
                QCOMPARE(rs.value(i, "SBJ_NO").toString(), QStringLiteral("5601"));
                QCOMPARE(rs.value(i, "DEP_NO").toString(), QStringLiteral("00"));
                QCOMPARE(rs.value(i, "PRJ_NO").toString(), rs.value(i, "DSP_NAME").toString());
                QVERIFY(!rs.value(i, "FORCE_DC").toBool());
                debit += rs.value(i, "JRAMT").toDouble();
            }
            QCOMPARE(rs.value(lines, "ITEM").toInt(), 10 + v * 20 + lines);
            QCOMPARE(rs.value(lines, "DSP_NAME").toString(), QStringLiteral("平均分摊合计"));
            QCOMPARE(rs.value(lines, "DEP_NO").toString(), QStringLiteral("00"));
            QCOMPARE(rs.value(lines, "REMARK").toString(), QStringLiteral("依据实际工时自动分摊"));
            QVERIFY(rs.value(lines, "FORCE_DC").toBool());
            QCOMPARE(rs.value(lines, "JRAMT").toDouble(), RoundAmount(2, debit));
            QCOMPARE(debit, v == 0 ? 950.0 : 50.0);
        }
        auto h = Query(db, "TACJRN").select({"JRN_DA", "REMARK", "USERNAME", "ADJUST"}).exec();
        QCOMPARE(h.size(), 2);
        QCOMPARE(h.value(0, "JRN_DA").toDate(), d(1, 31));
        QCOMPARE(h.value(0, "REMARK").toString(), AllocationVoucherRemark);
        QCOMPARE(h.value(0, "USERNAME").toString(), QStringLiteral("平均分摊转入"));

        // A second transfer of the period asks first; declined, nothing more.
        books->port->answer(2);
        QVERIFY(a.transfer(d(1, 31)).isEmpty());
        QCOMPARE(count("TACJRN"), 2);
    }

    void windowAndItsOutputs()
    {
        auto books = Books();
        CompanyName = QStringLiteral("栖梧测试公司");
        QMap<QString, WindowCommand> commands;
        registerCostAnalysisCommands([&](const WindowCommand& c) { commands.insert(c.command, c); });
        QCOMPARE(commands.value("F4E8Ac").rightCode(), QStringLiteral("153"));
        auto* w = qobject_cast<TCstShareFm*>(commands.value("F4E8Ac").create(nullptr));
        QVERIFY(w);
        w->resize(1100, 700);
        w->show();
        w->DTPicker1->setDate(d(1, 1));
        w->DTPicker2->setDate(d(1, 31));
        w->setOptions(0, 1);
        w->bbtnOK->click();
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(w->DBGrid1->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("总销货额"));
        QCOMPARE(grid.size(), 5);
        QCOMPARE(grid.first(), (QStringList{"J1", "", "FG1", "10", "400.00", "32.00", "480.00"}));
        QCOMPARE(grid.last(), (QStringList{"", "", "总 计：", "", "1,250.00", "", "1,000.00"}));
        w->prepareReport();
        QTemporaryDir out;
        const QString pdf = out.filePath("f4e8.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        verifyPdfHoldsRows(pdf, grid);
        books->port->answerFile(out.filePath("f4e8.xlsx"));
        w->runAction(w->OutBtnAc);
        verifySheetHoldsRows(ReadSheet(out.filePath("f4e8.xlsx")), 3, *w->workTable(),
                             {"PRJ_NO", "PRJ_NAME", "PRD_NO", "PRD_QTY", "END_AMT", "PERCENT", "PART_AMT"});
        // "传输" asks, then writes one voucher of four project lines.
        books->port->answer(1);
        w->toJrnAc->trigger();
        QCOMPARE(count("TACJRN"), 1);
        QCOMPARE(count("TACJRM"), 5);
    }
};

QTEST_MAIN(TstCostAllocation)
#include "tst_costallocation.moc"
