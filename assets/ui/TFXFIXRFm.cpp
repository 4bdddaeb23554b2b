/*
 * Builds the entry window for general assets on a single page, without the depreciation page and
 * commands that TFXFIXFm has. Its controller supplies the record and the two pickers, for class
 * and department. The window lays out and binds the fields, and switches the picker buttons as the
 * state changes.
 */
#include "assets/ui/TFXFIXRFm.h"

#include "frame/catalogue/CatalogueAssets.h"
#include "frame/ui/windows/CodeChoiceControls.h"
#include "frame/ui/windows/DataControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace qw {

// The controller is created in the call to the base constructor and fetched back for m_entry, so
// the cast relies on the type created there.
TFXFIXRFm::TFXFIXRFm(QWidget* parent)
    : TPickingEntryFm(new GeneralAssetEntryController, GeneralAssetEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<GeneralAssetEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("FXFIXRFm"));
    setGridColumns({fxfixr::kFixNo, fxfixr::kGainDa},
                   {QStringLiteral("资产代号"), QStringLiteral("取得日期")});
    addEdit(QStringLiteral("资产代号"), fxfixr::kFixNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("凭证号码"), fxfixr::kSerNo, 0, 1);
    addEdit(QStringLiteral("资产名称"), fxfixr::kFixName, 1, 0);

    bbtnSbjNo = addEditWithPicker(QStringLiteral("会计科目"), fxfixr::kSbjNo, QStringLiteral("bbtnSbjNo"), 2, 0, true);
    // Read-only: it shows the name that belongs to the account beside it.
    addEdit(QStringLiteral("科目名称"), assetnames::kSbjName, 2, 1, true);
    bbtnDepNo = addEditWithPicker(QStringLiteral("归属部门"), fxfixr::kDepNo, QStringLiteral("bbtnDepNo"), 3, 0, true);
    addEdit(QStringLiteral("部门名称"), assetnames::kDepName, 3, 1, true);
    connectPicker(bbtnSbjNo, [this] { return m_entry->PickClass(); });
    connectPicker(bbtnDepNo, [this] { return m_entry->PickDepartment(); });
    addEdit(QStringLiteral("数    量"), fxfixr::kQty, 4, 0);
    addEdit(QStringLiteral("单    位"), fxfixr::kUnit, 4, 1);
    addEdit(QStringLiteral("取得日期"), fxfixr::kGainDa, 5, 0)->setRequired(true);
    addEdit(QStringLiteral("取得原值"), fxfixr::kOAmt, 5, 1);
    // The code is what gets stored and the text is what is shown. This list stands on its own,
    // while TFXFIXFm takes its texts from AssetStatusTexts, so changing a wording in one does not
    // change the other.
    const QList<CodeChoice> statuses = {{QStringLiteral("0"), QStringLiteral("使用中")},
                                        {QStringLiteral("1"), QStringLiteral("闲置")},
                                        {QStringLiteral("2"), QStringLiteral("报废")},
                                        {QStringLiteral("3"), QStringLiteral("出售")},
                                        {QStringLiteral("4"), QStringLiteral("其它资产")}};
    dbrgStatus = new QwDBRadioGroup(QStringLiteral("资产状况"), statuses, EditPanel);
    dbrgStatus->setObjectName(QStringLiteral("dbrgStatus"));
    placeControl(QString(), dbrgStatus, 6, 0, 2);
    bindControl(dbrgStatus, fxfixr::kStatus);
    // Bound like the other fields: this window does not switch it with the status, as TFXFIXFm
    // does.
    addEdit(QStringLiteral("销帐日期"), fxfixr::kCanDa, 7, 0);
    addEdit(QStringLiteral("备    注"), fxfixr::kRemark, 7, 1);
    addEdit(QStringLiteral("原建档者"), fxfixr::kUsername, 8, 0, true);
    m_edits->setRowStretch(9, 1);
    setNewOnlyField(fxfixr::kFixNo);
    // Gives the picker buttons their starting state, which needs both of them to exist.
    OnStateChanged(m_entry->State());
    resize(820, 460);
}

void TFXFIXRFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // Deleting keeps the buttons as they are, and the null check covers a call before they are
    // created.
    if (state == StDelete || !bbtnSbjNo)
        return;
    // Picking writes into the record, so it is offered only in Edit and New.
    const bool editing = state == StEdit || state == StNew;
    bbtnSbjNo->setEnabled(editing);
    bbtnDepNo->setEnabled(editing);
}

} // namespace qw
