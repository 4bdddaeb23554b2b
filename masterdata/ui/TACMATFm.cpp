/*
 * Sets up the materials form on top of TStockItemFm and adds a change of material number and a
 * dialog for the projects that use the current material.
 */
#include "masterdata/ui/TACMATFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "masterdata/ui/TAMATM2Fm.h"

#include <QAction>
#include <QTableView>

namespace qw {

TACMATFm::TACMATFm(QWidget* parent)
    : TStockItemFm(new MaterialEntryController, parent),
      m_entry(static_cast<MaterialEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACMATFm"));
    setGridColumns({acmat::kMatNo, acmat::kBegQty},
                   {QStringLiteral("料号"), QStringLiteral("期初数量")});
    // addItemEdits returns the row where the detail grid goes, which also takes the spare height.
    const int row = addItemEdits();
    m_edits->addWidget(DBGrid2, row, 0, 1, 4);
    m_edits->setRowStretch(row, 1);
    setDetailColumns({amatm::kPrjNo, bomfigures::kPrjName, amatm::kBomQty},
                     {QStringLiteral("专案号"), QStringLiteral("专案名称 <制造品>"), QStringLiteral("单位用量")});
    ChgMatAc = addBrowseAction(QStringLiteral("料号"), QKeySequence(Qt::Key_F9), QStringLiteral("改料号"),
                             [this] { m_entry->ChangeMaterialNo(); });
    AmatmAc = addBrowseAction(QStringLiteral("专案"), QKeySequence(Qt::Key_F10), QStringLiteral("专案数量"), [this] {
        if (!m_entry->CanOpenBills())
            return;
        // The dialog works on the controller's own Bills table, which is refreshed once the dialog
        // has returned.
        ShowMaterialBom(m_entry->Bills(), m_entry->CurrentNo(), 0, this);
        m_entry->Bills()->refresh();
    });
    OnStateChanged(m_entry->State());
    resize(820, 480);
}

} // namespace qw
