// LI has a voucher's 审核 or 切换 dialog open while ADMIN, at a workstation
// (a program) of its own, approves the voucher in 批次审核, takes its
// approval back, prints it, makes it ＡＢ帐 or deletes it. LI's 确认 that
// changes nothing writes nothing, so ADMIN's work stays; a change is
// written only over the voucher as LI's dialog showed it, else LI is told
// it changed (or was deleted) and the voucher window shows it as stored.
#include "frame/data/Query.h"
#include "frame/rules/EditConflict.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/session/Globals.h"
#include "support/ModalWatch.h"
#include "support_voucherfixture.h"
#include "vouchers/VoucherStatus.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TChgJrnFm.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

const QString kSwitchedNumber = QStringLiteral("261231001");

QString switchConflict(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

const QString kSwitchedVoucherGone = QStringLiteral("凭证 261231001 已被其它使用者删除, 您的修改未保存!");

} // namespace

class TstStatusSwitchConflicts : public TwoWorkstationsCase {
    Q_OBJECT

    QVariant stored(const QString& field)
    {
        return Query(db, "ACJRN").select({field}).where(Cond::eq("JRN_NO", kSwitchedNumber)).scalar();
    }
    // LI's voucher window, on the voucher.
    std::unique_ptr<TACJRNFm> window()
    {
        auto w = std::make_unique<TACJRNFm>();
        if (!w->entry()->LocateVoucher(kSwitchedNumber))
            return nullptr;
        return w;
    }
    // After LI's switch: nobody's record lock stays, the totals (the
    // unapproved ones too) are those of the lines, and LI's window shows the
    // voucher as stored, or another one once it is gone.
    void checkAfter(TACJRNFm& w)
    {
        QCOMPARE(ledgerDifferences(db), QString());
        const bool there = Query(db, "ACJRN").where(Cond::eq("JRN_NO", kSwitchedNumber)).exists();
        if (!there) {
            QVERIFY(w.entry()->Headers().field("JRN_NO").asString() != kSwitchedNumber);
            return;
        }
        QCOMPARE(stored("LOCKFLD").toBool(), false);
        QCOMPARE(w.entry()->Headers().field("JRN_NO").asString(), kSwitchedNumber);
        QCOMPARE(w.CLSFLDBox->isChecked(), stored("CLSFLD").toBool());
        QCOMPARE(w.PRN_OKBox->isChecked(), stored("PRN_OK").toBool());
    }

private Q_SLOTS:
    void init()
    {
        openBooksForLi();
        QCOMPARE(saveVoucher(QDate(2026, 12, 31), 500.0, {{"ADJUST", "O"}}), kSwitchedNumber);
    }
    void cleanup() { closeBooksOfLi(); }

