// Edited tax summaries written back row by row, each row a save of its own:
// what is told comes after the rows are stored, never while a row's save
// waits for the answer, and a run another workstation stops part-way says
// how many rows it had stored, which are the ones stored. A row whose line
// another workstation changed, approved or deleted after the edit window
// showed it is not written over; it is told with the rest.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "support/WorkerProcess.h"
#include "support_taxbooks.h"
#include "tax/InvoiceDetail.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QProcess>
#include <QtTest>

using namespace qw;
using namespace taxtest;

namespace {

const QString kParty = QStringLiteral("大同    ");

QString summary(const QString& invoice, const QString& kind)
{
    return invoice + kind + QStringLiteral("1") + kParty + QStringLiteral("04595257");
}

} // namespace

class TstSummaryWriteBack : public TaxCase {
    Q_OBJECT
    QStringList vouchers;

    // Three output-tax lines, the first naming an invoice missing from the
    // tax file; the rows as the edit window gives them back, each changed
    // to the zero-rate kind.
    QVector<InvoiceRow> editedRows()
    {
        addInvoice(true, "AB12345602", "1", QDate(2026, 3, 7), 1000);
        addInvoice(true, "AB12345603", "1", QDate(2026, 3, 8), 1000);
        vouchers.clear();
        vouchers << addVoucher(QDate(2026, 3, 6), "2264", 30, summary("AB12345601", QStringLiteral("应")))
                 << addVoucher(QDate(2026, 3, 7), "2264", 50, summary("AB12345602", QStringLiteral("应")))
                 << addVoucher(QDate(2026, 3, 8), "2264", 50, summary("AB12345603", QStringLiteral("应")));
        QVector<InvoiceRow> rows = CollectVoucherRows(true, "1", QDate(2026, 3, 1), QDate(2026, 3, 31));
        for (InvoiceRow& r : rows) {
            r.dspName = summary(r.invoice, QStringLiteral("零"));
            r.updated = true;
        }
        port->clear();
        return rows;
    }
    // How many of the three lines carry the edited summary.
    int linesWritten()
    {
        int n = 0;
        for (const QString& v : vouchers)
            if (lineDescription(v, "2264").mid(10, 1) == QStringLiteral("零"))
                ++n;
        return n;
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    // The missing invoice is told in one box once every row is stored: the
    // box sees all three lines written.
    void missingInvoiceIsToldAfterEveryRowIsStored()
    {
        const QVector<InvoiceRow> rows = editedRows();
        QCOMPARE(rows.size(), 3);
        int writtenWhenTold = -1;
        port->onMessage = [&](const QString&) { writtenWhenTold = linesWritten(); };
        QCOMPARE(WriteBackSummaries(true, rows), 3);
        QCOMPARE(port->messages, (QList<QPair<QString, int>>{{QStringLiteral("AB123456011 不存在发票档"), 2}}));
        QCOMPARE(writtenWhenTold, 3);
        QCOMPARE(invoice(true, "AB12345602", "1").value("TAXTYPE").toString(), QStringLiteral("2"));
        QCOMPARE(invoice(true, "AB12345603", "1").value("TAXTYPE").toString(), QStringLiteral("2"));
    }

    // Another workstation holds its save open from the row named on: that
    // row's save gives up, and the run stops saying how many rows it had
    // stored before, with the missing invoice among them told too.
    void runStoppedPartWaySaysWhatItStored_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QString>("said");
        QTest::newRow("at the first row") << 1 << QStringLiteral("摘要回写中断 (没有摘要已回写存入): ");
        QTest::newRow("at the second row") << 2 << QStringLiteral("摘要回写中断 (之前已回写的 1 笔摘要已存入): ");
        QTest::newRow("at the third row") << 3 << QStringLiteral("摘要回写中断 (之前已回写的 2 笔摘要已存入): ");
    }
    void runStoppedPartWaySaysWhatItStored()
    {
        QFETCH(int, stopAt);
        QFETCH(QString, said);
        const QVector<InvoiceRow> rows = editedRows();
        QProcess other;
        QByteArray out;
        bool holding = false;
        port->onProgressLine = [&](const QString& line) {
            if (holding || line != QStringLiteral("摘要回写中... 第 %1 笔").arg(stopAt))
                return;
            other.start(qwtest::WorkerProgram("qw_dbworker"), {"midsave", root->yearDir()});
            holding = qwtest::WaitForWorker(other, out, "SAVING");
        };
        const Database::WaitLimits limits = Database::waitLimits();
        Database::setWaitLimits({100, 1500});
        QString told;
        try {
            WriteBackSummaries(true, rows);
        } catch (const QwError& e) {
            told = e.message();
        }
        Database::setWaitLimits(limits);
        other.kill();
        other.waitForFinished();
        QVERIFY2(holding, out.constData());
        QVERIFY2(told.startsWith(said), qPrintable(told));
        QCOMPARE(told.endsWith(QStringLiteral("\nAB123456011 不存在发票档")), stopAt > 1);
        QCOMPARE(linesWritten(), stopAt - 1);
        QVERIFY(port->messages.isEmpty());
    }

