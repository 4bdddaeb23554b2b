#include "masterdata/OpeningBillEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kSbjAb = QStringLiteral("SBJ_AB");
const QString kJrnNo = QStringLiteral("JRN_NO");
const QString kJramt = QStringLiteral("JRAMT");
const QString kRate = QStringLiteral("RATE");
const QString kForAmt = QStringLiteral("FOR_AMT");
const QString kForceDc = QStringLiteral("FORCE_DC");

void setUpBillFields(Table& t, const OpeningBillKind& k)
{
    const struct {
        const char* field;
        const char* label;
    } labels[] = {{"JRN_NO", "凭证编号"}, {"CSH_NO", "帐单号码"}, {"SBJ_NO", "归属科目"},
                  {"JRAMT", "帐单金额"}, {"FORCE_DC", "强制借贷"}, {"FOR_AMT", "外币金额"},
                  {"RATE", "外币汇率"},  {"DUE_DA", "预兑现日"}, {"R16", "备    注"},
                  {"USERNAME", "原建档者"}};
    for (const auto& l : labels)
        if (Field f = t.findField(QString::fromLatin1(l.field)))
            f.props().displayLabel = QString::fromUtf8(l.label);
    t.field(kSbjAb).props().displayLabel = k.partnerLabel;
    SetAccountFieldMask(t.field(kSbjNo));
    for (const auto& [name, decimals] : {std::pair{kJramt, AmountDecimals}, std::pair{kRate, RateDecimals},
                                         std::pair{kForAmt, 2}}) {
        Field f = t.field(name);
        SetAmountFieldFormat(f, decimals);
        f.props().displayWidth = 10;
    }
}

} // namespace

const OpeningBillKind& OpeningBillKind::Receivables()
{
    static const OpeningBillKind k{true,
                                   QStringLiteral("ACREC"),
                                   QStringLiteral("应收帐款期初导入"),
                                   QStringLiteral("188"),
                                   309,
                                   QStringLiteral("IVCUS"),
                                   QStringLiteral("CUS_AB"),
                                   QStringLiteral("客户简称"),
                                   QStringLiteral("挑选客户"),
                                   QStringLiteral("SBJ_1144"),
                                   QStringLiteral("应收帐款")};
    return k;
}

const OpeningBillKind& OpeningBillKind::Payables()
{
    static const OpeningBillKind k{false,
                                   QStringLiteral("ACPAY"),
                                   QStringLiteral("应付帐款期初导入"),
                                   QStringLiteral("189"),
                                   314,
                                   QStringLiteral("IVVDR"),
                                   QStringLiteral("VDR_AB"),
                                   QStringLiteral("厂商简称"),
                                   QStringLiteral("挑选厂商"),
                                   QStringLiteral("SBJ_2143"),
                                   QStringLiteral("应付帐款")};
    return k;
}

QString OpeningBillRoleAccount(const OpeningBillKind& kind)
{
    return Query(DataDatabase().get(), QStringLiteral("ACCPAR")).select({kind.roleField}).limit(1).scalar().toString().trimmed();
}

OpeningBillTotals SumOpeningBills(const OpeningBillKind& kind)
{
    auto db = DataDatabase().get();
    OpeningBillTotals t;
    const QString role = OpeningBillRoleAccount(kind);
    const QString group = role.left(kMainAccountLength);
    bool groupDebit = true;
    if (!role.isEmpty()) {
        const ResultSet rs = Query(db, QStringLiteral("ACSBJ"))
                                 .select({kSbjNo, QStringLiteral("IS_DEBIT"), QStringLiteral("ND_AMT00"),
                                          QStringLiteral("NC_AMT00"), QStringLiteral("FD_AMT00"),
                                          QStringLiteral("FC_AMT00")})
                                 .where(Cond::ge(kSbjNo, role))
                                 .orderBy(kSbjNo)
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            if (rs.text(i, kSbjNo).left(kMainAccountLength) != group)
                break;
            const bool ownDebit = rs.value(i, QStringLiteral("IS_DEBIT")).toBool();
            // Payables take the side once, from the role account found.
            if (i == 0)
                groupDebit = ownDebit;
            const bool debit = kind.receivable ? ownDebit : groupDebit;
            double n = rs.number(i, QStringLiteral("ND_AMT00")) - rs.number(i, QStringLiteral("NC_AMT00"));
            double f = rs.number(i, QStringLiteral("FD_AMT00")) - rs.number(i, QStringLiteral("FC_AMT00"));
            if (!debit) {
                n = -n;
                f = -f;
            }
            t.accounts = RoundAmount(AmountDecimals, t.accounts + n);
            t.foreignAccounts = RoundAmount(2, t.foreignAccounts + f);
        }
    }
    Table items(db, kind.tableName);
    items.open();
    for (items.first(); !items.eof() && items.hasRecord(); items.next()) {
        StepProgress(items.field(kSbjAb).asString().trimmed());
        const double sign = items.field(kForceDc).asBoolean() ? -1.0 : 1.0;
        t.items = RoundAmount(AmountDecimals, t.items + sign * items.field(kJramt).asFloat());
        t.foreignItems = RoundAmount(2, t.foreignItems + sign * items.field(kForAmt).asFloat());
    }
    items.close();
    // Payables of a credit-side group compare as credit balances.
    if (!kind.receivable && !groupDebit) {
        t.items = -t.items;
        t.foreignItems = -t.foreignItems;
    }
    return t;
}

