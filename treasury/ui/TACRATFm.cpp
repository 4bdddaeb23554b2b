/*
 * Edits credit amounts per bank and currency, with a grid for the list and a panel of fields for
 * the current record. The controller created in the constructor owns the data logic; the window
 * only lays out fields, formats amounts and forwards the currency button to PickCurrency.
 * OnStateChanged ties that button to the editing states.
 */
#include "treasury/ui/TACRATFm.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"

#include <QPushButton>

namespace qw {

TACRATFm::TACRATFm(QWidget* parent)
    : TPickingEntryFm(new CreditLineEntryController, CreditLineEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<CreditLineEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACRATFm"));
    Table* m = m_entry->MasterDataSet();
    // The field name is derived from each kind letter, so a new letter needs a matching field in
    // the master table.
    for (const QString& k : LcKindLetters)
        SetAmountFieldFormat(m->field(LcLineField(k)), AmountDecimals);
    setGridColumns({acrat::kBnkNo, acrat::kBnkName, acrat::kDolNo, acrat::kLcsAmt,
                    acrat::kLceAmt, acrat::kLcoAmt},
                   {QStringLiteral("银行"), QStringLiteral("银行名称"), QStringLiteral("币别"), QStringLiteral("S:国内信保"),
                    QStringLiteral("E:国内一般"), QStringLiteral("O:国外 L/C")});
    addEdit(QStringLiteral("银    行"), acrat::kBnkNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("银行名称"), acrat::kBnkName, 1, 0);
    addEdit(QStringLiteral("币    别"), acrat::kDolNo, 2, 0);
    DolBtn = new QPushButton(QStringLiteral("..."), EditPanel);
    DolBtn->setObjectName(QStringLiteral("DolBtn"));
    DolBtn->setMaximumWidth(28);
    m_edits->addWidget(DolBtn, 2, 2);
    addEdit(QString(), creditlinefigures::kDolName, 3, 0, true);
    addEdit(QStringLiteral("S:国内L/C(信保)"), acrat::kLcsAmt, 4, 0);
    addEdit(QStringLiteral("E:国内L/C(一般)"), acrat::kLceAmt, 5, 0);
    addEdit(QStringLiteral("O:国外L/C"), acrat::kLcoAmt, 6, 0);
    addEdit(QStringLiteral("原建档者"), acrat::kUsername, 7, 0, true);
    // Rows 0 to 7 hold the fields; the empty row 8 takes the spare height and keeps them together
    // at the top.
    m_edits->setRowStretch(8, 1);
    setNewOnlyField(acrat::kBnkNo);
    connect(DolBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            // The focus moves on only after a currency was picked; otherwise it stays put.
            if (m_entry->PickCurrency())
                focusNextChild();
        });
    });
    OnStateChanged(m_entry->State());
    resize(820, 400);
}

void TACRATFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // The button is null until the constructor creates it, so an earlier state change must pass
    // over it.
    if (DolBtn)
        DolBtn->setEnabled(state == StEdit || state == StNew);
}

} // namespace qw
