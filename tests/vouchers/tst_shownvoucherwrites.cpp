// Writes from what a voucher window or list showed, with ADMIN acting on the
// same voucher at a workstation (a program) of its own in between: 分录查询's
// 改摘要, the 已列印 mark after a print job, 凭证集体删除 and 保存为常用分录.
// Each writes only over the voucher as it was shown (or still stored), else
// tells LI in words and shows what is stored; nothing of ADMIN's is undone.
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "support/ModalWatch.h"
#include "support/RefusalText.h"
#include "support_voucherfixture.h"
#include "vouchers/CommonEntries.h"
#include "vouchers/VoucherMaintenance.h"
#include "vouchers/VoucherPrint.h"
#include "vouchers/ui/TACJRMQEFm.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TLineQueryDlg.h"
#include "vouchers/ui/TSavMonFm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

const QString kFirst = QStringLiteral("261231001");
const QString kSecond = QStringLiteral("261231002");

QString changed(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

} // namespace

class TstShownVoucherWrites : public TwoWorkstationsCase {
    Q_OBJECT

    bool stored(const QString& number) { return Query(db, "ACJRN").where(Cond::eq("JRN_NO", number)).exists(); }
    QVariant header(const QString& number, const QString& field)
    {
        return Query(db, "ACJRN").select({field}).where(Cond::eq("JRN_NO", number)).scalar();
    }
    // The lines of a voucher as stored, "item description" each in line order.
    QStringList storedLines(const QString& number)
    {
        QStringList out;
        const ResultSet rs =
            Query(db, "ACJRM").select({"ITEM", "DSP_NAME"}).where(Cond::eq("JRN_NO", number)).orderBy("ITEM").exec();
        for (int i = 0; i < rs.size(); ++i)
            out << QStringLiteral("%1 %2").arg(rs.number(i, "ITEM")).arg(rs.text(i, "DSP_NAME").trimmed());
        return out;
    }
    // The same of the rows a result window lists.
    static QStringList listedLines(TLineResultDlg* r, const QString& number)
    {
        const WorkTableModel* m = r->DBGrid1->workModel();
        int no = -1, item = -1, dsp = -1;
        for (int c = 0; c < m->columns().size(); ++c) {
            const QString f = m->columns().at(c).field;
            no = f == "JRN_NO" ? c : no;
            item = f == "ITEM" ? c : item;
            dsp = f == "DSP_NAME" ? c : dsp;
        }
        QStringList out;
        for (int row = 0; row < m->rowCount(); ++row) {
            const auto value = [&](int c) { return m->index(row, c).data(WorkTableModel::ValueRole); };
            if (value(no).toString() == number)
                out << QStringLiteral("%1 %2").arg(value(item).toDouble()).arg(value(dsp).toString().trimmed());
        }
        return out;
    }
    QString firstDescription(const QString& number)
    {
        return Query(db, "ACJRM").select({"DSP_NAME"}).where(Cond::eq("JRN_NO", number)).orderBy("ITEM").limit(1)
            .scalar().toString();
    }
    // The refusal's text, empty when the write went through; a message
    // that stopped it counts as its refusal.
    template <class Write>
    QString outcome(Write write)
    {
        try {
            return qwtest::RefusalOf(write);
        } catch (const ESilentAbort&) {
            return port->lastMessage();
        }
    }

private Q_SLOTS:
    void init()
    {
        openBooksForLi();
        for (const QString& remark : {QStringLiteral("房租"), QStringLiteral("水电")})
            saveVoucher(QDate(2026, 12, 31), 300.0, {{"ADJUST", "O"}, {"REMARK", remark}}, remark);
        QVERIFY(stored(kSecond));
    }
    void cleanup() { closeBooksOfLi(); }

