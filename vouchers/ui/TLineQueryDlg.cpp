/*
 * Builds twelve search dialogs from one table and opens the matching result window. A row of
 * kSpecs, found by the dialog's target name, sets the caption, the value field and the branch
 * taken on OK. The constructor lays out the date range and, where the row asks for it, a value
 * field, for accounts and projects with a pick button and an exit check. OK validates the input,
 * then a voucher search passes search() to ShowVoucherLineQuery and a book passes ledgerQuery() to
 * ShowLedgerLineQuery. Both fill a work table in the temporary database and open a window only
 * when lines were found.
 */
#include "vouchers/ui/TLineQueryDlg.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "masterdata/ui/TPkAcsbjFm.h"
#include "vouchers/ui/TACJRMQEFm.h"
#include "vouchers/ui/TACJRMQFm.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// One row describes one dialog. The meaning of kind depends on book: a Search constant for voucher
// searches, a Book constant for ledgers. The constructor casts value to TLineQueryDlg::Value, so
// the numbering of both enums must agree; maxLength is used only for VNumber rows.
struct DialogSpec {
    const char* target;
    const char* caption;
    bool book;
    int kind;
    int value;              // TLineQueryDlg::Value
    const char* valueName;
    const char* valueCaption;
    int maxLength;
};

// Value kinds, as TLineQueryDlg::Value.
enum { VNone, VAmount, VNumber, VAccount, VMainAccount, VProject };

const DialogSpec kSpecs[] = {
    {"TF1B1DFm", "凭证查询 -- 条件设定", false, SearchAmount, VAmount, "mkedJramt", "凭证金额", 0},
    {"TF1B2DFm", "凭证查询 -- 条件设定", false, SearchStockDocument, VNumber, "mkedCshNo", "进销存单据号码", 9},
    {"TF1B3DFm", "凭证查询 -- 条件设定", false, SearchAccountAmount, VAccount, "mkedSbjNo", "会计科目", 0},
    {"TF1B4DFm", "凭证查询 -- 条件设定", false, SearchPurchaseInvoice, VNumber, "mkedCshNo", "进货发票", 10},
    {"TF1B5DFm", "凭证查询 -- 条件设定", false, SearchSalesInvoice, VNumber, "mkedCshNo", "销货发票", 10},
    {"TF1B6DFm", "凭证查询 -- 条件设定", false, SearchNoteReceivable, VNumber, "mkedCshNo", "应收票据号码", 10},
    {"TF1B7DFm", "凭证查询 -- 条件设定", false, SearchNotePayable, VNumber, "mkedCshNo", "应付票据号码", 10},
    {"TF1EDFm", "日记帐 -- 条件设定", true, BookJournal, VNone, "", "", 0},
    {"TF1FDFm", "现金簿 -- 条件设定", true, BookCash, VNone, "", "", 0},
    {"TF1GDFm", "明细分类帐查询 -- 条件设定", true, BookDetail, VAccount, "mkedSbjNo", "会计科目", 0},
    {"TF1HDFm", "总分类帐查询 -- 条件设定", true, BookGeneral, VMainAccount, "mkedSbj4No", "会计科目", 0},
    {"TF1IDFm", "专案查询 -- 条件设定", true, BookProject, VProject, "mkedPrjNo", "专案代号", 0},
};

const DialogSpec* specOf(const QString& target)
{
    for (const DialogSpec& s : kSpecs)
        if (target == QLatin1String(s.target))
            return &s;
    return nullptr;
}

QDateEdit* dateEdit(QWidget* parent, const char* name, const QDate& d)
{
    auto* e = new QDateEdit(d, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    e->setCalendarPopup(true);
    return e;
}

QString accountText(const QLineEdit* edit)
{
    return AccountEditText(*edit);
}

} // namespace

QStringList LineQueryDialogNames()
{
    QStringList out;
    for (const DialogSpec& s : kSpecs)
        out << QString::fromLatin1(s.target);
    return out;
}

TLineQueryDlg* MakeLineQueryDialog(const QString& target, QWidget* parent) { return new TLineQueryDlg(target, parent); }

