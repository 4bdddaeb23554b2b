/*
 * Builds the entry window for asset classes: three account fields, each with a picker button and a
 * read-only account name beside it. The controller does the picking and keeps the record state,
 * while this window follows that state by switching the buttons.
 */
#include "assets/ui/TFXCLAFm.h"

#include "frame/catalogue/CatalogueAssets.h"
#include "frame/rules/SharedLookups.h"

#include <QPushButton>

namespace qw {

TFXCLAFm::TFXCLAFm(QWidget* parent)
    : TPickingEntryFm(new AssetClassEntryController, AssetClassEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<AssetClassEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("FXCLAFm"));
    setGridColumns({fxcla::kSbjNo1, fxcla::kSbjNo2, fxcla::kSbjNo3, assetclassfigures::kSbjName1},
                   {QStringLiteral("资产科目"), QStringLiteral("累折科目"), QStringLiteral("折旧科目"),
                    QStringLiteral("固定资产科目名称")});
    const QStringList labels{QStringLiteral("固定资产科目"), QStringLiteral("累计折旧科目"),
                             QStringLiteral("资产折旧科目")};
    QPushButton** buttons[] = {&BitBtn1, &BitBtn2, &BitBtn3};
    // Row i joins entry i of the labels, buttons, account fields and name fields, so the four
    // lists must keep one order: i = 1 gives BitBtn2.
    for (int i = 0; i < 3; ++i) {
        const QString field = AssetClassEntryController::AccountFields().at(i);
        auto* button = addEditWithPicker(labels.at(i), field, QStringLiteral("BitBtn%1").arg(i + 1), i, 0);
        *buttons[i] = button;
        // The field is captured by value because the loop variable is gone when the click comes.
        connect(button, &QPushButton::clicked, this,
                [this, field] { runAction([this, field] { m_entry->PickAccountFor(field); }); });
        addEdit(QStringLiteral("科目名称"), assetclassfigures::kSbjNames.at(i), i, 1, true);
    }
    addEdit(QStringLiteral("原建档者"), fxcla::kUsername, 3, 0, true);
    m_edits->setRowStretch(4, 1);
    setNewOnlyField(fxcla::kSbjNo1);
    // Sets the buttons for the starting state, now that they exist.
    OnStateChanged(m_entry->State());
    resize(760, 360);
}

void TFXCLAFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // The null check covers a call before the buttons are created.
    if (state == StDelete || !BitBtn1)
        return;
    const bool editing = state == StEdit || state == StNew;
    // The first account can be picked on a new record only, in line with setNewOnlyField.
    BitBtn1->setEnabled(state == StNew);
    BitBtn2->setEnabled(editing);
    BitBtn3->setEnabled(editing);
}

} // namespace qw
