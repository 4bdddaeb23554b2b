/*
 * Edits the members of one assembled product in the shared picking window. The controller holds
 * the rules and the window supplies grid columns, edits and a pick button. ShowAssemblyMembers
 * ranges the table to the product first, then sets the open mode and runs the window.
 */
#include "masterdata/ui/TAPRDMFm.h"

#include "frame/ui/windows/ActionGuard.h"
#include "frame/catalogue/CatalogueMasterData.h"

#include <QPushButton>

namespace qw {

// The controller is created in the call to the base constructor, so m_entry is fetched back from
// the base; the cast holds because that same type was passed in.
TAPRDMFm::TAPRDMFm(Table* members, const QString& productNo, bool assembled, QWidget* parent)
    : TPickingEntryFm(new AssemblyMemberController(members, productNo, assembled),
                      QStringLiteral("%1 --- %2").arg(productNo, AssemblyMemberController::WindowCaption()), true,
                      parent),
      m_entry(static_cast<AssemblyMemberController*>(pickingController()))
{
    setObjectName(QStringLiteral("APRDMFm"));
    setGridColumns({aprdm::kAsmPrd, aprdm::kAsmQty, aprdm::kInprc, aprdm::kAsmAmt, aprdm::kCreDa},
                   {QStringLiteral("品名"), QStringLiteral("组合数量"), QStringLiteral("组合单价"),
                    QStringLiteral("组合售价"), QStringLiteral("建档日")});
    addEdit(AssemblyMemberController::MemberLabel(), aprdm::kAsmPrd, 0, 0)->setRequired(true);
    bbtnPrdNo = new QPushButton(QStringLiteral("..."), EditPanel);
    bbtnPrdNo->setObjectName(QStringLiteral("bbtnPrdNo"));
    bbtnPrdNo->setMaximumWidth(28);
    m_edits->addWidget(bbtnPrdNo, 0, 2);
    addEdit(QStringLiteral("组合数量"), aprdm::kAsmQty, 1, 0);
    addEdit(QStringLiteral("组合单价"), aprdm::kInprc, 2, 0);
    addEdit(QStringLiteral("组合售价"), aprdm::kAsmAmt, 3, 0);
    addEdit(QStringLiteral("原建档者"), aprdm::kUsername, 4, 0, true);
    addEdit(QStringLiteral("备注"), aprdm::kRemark, 5, 0);
    m_edits->setRowStretch(6, 1);
    setNewOnlyField(aprdm::kAsmPrd);
    connect(bbtnPrdNo, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            // Focus moves on only when a member was picked; otherwise it stays put.
            if (m_entry->PickMember())
                focusNextChild();
        });
    });
    OnStateChanged(m_entry->State());
    resize(640, 360);
}

void TAPRDMFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // The button is null until the constructor has made it. Picking is open only in the new state,
    // matching the new-only member field; the delete state leaves the button as it was.
    if (bbtnPrdNo && state != StDelete)
        bbtnPrdNo->setEnabled(state == StNew);
}

int ShowAssemblyMembers(Table* members, const QString& productNo, bool assembled, int mode, QWidget* parent)
{
    members->setRange({productNo}, {productNo});
    TAPRDMFm w(members, productNo, assembled, parent);
    w.entry()->OpenMode = mode;
    return w.execModal();
}

} // namespace qw
