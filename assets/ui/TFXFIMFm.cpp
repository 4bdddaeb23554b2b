/*
 * Edits how one asset's depreciation expense is shared among departments, in a modal window that
 * stays open until the shares pass the controller's total check. EditDepartmentSplit is the way
 * in: it sets the open mode and then runs the window.
 */
#include "assets/ui/TFXFIMFm.h"

#include "frame/catalogue/CatalogueAssets.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DataControls.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>

namespace qw {

TFXFIMFm::TFXFIMFm(const QString& fixNo, const QString& assetName, QWidget* parent)
    : TPickingEntryFm(new AssetSplitEntryController(fixNo),
                      QStringLiteral("%1 --- %2").arg(assetName.trimmed(), AssetSplitEntryController::WindowCaption()),
                      true, parent),
      m_entry(static_cast<AssetSplitEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("FXFIMFm"));
    setGridColumns({fxfim::kDepNo, fxfim::kPercent, fxfim::kUsername},
                   {QStringLiteral("使用部门"), QStringLiteral("分配比率%"), QStringLiteral("原建档者")});
    dbcbDepNo = new QwDBComboBox(EditPanel);
    dbcbDepNo->setObjectName(QStringLiteral("DEP_NO"));
    // Qualified so that Qt's own setEditable runs, which lets a department be typed as well as
    // chosen.
    dbcbDepNo->QComboBox::setEditable(true);
    dbcbDepNo->addItems(AssetSplitEntryController::DepartmentItems());
    placeControl(QStringLiteral("使用部门"), dbcbDepNo, 0, 0);
    bindControl(dbcbDepNo, fxfim::kDepNo);
    addEdit(QStringLiteral("分配比率"), fxfim::kPercent, 1, 0);
    m_edits->addWidget(new QLabel(QStringLiteral("%"), EditPanel), 1, 2);
    addEdit(QStringLiteral("原建档者"), fxfim::kUsername, 2, 0, true);
    m_edits->setRowStretch(3, 1);
    setNewOnlyField(fxfim::kDepNo);
    OnStateChanged(m_entry->State());
    resize(560, 300);
}

void TFXFIMFm::closeEvent(QCloseEvent* e)
{
    // An edit in progress is settled first (the base asks to cancel it).
    bool allowed = true;
    // Closing is refused in two cases: CloseQuery says no, or RunGuarded reports that the call
    // failed.
    if (m_entry->IsEditing() && !RunGuarded([&] { allowed = m_entry->CloseQuery(); }))
        allowed = false;
    // Runs even when nothing was being edited, but not after a refusal above, so the total is
    // checked on settled records.
    if (allowed && !RunGuarded([this] { m_entry->CheckSharesTotal(); }))
        allowed = false;
    if (!allowed) {
        e->ignore();
        return;
    }
    TPickingEntryFm::closeEvent(e);
}

void EditDepartmentSplit(const QString& fixNo, const QString& assetName, int mode, QWidget* parent)
{
    TFXFIMFm w(fixNo, assetName, parent);
    // Modes other than 2 and 3 become 0, so 1 opens as browse. Must be set before execModal, which
    // runs until the window closes.
    w.entry()->OpenMode = mode == 3 || mode == 2 ? mode : 0;
    w.execModal();
}

} // namespace qw
