/*
 * Shows the opening items of one control account in a modal entry window. ShowControlOpenings
 * creates the window, links it to the account record and runs it, in that order. The description
 * has a button that opens a pick dialog, and the event filter presses this button when the user
 * enters the edit during editing. OnStateChanged keeps the button in step with the edit.
 */
#include "masterdata/ui/TLYC12Fm.h"

#include "frame/ui/windows/ActionGuard.h"
#include "frame/shell/UiPort.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace qw {

TLYC12Fm::TLYC12Fm(QWidget* parent)
    : TPickingEntryFm(new ControlOpeningEntryController, ControlOpeningEntryController::WindowCaption(), true, parent),
      m_entry(static_cast<ControlOpeningEntryController*>(pickingController()))
{
    // Shown modally, but saving an item does not close it.
    m_entry->Modal = false;
    setObjectName(QStringLiteral("LYC12Fm"));
    setGridColumns({lyc12::kJrnNo, lyc12::kDspName, lyc12::kJramt},
                   {QStringLiteral("凭证号码"), QStringLiteral("凭证摘要"), QStringLiteral("金额")});
    addEdit(QStringLiteral("凭证号码"), lyc12::kJrnNo, 0, 0)->setRequired(true);
    {
        auto* row = new QWidget(EditPanel);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        DspEdit = new QwDBEdit(row);
        DspEdit->setObjectName(lyc12::kDspName);
        DspBtn = new QPushButton(QStringLiteral("..."), row);
        DspBtn->setObjectName(QStringLiteral("DspBtn"));
        DspBtn->setFixedWidth(32);
        l->addWidget(DspEdit, 1);
        l->addWidget(DspBtn);
        placeControl(QStringLiteral("凭证摘要"), row, 1, 0, 2);
        bindControl(DspEdit, lyc12::kDspName);
        // Without the filter, entering the description would not press the button.
        DspEdit->installEventFilter(this);
        connect(DspBtn, &QPushButton::clicked, this, [this] {
            runAction([this] {
                // The edit is refreshed only after a pick, to show the value the controller has
                // set.
                if (m_entry->PickDescription(this))
                    DspEdit->refresh();
            });
        });
    }
    addEdit(QStringLiteral("金    额"), lyc12::kJramt, 2, 0);
    auto* red = new QwDBCheckBox(QStringLiteral("强制借贷"), EditPanel);
    red->setObjectName(lyc12::kForceDc);
    placeControl(QString(), red, 2, 1);
    bindControl(red, lyc12::kForceDc);
    addEdit(QStringLiteral("外币汇率"), lyc12::kRate, 3, 0);
    addEdit(QStringLiteral("外币金额"), lyc12::kForAmt, 3, 1);
    addEdit(QStringLiteral("原建档者"), lyc12::kUsername, 4, 0, true);
    m_edits->setRowStretch(5, 1);
    OnStateChanged(m_entry->State());
    resize(760, 380);
}

void TLYC12Fm::SetMasterAccount(Table& accounts)
{
    m_entry->SetMasterAccount(accounts);
    // The items now belong to another account, so the grid has to read its rows again.
    gridModel()->reload();
}

bool TLYC12Fm::eventFilter(QObject* watched, QEvent* e)
{
    // Entering the description presses its button; coming back to it from
    // the dialog (a window activation) does not.
    if (watched == DspEdit && e->type() == QEvent::FocusIn && DspEdit->isEnabled() && m_entry->IsEditing()) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        // Tab, back-tab, a mouse click and a plain setFocus(), which Qt reports as
        // OtherFocusReason, count as entering. Reasons such as window activation or a closing
        // popup do not, or closing the dialog would open it again.
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
            || r == Qt::OtherFocusReason) {
            // The click is handed to Later instead of being made inside the focus event. By the
            // time it runs the button may be gone or disabled, so the QPointer and isEnabled() are
            // both checked then.
            QPointer<QPushButton> btn(DspBtn);
            Later(this, [btn] {
                if (btn && btn->isEnabled())
                    btn->click();
            });
        }
    }
    // The event is passed on in either case, so the edit still takes the focus as usual.
    return TPickingEntryFm::eventFilter(watched, e);
}

void TLYC12Fm::OnStateChanged(int state)
{
    // The base class goes first: it settles whether the edit is enabled, and the button copies
    // that below.
    TPickingEntryFm::OnStateChanged(state);
    // Deleting leaves the button as it was.
    if (state == StDelete)
        return;
    if (DspBtn && DspEdit)
        DspBtn->setEnabled(DspEdit->isEnabled());
}

void ShowControlOpenings(Table& accounts)
{
    TLYC12Fm w;
    // The account has to be linked before the modal loop starts, as execModal returns only when
    // the window is closed.
    w.SetMasterAccount(accounts);
    w.execModal();
}

} // namespace qw
