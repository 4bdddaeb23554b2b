/*
 * Keeps the foreign-currency bank accounts with their opening date, rate and amount. The window
 * binds edits and grid columns to the master table of a ForexAccountEntryController, which also
 * does the picking of currency and bank account. The two pick buttons follow the entry state and
 * work only while a row is edited or new. ShowForexOpening runs the same window modally, started
 * on one account.
 */
#include "treasury/ui/TACFORFm.h"

#include "frame/catalogue/CatalogueTreasury.h"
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
    // The rate is given six decimals and the opening amount two, set on the fields so that they
    // hold for grid and edits alike.
    SetAmountFieldFormat(m->field(acfor::kRate), 6);
    SetAmountFieldFormat(m->field(acfor::kAmt), 2);
    SetDateFieldFormat(m->field(acfor::kForDa));
    SetAccountFieldMask(m->field(acfor::kSbj1102));
    setGridColumns({acfor::kForNo, acfor::kSbj1102, acfor::kForName, acfor::kDolNo,
                    acfor::kRate, acfor::kForDa, acfor::kAmt},
                   {QStringLiteral("帐号"), QStringLiteral("银行科目"), QStringLiteral("银行名称"), QStringLiteral("币别"),
                    QStringLiteral("汇率"), QStringLiteral("开帐日期"), QStringLiteral("期初金额")});
    addEdit(QStringLiteral("帐    号"), acfor::kForNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("银行名称"), acfor::kForName, 1, 0);
    addEdit(QStringLiteral("币    别"), acfor::kDolNo, 2, 0);
    DolBtn = new QPushButton(QStringLiteral("..."), EditPanel);
    DolBtn->setObjectName(QStringLiteral("DolBtn"));
    DolBtn->setMaximumWidth(28);
    m_edits->addWidget(DolBtn, 2, 2);
    addEdit(QStringLiteral("开 帐 日"), acfor::kForDa, 3, 0);
    addEdit(QStringLiteral("汇    率"), acfor::kRate, 4, 0);
    addEdit(QStringLiteral("期初金额"), acfor::kAmt, 5, 0);
    addEdit(QStringLiteral("银行科目"), acfor::kSbj1102, 6, 0);
    SbjBtn = new QPushButton(QStringLiteral("..."), EditPanel);
    SbjBtn->setObjectName(QStringLiteral("SbjBtn"));
    SbjBtn->setMaximumWidth(28);
    m_edits->addWidget(SbjBtn, 6, 2);
    addEdit(QStringLiteral("原建档者"), acfor::kUsername, 7, 0, true);
    m_edits->setRowStretch(8, 1);
    setNewOnlyField(acfor::kForNo);
    // The focus moves on only when a currency was really picked; a cancelled pick leaves it where
    // it is.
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
    // A call made by the base constructor cannot reach this class's override, so the state is
    // applied here, once both buttons exist.
    OnStateChanged(m_entry->State());
    resize(820, 400);
}

void TACFORFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    const bool editing = state == StEdit || state == StNew;
    // The buttons are null until the constructor has made them, hence the test for a state change
    // that comes earlier.
    for (QPushButton* b : {DolBtn, SbjBtn})
        if (b)
            b->setEnabled(editing);
}

void ShowForexOpening(const QString& account)
{
    TACFORFm w(true);
    // The controller is placed on the account before the modal loop starts, because execModal
    // returns only when the window is closed.
    w.entry()->StartForAccount(account);
    w.execModal();
}

} // namespace qw
