/*
 * Provides the modal windows for foreign currency receipt and payment vouchers and for the
 * accounts used in the transfer. Each form creates its controller, hands it to the picking entry
 * base and keeps a typed pointer to it. Button clicks run controller methods inside runAction, and
 * OnStateChanged decides which buttons can be used. ShowForexVoucher is the entry that chooses
 * between payment and receipt from the register row.
 */
#include "treasury/ui/TForexVoucherFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/DataControls.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace qw {

namespace {

QPushButton* voucherPickButton(QWidget* parent, const char* name, const QString& hint = QString())
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaximumWidth(28);
    b->setToolTip(hint);
    return b;
}

} // namespace

// The controller is created in the base's argument list, because members of this class do not
// exist until the base is built; m_entry then fetches it back. The static_cast holds because this
// constructor has just passed that very type. The row decides between payment and receipt, as
// TAcfiiFm and TAcfimFm add nothing of their own.
TForexVoucherFm::TForexVoucherFm(const ForexRegisterRow& row, QWidget* parent)
    : TPickingEntryFm(new ForexLineEntryController(row), ForexLineEntryController::TitleFor(row), true,
                      parent),
      m_entry(static_cast<ForexLineEntryController*>(pickingController()))
{
    const bool payment = m_entry->IsPayment();
    setObjectName(payment ? QStringLiteral("AcfimFm") : QStringLiteral("AcfiiFm"));
    Table* m = m_entry->MasterDataSet();
    // Foreign amounts show 2 decimals and rates 4; the local amount takes the default of
    // SetAmountFieldFormat.
    SetAmountFieldFormat(m->field(acfii::kUsAmt), 2);
    SetAmountFieldFormat(m->field(acfii::kRate), 4);
    SetAmountFieldFormat(m->field(acfii::kJramt));
    SetAccountFieldMask(m->field(acfii::kSbjNo));
    const QString partner = payment ? QStringLiteral("厂商简称") : QStringLiteral("客户简称");
    setGridColumns({acfii::kSbjNo, acfii::kSbjAb, acfii::kLcNo, acfii::kUsAmt, acfii::kRate, acfii::kJramt},
                   {QStringLiteral("会计科目"), partner, QStringLiteral("主识别码"), QStringLiteral("外币金额"),
                    QStringLiteral("原始汇率"), QStringLiteral("本币金额")});
    addEdit(QStringLiteral("会计科目"), acfii::kSbjNo, 0, 0);
    SbjBtn = voucherPickButton(EditPanel, "SbjBtn");
    m_edits->addWidget(SbjBtn, 0, 2);
    SbjNameLb = new QLabel(EditPanel);
    SbjNameLb->setObjectName(QStringLiteral("SBJ_NAMELb"));
    m_edits->addWidget(SbjNameLb, 0, 3);
    addEdit(partner, acfii::kSbjAb, 1, 0);
    PartnerBtn = voucherPickButton(EditPanel, "PartnerBtn", QStringLiteral("(按钮可开窗挑选)"));
    m_edits->addWidget(PartnerBtn, 1, 2);
    addEdit(QStringLiteral("主识别码"), acfii::kLcNo, 2, 0);
    LcBtn = voucherPickButton(EditPanel, "LcBtn", QStringLiteral("(按钮可开窗对帐)"));
    m_edits->addWidget(LcBtn, 2, 2);
    addEdit(QStringLiteral("外币金额"), acfii::kUsAmt, 3, 0);
    addEdit(QStringLiteral("原始汇率"), acfii::kRate, 4, 0);
    m_edits->addWidget(new QLabel(QStringLiteral("(转NTD帐户为水单汇率)"), EditPanel), 4, 2, 1, 2);
    addEdit(QStringLiteral("本币金额"), acfii::kJramt, 5, 0);
    addEdit(QStringLiteral("凭证摘要"), acfii::kDspName, 6, 0, false, 2);
    addEdit(QStringLiteral("原建档者"), acfii::kUsername, 7, 0, true);
    GenerateBtn = new QPushButton(QStringLiteral("转暂存凭证"), EditPanel);
    GenerateBtn->setObjectName(QStringLiteral("GenerateBtn"));
    m_edits->addWidget(GenerateBtn, 8, 1);
    m_edits->setRowStretch(9, 1);

    // Ties a button to a pick method of the controller. The focus moves on only if the method
    // returns true, so otherwise the user stays at the button. The account name is refreshed in
    // both cases.
    const auto picker = [this](QPushButton* b, bool (ForexLineEntryController::*pick)()) {
        connect(b, &QPushButton::clicked, this, [this, pick] {
            runAction([this, pick] {
                if ((m_entry->*pick)())
                    focusNextChild();
                showAccountName();
            });
        });
    };
    picker(SbjBtn, &ForexLineEntryController::PickAccount);
    picker(PartnerBtn, &ForexLineEntryController::PickPartner);
    picker(LcBtn, &ForexLineEntryController::PickOpenItem);
    connect(GenerateBtn, &QPushButton::clicked, this, [this] { runAction([this] { m_entry->Generate(); }); });
    // Moving to another line and editing a field can both change the account, so the name label
    // listens to both signals.
    connect(&m_entry->DS(), &DataSource::recordChanged, this, [this] { showAccountName(); });
    connect(&m_entry->DS(), &DataSource::fieldChanged, this, [this] { showAccountName(); });
    // Called by hand because a virtual call made while the base was being constructed cannot reach
    // this override, and the buttons did not exist then. Without it they would keep their default
    // enabled state until the next change.
    OnStateChanged(m_entry->State());
    resize(860, 420);
}

