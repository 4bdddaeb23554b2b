/*
 * Keeps the bills open at the start of the year for receivables and payables, and checks their sum
 * against the account openings. OpeningBillKind holds what differs between the two, so one
 * controller and one set of sums serve both. The check reads the role account from the accounting
 * parameters, adds up the accounts of its group, adds up the items and compares the results. The
 * controller supplies a default account for new items and keeps the rate and the foreign amount in
 * step with the bill amount.
 */
#include "masterdata/OpeningBillEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

// The payable items are laid out as the receivable ones: one set of names
// serves both.
void setUpBillFields(Table& t, const OpeningBillKind& k)
{
    // Labels are set through findField, so a column that a table lacks is passed over. The
    // account, partner and amount fields below are fetched with field() and are expected in both
    // tables.
    const struct {
        const QString& field;
        const char* label;
    } labels[] = {{acrec::kJrnNo, "凭证编号"},   {acrec::kCshNo, "帐单号码"},   {acrec::kSbjNo, "归属科目"},
                  {acrec::kJramt, "帐单金额"},   {acrec::kForceDc, "强制借贷"}, {acrec::kForAmt, "外币金额"},
                  {acrec::kRate, "外币汇率"},    {acrec::kDueDa, "预兑现日"},   {acrec::kR16, "备    注"},
                  {acrec::kUsername, "原建档者"}};
    for (const auto& l : labels)
        if (Field f = t.findField(l.field))
            f.props().displayLabel = QString::fromUtf8(l.label);
    t.field(acrec::kSbjAb).props().displayLabel = k.partnerLabel;
    SetAccountFieldMask(t.field(acrec::kSbjNo));
    for (const auto& [name, decimals] : {std::pair{acrec::kJramt, AmountDecimals},
                                         std::pair{acrec::kRate, RateDecimals}, std::pair{acrec::kForAmt, 2}}) {
        Field f = t.field(name);
        SetAmountFieldFormat(f, decimals);
        f.props().displayWidth = 10;
    }
}

} // namespace

// Built once and shared by reference. The values are positional and must keep the order of the
// struct's members.
const OpeningBillKind& OpeningBillKind::Receivables()
{
    static const OpeningBillKind k{true,
                                   acrec::kTable,
                                   QStringLiteral("应收帐款期初导入"),
                                   QStringLiteral("188"),
                                   309,
                                   ivcus::kTable,
                                   ivcus::kCusAb,
                                   QStringLiteral("客户简称"),
                                   QStringLiteral("挑选客户"),
                                   accpar::kSbj1144,
                                   QStringLiteral("应收帐款")};
    return k;
}

// The rights start at 314 because the receivables take five in a row from 309 to 313.
const OpeningBillKind& OpeningBillKind::Payables()
{
    static const OpeningBillKind k{false,
                                   acpay::kTable,
                                   QStringLiteral("应付帐款期初导入"),
                                   QStringLiteral("189"),
                                   314,
                                   ivvdr::kTable,
                                   ivvdr::kVdrAb,
                                   QStringLiteral("厂商简称"),
                                   QStringLiteral("挑选厂商"),
                                   accpar::kSbj2143,
                                   QStringLiteral("应付帐款")};
    return k;
}

// Trimmed, because callers cut the main account from it and test it for being empty.
QString OpeningBillRoleAccount(const OpeningBillKind& kind)
{
    return Query(DataDatabase().get(), accpar::kTable)
        .select({kind.roleField})
        .limit(1)
        .scalar()
        .toString()
        .trimmed();
}

