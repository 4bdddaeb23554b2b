/*
 * Sets up the entry form for standard descriptions, a grid of code and text with three edits, and
 * leaves states and actions to the base class.
 */
#include "masterdata/ui/TACDSPFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/ui/windows/DataControls.h"

namespace qw {

TACDSPFm::TACDSPFm(QWidget* parent)
    : TPickingEntryFm(new DescriptionEntryController, DescriptionEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<DescriptionEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACDSPFm"));
    setGridColumns({acdsp::kDspNo, acdsp::kDspName},
                   {QStringLiteral("摘要号"), QStringLiteral("凭证摘要")});
    addEdit(QStringLiteral("摘要代号"), acdsp::kDspNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("凭证摘要"), acdsp::kDspName, 1, 0);
    addEdit(QStringLiteral("原建档者"), acdsp::kUsername, 2, 0, true);
    m_edits->setRowStretch(3, 1);
    // Comes after the edits are made, so that they take on the controller's starting state.
    OnStateChanged(m_entry->State());
    resize(640, 360);
}

} // namespace qw
