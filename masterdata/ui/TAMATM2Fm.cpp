/*
 * Lists the projects whose bills use one material by filling the shared bill window with project
 * columns and edits. ShowMaterialBom ranges the caller's table, builds the window, sets its open
 * mode and only then runs it modally.
 */
#include "masterdata/ui/TAMATM2Fm.h"

#include "frame/catalogue/CatalogueMasterData.h"

namespace qw {

TAMATM2Fm::TAMATM2Fm(Table* bills, const QString& materialNo, QWidget* parent)
    : TBomFm(bills, BomEntryController::ByMaterial, materialNo, materialNo, parent)
{
    setObjectName(QStringLiteral("AMATM2Fm"));
    setGridColumns({amatm::kPrjNo, bomfigures::kPrjName, amatm::kBomQty},
                   {QStringLiteral("专案"), QStringLiteral("专案名称 <制造品>"), QStringLiteral("单位用量")});
    addKeyEdit(QStringLiteral("bbtnPrjNo"));
    bbtnPrjNo = pickButton();
    addEdit(QString(), bomfigures::kPrjName, 0, 1, true);
    addEdit(QStringLiteral("使用数量"), amatm::kBomQty, 1, 0);
    addEdit(QStringLiteral("原建档者"), amatm::kUsername, 2, 0, true);
    m_edits->setRowStretch(3, 1);
    // The edits above did not exist while the base constructor ran, so the current state is
    // applied once more to reach them.
    OnStateChanged(entry()->State());
    resize(620, 320);
}

int ShowMaterialBom(Table* bills, const QString& materialNo, int mode, QWidget* parent)
{
    bills->setRange({materialNo}, {materialNo});
    TAMATM2Fm w(bills, materialNo, parent);
    w.entry()->OpenMode = mode;
    return w.execModal();
}

} // namespace qw
