#include "treasury/ui/TACFORFm.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/ui/windows/DataControls.h"

#include <QPushButton>

namespace qw {

TACFORFm::TACFORFm(bool modal, QWidget* parent)
    : TPickingEntryFm(new ForexAccountEntryController, ForexAccountEntryController::WindowCaption(), modal, parent),
      m_entry(static_cast<ForexAccountEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACFORFm"));
    Table* m = m_entry->MasterDataSet();
    SetAmountFieldFormat(m->field(QStringLiteral("RATE")), 6);
    SetAmountFieldFormat(m->field(QStringLiteral("AMT")), 2);
    SetDateFieldFormat(m->field(QStringLiteral("FOR_DA")));
    SetAccountFieldMask(m->field(QStringLiteral("SBJ_1102")));
    setGridColumns({QStringLiteral("FOR_NO"), QStringLiteral("SBJ_1102"), QStringLiteral("FOR_NAME"), QStringLiteral("DOL_NO"),
                    QStringLiteral("RATE"), QStringLiteral("FOR_DA"), QStringLiteral("AMT")},
                   {QStringLiteral("帐号"), QStringLiteral("银行科目"), QStringLiteral("银行名称"), QStringLiteral("币别"),
                    QStringLiteral("汇率"), QStringLiteral("开帐日期"), QStringLiteral("期初金额")});
    addEdit(QStringLiteral("帐    号"), QStringLiteral("FOR_NO"), 0, 0)->setRequired(true);
    addEdit(QStringLiteral("银行名称"), QStringLiteral("FOR_NAME"), 1, 0);
    addEdit(QStringLiteral("币    别"), QStringLiteral("DOL_NO"), 2, 0);
    DolBtn = new QPushButton(QStringLiteral("..."), EditPanel);
    DolBtn->setObjectName(QStringLiteral("DolBtn"));
    DolBtn->setMaximumWidth(28);
    m_edits->addWidget(DolBtn, 2, 2);
    addEdit(QStringLiteral("开 帐 日"), QStringLiteral("FOR_DA"), 3, 0);
    addEdit(QStringLiteral("汇    率"), QStringLiteral("RATE"), 4, 0);
    addEdit(QStringLiteral("期初金额"), QStringLiteral("AMT"), 5, 0);
    addEdit(QStringLiteral("银行科目"), QStringLiteral("SBJ_1102"), 6, 0);
    SbjBtn = new QPushButton(QStringLiteral("..."), EditPanel);
    SbjBtn->setObjectName(QStringLiteral("SbjBtn"));
    SbjBtn->setMaximumWidth(28);
    m_edits->addWidget(SbjBtn, 6, 2);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 7, 0, true);
    m_edits->setRowStretch(8, 1);
    setNewOnlyField(QStringLiteral("FOR_NO"));
    connect(DolBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickCurrency())
                focusNextChild();
        });
    });
    connect(SbjBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickAccount())
                focusNextChild();
        });
    });
    OnStateChanged(m_entry->State());
    resize(820, 400);
}

void TACFORFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    const bool editing = state == StEdit || state == StNew;
    for (QPushButton* b : {DolBtn, SbjBtn})
        if (b)
            b->setEnabled(editing);
}

void ShowForexOpening(const QString& account)
{
    TACFORFm w(true);
    w.entry()->StartForAccount(account);
    w.execModal();
}

} // namespace qw
