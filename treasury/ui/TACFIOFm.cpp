/*
 * Builds the forex register window and the small window for a row's bank charges. The register
 * lists receipts and payments of forex accounts, and its tool bar starts vouchers, the weighted
 * rate, charges and extraction through the controller or a further window. These may change stored
 * rows behind the grid, so the handlers call refresh() afterwards. ShowBankCharges() places the
 * charges window on one register row and reports whether it was closed with OK, which decides
 * whether the register is read again.
 */
#include "treasury/ui/TACFIOFm.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "treasury/ui/TACFIORDFm.h"
#include "treasury/ui/TForexVoucherFm.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

namespace qw {

namespace {

// Only makes the button; the caller places it in the layout and connects it.
QPushButton* registerPickButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaximumWidth(28);
    return b;
}

// Both windows call this on their own table before adding edits, so the same column looks alike in
// both. Amounts are set with 2 and the two rates with 6; a new amount or rate column has to be
// added to the matching list.
void registerFormats(Table& m)
{
    SetDateFieldFormat(m.field(acfio::kFioDa));
    for (const QString& f : {acfio::kOAmt, acfio::kIAmt, acfio::kJramt, acfio::kDscAmt, acfio::kBnkAmt, acfio::kNtAmt})
        SetAmountFieldFormat(m.field(f), 2);
    for (const QString& f : {acfio::kRate, acfio::kERate})
        SetAmountFieldFormat(m.field(f), 6);
    SetAccountFieldMask(m.field(acfio::kSbj1102));
    SetAccountFieldMask(m.field(acfio::kNt1102));
}

} // namespace

TACFIOFm::TACFIOFm(QWidget* parent)
    : TPickingEntryFm(new ForexRegisterEntryController, ForexRegisterEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<ForexRegisterEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACFIOFm"));
    registerFormats(*m_entry->MasterDataSet());
    setGridColumns({acfio::kForNo, acfio::kFioDa, acfio::kOAmt, acfio::kIAmt, acfio::kRate, acfio::kAccpos, acfio::kRemark},
                   {QStringLiteral("帐号"), QStringLiteral("收支日期"), QStringLiteral("支出金额"), QStringLiteral("存入金额"),
                    QStringLiteral("水单汇率"), QStringLiteral("转凭证"), QStringLiteral("备注")});
    addEdit(QStringLiteral("帐    号"), acfio::kForNo, 0, 0)->setRequired(true);
    ForBtn = registerPickButton(EditPanel, "ForBtn");
    m_edits->addWidget(ForBtn, 0, 2);
    addEdit(QStringLiteral("收支日期"), acfio::kFioDa, 1, 0)->setRequired(true);
    addEdit(QStringLiteral("支出金额"), acfio::kOAmt, 2, 0);
    addEdit(QStringLiteral("存入金额"), acfio::kIAmt, 3, 0);
    addEdit(QStringLiteral("水单汇率"), acfio::kRate, 4, 0);
    addEdit(QStringLiteral("加权汇率"), acfio::kERate, 5, 0, true);
    addEdit(QStringLiteral("备    注"), acfio::kRemark, 6, 0);
    addEdit(QStringLiteral("本币银行"), acfio::kSbj1102, 7, 0, true);
    addEdit(QStringLiteral("支出本币银行"), acfio::kNt1102, 8, 0, true);
    addEdit(QStringLiteral("本币手续费"), acfio::kNtAmt, 9, 0, true);
    addEdit(QStringLiteral("折让金额"), acfio::kDscAmt, 10, 0, true);
    addEdit(QStringLiteral("银行扣款"), acfio::kBnkAmt, 11, 0, true);
    addEdit(QStringLiteral("已转凭证"), acfio::kAccpos, 12, 0, true);
    addEdit(QStringLiteral("原建档者"), acfio::kUsername, 13, 0, true);
    m_edits->setRowStretch(14, 1);
    setNewOnlyField(acfio::kForNo);
    PreviewAc->setText(QStringLiteral("列印"));
    // The focus moves on only when an account was really picked; otherwise it stays, and the user
    // can type or try again.
    connect(ForBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickAccount())
                focusNextChild();
        });
    });

    ToolBar1->addSeparator();
    // Makes a tool bar action with its hint and returns it, so the member pointer can be used
    // later to enable or disable it.
    auto add = [this](const QString& text, const QKeySequence& key, const QString& hint,
                      const std::function<void()>& handler) {
        QAction* a = makeAction(text, key, handler);
        a->setToolTip(hint);
        ToolBar1->addAction(a);
        return a;
    };
    AcfimAc = add(QStringLiteral("凭证"), QKeySequence(Qt::Key_F7), QStringLiteral("凭证作业"), [this] {
        if (!m_entry->CanRun(ActForexVoucher))
            return;
        // Read again also when the row is found gone: the list as stored, then the word.
        try {
            ShowForexVoucher(m_entry->CurrentRow());
        } catch (...) {
            refresh();
            // The bare throw passes on the same exception with its type kept, so the caller still
            // gets to report it after the list was read again.
            throw;
        }
        refresh();
    });
    // The controller is called without a CanRun() check here, unlike in the voucher and charges
    // handlers. The grid is read again once the call has returned.
    AvgfioAc = add(QStringLiteral("加权"), QKeySequence(Qt::Key_F8), QStringLiteral("计算加权汇率"), [this] {
        m_entry->UpdateAverage();
        refresh();
    });
    FioExtAc = add(QStringLiteral("手续"), QKeySequence(Qt::Key_F9), QStringLiteral("手续费"), [this] {
        if (!m_entry->CanRun(ActForexCharges))
            return;
        // False means that the row was not found or the window was closed without OK, and the list
        // then stays as it is.
        if (ShowBankCharges(m_entry->CurrentRow()))
            refresh();
    });
    TransAc = add(QStringLiteral("撷取"), QKeySequence(Qt::Key_F10), QStringLiteral("撷取"), [this] {
        m_entry->Extract();
        refresh();
    });
    // This action is in neither of the enable lists below, so those loops leave it alone and
    // CanRun() decides at the click.
    Qe7parAc = add(QStringLiteral("科目"), QKeySequence(), QStringLiteral("传输科目设定"), [this] {
        if (m_entry->CanRun(ActForexTransfer))
            ShowTransferAccounts();
    });
    OnStateChanged(m_entry->State());
    resize(900, 520);
}

