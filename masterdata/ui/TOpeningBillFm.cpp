#include "masterdata/ui/TOpeningBillFm.h"

#include "frame/ui/windows/DataControls.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>

namespace qw {

TOpeningBillFm::TOpeningBillFm(const OpeningBillKind& kind, bool modal, QWidget* parent)
    : TPickingEntryFm(new OpeningBillEntryController(kind), kind.caption, modal, parent),
      m_entry(static_cast<OpeningBillEntryController*>(pickingController()))
{
    setObjectName(kind.receivable ? QStringLiteral("ACRECFm") : QStringLiteral("ACPAYFm"));
    setGridColumns({QStringLiteral("SBJ_AB"), QStringLiteral("CSH_NO"), QStringLiteral("JRAMT")},
                   {kind.partnerLabel, QStringLiteral("帐单号码"), QStringLiteral("帐单金额")});
    {
        auto* row = new QWidget(EditPanel);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        auto* ab = new QwDBEdit(row);
        ab->setObjectName(QStringLiteral("SBJ_AB"));
        BitBtn1 = new QPushButton(QStringLiteral("..."), row);
        BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
        BitBtn1->setFixedWidth(32);
        l->addWidget(ab, 1);
        l->addWidget(BitBtn1);
        placeControl(kind.partnerLabel, row, 0, 0);
        bindControl(ab, QStringLiteral("SBJ_AB"));
        connect(BitBtn1, &QPushButton::clicked, this, [this, ab] {
            runAction([this, ab] {
                if (m_entry->PickPartner()) {
                    ab->refresh();
                    BitBtn1->nextInFocusChain()->setFocus();
                }
            });
        });
    }
    addEdit(QStringLiteral("凭证编号"), QStringLiteral("JRN_NO"), 0, 1);
    addEdit(QStringLiteral("帐单号码"), QStringLiteral("CSH_NO"), 1, 0);
    addEdit(QStringLiteral("归属科目"), QStringLiteral("SBJ_NO"), 1, 1);
    addEdit(QStringLiteral("帐单金额"), QStringLiteral("JRAMT"), 2, 0);
    auto* red = new QwDBCheckBox(QStringLiteral("强制借贷"), EditPanel);
    red->setObjectName(QStringLiteral("FORCE_DC"));
    placeControl(QString(), red, 2, 1);
    bindControl(red, QStringLiteral("FORCE_DC"));
    addEdit(QStringLiteral("外币汇率"), QStringLiteral("RATE"), 3, 0);
    addEdit(QStringLiteral("外币金额"), QStringLiteral("FOR_AMT"), 3, 1);
    addEdit(QStringLiteral("预兑现日"), QStringLiteral("DUE_DA"), 4, 0);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 4, 1, true);
    addEdit(QStringLiteral("备    注"), QStringLiteral("R16"), 5, 0, false, 2);
    m_edits->setRowStretch(6, 1);

    IniChkAc = new QAction(QStringLiteral("检查"), this);
    IniChkAc->setToolTip(QStringLiteral("平衡检查"));
    IniChkAc->setShortcut(QKeySequence(Qt::Key_F7));
    IniChkAc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(IniChkAc, &QAction::triggered, this, [this] { runAction([this] { m_entry->CheckBalance(); }); });
    addAction(IniChkAc);
    ToolBar1->addSeparator();
    ToolBar1->addAction(IniChkAc);
    OnStateChanged(m_entry->State());
    resize(780, 420);
}

void TOpeningBillFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (BitBtn1 && state != StDelete)
        BitBtn1->setEnabled(state == StNew || state == StEdit);
}

void TOpeningBillFm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    if (IniChkAc)
        IniChkAc->setEnabled(!editing);
}

} // namespace qw