void TForexVoucherFm::showAccountName()
{
    Table* t = m_entry->DS().table();
    // Reached from signals and state changes, so it leaves the label alone when the label, an open
    // table or the account field is not there.
    if (!SbjNameLb || !t || !t->isOpen() || !t->hasField(acfii::kSbjNo))
        return;
    // A blank account clears the label without a query; otherwise the name is read from the
    // account table on each call.
    const QString account = t->field(acfii::kSbjNo).asString().trimmed();
    SbjNameLb->setText(account.isEmpty() ? QString()
                                         : Query(DataDatabase().get(), acsbj::kTable)
                                               .select({acsbj::kSbjName})
                                               .where(Cond::eq(acsbj::kSbjNo, account))
                                               .scalar()
                                               .toString()
                                               .trimmed());
}

void TForexVoucherFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    const bool editing = state == StEdit || state == StNew;
    // The pick buttons write into the current line, so they work only while it is being edited or
    // added. The null tests let this run before the constructor has made the buttons.
    for (QPushButton* b : {SbjBtn, PartnerBtn, LcBtn})
        if (b)
            b->setEnabled(editing);
    if (GenerateBtn)
        GenerateBtn->setEnabled(state == StBrowse);
    showAccountName();
}

void ShowPaymentVoucher(const ForexRegisterRow& row)
{
    TAcfimFm w(row);
    w.execModal();
}

void ShowReceiptVoucher(const ForexRegisterRow& row)
{
    TAcfiiFm w(row);
    w.execModal();
}

void ShowForexVoucher(const ForexRegisterRow& row)
{
    // A register row without a valid date opens no window, and the caller gets no message from
    // here.
    if (!row.date.isValid())
        return;
    if (row.isPayment())
        ShowPaymentVoucher(row);
    else
        ShowReceiptVoucher(row);
}

// ------------------------------------------------------------- transfer accounts

TQe7parFm::TQe7parFm(QWidget* parent)
    : TPickingEntryFm(new TransferAccountsController, QStringLiteral("外币传输科目设定"), true, parent),
      m_entry(static_cast<TransferAccountsController*>(pickingController()))
{
    setObjectName(QStringLiteral("Qe7parFm"));
    // The three accounts are edited in the panel alone, so the base's grid has no use here.
    DBGrid1->hide();
    const QList<QPair<QString, QString>> fields{{QStringLiteral("兑换收入科目"), qe7par::kSbj7102},
                                                {QStringLiteral("兑换损失科目"), qe7par::kSbj7302},
                                                {QStringLiteral("手 续 费科目"), qe7par::kSbj6149}};
    int row = 0;
    // The position in the list is the panel row. A further account needs one more entry; its mask,
    // edit, button and handler come from this loop.
    for (const auto& [label, field] : fields) {
        SetAccountFieldMask(m_entry->MasterDataSet()->field(field));
        addEdit(label, field, row, 0);
        QPushButton* b = voucherPickButton(EditPanel, "SbjBtn");
        // The helper gave all three buttons the same name; the field name makes each one distinct.
        b->setObjectName(field + QStringLiteral("Btn"));
        m_edits->addWidget(b, row, 2);
        // The handler needs its own copy: field refers into the local list, which is gone once the
        // constructor ends, long before a click.
        const QString f = field;
        connect(b, &QPushButton::clicked, this, [this, f] {
            runAction([this, f] {
                if (m_entry->PickAccount(f))
                    focusNextChild();
            });
        });
        m_buttons << b;
        ++row;
    }
    addEdit(QStringLiteral("原建档者"), qe7par::kUsername, row, 0, true);
    m_edits->setRowStretch(row + 1, 1);
    // Must follow the loop, since it sets the state of the buttons collected in m_buttons.
    OnStateChanged(m_entry->State());
    resize(480, 240);
}

void TQe7parFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // No null test is needed, as the list holds only buttons already created and is simply empty
    // before that.
    for (QPushButton* b : m_buttons)
        b->setEnabled(state == StEdit || state == StNew);
}

void ShowTransferAccounts()
{
    TQe7parFm w;
    w.execModal();
}

} // namespace qw