    // 改摘要 in 分录查询 on the first line the journal query listed.
    void aDescriptionIsWrittenOnlyOverTheOneListed_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");   // empty: LI's description is stored
        QTest::newRow("nothing") << "" << "";
        QTest::newRow("the line saved with another remark") << "resave" << "";
        QTest::newRow("the description changed") << "describe" << changed("摘要");
        QTest::newRow("approved") << "approve" << QStringLiteral("错误: 该张凭证已审核,不可更改!");
        QTest::newRow("deleted") << "delete" << QStringLiteral("凭证 261231001 已被其它使用者删除, 您的修改未保存!");
    }
    void aDescriptionIsWrittenOnlyOverTheOneListed()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        const QString theirs = QStringLiteral("ADMIN 的摘要");
        const QString mine = QStringLiteral("LI 的摘要");
        std::unique_ptr<TLineQueryDlg> d(MakeLineQueryDialog("TF1EDFm"));
        QString said, listed, shownAfter;
        QStringList linesAfter;
        int rowsBefore = -1, rowsAfter = -1;
        qwtest::onModal<TACJRMQEFm>([&](TACJRMQEFm* r) {
            rowsBefore = r->DBGrid1->workModel()->rowCount();
            listed = r->currentValue("JRN_NO").toString();
            adminActsOn(kFirst, meanwhile, theirs);
            said = outcome([&] { r->storeDescription(mine); });
            shownAfter = r->currentValue("DSP_NAME").toString();
            rowsAfter = r->DBGrid1->workModel()->rowCount();
            linesAfter = listedLines(r, kFirst);
            r->reject();
        });
        d->bbtnOK->click();
        QCOMPARE(listed, kFirst);
        QCOMPARE(said, told);
        const QString expected = !told.isEmpty() ? (meanwhile == "describe" ? theirs : QStringLiteral("房租6101")) : mine;
        // The list shows the voucher's lines as stored: a voucher deleted
        // leaves it with all its lines, its row standing on the other voucher's.
        QCOMPARE(linesAfter, storedLines(kFirst));
        if (meanwhile == "delete") {
            QVERIFY(!stored(kFirst));
            QCOMPARE(rowsAfter, rowsBefore - 2);
        } else {
            QCOMPARE(firstDescription(kFirst).trimmed(), expected);
            QCOMPARE(shownAfter.trimmed(), expected);
        }
    }

    // The vouchers printed in one batch; another workstation acts on the
    // second after its rows were read for the print table and before the job
    // marks them. The mark compares the voucher's header row alone: a change
    // of its lines leaving the header's fields as they were (LI himself at
    // another workstation, 改摘要, an account replaced or renumbered) is
    // still no voucher as printed.
    void thePrintMarkGoesOnlyOnVouchersStillAsPrinted_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("secondMarked");    // by this job
        QTest::addColumn<bool>("secondPrinted");   // PRN_OK of the second afterwards
        const auto changedAfter = [](const QString& no) {
            return QStringLiteral("凭证 %1 在列印之后已被其它使用者修改, 未标为已列印, 请重新列印").arg(no);
        };
        const QStringList secondChanged{changedAfter(kSecond)};
        QTest::newRow("nothing") << "ADMIN" << "" << "" << QStringList() << true << true;
        QTest::newRow("re-saved") << "ADMIN" << "resave" << "" << secondChanged << false << false;
        QTest::newRow("re-saved by LI at another workstation") << "LI" << "resave" << "" << secondChanged << false << false;
        QTest::newRow("a line described anew") << "ADMIN" << "describe" << QStringLiteral("ADMIN 的摘要") << secondChanged
                                               << false << false;
        QTest::newRow("an account of both replaced") << "ADMIN" << "replace" << "6101 6102"
                                                     << QStringList{changedAfter(kFirst), changedAfter(kSecond)} << false
                                                     << false;
        QTest::newRow("an account of both given another number") << "ADMIN" << "recode" << "6101 6109"
                                                                  << QStringList{changedAfter(kFirst), changedAfter(kSecond)}
                                                                  << false << false;
        QTest::newRow("approved") << "ADMIN" << "approve" << "" << QStringList() << true << true;
        QTest::newRow("printed by another job") << "ADMIN" << "print" << "" << QStringList() << false << true;
        QTest::newRow("deleted") << "ADMIN" << "delete" << ""
                                 << QStringList{QStringLiteral("凭证 261231002 在列印之后已被其它使用者删除")} << false
                                 << false;
    }
    void thePrintMarkGoesOnlyOnVouchersStillAsPrinted()
    {
        QFETCH(QString, user);
        QFETCH(QString, meanwhile);
        QFETCH(QString, text);
        QFETCH(QStringList, told);
        QFETCH(bool, secondMarked);
        QFETCH(bool, secondPrinted);
        Table work(nullptr, QString());
        PrintedVouchers printed;
        VoucherBatchFilter filter;
        filter.from = filter.to = QDate(2026, 12, 31);
        QVERIFY(BuildVoucherBatchTable(work, 2, filter, nullptr, &printed) > 0);
        work.close();
        actsOn(user, kSecond, meanwhile, text);
        QStringList said;
        const QStringList marked = SetVouchersPrinted({kFirst, kSecond}, printed, &said);
        QCOMPARE(said, told);
        const bool firstMarked = !said.join(QLatin1Char('\n')).contains(kFirst);
        QStringList expected;
        if (firstMarked)
            expected << kFirst;
        if (secondMarked)
            expected << kSecond;
        QCOMPARE(marked, expected);
        QCOMPARE(header(kFirst, "PRN_OK").toBool(), firstMarked);
        QCOMPARE(header(kSecond, "PRN_OK").toBool(), secondPrinted);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // 凭证集体删除 of kind O; ADMIN acts on the second voucher once the first is deleted.
    void batchDeletionPassesOverVouchersChangedMeanwhile_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("deleted");
        QTest::newRow("nothing") << "" << "" << 2;
        QTest::newRow("made ＡＢ帐") << "book" << QStringLiteral("凭证 261231002 的 凭证性质 已被其它使用者修改, 未删除") << 1;
        QTest::newRow("approved") << "approve" << QStringLiteral("凭证 261231002 的 审核状态 已被其它使用者修改, 未删除")
                                  << 1;
        QTest::newRow("deleted") << "delete" << QStringLiteral("凭证 261231002 已被其它使用者删除") << 1;
    }
    void batchDeletionPassesOverVouchersChangedMeanwhile()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        QFETCH(int, deleted);
        bool acted = false;
        port->onProgressLine = [&](const QString& line) {
            if (!acted && line == QStringLiteral("凭证删除中... 第 2 笔")) {
                acted = true;
                adminActsOn(kSecond, meanwhile);
            }
        };
        QCOMPARE(DeleteVouchersByKind("O"), deleted);
        QVERIFY(acted);
        QCOMPARE(port->lastMessage(), told);
        QVERIFY(!stored(kFirst));
        QCOMPARE(stored(kSecond), meanwhile == "book" || meanwhile == "approve");
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // 保存为常用分录 of the voucher the window shows, deleted by ADMIN
    // while LI typed the entry's code.
    void aCommonEntryIsSavedOnlyOfAVoucherStillStored()
    {
        TACJRNFm w;
        QVERIFY(w.entry()->LocateVoucher(kSecond));
        qwtest::onModal<TSavMonFm>([&](TSavMonFm* dlg) {
            dlg->Edit1->setText("M01");
            adminActsOn(kSecond, "delete");
            port->answer(1);
            dlg->bbtnOK->click();
        });
        const QString said = outcome([&] { RunSaveAsCommonEntry(w.entry()->Headers(), &w); });
        QCOMPARE(said, QStringLiteral("凭证 261231002 已被其它使用者删除, 您的修改未保存!"));
        QCOMPARE(Query(db, "ACMON").count().scalar().toInt(), 0);
        QCOMPARE(Query(db, "ACMOM").count().scalar().toInt(), 0);
        QVERIFY(w.entry()->Headers().field("JRN_NO").asString() != kSecond);
    }
};

QTEST_MAIN(TstShownVoucherWrites)
#include "tst_shownvoucherwrites.moc"