    // Lines put between two others are numbered between them: three between
    // 10 and 20 are 12.5, 15 and 17.5. The summary of each is written back
    // over the line as numbered, on either engine.
    void aLineNumberedBetweenOthersIsWrittenBack_data()
    {
        QTest::addColumn<int>("place");   // the tax line among the three put between
        QTest::addColumn<double>("item");
        QTest::newRow("12.5") << 0 << 12.5;
        QTest::newRow("15") << 1 << 15.0;
        QTest::newRow("17.5") << 2 << 17.5;
    }
    void aLineNumberedBetweenOthersIsWrittenBack()
    {
        QFETCH(int, place);
        QFETCH(double, item);
        addInvoice(true, "AB12345602", "1", QDate(2026, 3, 7), 1000);
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 3, 7)}, {"JRN_TYPE", 0}});
        const auto line = [&v](const QString& account, double amount, const QString& dsp, double at) {
            v.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", account}, {"JRAMT", amount}, {"DSP_NAME", dsp},
                                                        {"ITEM", at}}),
                               {}});
        };
        line("1101", 20, QStringLiteral("现金"), 10);
        for (int i = 0; i < 3; ++i) {
            if (i == place)
                line("2264", -50, summary("AB12345602", QStringLiteral("应")), 0);
            else
                line("1101", 5, QStringLiteral("现金"), 0);
        }
        line("1101", 20, QStringLiteral("现金"), 20);
        vouchers = {VoucherWriter().saveNew(v).number};
        QCOMPARE(Query(db, "ACJRM").select({"ITEM"}).where(Cond::eq("SBJ_NO", "2264")).scalar().toDouble(), item);
        QVector<InvoiceRow> rows = CollectVoucherRows(true, "1", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(rows.size(), 1);
        rows[0].dspName = summary(rows[0].invoice, QStringLiteral("零"));
        rows[0].updated = true;
        port->clear();
        QCOMPARE(WriteBackSummaries(true, rows), 1);
        QCOMPARE(port->messages, (QList<QPair<QString, int>>{}));
        QCOMPARE(linesWritten(), 1);
        QCOMPARE(invoice(true, "AB12345602", "1").value("TAXTYPE").toString(), QStringLiteral("2"));
    }

    // ADMIN, at a workstation of its own, acts on the second row's voucher
    // while the edit window is open.
    void aLineChangedMeanwhileIsNotWrittenOver_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");   // after the missing invoice; %1 the line, %2 its voucher
        QTest::newRow("its description changed")
            << "describe" << QStringLiteral("%1: 这笔资料的 摘要 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!");
        QTest::newRow("approved") << "approve" << QStringLiteral("%1: 错误: 该张凭证已审核,不可更改!");
        QTest::newRow("deleted") << "delete" << QStringLiteral("凭证 %2 已被其它使用者删除, 您的修改未保存!");
    }
    void aLineChangedMeanwhileIsNotWrittenOver()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        const QVector<InvoiceRow> rows = editedRows();
        const QString theirs = summary("AB12345602", QStringLiteral("免"));
        const QString line = QStringLiteral("凭证 %1 分录 %2")
                                 .arg(vouchers[1], Query(db, "ACJRM").select({"ITEM"})
                                                       .where(Cond::eq("JRN_NO", vouchers[1]) && Cond::eq("SBJ_NO", "2264"))
                                                       .scalar().toString());
        QProcess other;
        other.start(qwtest::WorkerProgram("qw_voucherworker"),
                    {"status", root->root(), "2026", "CLERK", root->root() + "WORK_ADMIN", vouchers[1], meanwhile, theirs,
                     "2264"});
        QVERIFY(other.waitForFinished(120000));
        const QByteArray out = other.readAllStandardOutput();
        QVERIFY2(other.exitCode() == 0 && out.contains("DONE"), out.constData());
        QCOMPARE(WriteBackSummaries(true, rows), 2);
        QCOMPARE(port->messages, (QList<QPair<QString, int>>{
                                     {QStringLiteral("AB123456011 不存在发票档\n") + QString(told).replace("%1", line).replace("%2", vouchers[1]), 2}}));
        QCOMPARE(linesWritten(), 2);
        if (meanwhile == "describe")
            QCOMPARE(lineDescription(vouchers[1], "2264"), theirs);
        else if (meanwhile == "approve")
            QCOMPARE(lineDescription(vouchers[1], "2264"), summary("AB12345602", QStringLiteral("应")));
        // The invoice of a line not written back keeps its kind.
        QCOMPARE(invoice(true, "AB12345602", "1").value("TAXTYPE").toString(), QStringLiteral("1"));
        QCOMPARE(invoice(true, "AB12345603", "1").value("TAXTYPE").toString(), QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TstSummaryWriteBack)
#include "tst_summarywriteback.moc"