TLineQueryDlg::TLineQueryDlg(const QString& target, QWidget* parent) : TRpDlgMFm(parent)
{
    const DialogSpec* spec = specOf(target);
    // The target must be one of the names LineQueryDialogNames lists, since everything below reads
    // its row.
    Q_ASSERT(spec);
    setObjectName(target.mid(1));
    setWindowTitle(QString::fromUtf8(spec->caption));
    m_book = spec->book;
    m_kind = spec->kind;
    m_value = Value(spec->value);
    m_valueCaption = QString::fromUtf8(spec->valueCaption);

    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    (new QVBoxLayout(formArea()))->addWidget(box);
    auto* grid = new QGridLayout(box);
    // A session year of 0 or less falls back to today's year; 2024 would preset 2024/01/01 to
    // 2024/12/31.
    const int year = CurrentYear > 0 ? CurrentYear : QDate::currentDate().year();
    DTPicker1 = dateEdit(box, "DTPicker1", QDate(year, 1, 1));
    DTPicker2 = dateEdit(box, "DTPicker2", QDate(year, 12, 31));
    grid->addWidget(new QLabel(QStringLiteral("日期区间"), box), 0, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(DTPicker1);
    dates->addWidget(new QLabel(QStringLiteral("至"), box));
    dates->addWidget(DTPicker2);
    grid->addLayout(dates, 0, 1);
    // The journal and the cash book stop here without a value field; valueText and bbtnOKClick
    // therefore test mkedValue before using it.
    if (m_value == Value::None)
        return;

    grid->addWidget(new QLabel(m_valueCaption, box), 1, 0);
    auto* row = new QHBoxLayout;
    mkedValue = new QLineEdit(box);
    mkedValue->setObjectName(QString::fromLatin1(spec->valueName));
    row->addWidget(mkedValue);
    switch (m_value) {
    case Value::Amount:
        mkedValue->setText(QStringLiteral("0"));
        break;
    case Value::Number:
        SetDbcsMaxLength(mkedValue, spec->maxLength);
        break;
    case Value::Account:
    case Value::MainAccount:
        SetAccountEditMask(*mkedValue, false);
        break;
    default:
        break;
    }
    if (m_value == Value::Account || m_value == Value::MainAccount || m_value == Value::Project) {
        PickBtn = new QPushButton(QStringLiteral("..."), box);
        PickBtn->setObjectName(QStringLiteral("PickBtn"));
        PickBtn->setFixedWidth(28);
        // Clicking the button leaves the focus in mkedValue, so the click does not count as
        // leaving the field and run valueExit ahead of pick.
        PickBtn->setFocusPolicy(Qt::NoFocus);
        row->addWidget(PickBtn);
        connect(PickBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { pick(); }); });
        setExitCheck(mkedValue, [this](QLineEdit*) { valueExit(); });
    }
    grid->addLayout(row, 1, 1);
    // kind alone is not enough, since book rows take it from another set of constants. Only this
    // dialog adds an amount range, and search() recognises it by mkedJramt1 being set.
    if (m_kind == SearchAccountAmount && !m_book) {
        mkedValue->setObjectName(QStringLiteral("mkedSbjNo"));
        grid->addWidget(new QLabel(QStringLiteral("凭证金额"), box), 2, 0);
        auto* amounts = new QHBoxLayout;
        auto* lo = mkedJramt1 = new QLineEdit(QStringLiteral("0"), box);
        lo->setObjectName(QStringLiteral("mkedJramt1"));
        mkedJramt2 = new QLineEdit(QStringLiteral("0"), box);
        mkedJramt2->setObjectName(QStringLiteral("mkedJramt2"));
        amounts->addWidget(lo);
        amounts->addWidget(new QLabel(QStringLiteral("至"), box));
        amounts->addWidget(mkedJramt2);
        grid->addLayout(amounts, 2, 1);
    }
}

QString TLineQueryDlg::valueText() const
{
    if (!mkedValue)
        return {};
    if (m_value == Value::Account || m_value == Value::MainAccount)
        return accountText(mkedValue);
    // A project picked keeps its leading blank, as it is stored.
    if (m_value == Value::Project)
        return TrimRight(mkedValue->text());
    return mkedValue->text().trimmed();
}