// Adds up accounts and items separately, with the signs arranged for comparison. Reading starts at
// the role account itself: with role 114401 the group is 1144, and account 1144, which sorts
// before the role, is not counted.
OpeningBillTotals SumOpeningBills(const OpeningBillKind& kind)
{
    auto db = DataDatabase().get();
    OpeningBillTotals t;
    const QString role = OpeningBillRoleAccount(kind);
    const QString group = role.left(kMainAccountLength);
    bool groupDebit = true;
    // Without a role account the account totals stay 0, while the items are still added up.
    if (!role.isEmpty()) {
        const ResultSet rs = Query(db, acsbj::kTable)
                                 .select({acsbj::kSbjNo, acsbj::kIsDebit, acsbj::kNdAmt[0], acsbj::kNcAmt[0],
                                          acsbj::kFdAmt00, acsbj::kFcAmt00})
                                 .where(Cond::ge(acsbj::kSbjNo, role))
                                 .orderBy(acsbj::kSbjNo)
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            // The rows are sorted by number, so the first one with another main account ends the
            // group.
            if (rs.text(i, acsbj::kSbjNo).left(kMainAccountLength) != group)
                break;
            const bool ownDebit = rs.value(i, acsbj::kIsDebit).toBool();
            // Payables take the side once, from the role account found.
            if (i == 0)
                groupDebit = ownDebit;
            // A receivable account is signed by its own side, while payables all use the side of
            // the first row. On the credit side an opening of 300 debit and 1000 credit gives
            // -700, turned to 700.
            const bool debit = kind.receivable ? ownDebit : groupDebit;
            double n = rs.number(i, acsbj::kNdAmt[0]) - rs.number(i, acsbj::kNcAmt[0]);
            double f = rs.number(i, acsbj::kFdAmt00) - rs.number(i, acsbj::kFcAmt00);
            if (!debit) {
                n = -n;
                f = -f;
            }
            // Rounding at each step keeps binary remainders out of the totals, which the check
            // later compares for exact equality.
            t.accounts = RoundAmount(AmountDecimals, t.accounts + n);
            t.foreignAccounts = RoundAmount(2, t.foreignAccounts + f);
        }
    }
    Table items(db, kind.tableName);
    items.open();
    for (items.first(); !items.eof() && items.hasRecord(); items.next()) {
        StepProgress(items.field(acrec::kSbjAb).asString().trimmed());
        // An item with the flag set counts against the others: 800 without it and 500 with it add
        // up to 300.
        const double sign = items.field(acrec::kForceDc).asBoolean() ? -1.0 : 1.0;
        t.items = RoundAmount(AmountDecimals, t.items + sign * items.field(acrec::kJramt).asFloat());
        t.foreignItems = RoundAmount(2, t.foreignItems + sign * items.field(acrec::kForAmt).asFloat());
    }
    items.close();
    // Payables of a credit-side group compare as credit balances.
    if (!kind.receivable && !groupDebit) {
        t.items = -t.items;
        t.foreignItems = -t.foreignItems;
    }
    return t;
}

// Asks first and returns an empty text if the user declines. Otherwise the message shown is also
// the result.
QString CheckOpeningBills(const OpeningBillKind& kind)
{
    if (ShowMsg(QStringLiteral("是否确定检查%1期初平衡否?").arg(kind.subject), 3) != 1)
        return {};
    OpeningBillTotals t;
    {
        // The inner block closes the progress window before the result is shown.
        ProgressShown progress(QStringLiteral("%1期初检查中...").arg(kind.subject));
        t = SumOpeningBills(kind);
    }
    const auto amount = [](double x) { return FormatAmount(AmountDecimals, true, false, x); };
    QString msg;
    // The base currency is judged first; a foreign difference is reported only when the base
    // amounts agree.
    if (t.items != t.accounts) {
        msg = QStringLiteral("错误: %1本位币金额期初检查不平衡").arg(kind.subject);
        // For payables the message adds the difference, items less accounts. Items of 900 against
        // accounts of 1000 show -100.
        if (!kind.receivable)
            msg += QLatin1Char(' ') + amount(RoundAmount(AmountDecimals, t.items - t.accounts));
    } else if (t.foreignItems != t.foreignAccounts) {
        msg = QStringLiteral("错误: %1外币金额期初检查不平衡").arg(kind.subject);
    } else {
        msg = QStringLiteral("%1期初检查平衡 ").arg(kind.subject) + amount(t.items);
    }
    ShowMsg(msg, 2);
    return msg;
}

// ---------------------------------------------------------------- the entry

OpeningBillEntryController::OpeningBillEntryController(const OpeningBillKind& kind, QObject* parent)
    : PickingEntryController(parent), m_kind(kind)
{
    auto db = DataDatabase().get();
    auto t = std::make_unique<Table>(db, kind.tableName);
    // The labels and formats are applied each time the table opens. The handler uses the
    // controller's own m_kind, not the constructor's argument.
    t->afterOpen.add([this](Table& x) { setUpBillFields(x, m_kind); });
    SetMasterDataSet(std::move(t));
    // The buffer needs the same set-up as the table, and can be reached only after
    // SetMasterDataSet.
    Buffer().afterOpen.add([this](Table& b) { setUpBillFields(b, m_kind); });
    SetBaseCaption(kind.caption);
    RightCode = kind.rightCode;
    // Five rights in a row: for receivables New is 309, Edit 310, Delete 311, Find 312 and the
    // balance check 313.
    StateRights[ActNew] = kind.firstRight;
    StateRights[ActEdit] = kind.firstRight + 1;
    StateRights[ActDelete] = kind.firstRight + 2;
    StateRights[ActFind] = kind.firstRight + 3;
    StateRights[ActCheckOpeningBills] = kind.firstRight + 4;
    SetTextFieldList = QStringList{acrec::kSbjNo, acrec::kJramt, acrec::kRate, acrec::kForAmt}.join(QLatin1Char(';'));
    const QString role = OpeningBillRoleAccount(kind);
    // Worked out once, when the controller is built. Without a role account it stays empty and new
    // items start with no account.
    if (!role.isEmpty()) {
        Table chart(db, acsbj::kTable);
        chart.open();
        m_defaultAccount = FirstSubAccount(role, chart);
        chart.close();
    }
}

