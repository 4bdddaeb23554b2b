#include "masterdata/ui/TDEPARTFm.h"

namespace qw {

TDEPARTFm::TDEPARTFm(QWidget* parent)
    : TPickingEntryFm(new DepartmentEntryController, DepartmentEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<DepartmentEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("DEPARTFm"));
    setGridColumns({QStringLiteral("DEP_NO"), QStringLiteral("DEP_NAME"), QStringLiteral("UP_DEP"),
                    QStringLiteral("USERNAME")},
                   {QStringLiteral("部门编号"), QStringLiteral("部门名称"), QStringLiteral("上级部门"),
                    QStringLiteral("原建档者")});
    addEdit(QStringLiteral("部门代号"), QStringLiteral("DEP_NO"), 0, 0)->setRequired(true);
    addEdit(QStringLiteral("部门名称"), QStringLiteral("DEP_NAME"), 1, 0);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 2, 0, true);
    addEdit(QStringLiteral("上级部门"), QStringLiteral("UP_DEP"), 3, 0);
    m_edits->setRowStretch(4, 1);
    setNewOnlyField(QStringLiteral("DEP_NO"));
    OnStateChanged(m_entry->State());
    resize(640, 360);
}

} // namespace qw