void TLineQueryDlg::pick()
{
    if (m_value == Value::Project)
        PickByField(mkedValue, acprj::kTable, true);
    else
        PickAccount(mkedValue, 0, m_value == Value::MainAccount);
}

// Looks up the typed key when the field is left and opens the pick dialog if it is not found. An
// empty field passes here and is refused only on OK, so the user can still move on to the dates.
void TLineQueryDlg::valueExit()
{
    const QString v = valueText();
    if (v.isEmpty())
        return;
    bool found = false;
    const auto db = DataDatabase().get();
    switch (m_value) {
    case Value::Account:
        // A ledger asks CheckAccount; a voucher search only needs a stored row with exactly this
        // account number.
        found = m_book ? CheckAccount(v, QString(), QString(), 0, false, false)
                       : Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, v)).exists();
        break;
    case Value::MainAccount:
        found = CheckAccount(v, QString(), QString(), 0, false, true);
        break;
    case Value::Project:
        found = TakeStoredKey(mkedValue, acprj::kTable);
        break;
    default:
        return;
    }
    if (!found)
        pick();
}

// The account-and-amount dialog fills text with the account and both bounds: with 100 and 500
// typed, amount is 100 and upperAmount 500. The plain amount dialog sets amount alone and leaves
// text untouched.
LineSearch TLineQueryDlg::search() const
{
    LineSearch s;
    s.kind = m_kind;
    s.from = DTPicker1->date();
    s.to = DTPicker2->date();
    if (m_value == Value::Amount)
        s.amount = ParseAmountText(mkedValue->text(), AmountDecimals);
    else
        s.text = valueText();
    if (mkedJramt1) {
        s.amount = ParseAmountText(mkedJramt1->text(), AmountDecimals);
        s.upperAmount = ParseAmountText(mkedJramt2->text(), AmountDecimals);
    }
    return s;
}

LedgerQuery TLineQueryDlg::ledgerQuery() const { return {m_kind, valueText(), DTPicker1->date(), DTPicker2->date()}; }

void TLineQueryDlg::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // Neither check is followed by a return, so both rely on ErrorFocus to end the handler. A
    // blank amount is not refused here, and equal dates pass as a range of one day.
    if (mkedValue && m_value != Value::Amount && valueText().isEmpty())
        ErrorFocus(mkedValue, QStringLiteral("%1 必须输入!").arg(m_valueCaption));
    if (DTPicker2->date() < DTPicker1->date())
        ErrorFocus(DTPicker2, QStringLiteral("日期区间不正确!"));
    if (!m_book) {
        ShowVoucherLineQuery(search(), this);
        return;
    }
    // The dialog waits while its result window is open.
    bbtnOK->setEnabled(false);
    bbtnCancel->setEnabled(false);
    // The destructor switches the buttons back on however this scope is left, also by an exception
    // from the query.
    struct Enable {
        TLineQueryDlg* d;
        ~Enable()
        {
            d->bbtnOK->setEnabled(true);
            d->bbtnCancel->setEnabled(true);
        }
    } enable{this};
    ShowLedgerLineQuery(ledgerQuery(), this);
}

void ShowVoucherLineQuery(const LineSearch& search, QWidget* parent)
{
    auto work = std::make_unique<Table>(TempDatabase().get(), LineSearchWorkTable);
    if (FindVoucherLines(*work, search) == 0) {
        // With nothing found the work table is closed before the message; otherwise its ownership
        // moves into the result window, which lasts as long as exec runs.
        work->close();
        ShowMsg(QStringLiteral("无任何相关凭证存在  "), 2);
        return;
    }
    TACJRMQFm dlg(std::move(work), search.kind, parent);
    dlg.exec();
}

void ShowLedgerLineQuery(const LedgerQuery& query, QWidget* parent)
{
    auto work = std::make_unique<Table>(TempDatabase().get(), LedgerQueryWorkTable);
    if (FindLedgerLines(*work, query) == 0) {
        work->close();
        ShowMsg(QStringLiteral("无任何相关凭证存在  "), 2);
        return;
    }
    // This window receives the whole query, where the voucher window gets only the kind.
    TACJRMQEFm dlg(std::move(work), query, parent);
    dlg.exec();
}

} // namespace qw
