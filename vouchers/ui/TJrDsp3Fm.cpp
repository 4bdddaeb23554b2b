/*
 * Fills the description of a control-account line from code lists or from the account's open
 * items. F2 on a code list and F3 follow one cycle: the edits are synced into the
 * ControlDspEditor, the editor supplies the table to pick from, the choice goes back into the
 * editor, and the edits are refreshed from it. m_multi decides whether F3 takes one item's codes
 * or offsets several items through m_addLine.
 */
#include "vouchers/ui/TJrDsp3Fm.h"

#include "frame/rules/Amounts.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "vouchers/OpenBills.h"
#include "vouchers/ui/TMsGridFm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace qw {

TJrDsp3Fm::TJrDsp3Fm(const ControlAccountDef& account, const QString& initial, bool multi,
                     const OffsetCallback& addLine, QWidget* parent)
    : TDspNameFm(std::make_unique<ControlDspEditor>(account, initial), parent), m_multi(multi), m_addLine(addLine)
{
    DspBtn->setText(controlEditor().pickButtonText() + QStringLiteral("(F2)"));
    OffsetBtn = new QPushButton(QStringLiteral("立冲帐(F3)"), ButtonRow);
    OffsetBtn->setObjectName(QStringLiteral("OffsetBtn"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then
    // trigger the offset.
    OffsetBtn->setAutoDefault(false);
    static_cast<QHBoxLayout*>(ButtonRow->layout())->insertWidget(1, OffsetBtn);
    connect(OffsetBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OffsetBtnClick(); }); });
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] { RunGuarded([this] { OffsetBtnClick(); }); });
}

void TJrDsp3Fm::DspBtnClick()
{
    ControlDspEditor& e = controlEditor();
    // Index 0 is code 1: the list pick applies only if that code has a list and was the field last
    // focused; otherwise F2 keeps the base behaviour.
    if (!e.code1Picks() || editor().lastFocused != 0) {
        TDspNameFm::DspBtnClick();
        return;
    }
    syncToEditor();
    TablePtr t = OpenTable(e.code1PickTable(), e.code1PickIndex());
    if (PickTableRow(*t, e.code1KeyField(), Edit1->text().trimmed(), true, e.code1PickTable(), this)) {
        e.setText(0, t->field(e.code1KeyField()).asString().trimmed());
        syncFromEditor();
        Edit1->setFocus();
        focusNextChild();
    }
    CloseTable(t);
}

void TJrDsp3Fm::OffsetBtnClick()
{
    ControlDspEditor& e = controlEditor();
    syncToEditor();
    TablePtr items = e.openItems();
    // A null result ends the action before there is a table to close; each return below closes
    // items itself.
    if (!items)
        return;
    SetAmountFieldFormat(items->field(openitemrows::kJramt));
    if (!m_multi) {
        if (PickRecord(items.get(), Edit1->text().trimmed(), ControlDspEditor::itemColumns(),
                       QStringLiteral("凭证编号;凭证摘要;凭证金额"), ControlDspEditor::itemTitle(), QString(), {},
                       openitemrows::kId1Nos, PickTarget(), 501, this)) {
            e.itemTaken(*items);
            syncFromEditor();
        }
        CloseTable(items);
        return;
    }
    const ControlAccountDef& d = e.account();
    QStringList chosen;
    if (!PickControlItemsForOffset(*items, d.id2Flag, d.width1, chosen, d.account, e.columnCaptions(), d.width2,
                                   this)) {
        CloseTable(items);
        return;
    }
    const int n = ApplyOffsetChoice(*items, chosen, m_addLine, 0);
    e.itemTaken(*items);
    syncFromEditor();
    CloseTable(items);
    // A result of 0 or 1 leaves the dialog open after the sync; from 2 on it is finished at once.
    if (n > 1)
        finishConfirmed();
}

} // namespace qw