// The table is read first and the grid model second; the other way round the grid would be filled
// from the old rows.
void TACFIOFm::refresh()
{
    m_entry->MasterDataSet()->refresh();
    gridModel()->reload();
}

// The base class goes first and may refuse, and then no dialog opens. After that the result is
// true however the dialog ends.
bool TACFIOFm::PreviewAcExecute()
{
    if (!TPickingEntryFm::PreviewAcExecute())
        return false;
    TACFIORDFm dlg(this);
    // Starts the dialog with the account of the current row, trimmed of blanks. The result is not
    // looked at, so the dialog opens even if the account is not taken, and the user can enter one.
    dlg.setAccount(m_entry->MasterDataSet()->field(acfio::kForNo).asString().trimmed());
    dlg.exec();
    return true;
}

// Covers the same four actions as OnStateChanged(), but knows only editing or not. The state
// decides more narrowly there: a state that is neither browsing nor editing also disables them. An
// action added to one list belongs in the other too.
void TACFIOFm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    for (QAction* a : {AcfimAc, AvgfioAc, FioExtAc, TransAc})
        if (a)
            a->setEnabled(!editing);
}

void TACFIOFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // The account can be entered only in a new row, as set by setNewOnlyField(), so its pick
    // button follows the same rule.
    if (ForBtn)
        ForBtn->setEnabled(state == StNew);
    for (QAction* a : {AcfimAc, AvgfioAc, FioExtAc, TransAc})
        if (a)
            a->setEnabled(state == StBrowse);
}

// ------------------------------------------------------------- bank charges

TAcfioEFm::TAcfioEFm(QWidget* parent)
    : TPickingEntryFm(new ForexChargesEntryController, QStringLiteral("银行手续费"), true, parent),
      m_entry(static_cast<ForexChargesEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("AcfioEFm"));
    registerFormats(*m_entry->MasterDataSet());
    // The window works on the single row that StartOn() selects, so the list of rows is hidden.
    DBGrid1->hide();
    addEdit(QStringLiteral("折让金额"), acfio::kDscAmt, 0, 0);
    // The empty widget is just a partner for the label, so that "(外币)" stands beside the amount.
    placeControl(QStringLiteral("(外币)"), new QWidget, 0, 1);
    addEdit(QStringLiteral("折让摘要"), acfio::kDscreason, 1, 0, false, 2);
    addEdit(QStringLiteral("银行扣款"), acfio::kBnkAmt, 2, 0);
    placeControl(QStringLiteral("(外币)"), new QWidget, 2, 1);
    addEdit(QStringLiteral("扣款摘要"), acfio::kBnkreason, 3, 0, false, 2);
    addEdit(QStringLiteral("本币手续费"), acfio::kNtAmt, 4, 0);
    addEdit(QStringLiteral("本币银行"), acfio::kSbj1102, 5, 0);
    SbjBtn = registerPickButton(EditPanel, "SbjBtn");
    m_edits->addWidget(SbjBtn, 5, 2);
    addEdit(QStringLiteral("本币摘要"), acfio::kNtreason, 6, 0, false, 2);
    addEdit(QStringLiteral("原建档者"), acfio::kUsername, 7, 0, true);
    m_edits->setRowStretch(8, 1);
    connect(SbjBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickAccount())
                focusNextChild();
        });
    });
    OnStateChanged(m_entry->State());
    resize(560, 340);
}

// Unlike the register's pick button, this one also works while an existing row is edited, as
// charges are added to rows already there.
void TAcfioEFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (SbjBtn)
        SbjBtn->setEnabled(state == StEdit || state == StNew);
}

// Account, date and item together name the register row. If the controller cannot start on it, a
// message is shown, no window opens and the result is false.
bool ShowBankCharges(const ForexRegisterRow& row)
{
    TAcfioEFm w;
    if (!w.entry()->StartOn(row.account, row.date, row.item)) {
        ShowMsg(QStringLiteral("LoadAcfioExt Error!"), 2);
        return false;
    }
    // Has to be set before execModal(), so that the window opens with the row in editing.
    w.entry()->OpenMode = 2;
    return w.execModal() == MrOk;
}

} // namespace qw
