/*
 * Lays out the department entry window over its controller: the constructor names the grid
 * columns, adds edits for the same fields, then applies the controller's state.
 */
#include "frame/catalogue/CatalogueMasterData.h"
#include "masterdata/ui/TDEPARTFm.h"

namespace qw {

TDEPARTFm::TDEPARTFm(QWidget* parent)
    : TPickingEntryFm(new DepartmentEntryController, DepartmentEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<DepartmentEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("DEPARTFm"));
    setGridColumns({depart::kDepNo, depart::kDepName, depart::kUpDep, depart::kUsername},
                   {QStringLiteral("部门编号"), QStringLiteral("部门名称"), QStringLiteral("上级部门"),
                    QStringLiteral("原建档者")});
    addEdit(QStringLiteral("部门代号"), depart::kDepNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("部门名称"), depart::kDepName, 1, 0);
    addEdit(QStringLiteral("原建档者"), depart::kUsername, 2, 0, true);
    addEdit(QStringLiteral("上级部门"), depart::kUpDep, 3, 0);
    m_edits->setRowStretch(4, 1);
    setNewOnlyField(depart::kDepNo);
    // Runs last, when the edits and the new-only field are set up, so the opening state reaches
    // all of them.
    OnStateChanged(m_entry->State());
    resize(640, 360);
}

} // namespace qw
