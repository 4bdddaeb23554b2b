/*
 * Three small entry windows for the funds settings: ledger accounts, accounts with a monthly day,
 * and single dated amounts. Each one creates its own controller, passes it to TPickingEntryFm and
 * binds grid and edits to the controller's fields. The first two have an account button that asks
 * the controller to pick and that follows the entry state; the third needs no picking and relies
 * on the base class for its states.
 */
#include "treasury/ui/TACPR1Fm.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"

#include <QLabel>
#include <QPushButton>

namespace qw {

namespace {

// Both account windows get a button with the same object name. The parent panel owns it, and the
// caller still has to place it in the layout.
QPushButton* accountPickButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QStringLiteral("SbjBtn"));
    b->setMaximumWidth(28);
    return b;
}

} // namespace

// The controller is created in the call to the base class and then fetched back from it, so
// m_entry is the same object under its own type.
TACPR1Fm::TACPR1Fm(bool modal, QWidget* parent)
    : TPickingEntryFm(new AvailableFundsEntryController, AvailableFundsEntryController::WindowCaption(), modal, parent),
      m_entry(static_cast<AvailableFundsEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACPR1Fm"));
    setGridColumns({acpr1::kSbj4No, fundsettingfigures::kSbj4Name},
                   {QStringLiteral("总帐科目"), QStringLiteral("科目名称")});
    addEdit(QStringLiteral("总帐科目"), acpr1::kSbj4No, 0, 0)->setRequired(true);
    SbjBtn = accountPickButton(EditPanel);
    m_edits->addWidget(SbjBtn, 0, 2);
    // The name is a read-only display beside the account number, which is the field to be entered.
    addEdit(QStringLiteral("科目名称"), fundsettingfigures::kSbj4Name, 1, 0, true);
    addEdit(QStringLiteral("原建档者"), acpr1::kUsername, 2, 0, true);
    m_edits->setRowStretch(3, 1);
    // The pick runs inside runAction, and the focus moves on only if the controller reports that
    // an account was taken.
    connect(SbjBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickAccount())
                focusNextChild();
        });
    });
    // Applied here because the base constructor cannot reach this class's override, and the button
    // did not exist at that time.
    OnStateChanged(m_entry->State());
    resize(560, 360);
}

void TACPR1Fm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // The button is null until the constructor has made it, so an earlier state change passes it
    // by. In the browse state it is disabled, as a pick would have no row under edit to go to.
    if (SbjBtn)
        SbjBtn->setEnabled(state == StEdit || state == StNew);
}

TACPR2Fm::TACPR2Fm(bool modal, QWidget* parent)
    : TPickingEntryFm(new BudgetFundsEntryController, BudgetFundsEntryController::WindowCaption(), modal, parent),
      m_entry(static_cast<BudgetFundsEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACPR2Fm"));
    // The mask is set on the field before grid and edits are bound to it, so both show the account
    // number in the same form.
    SetAccountFieldMask(m_entry->MasterDataSet()->field(acpr2::kSbjNo));
    setGridColumns({acpr2::kSbjNo, fundsettingfigures::kSbjName, acpr2::kPr2Da},
                   {QStringLiteral("会计科目"), QStringLiteral("科目名称"), QStringLiteral("每月发生日")});
    addEdit(QStringLiteral("会计科目"), acpr2::kSbjNo, 0, 0)->setRequired(true);
    SbjBtn = accountPickButton(EditPanel);
    m_edits->addWidget(SbjBtn, 0, 2);
    addEdit(QStringLiteral("科目名称"), fundsettingfigures::kSbjName, 1, 0, true);
    addEdit(QStringLiteral("月发生日"), acpr2::kPr2Da, 2, 0)->setRequired(true);
    // The day recurs every month, hence a number and not a date. The label tells the user the
    // range; what the window itself sets is that the day is required.
    m_edits->addWidget(new QLabel(QStringLiteral("(1-31)"), EditPanel), 2, 2);
    addEdit(QStringLiteral("原建档者"), acpr2::kUsername, 3, 0, true);
    m_edits->setRowStretch(4, 1);
    connect(SbjBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickAccount())
                focusNextChild();
        });
    });
    OnStateChanged(m_entry->State());
    resize(620, 360);
}

void TACPR2Fm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (SbjBtn)
        SbjBtn->setEnabled(state == StEdit || state == StNew);
}

TACPR3Fm::TACPR3Fm(bool modal, QWidget* parent)
    : TPickingEntryFm(new OneOffFundsEntryController, OneOffFundsEntryController::WindowCaption(), modal, parent),
      m_entry(static_cast<OneOffFundsEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACPR3Fm"));
    Table* m = m_entry->MasterDataSet();
    SetDateFieldFormat(m->field(acpr3::kPr3Da));
    // Uses the general AmountDecimals setting, so this amount follows the same number of decimals
    // as the letter-of-credit amounts.
    SetAmountFieldFormat(m->field(acpr3::kJramt), AmountDecimals);
    setGridColumns({acpr3::kPr3Da, acpr3::kDspName, acpr3::kJramt, acpr3::kRemark},
                   {QStringLiteral("日      期"), QStringLiteral("凭证摘要"), QStringLiteral("增减金额"), QStringLiteral("备注")});
    addEdit(QStringLiteral("发生日期"), acpr3::kPr3Da, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("凭证摘要"), acpr3::kDspName, 1, 0);
    addEdit(QStringLiteral("增减金额"), acpr3::kJramt, 2, 0);
    addEdit(QStringLiteral("备    注"), acpr3::kRemark, 3, 0);
    addEdit(QStringLiteral("原建档者"), acpr3::kUsername, 4, 0, true);
    m_edits->setRowStretch(5, 1);
    // This class has no override of its own, so the call goes to the inherited version; there is
    // no pick button to switch.
    OnStateChanged(m_entry->State());
    resize(760, 380);
}

} // namespace qw
