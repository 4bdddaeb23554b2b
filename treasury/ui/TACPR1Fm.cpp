#include "treasury/ui/TACPR1Fm.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"

#include <QLabel>
#include <QPushButton>

namespace qw {

namespace {

QPushButton* pickButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QStringLiteral("SbjBtn"));
    b->setMaximumWidth(28);
    return b;
}

} // namespace

TACPR1Fm::TACPR1Fm(bool modal, QWidget* parent)
    : TPickingEntryFm(new AvailableFundsEntryController, AvailableFundsEntryController::WindowCaption(), modal, parent),
      m_entry(static_cast<AvailableFundsEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACPR1Fm"));
    setGridColumns({QStringLiteral("SBJ4_NO"), QStringLiteral("SBJ4_NAME")},
                   {QStringLiteral("总帐科目"), QStringLiteral("科目名称")});
    addEdit(QStringLiteral("总帐科目"), QStringLiteral("SBJ4_NO"), 0, 0)->setRequired(true);
    SbjBtn = pickButton(EditPanel);
    m_edits->addWidget(SbjBtn, 0, 2);
    addEdit(QStringLiteral("科目名称"), QStringLiteral("SBJ4_NAME"), 1, 0, true);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 2, 0, true);
    m_edits->setRowStretch(3, 1);
    connect(SbjBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickAccount())
                focusNextChild();
        });
    });
    OnStateChanged(m_entry->State());
    resize(560, 360);
}

void TACPR1Fm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (SbjBtn)
        SbjBtn->setEnabled(state == StEdit || state == StNew);
}

TACPR2Fm::TACPR2Fm(bool modal, QWidget* parent)
    : TPickingEntryFm(new BudgetFundsEntryController, BudgetFundsEntryController::WindowCaption(), modal, parent),
      m_entry(static_cast<BudgetFundsEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACPR2Fm"));
    SetAccountFieldMask(m_entry->MasterDataSet()->field(QStringLiteral("SBJ_NO")));
    setGridColumns({QStringLiteral("SBJ_NO"), QStringLiteral("SBJ_NAME"), QStringLiteral("PR2_DA")},
                   {QStringLiteral("会计科目"), QStringLiteral("科目名称"), QStringLiteral("每月发生日")});
    addEdit(QStringLiteral("会计科目"), QStringLiteral("SBJ_NO"), 0, 0)->setRequired(true);
    SbjBtn = pickButton(EditPanel);
    m_edits->addWidget(SbjBtn, 0, 2);
    addEdit(QStringLiteral("科目名称"), QStringLiteral("SBJ_NAME"), 1, 0, true);
    addEdit(QStringLiteral("月发生日"), QStringLiteral("PR2_DA"), 2, 0)->setRequired(true);
    m_edits->addWidget(new QLabel(QStringLiteral("(1-31)"), EditPanel), 2, 2);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 3, 0, true);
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
    SetDateFieldFormat(m->field(QStringLiteral("PR3_DA")));
    SetAmountFieldFormat(m->field(QStringLiteral("JRAMT")), AmountDecimals);
    setGridColumns({QStringLiteral("PR3_DA"), QStringLiteral("DSP_NAME"), QStringLiteral("JRAMT"), QStringLiteral("REMARK")},
                   {QStringLiteral("日      期"), QStringLiteral("凭证摘要"), QStringLiteral("增减金额"), QStringLiteral("备注")});
    addEdit(QStringLiteral("发生日期"), QStringLiteral("PR3_DA"), 0, 0)->setRequired(true);
    addEdit(QStringLiteral("凭证摘要"), QStringLiteral("DSP_NAME"), 1, 0);
    addEdit(QStringLiteral("增减金额"), QStringLiteral("JRAMT"), 2, 0);
    addEdit(QStringLiteral("备    注"), QStringLiteral("REMARK"), 3, 0);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 4, 0, true);
    m_edits->setRowStretch(5, 1);
    OnStateChanged(m_entry->State());
    resize(760, 380);
}

} // namespace qw
