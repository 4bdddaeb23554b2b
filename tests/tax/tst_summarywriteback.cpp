// Edited tax summaries written back row by row, each row a save of its own:
// what is told comes after the rows are stored, never while a row's save
// waits for the answer, and a run another workstation stops part-way says
// how many rows it had stored, which are the ones stored.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "support/WorkerProcess.h"
#include "support_taxbooks.h"
#include "tax/InvoiceDetail.h"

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
};

QTEST_GUILESS_MAIN(TstSummaryWriteBack)
#include "tst_summarywriteback.moc"
