/*
 * Builds the entry window for opening bills, receivable or payable, with OpeningBillKind supplying
 * the caption and the partner label. The constructor lays out the controls, binds them to one set
 * of field names and adds the balance check to the tool bar. State changes then decide when the
 * partner button and the check may be used.
 */
#include "masterdata/ui/TOpeningBillFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/ui/windows/DataControls.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>

namespace qw {

// The payable items are laid out as the receivable ones: one set of names
// serves both.
TOpeningBillFm::TOpeningBillFm(const OpeningBillKind& kind, bool modal, QWidget* parent)
    : TPickingEntryFm(new OpeningBillEntryController(kind), kind.caption, modal, parent),
      m_entry(static_cast<OpeningBillEntryController*>(pickingController()))
{
    // The object name is the one thing here that tests the kind directly; the two windows stay
    // distinct by it.
    setObjectName(kind.receivable ? QStringLiteral("ACRECFm") : QStringLiteral("ACPAYFm"));
    setGridColumns({acrec::kSbjAb, acrec::kCshNo, acrec::kJramt},
                   {kind.partnerLabel, QStringLiteral("帐单号码"), QStringLiteral("帐单金额")});
    {
        auto* row = new QWidget(EditPanel);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        auto* ab = new QwDBEdit(row);
        ab->setObjectName(acrec::kSbjAb);
        BitBtn1 = new QPushButton(QStringLiteral("..."), row);
        BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
        BitBtn1->setFixedWidth(32);
        l->addWidget(ab, 1);
        l->addWidget(BitBtn1);
        placeControl(kind.partnerLabel, row, 0, 0);
        bindControl(ab, acrec::kSbjAb);
        connect(BitBtn1, &QPushButton::clicked, this, [this, ab] {
            runAction([this, ab] {
                // Only a successful pick refreshes the partner edit and moves the focus on past
                // the button; a list that was left changes neither.
                if (m_entry->PickPartner()) {
                    ab->refresh();
                    BitBtn1->nextInFocusChain()->setFocus();
                }
            });
        });
    }
    addEdit(QStringLiteral("凭证编号"), acrec::kJrnNo, 0, 1);
    addEdit(QStringLiteral("帐单号码"), acrec::kCshNo, 1, 0);
    addEdit(QStringLiteral("归属科目"), acrec::kSbjNo, 1, 1);
    addEdit(QStringLiteral("帐单金额"), acrec::kJramt, 2, 0);
    auto* red = new QwDBCheckBox(QStringLiteral("强制借贷"), EditPanel);
    red->setObjectName(acrec::kForceDc);
    // The caption is empty because the check box carries its own text.
    placeControl(QString(), red, 2, 1);
    bindControl(red, acrec::kForceDc);
    addEdit(QStringLiteral("外币汇率"), acrec::kRate, 3, 0);
    addEdit(QStringLiteral("外币金额"), acrec::kForAmt, 3, 1);
    addEdit(QStringLiteral("预兑现日"), acrec::kDueDa, 4, 0);
    addEdit(QStringLiteral("原建档者"), acrec::kUsername, 4, 1, true);
    addEdit(QStringLiteral("备    注"), acrec::kR16, 5, 0, false, 2);
    m_edits->setRowStretch(6, 1);

    IniChkAc = new QAction(QStringLiteral("检查"), this);
    IniChkAc->setToolTip(QStringLiteral("平衡检查"));
    IniChkAc->setShortcut(QKeySequence(Qt::Key_F7));
    IniChkAc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(IniChkAc, &QAction::triggered, this, [this] { runAction([this] { m_entry->CheckBalance(); }); });
    // Added to the window as well as to the tool bar, so that F7 also works while the focus is in
    // an edit or the grid.
    addAction(IniChkAc);
    ToolBar1->addSeparator();
    ToolBar1->addAction(IniChkAc);
    // Called once the button and the action exist, since both overrides below skip them while they
    // are null.
    OnStateChanged(m_entry->State());
    resize(780, 420);
}

void TOpeningBillFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // Partners can be picked only in a new or edited record. The delete state is passed over, so
    // the button keeps its former setting there.
    if (BitBtn1 && state != StDelete)
        BitBtn1->setEnabled(state == StNew || state == StEdit);
}

void TOpeningBillFm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    // The balance check is off during editing and comes back when editing ends.
    if (IniChkAc)
        IniChkAc->setEnabled(!editing);
}

} // namespace qw
