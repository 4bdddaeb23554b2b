/*
 * Connects the description edits with a PartnerStockDspEditor, which holds the rules of each mode.
 * Actions first copy the edits into the editor with syncToEditor(), let it work, and copy the
 * result back with syncFromEditor(); skipping the first step would let old values overwrite what
 * was typed. Picking an item serves every mode, offsetting bills just the partner modes.
 */
#include "vouchers/ui/TJrDsp2Fm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "vouchers/ui/TMsGridFm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace qw {

// The base class receives the editor as a PartnerStockDspEditor, and the static_cast in
// lineEditor() relies on that.
TJrDsp2Fm::TJrDsp2Fm(int mode, const QString& initial, const QString& account, double amount, bool purchase,
                     bool multi, const OffsetCallback& addLine, QWidget* parent)
    : TDspNameFm(std::make_unique<PartnerStockDspEditor>(mode, initial, account, amount, purchase), parent),
      m_multi(multi),
      m_addLine(addLine)
{
    DspBtn->setText(QStringLiteral("挑选") + lineEditor().pickButtonText() + QStringLiteral("(F2)"));
    OffsetBtn = new QPushButton(QStringLiteral("立冲帐(F3)"), ButtonRow);
    OffsetBtn->setObjectName(QStringLiteral("OffsetBtn"));
    OffsetBtn->setAutoDefault(false);
    static_cast<QHBoxLayout*>(ButtonRow->layout())->insertWidget(1, OffsetBtn);
    const bool partner = lineEditor().isPartnerMode();
    OffsetBtn->setVisible(partner);
    OffsetBtn->setEnabled(partner);
    connect(OffsetBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OffsetBtnClick(); }); });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] {
        // The shortcut belongs to the dialog, not to the button, so it also fires while the button
        // is hidden. The enabled state keeps F3 without effect outside the partner modes.
        if (OffsetBtn->isEnabled())
            RunGuarded([this] { OffsetBtnClick(); });
    });
}

void TJrDsp2Fm::DspBtnClick()
{
    pickItem(true);
}

// With always set, as from the button, the choice is offered in any case; ValidateExit() passes
// false for a value that was just typed.
void TJrDsp2Fm::pickItem(bool always)
{
    syncToEditor();
    PartnerStockDspEditor& e = lineEditor();
    TablePtr t = e.isPartnerMode() ? OpenPartnerTable(e.pickTable(), e.pickIndex()) : OpenTable(e.pickTable());
    // An item number may begin with a blank; an abbreviation is looked up trimmed.
    const QString typed = e.isPartnerMode() ? Edit1->text().trimmed() : TrimRight(Edit1->text());
    const bool chosen = PickTableRow(*t, e.pickKeyField(), typed, always, e.pickTable(), this);
    if (chosen)
        e.itemPicked(*t);
    // The table is closed before the refusal is handled, because Abort() leaves the method and
    // would skip a later close. itemPicked() needs the chosen row and so comes earlier.
    CloseTable(t);
    if (!chosen) {
        Edit1->setFocus();
        Abort();   // a refused value keeps the focus in the edit
    }
    syncFromEditor();
}

// Partner names are free text here and are not checked. In the other modes leaving edit 1 looks up
// the item, and leaving edit 2 lets the editor work on the quantity.
void TJrDsp2Fm::ValidateExit(QLineEdit* edit)
{
    PartnerStockDspEditor& e = lineEditor();
    if (e.isPartnerMode())
        return;
    if (edit == Edit1) {
        pickItem(false);
    } else if (edit == Edit2) {
        syncToEditor();
        e.quantityLeft();
        syncFromEditor();
    }
}

QString TJrDsp2Fm::ComposeDescription()
{
    syncToEditor();
    return lineEditor().ComposeDescription();
}

void TJrDsp2Fm::OffsetBtnClick()
{
    PartnerStockDspEditor& e = lineEditor();
    if (!e.isPartnerMode())
        return;
    syncToEditor();
    TablePtr bills = e.openBills();
    if (!bills)
        return;
    SetAmountFieldFormat(bills->field(t_rp::kJramt));
    // A single choice takes over one bill and moves on to edit 3. Cancelling leaves the edits as
    // they were, and the table is closed either way.
    if (!m_multi) {
        if (PickRecord(bills.get(), Edit2->text().trimmed(), PartnerStockDspEditor::billColumns(),
                       PartnerStockDspEditor::billCaptions(), PartnerStockDspEditor::billTitle(),
                       QStringLiteral("帐单号码"), {}, t_rp::kCshNo, PickTarget(), 501, this)) {
            e.billPicked(*bills);
            syncFromEditor();
            Edit3->setFocus();
        }
        CloseTable(bills);
        return;
    }
    QStringList chosen;
    if (!PickArApBillsForOffset(*bills, e.mode() == PartnerStockDspEditor::Customer, chosen, this)) {
        CloseTable(bills);
        return;
    }
    // The chosen bills reach the voucher through m_addLine. billsApplied() still reads the table,
    // so closing comes after it.
    const int n = ApplyOffsetChoice(*bills, chosen, m_addLine, 1);
    e.billsApplied(*bills);
    syncFromEditor();
    CloseTable(bills);
    // A result of 2 or more finishes the dialog as confirmed; with 1 or less it stays open,
    // showing the refreshed edits.
    if (n > 1)
        finishConfirmed();
}

} // namespace qw
