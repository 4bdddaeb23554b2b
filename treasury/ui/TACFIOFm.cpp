#include "treasury/ui/TACFIOFm.h"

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

QPushButton* pickButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaximumWidth(28);
    return b;
}

void registerFormats(Table& m)
{
    SetDateFieldFormat(m.field(QStringLiteral("FIO_DA")));
    for (const char* f : {"O_AMT", "I_AMT", "JRAMT", "DSC_AMT", "BNK_AMT", "NT_AMT"})
        SetAmountFieldFormat(m.field(QString::fromLatin1(f)), 2);
    for (const char* f : {"RATE", "E_RATE"})
        SetAmountFieldFormat(m.field(QString::fromLatin1(f)), 6);
    SetAccountFieldMask(m.field(QStringLiteral("SBJ_1102")));
    SetAccountFieldMask(m.field(QStringLiteral("NT_1102")));
}

} // namespace

TACFIOFm::TACFIOFm(QWidget* parent)
    : TPickingEntryFm(new ForexRegisterEntryController, ForexRegisterEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<ForexRegisterEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACFIOFm"));
    registerFormats(*m_entry->MasterDataSet());
    setGridColumns({QStringLiteral("FOR_NO"), QStringLiteral("FIO_DA"), QStringLiteral("O_AMT"), QStringLiteral("I_AMT"),
                    QStringLiteral("RATE"), QStringLiteral("ACCPOS"), QStringLiteral("REMARK")},
                   {QStringLiteral("帐号"), QStringLiteral("收支日期"), QStringLiteral("支出金额"), QStringLiteral("存入金额"),
                    QStringLiteral("水单汇率"), QStringLiteral("转凭证"), QStringLiteral("备注")});
    addEdit(QStringLiteral("帐    号"), QStringLiteral("FOR_NO"), 0, 0)->setRequired(true);
    ForBtn = pickButton(EditPanel, "ForBtn");
    m_edits->addWidget(ForBtn, 0, 2);
    addEdit(QStringLiteral("收支日期"), QStringLiteral("FIO_DA"), 1, 0)->setRequired(true);
    addEdit(QStringLiteral("支出金额"), QStringLiteral("O_AMT"), 2, 0);
    addEdit(QStringLiteral("存入金额"), QStringLiteral("I_AMT"), 3, 0);
    addEdit(QStringLiteral("水单汇率"), QStringLiteral("RATE"), 4, 0);
    addEdit(QStringLiteral("加权汇率"), QStringLiteral("E_RATE"), 5, 0, true);
    addEdit(QStringLiteral("备    注"), QStringLiteral("REMARK"), 6, 0);
    addEdit(QStringLiteral("本币银行"), QStringLiteral("SBJ_1102"), 7, 0, true);
    addEdit(QStringLiteral("支出本币银行"), QStringLiteral("NT_1102"), 8, 0, true);
    addEdit(QStringLiteral("本币手续费"), QStringLiteral("NT_AMT"), 9, 0, true);
    addEdit(QStringLiteral("折让金额"), QStringLiteral("DSC_AMT"), 10, 0, true);
    addEdit(QStringLiteral("银行扣款"), QStringLiteral("BNK_AMT"), 11, 0, true);
    addEdit(QStringLiteral("已转凭证"), QStringLiteral("ACCPOS"), 12, 0, true);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 13, 0, true);
    m_edits->setRowStretch(14, 1);
    setNewOnlyField(QStringLiteral("FOR_NO"));
    PreviewAc->setText(QStringLiteral("列印"));
    connect(ForBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickAccount())
                focusNextChild();
        });
    });

    ToolBar1->addSeparator();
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
        ShowForexVoucher(m_entry->CurrentRow());
        refresh();
    });
    AvgfioAc = add(QStringLiteral("加权"), QKeySequence(Qt::Key_F8), QStringLiteral("计算加权汇率"), [this] {
        m_entry->UpdateAverage();
        refresh();
    });
    FioExtAc = add(QStringLiteral("手续"), QKeySequence(Qt::Key_F9), QStringLiteral("手续费"), [this] {
        if (!m_entry->CanRun(ActForexCharges))
            return;
        if (ShowBankCharges(m_entry->CurrentRow()))
            refresh();
    });
    TransAc = add(QStringLiteral("撷取"), QKeySequence(Qt::Key_F10), QStringLiteral("撷取"), [this] {
        m_entry->Extract();
        refresh();
    });
    Qe7parAc = add(QStringLiteral("科目"), QKeySequence(), QStringLiteral("传输科目设定"), [this] {
        if (m_entry->CanRun(ActForexTransfer))
            ShowTransferAccounts();
    });
    OnStateChanged(m_entry->State());
    resize(900, 520);
}

void TACFIOFm::refresh()
{
    m_entry->MasterDataSet()->refresh();
    gridModel()->reload();
}

bool TACFIOFm::PreviewAcExecute()
{
    if (!TPickingEntryFm::PreviewAcExecute())
        return false;
    TACFIORDFm dlg(this);
    dlg.setAccount(m_entry->MasterDataSet()->field(QStringLiteral("FOR_NO")).asString().trimmed());
    dlg.exec();
    return true;
}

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
    DBGrid1->hide();
    addEdit(QStringLiteral("折让金额"), QStringLiteral("DSC_AMT"), 0, 0);
    placeControl(QStringLiteral("(外币)"), new QWidget, 0, 1);
    addEdit(QStringLiteral("折让摘要"), QStringLiteral("DSCREASON"), 1, 0, false, 2);
    addEdit(QStringLiteral("银行扣款"), QStringLiteral("BNK_AMT"), 2, 0);
    placeControl(QStringLiteral("(外币)"), new QWidget, 2, 1);
    addEdit(QStringLiteral("扣款摘要"), QStringLiteral("BNKREASON"), 3, 0, false, 2);
    addEdit(QStringLiteral("本币手续费"), QStringLiteral("NT_AMT"), 4, 0);
    addEdit(QStringLiteral("本币银行"), QStringLiteral("SBJ_1102"), 5, 0);
    SbjBtn = pickButton(EditPanel, "SbjBtn");
    m_edits->addWidget(SbjBtn, 5, 2);
    addEdit(QStringLiteral("本币摘要"), QStringLiteral("NTREASON"), 6, 0, false, 2);
    addEdit(QStringLiteral("原建档者"), QStringLiteral("USERNAME"), 7, 0, true);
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

void TAcfioEFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (SbjBtn)
        SbjBtn->setEnabled(state == StEdit || state == StNew);
}

bool ShowBankCharges(const ForexRegisterRow& row)
{
    TAcfioEFm w;
    if (!w.entry()->StartOn(row.account, row.date, row.item)) {
        ShowMsg(QStringLiteral("LoadAcfioExt Error!"), 2);
        return false;
    }
    w.entry()->OpenMode = 2;
    return w.execModal() == MrOk;
}

} // namespace qw
