/*
 * Builds the window for the accounting parameters, with the role accounts and their pick buttons
 * on the left and the other settings on the right. The constructor binds each data control to a
 * field of the AccountingParamsWindow it creates, and files the account edits and buttons under
 * their field names. OnStateChanged walks those two hashes to open or lock the accounts whenever
 * the state changes. A click on a pick button goes through runAction to BitBtnClick, which leaves
 * the choice to the controller.
 */
#include "frame/ui/TACCPARFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/session/AccountingParams.h"
#include "frame/ui/windows/CodeChoiceControls.h"
#include "frame/ui/windows/DataControls.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace qw {

TACCPARFm::TACCPARFm(QWidget* parent) : TOTOMTFm(new AccountingParamsWindow, QStringLiteral("会计参数档"), true, parent)
{
    for (QAction* a : {NewAC, DeleteAc, FindAc, PreviewAc, FirstAc, PriorAc, NextAc, LastAc})
        a->setVisible(false);
    // The accounts beside the parameters: one above the other the window
    // stood taller than a 1366 x 768 screen.
    auto* outer = new QHBoxLayout(formArea());
    auto* roles = new QGroupBox(QStringLiteral("会计科目"), formArea());
    auto* grid = new QGridLayout(roles);
    const auto& fields = RoleAccountFields();
    // Half the accounts, rounded up, so the first column takes the odd one. With 13 accounts this
    // gives 7: number 6 lands in row 6 of the first column, number 7 in row 0 of the second. An
    // empty list gives 0, but then the loop with its division does not run.
    const int perColumn = (int(fields.size()) + 1) / 2;
    for (int i = 0; i < fields.size(); ++i) {
        const QString name = fields[i].first;
        const int row = i % perColumn;
        // Each account takes three grid columns (label, edit, button), so the second block starts
        // at column 3.
        const int col = (i / perColumn) * 3;
        auto* edit = new QwDBEdit(roles);
        edit->setObjectName(QStringLiteral("dbed") + name);
        auto* button = new QPushButton(QStringLiteral("..."), roles);
        button->setObjectName(QStringLiteral("bbtn") + name);
        button->setAutoDefault(false);
        button->setFixedWidth(28);
        grid->addWidget(new QLabel(AccountingParamsWindow::RoleCaption(name), roles), row, col);
        grid->addWidget(edit, row, col + 1);
        grid->addWidget(button, row, col + 2);
        bindControl(edit, name);
        RoleEdits.insert(name, edit);
        RoleButtons.insert(name, button);
        // The name is captured by value, because the loop variable is gone by the time of the
        // click.
        connect(button, &QPushButton::clicked, this, [this, name] { runAction([this, name] { BitBtnClick(name); }); });
    }
    outer->addWidget(roles, 0, Qt::AlignTop);

    auto* other = new QGroupBox(QStringLiteral("参数"), formArea());
    auto* og = new QGridLayout(other);
    // The next free grid row, shared by reference among the three helpers below; the order of
    // their calls is therefore the order on screen.
    int r = 0;
    auto addCombo = [&](const QString& label, const QString& field, const QList<CodeChoice>& choices) {
        auto* c = new QwDBCodeCombo(choices, other);
        og->addWidget(new QLabel(label, other), r, 0);
        og->addWidget(c, r++, 1);
        bindControl(c, field);
    };
    addCombo(QStringLiteral("数量小数位数"), accpar::kQtyPos, NumberChoices(DecimalChoices(accpar::kQtyPos)));
    addCombo(QStringLiteral("单价小数位数"), accpar::kDecPos, NumberChoices(DecimalChoices(accpar::kDecPos)));
    addCombo(QStringLiteral("金额小数位数"), accpar::kAmtPos, NumberChoices(DecimalChoices(accpar::kAmtPos)));
    addCombo(QStringLiteral("材料单价小数"), accpar::kMdecPos, NumberChoices(DecimalChoices(accpar::kMdecPos)));
    addCombo(QStringLiteral("报表线条行数"), accpar::kRepline, NumberChoices(ReportLineChoices()));
    addCombo(QStringLiteral("凭证列印格式"), accpar::kJrnPrn, NumberChoices({0, 1, 2, 3}));
    auto addRadio = [&](const QString& title, const QString& field, const QStringList& texts) {
        auto* g = new QwDBRadioGroup(title, NumberedTexts(texts, 1), other);
        og->addWidget(g, r++, 0, 1, 2);
        bindControl(g, field);
    };
    addRadio(QStringLiteral("存货盘点方式"), accpar::kUpdtype, StockMethodTexts());
    addRadio(QStringLiteral("资产折旧方式"), accpar::kDiscType, DepreciationMethodTexts());
    addRadio(QStringLiteral("销货成本计算方式"), accpar::kCostCal, CostMethodTexts());
    auto addCheck = [&](const QString& text, const QString& field) {
        auto* c = new QwDBCheckBox(text, other);
        og->addWidget(c, r++, 0, 1, 2);
        bindControl(c, field);
        return c;
    };
    addCheck(QStringLiteral("存档时内定为确定按钮"), accpar::kAutoF2);
    addCheck(QStringLiteral("凭证列印采用套表方式"), accpar::kLineon);
    LINE2ON = addCheck(QStringLiteral("发票明细表用套表列印"), accpar::kLine2on);
    addCheck(QStringLiteral("资产取得月不提列折旧"), accpar::kFixTl);
    addCheck(QStringLiteral("不能修改他人输入凭证"), accpar::kModOn);
    TAX00_ON = addCheck(QStringLiteral("零税率不开发票"), accpar::kTax00On);
    // Hidden and not left out: the boxes stay bound to their fields and the two pointers stay
    // valid for other code.
    LINE2ON->setVisible(AccountingParamsWindow::InvoiceOptionsShown());
    TAX00_ON->setVisible(AccountingParamsWindow::InvoiceOptionsShown());
    outer->addWidget(other, 0, Qt::AlignTop);
    // Called here because a virtual call made in the base constructor cannot reach this class's
    // override. It has to come last, after both hashes are filled.
    OnStateChanged(params()->State());
}

// The cast holds because the constructor hands the base class an AccountingParamsWindow as its
// controller.
AccountingParamsWindow* TACCPARFm::params() const { return static_cast<AccountingParamsWindow*>(controller()); }

void TACCPARFm::OnStateChanged(int state)
{
    // The base class goes first, so that the settings below have the last word on the actions it
    // shares with this window.
    TOTOMTFm::OnStateChanged(state);
    for (QAction* a : {NewAC, DeleteAc, FindAc, PreviewAc})
        a->setEnabled(false);
    const bool editing = state == StEdit || state == StNew;
    for (auto it = RoleEdits.cbegin(); it != RoleEdits.cend(); ++it) {
        // A locked role account stays closed even while editing, and its pick button with it, so
        // the picker cannot get round the lock.
        const bool locked = AccountingParamsWindow::RoleFieldLocked(it.key());
        it.value()->setEditable(editing && !locked);
        RoleButtons.value(it.key())->setEnabled(editing && !locked);
    }
    if (editing)
        focusDataEdit(accpar::kSbj45201);
}

void TACCPARFm::BitBtnClick(const QString& field)
{
    // The focus moves on only after a successful pick; otherwise it stays where it was.
    if (params()->PickRoleAccount(field))
        focusNextChild();
}

void ShowAccountingParams(QWidget* parent)
{
    // The window lives on the stack for the modal run, so it must not be set to delete itself on
    // close.
    TACCPARFm fm(parent);
    fm.execModal();
}

} // namespace qw
