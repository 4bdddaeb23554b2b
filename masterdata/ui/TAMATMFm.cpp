/*
 * Lists the materials in one project's bill, using the shared bill window keyed by project.
 * ShowProjectBom ranges the given table, or one it opens itself, then sets the open mode before
 * the modal run.
 */
#include "masterdata/ui/TAMATMFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/TableAccess.h"

namespace qw {

TAMATMFm::TAMATMFm(Table* bills, const QString& projectNo, const QString& projectName, QWidget* parent)
    : TBomFm(bills, BomEntryController::ByProject, projectNo, projectName, parent)
{
    setObjectName(QStringLiteral("AMATMFm"));
    setGridColumns({amatm::kMatNo, amatm::kBomQty, amatm::kCreDa},
                   {QStringLiteral("料号"), QStringLiteral("单位用量"), QStringLiteral("建档日期")});
    addKeyEdit(QStringLiteral("bbtnMatNo"));
    bbtnMatNo = pickButton();
    addEdit(QStringLiteral("单位用量"), amatm::kBomQty, 1, 0);
    addEdit(QStringLiteral("原建档者"), amatm::kUsername, 2, 0, true);
    m_edits->setRowStretch(3, 1);
    OnStateChanged(entry()->State());
    resize(620, 320);
}

int ShowProjectBom(const QString& projectNo, const QString& projectName, int mode, Table* bills, QWidget* parent)
{
    // Declared before the window so that it is destroyed after it: the window works on this table
    // through a plain pointer.
    std::unique_ptr<Table> own;
    if (!bills) {
        own = std::make_unique<Table>(DataDatabase().get(), amatm::kTable);
        own->setIndexName(QStringLiteral("AMATM2"));
        own->open();
        bills = own.get();
    }
    // Equal lower and upper bounds keep just this project's rows.
    bills->setRange({projectNo}, {projectNo});
    TAMATMFm w(bills, projectNo, projectName, parent);
    w.entry()->OpenMode = mode;
    return w.execModal();
}

} // namespace qw