QString CheckOpeningBills(const OpeningBillKind& kind)
{
    if (ShowMsg(QStringLiteral("是否确定检查%1期初平衡否?").arg(kind.subject), 3) != 1)
        return {};
    OpeningBillTotals t;
    {
        ProgressShown progress(QStringLiteral("%1期初检查中...").arg(kind.subject));
        t = SumOpeningBills(kind);
    }
    const auto amount = [](double x) { return FormatAmount(AmountDecimals, true, false, x); };
    QString msg;
    if (t.items != t.accounts) {
        msg = QStringLiteral("错误: %1本位币金额期初检查不平衡").arg(kind.subject);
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
    t->afterOpen.add([this](Table& x) { setUpBillFields(x, m_kind); });
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add([this](Table& b) { setUpBillFields(b, m_kind); });
    SetBaseCaption(kind.caption);
    RightCode = kind.rightCode;
    StateRights[ActNew] = kind.firstRight;
    StateRights[ActEdit] = kind.firstRight + 1;
    StateRights[ActDelete] = kind.firstRight + 2;
    StateRights[ActFind] = kind.firstRight + 3;
    StateRights[ActCheckOpeningBills] = kind.firstRight + 4;
    SetTextFieldList = QStringLiteral("SBJ_NO;JRAMT;RATE;FOR_AMT");
    const QString role = OpeningBillRoleAccount(kind);
    if (!role.isEmpty()) {
        Table chart(db, QStringLiteral("ACSBJ"));
        chart.open();
        m_defaultAccount = FirstSubAccount(role, chart);
        chart.close();
    }
}

bool OpeningBillEntryController::PickPartner()
{
    if (!IsEditing())
        return false;
    Table& b = Buffer();
    const std::optional<QString> key = PickByTable(m_kind.partnerTable, QString(), true);
    if (!key)
        return false;
    const QString keyField = m_kind.receivable ? QStringLiteral("CUS_NO") : QStringLiteral("VDR_NO");
    const QVariant ab = Query(DataDatabase().get(), m_kind.partnerTable)
                            .select({m_kind.partnerAbField})
                            .where(Cond::eq(keyField, *key))
                            .scalar();
    if (!ab.isValid())
        return false;
    if (!b.isEditing())
        b.edit();
    b.setValue(kSbjAb, ab.toString().trimmed());
    return true;
}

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
        Field no = Buffer().field(kJrnNo);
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
    RequestFocusFor(state, kJrnNo, kJrnNo);
}

void OpeningBillEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    if (!m_defaultAccount.isEmpty())
        Buffer().setValue(kSbjNo, m_defaultAccount);
}

void OpeningBillEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == kSbjNo) {
        setAccountText(field, text);
        return;
    }
    if (name != kJramt && name != kRate && name != kForAmt) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    const double value = ParseFieldAmount(field, text);
    field.setValue(value);
    Table& b = *field.table();
    const double amount = b.field(kJramt).asFloat();
    if (name == kRate && value != 0)
        b.setValue(kForAmt, RoundAmount(2, amount / value));
    else if (name == kForAmt && value != 0)
        b.setValue(kRate, RoundAmount(RateDecimals, amount / value));
}

void OpeningBillEntryController::setAccountText(Field& field, const QString& text)
{
    QString no = AccountNoFromText(text);
    if (!IsValidAccountNo(no) || !CheckAccount(no, QString(), QString(), 0, false, false)) {
        std::optional<QString> picked;
        if (Pickers.pickAccount)
            picked = Pickers.pickAccount(no, true);
        if (!picked || picked->trimmed().isEmpty())
            ErrorFocus(kSbjNo);
        no = picked->trimmed();
    }
    field.assignText(no);
}

LookupRequest OpeningBillEntryController::FindRequest()
{
    return MasterLookup(m_kind.tableName, kSbjAb, QStringLiteral("SBJ_AB;CSH_NO;JRN_NO;JRAMT"),
                        m_kind.partnerLabel + QStringLiteral(";帐单号码;凭证编号;   帐单金额"), m_kind.pickTitle,
                        m_kind.partnerLabel);
}

} // namespace qw