// Fills in the partner's short name while an item is being edited. False means nothing was
// changed, whether the state was wrong, the list was left or the partner wasn't found.
bool OpeningBillEntryController::PickPartner()
{
    if (!IsEditing())
        return false;
    Table& b = Buffer();
    const std::optional<QString> key = PickByTable(m_kind.partnerTable, QString(), true);
    if (!key)
        return false;
    const QString keyField = m_kind.receivable ? ivcus::kCusNo : ivvdr::kVdrNo;
    // The list returns the partner's number, but the item stores the short name, so that is read
    // separately.
    const QVariant ab = Query(DataDatabase().get(), m_kind.partnerTable)
                            .select({m_kind.partnerAbField})
                            .where(Cond::eq(keyField, *key))
                            .scalar();
    if (!ab.isValid())
        return false;
    // The buffer may not be in edit mode yet when the button is pressed, and setting the value
    // needs it.
    if (!b.isEditing())
        b.edit();
    b.setValue(acrec::kSbjAb, ab.toString().trimmed());
    return true;
}

// Runs only while browsing, so the sums aren't taken with an item half entered. CanDoAction then
// asks for the right and for at least one item.
QString OpeningBillEntryController::CheckBalance()
{
    if (State() != StBrowse || !CanDoAction(ActCheckOpeningBills))
        return {};
    return CheckOpeningBills(m_kind);
}

bool OpeningBillEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActSave: {
        Field no = Buffer().field(acrec::kJrnNo);
        // Trailing blanks are cut from the voucher number before saving. It is written back only
        // if it changed, so a clean number leaves the buffer untouched.
        const QString text = TrimRight(no.asString());
        if (no.asString() != text)
            no.setValue(text);
        return true;
    }
    case ActCheckOpeningBills:
        return CheckStateRight(action) && !MasterDataSet()->isEmpty();
    default:
        return MasterDataCanDoAction(action);
    }
}

void OpeningBillEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acrec::kJrnNo, acrec::kJrnNo);
}

void OpeningBillEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    if (!m_defaultAccount.isEmpty())
        Buffer().setValue(acrec::kSbjNo, m_defaultAccount);
}

// The account goes through its own lookup, and the three amounts through parsing and
// recalculation. Other fields are left to the base class.
void OpeningBillEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == acrec::kSbjNo) {
        setAccountText(field, text);
        return;
    }
    if (name != acrec::kJramt && name != acrec::kRate && name != acrec::kForAmt) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    const double value = ParseFieldAmount(field, text);
    field.setValue(value);
    Table& b = *field.table();
    // The bill amount in base currency is the fixed point. With 3200, a rate of 32 gives a foreign
    // amount of 100, and a foreign amount of 128 gives a rate of 25. Changing the bill amount
    // itself leaves the other two as they are, and a typed 0 skips the division.
    const double amount = b.field(acrec::kJramt).asFloat();
    if (name == acrec::kRate && value != 0)
        b.setValue(acrec::kForAmt, RoundAmount(2, amount / value));
    else if (name == acrec::kForAmt && value != 0)
        b.setValue(acrec::kRate, RoundAmount(RateDecimals, amount / value));
}

void OpeningBillEntryController::setAccountText(Field& field, const QString& text)
{
    field.assignText(AccountTypedOrPicked(acrec::kSbjNo, text));
}

LookupRequest OpeningBillEntryController::FindRequest()
{
    // The field names and the captions are matched by position, so both lists have to change
    // together.
    return MasterLookup(m_kind.tableName, acrec::kSbjAb,
                        QStringList{acrec::kSbjAb, acrec::kCshNo, acrec::kJrnNo, acrec::kJramt}.join(QLatin1Char(';')),
                        m_kind.partnerLabel + QStringLiteral(";帐单号码;凭证编号;   帐单金额"), m_kind.pickTitle,
                        m_kind.partnerLabel);
}

} // namespace qw
