#include "treasury/ui/TACRATFm.h"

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
    for (const QString& k : LcKindLetters)
        SetAmountFieldFormat(m->field(LcLineField(k)), AmountDecimals);
    setGridColumns({QStringLiteral("BNK_NO"), QStringLiteral("BNK_NAME"), QStringLiteral("DOL_NO"), QStringLiteral("LCS_AMT"),
                    QStringLiteral("LCE_AMT"), QStringLiteral("LCO_AMT")},
                   {QStringLiteral("银行"), QStringLiteral("银行名称"), QStringLiteral("币别"), QStringLiteral("S:国内信保"),
                    QStringLiteral("E:国内一般"), QStringLiteral("O:国外 L/C")});
    addEdit(QStringLiteral("银    行"), QStringLiteral("BNK_NO"), 0, 0)->setRequired(true);
    addEdit(QStringLiteral("银行名称"), QStringLiteral("BNK_NAME"), 1, 0);
    addEdit(QStringLiteral("币    别"), QStringLiteral("DOL_NO"), 2, 0);
    DolBtn = new QPushButton(QStringLiteral("..."), EditPanel);
    DolBtn->setObjectName(QStringLiteral("DolBtn"));
    DolBtn->setMaximumWidth(28);
    m_edits->addWidget(DolBtn, 2, 2);
    addEdit(QString(), QStringLiteral("DOL_NAME"), 3, 0, true);
    addEdit(QStringLiteral("S:国内L/C(信保)"), QStringLiteral("LCS_AMT"), 4, 0);
    addEdit(QStringLiteral("E:国内L/C(一般)"), QStringLiteral("LCE_AMT"), 5, 0);
    addEdit(QStringLiteral("O:国外L/C"), QStringLiteral("LCO_AMT"), 6, 0);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 7, 0, true);
    m_edits->setRowStretch(8, 1);
    setNewOnlyField(QStringLiteral("BNK_NO"));
    connect(DolBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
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
    if (DolBtn)
        DolBtn->setEnabled(state == StEdit || state == StNew);
}

} // namespace qw