    void theApprovalDialogWritesOnlyOverWhatItShowed_data()
    {
        QTest::addColumn<bool>("approvedBefore");
        QTest::addColumn<QString>("meanwhile");   // what ADMIN does while LI's dialog is open
        QTest::addColumn<QString>("chosen");      // what LI then chooses; empty: nothing
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("approvedAfter");
        QTest::newRow("批次审核 meanwhile, 确认 unchanged") << false << "approve" << "" << "" << true;
        QTest::newRow("批次审核 meanwhile, 已审核 chosen") << false << "approve" << "已审核" << switchConflict("审核状态") << true;
        QTest::newRow("approval taken back meanwhile, 确认 unchanged") << true << "unapprove" << "" << "" << false;
        QTest::newRow("approval taken back meanwhile, 未审核 chosen")
            << true << "unapprove" << "未审核" << switchConflict("审核状态") << false;
        QTest::newRow("printed meanwhile, 已审核 chosen") << false << "print" << "已审核" << "" << true;
        QTest::newRow("nothing meanwhile, 已审核 chosen") << false << "" << "已审核" << "" << true;
        QTest::newRow("nothing meanwhile, 未审核 chosen") << true << "" << "未审核" << "" << false;
        QTest::newRow("deleted meanwhile, 已审核 chosen") << false << "delete" << "已审核" << kSwitchedVoucherGone << false;
        QTest::newRow("deleted meanwhile, 确认 unchanged") << false << "delete" << "" << "" << false;
    }
    void theApprovalDialogWritesOnlyOverWhatItShowed()
    {
        QFETCH(bool, approvedBefore);
        QFETCH(QString, meanwhile);
        QFETCH(QString, chosen);
        QFETCH(QString, told);
        QFETCH(bool, approvedAfter);
        if (approvedBefore)
            QCOMPARE(ApproveVouchers({kSwitchedNumber}), 1);
        auto w = window();
        QVERIFY(w);
        bool shown = false;
        qwtest::onModal<TChgJrn2Fm>([&](TChgJrn2Fm* dlg) {
            shown = dlg->rb01->isChecked() == approvedBefore && dlg->rb02->isChecked() != approvedBefore;
            adminActsOn(kSwitchedNumber, meanwhile);
            if (chosen == "已审核")
                dlg->rb01->click();
            else if (chosen == "未审核")
                dlg->rb02->click();
            dlg->bbtnOK->click();
        });
        port->clear();
        w->ClsJrnAc->trigger();
        QVERIFY(shown);
        QCOMPARE(port->errors, told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(stored("CLSFLD").toBool(), approvedAfter);
        checkAfter(*w);
    }

    void theStatusDialogWritesOnlyOverWhatItShowed_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("chosen");   // "已列印", "ＡＢ帐", both, or empty: nothing
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("printedAfter");
        QTest::addColumn<QString>("bookAfter");
        QTest::newRow("printed meanwhile, 确认 unchanged") << "print" << "" << "" << true << "O";
        QTest::newRow("printed meanwhile, ＡＢ帐 chosen") << "print" << "ＡＢ帐" << switchConflict("列印状态") << true << "O";
        QTest::newRow("made ＡＢ帐 meanwhile, 确认 unchanged") << "book" << "" << "" << false << "X";
        QTest::newRow("made ＡＢ帐 meanwhile, 已列印 chosen") << "book" << "已列印" << switchConflict("凭证性质") << false << "X";
        QTest::newRow("approved meanwhile, 已列印 chosen") << "approve" << "已列印" << "" << true << "O";
        QTest::newRow("nothing meanwhile, both chosen") << "" << "已列印 ＡＢ帐" << "" << true << "X";
        QTest::newRow("deleted meanwhile, 已列印 chosen") << "delete" << "已列印" << kSwitchedVoucherGone << false << "";
    }
    void theStatusDialogWritesOnlyOverWhatItShowed()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, chosen);
        QFETCH(QString, told);
        QFETCH(bool, printedAfter);
        QFETCH(QString, bookAfter);
        auto w = window();
        QVERIFY(w);
        bool shown = false;
        qwtest::onModal<TChgJrnFm>([&](TChgJrnFm* dlg) {
            shown = dlg->rb02->isChecked() && dlg->rb03->isChecked() && !dlg->rb04->isChecked();
            adminActsOn(kSwitchedNumber, meanwhile);
            if (chosen.contains("已列印"))
                dlg->rb01->click();
            if (chosen.contains("ＡＢ帐"))
                dlg->rb04->click();
            dlg->bbtnOK->click();
        });
        port->clear();
        w->ChgJrnAc->trigger();
        QVERIFY(shown);
        QCOMPARE(port->errors, told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(stored("PRN_OK").toBool(), printedAfter);
        QCOMPARE(stored("ADJUST").toString(), bookAfter);
        checkAfter(*w);
    }

    // The engine the dialogs call tells a voucher gone from one changed, so
    // that a caller can tell them apart, and names the field that changed.
    void theSwitchesTellGoneFromChanged_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("approval");   // the 审核 switch, else 切换 to 已列印
        QTest::addColumn<QString>("refusal");   // "gone", or the field changed
        QTest::newRow("审核, approved") << "approve" << true << "ACJRN.CLSFLD";
        QTest::newRow("审核, deleted") << "delete" << true << "gone";
        QTest::newRow("切换, made ＡＢ帐") << "book" << false << "ACJRN.ADJUST";
        QTest::newRow("切换, deleted") << "delete" << false << "gone";
    }
    void theSwitchesTellGoneFromChanged()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, approval);
        QFETCH(QString, refusal);
        adminActsOn(kSwitchedNumber, meanwhile);
        QString said;
        try {
            if (approval)
                SetVoucherApproval(kSwitchedNumber, false, true);
            else
                SetVoucherStatus(kSwitchedNumber, {false, "O"}, true, "");
        } catch (const ERecordGone& e) {
            said = e.words() == QStringLiteral("凭证 ") + kSwitchedNumber ? "gone" : e.words();
        } catch (const EEditConflict& e) {
            said = e.table() + "." + e.field();
        }
        QCOMPARE(said, refusal);
        QCOMPARE(ledgerDifferences(db), QString());
    }
};

QTEST_MAIN(TstStatusSwitchConflicts)
#include "tst_statusswitchconflicts.moc"
