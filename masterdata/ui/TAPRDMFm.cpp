#include "masterdata/ui/TAPRDMFm.h"

#include "frame/ui/windows/ActionGuard.h"

#include <QPushButton>

namespace qw {

TAPRDMFm::TAPRDMFm(Table* members, const QString& productNo, bool assembled, QWidget* parent)
    : TPickingEntryFm(new AssemblyMemberController(members, productNo, assembled),
                      QStringLiteral("%1 --- %2").arg(productNo, AssemblyMemberController::WindowCaption()), true,
                      parent),
      m_entry(static_cast<AssemblyMemberController*>(pickingController()))
{
    setObjectName(QStringLiteral("APRDMFm"));
    setGridColumns({QStringLiteral("ASM_PRD"), QStringLiteral("ASM_QTY"), QStringLiteral("INPRC"),
                    QStringLiteral("ASM_AMT"), QStringLiteral("CRE_DA")},
                   {QStringLiteral("品名"), QStringLiteral("组合数量"), QStringLiteral("组合单价"),
                    QStringLiteral("组合售价"), QStringLiteral("建档日")});
    addEdit(AssemblyMemberController::MemberLabel(), QStringLiteral("ASM_PRD"), 0, 0)->setRequired(true);
    bbtnPrdNo = new QPushButton(QStringLiteral("..."), EditPanel);
    bbtnPrdNo->setObjectName(QStringLiteral("bbtnPrdNo"));
    bbtnPrdNo->setMaximumWidth(28);
    m_edits->addWidget(bbtnPrdNo, 0, 2);
    addEdit(QStringLiteral("组合数量"), QStringLiteral("ASM_QTY"), 1, 0);
    addEdit(QStringLiteral("组合单价"), QStringLiteral("INPRC"), 2, 0);
    addEdit(QStringLiteral("组合售价"), QStringLiteral("ASM_AMT"), 3, 0);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 4, 0, true);
    addEdit(QStringLiteral("备注"), QStringLiteral("REMARK"), 5, 0);
    m_edits->setRowStretch(6, 1);
    setNewOnlyField(QStringLiteral("ASM_PRD"));
    connect(bbtnPrdNo, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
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
