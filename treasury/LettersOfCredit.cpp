#include "treasury/LettersOfCredit.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Rights.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kLci = QStringLiteral("LCI_NO");
const QString kItem = QStringLiteral("ITEM");
const QString kBank = QStringLiteral("BNK_NO");
const QString kPrj = QStringLiteral("PRJ_NO");
const QString kTFlag = QStringLiteral("T_FLAG");
const QString kRFlag = QStringLiteral("R_FLAG");
const QString kLciLabel = QStringLiteral("银行L/C编号");

void labels(Table& t, const QList<std::pair<const char*, const char*>>& list)
{
    for (const auto& [f, l] : list)
        t.field(QString::fromLatin1(f)).props().displayLabel = QString::fromUtf8(l);
}

} // namespace

QString NextTrancheLetter(const QString& lci)
{
    const ResultSet rs = Query(DataDatabase().get(), QStringLiteral("ACLC2")).select({kTFlag}).where(Cond::eq(kLci, lci)).exec();
    QChar top;
    for (int i = 0; i < rs.size(); ++i) {
        const QString t = rs.text(i, kTFlag);
        if (!t.isEmpty() && t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z') && (top.isNull() || t[0] > top))
            top = t[0];
    }
    if (top.isNull())
        return QStringLiteral("A");
    return top == QLatin1Char('Z') ? QStringLiteral("Z") : QString(QChar(top.unicode() + 1));
}

bool UpdateLcClosed(const QString& lci)
{
    const double repaid = Query(DataDatabase().get(), QStringLiteral("ACLC3")).sum(QStringLiteral("LC3_AMT"), QStringLiteral("S"))
                              .where(Cond::eq(kLci, lci)).scalar().toDouble();
    TablePtr t = OpenTable(QStringLiteral("ACLC1"));
    if (!t->findKey({lci})) {
        CloseTable(t);
        return false;
    }
    const double opened = t->field(QStringLiteral("LC1_AMT")).asFloat() + t->field(QStringLiteral("LC2_AMT")).asFloat();
    // Sums of stored amounts carry binary fractions: compare at the amount decimals.
    const double r = RoundAmount(AmountDecimals, repaid);
    const double o = RoundAmount(AmountDecimals, opened);
    if (r > o)
        ShowMsg(QStringLiteral("警告：还款超过开状金额!"), 2);
    const bool closed = r == o;
    EditWithRetry(*t);
    t->setValue(QStringLiteral("POS"), closed);
    t->post();
    CloseTable(t);
    return closed;
}

bool LcNumberTaken(const QString& number, const QString& current)
{
    const QString n = number.trimmed();
    return n != current.trimmed() && Query(DataDatabase().get(), QStringLiteral("ACLC1")).where(Cond::eq(kLci, n)).exists();
}

void RenumberLc(const QString& oldNumber, const QString& newNumber)
{
    Transaction tx(DataDatabase().get());
    for (const char* table : {"ACLC1", "ACLC2", "ACLC3"})
        Update(DataDatabase().get(), QString::fromLatin1(table))
            .set(kLci, newNumber).set(QStringLiteral("USERNAME"), CurrentUserName)
            .where(Cond::eq(kLci, oldNumber)).exec();
    tx.commit();
}

bool LcHasMovements(const QString& lci)
{
    return Query(DataDatabase().get(), QStringLiteral("ACLC2")).where(Cond::eq(kLci, lci)).exists()
        || Query(DataDatabase().get(), QStringLiteral("ACLC3")).where(Cond::eq(kLci, lci)).exists();
}

// ------------------------------------------------------------- letters

LcEntryController::LcEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("ACLC1"));
    labels(*t, {{"LCI_NO", "银行L/C编号"}, {"LC1_DA", "开状日期"}, {"BNK_NO", "开状银行"}, {"LCC_NO", "公司L/C编号"},
                {"LC1_RAT", "额度种类１"}, {"LC1_AMT", "开状额度"}, {"LC2_RAT", "额度种类２"}, {"LC2_AMT", "开状额度"},
                {"LONG_DA", "定存日期"}, {"LONG_AMT", "定存金额"}, {"PRJ_NO", "专 案 别"}, {"RATE", "借款年利率"},
                {"REMARK", "备    注"}, {"POS", "结 案 否"}, {"USERNAME", "原建档者"}});
    const auto bankName = [](Table& r) -> QVariant {
        return Query(DataDatabase().get(), QStringLiteral("ACRAT")).select({QStringLiteral("BNK_NAME")})
            .where(Cond::eq(kBank, r.field(kBank).asString().trimmed())).scalar();
    };
    const auto prjName = [](Table& r) -> QVariant {
        return Query(DataDatabase().get(), QStringLiteral("ACPRJ")).select({QStringLiteral("PRJ_NAME")})
            .where(Cond::eq(kPrj, r.field(kPrj).asString().trimmed())).scalar();
    };
    t->addCalcField({QStringLiteral("BNK_NAME"), FieldType::String, 21}, bankName);
    t->addCalcField({QStringLiteral("PRJ_NAME"), FieldType::String, 30}, prjName);
    SetMasterDataSet(std::move(t));
    Buffer().addCalcField({QStringLiteral("BNK_NAME"), FieldType::String, 21}, bankName);
    Buffer().addCalcField({QStringLiteral("PRJ_NAME"), FieldType::String, 30}, prjName);
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("141");
    StateRights[ActNew] = 268;
    StateRights[ActEdit] = 269;
    StateRights[ActDelete] = 270;
    StateRights[ActFind] = 271;
    StateRights[12] = 272;
    StateRights[13] = 273;
    StateRights[14] = 274;
    SetTextFieldList = QStringLiteral("LCI_NO;LC1_DA;BNK_NO;LC1_RAT;LC2_RAT;PRJ_NO");
}

LcEntryController::~LcEntryController()
{
    if (m_banks)
        m_banks->close();
}

QString LcEntryController::CurrentLetter() const
{
    Table* m = MasterDataSet();
    if (!m || !m->isOpen() || m->isEmpty())
        return QString();
    return m->field(kLci).asString().trimmed();
}

bool LcEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可删除  "), 1);
        if (LcHasMovements(CurrentLetter()))
            ShowMsg(QStringLiteral("错误：此记录有借还款记录，不能删除  "), 1);
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
    case 12:
    case 13:
    case 14:
        return !CurrentLetter().isEmpty() && CheckStateRight(action);
    case ActSave: {
        Field f = Buffer().field(kLci);
        if (view())
            view()->focusDataEdit(kLci);
        QString t = f.asString();
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        SetFieldText(f, t);
        ValidateEmptyFields(QStringLiteral("LC1_RAT;LC2_RAT;PRJ_NO"));
        return true;
    }
    default:
        return MasterDataCanDoAction(action);
    }
}

void LcEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kLci, QStringLiteral("LC1_DA"));
}

bool LcEntryController::PickBank()
{
    if (!IsEditing())
        return false;
    if (!m_banks) {
        m_banks = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("ACRAT"));
        m_banks->open();
    } else {
        m_banks->refresh();
    }
    LookupRequest r;
    r.tableName = QStringLiteral("ACRAT");
    r.dataset = m_banks.get();
    r.keyField = kBank;
    r.columns = QStringLiteral("BNK_NO;BNK_NAME");
    r.captions = QStringLiteral("银    行;银行名称");
    r.title = QStringLiteral("挑选银行名称");
    r.label = QStringLiteral("银    行");
    r.text = Buffer().field(kBank).asString().trimmed();
    r.always = true;
    const auto chosen = Pick(r);
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    Buffer().setValue(kBank, chosen->trimmed());
    return true;
}

bool LcEntryController::PickProject()
{
    if (!IsEditing())
        return false;
    const auto chosen = PickByTable(QStringLiteral("ACPRJ"), Buffer().field(kPrj).asString().trimmed(), true);
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    Buffer().setValue(kPrj, chosen->trimmed());
    return true;
}

void LcEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    const QString value = text.trimmed();
    if (name == kLci) {
        RequireEntered(kLci, kLciLabel, value);
        RequireKeyFree(kLci, kLciLabel, value);
        field.setValue(value);
    } else if (name == QLatin1String("LC1_DA")) {
        PickingEntryController::SetFieldText(field, value);
        if (field.isNull())
            ErrorFocus(name, QStringLiteral("%1 必须输入!").arg(QStringLiteral("开状日期")));
        if (!DateInYear(CurrentYear, field.asDate()))
            ErrorFocus(name, QStringLiteral("错误：开状日不在当前年度!"));
    } else if (name == kBank || name == kPrj) {
        field.setValue(value);
        const QString table = name == kBank ? QStringLiteral("ACRAT") : QStringLiteral("ACPRJ");
        if (name == kPrj && value.isEmpty())
            return;
        if (value.isEmpty() || !Query(DataDatabase().get(), table).where(Cond::eq(name, value)).exists()) {
            if (!(name == kBank ? PickBank() : PickProject()) || field.asString().trimmed() == value)
                ErrorFocus(name);
        }
    } else if (name == QLatin1String("LC1_RAT") || name == QLatin1String("LC2_RAT")) {
        if (value.isEmpty()) {
            field.clear();
            return;
        }
        // The lists offer "S.国内信保" and the like: the letter is stored.
        const QString kind = value.size() > 1 && value[1] == QLatin1Char('.') ? value.left(1) : value;
        if (!IsLcKindCode(kind))
            ErrorFocus(name);
        field.setValue(kind.toUpper());
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest LcEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("ACLC1"), kLci, QStringLiteral("LCI_NO;POS;LC1_DA"),
                        QStringLiteral("L/C 编号;结案否;开状日"), QStringLiteral("挑选 L/C 作业"), QStringLiteral("L/C 编号"));
}

bool LcEntryController::RenumberCurrent(
    const std::function<std::optional<QString>(const QString&, const std::function<bool(const QString&)>&)>& ask)
{
    const QString old = CurrentLetter();
    if (old.isEmpty() || !CanDoAction(14))
        return false;
    const auto chosen = ask(old, [old](const QString& n) { return !n.trimmed().isEmpty() && !LcNumberTaken(n, old); });
    if (!chosen)
        return false;
    QString n = *chosen;
    while (n.endsWith(QLatin1Char(' ')))
        n.chop(1);
    if (n.trimmed().isEmpty() || n == old || LcNumberTaken(n, old))
        return false;
    RenumberLc(old, n);
    MasterDataSet()->refresh();
    MasterDataSet()->findKey({n});
    return true;
}

// ------------------------------------------------------------- borrowings and repayments

LcMovementController::LcMovementController(bool borrowings, const QString& lci, QObject* parent)
    : PickingEntryController(parent), m_borrowings(borrowings), m_lci(lci)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), borrowings ? QStringLiteral("ACLC2") : QStringLiteral("ACLC3"));
    if (borrowings)
        labels(*t, {{"T_FLAG", "流水序号"}, {"LC2_DA", "借 款 日"}, {"LC2_AMT", "借款金额"}, {"R_FLAG", "额度种类"},
                    {"DUE_DA", "预 还 日"}, {"LONG_DA", "定 存 日"}, {"LONG_AMT", "定存金额"}, {"LC22_AMT", "实借外币"},
                    {"USERNAME", "原建档者"}});
    else
        labels(*t, {{"T_FLAG", "流水序号"}, {"LC3_DA", "实 还 日"}, {"LC3_AMT", "还款金额"}, {"R_FLAG", "额度种类"},
                    {"LC3_INT", "还 款 息"}, {"LC33_AMT", "实还外币"}, {"USERNAME", "原建档者"}});
    t->setRange({lci}, {lci});
    SetMasterDataSet(std::move(t));
    SetBaseCaption(borrowings ? BorrowingCaption() : RepaymentCaption());
    SetTextFieldList = borrowings ? QStringLiteral("DUE_DA;R_FLAG") : QStringLiteral("LC3_DA;R_FLAG;LC3_AMT");
}

bool LcMovementController::CanDoAction(int action)
{
    if (action == ActSave) {
        ValidateEmptyFields(QStringLiteral("LC3_AMT"));
        return true;
    }
    return MasterDataCanDoAction(action);
}

void LcMovementController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, m_borrowings ? kTFlag : QStringLiteral("LC3_DA"), kTFlag);
}

void LcMovementController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    Table& b = Buffer();
    b.setValue(kLci, m_lci);
    if (m_borrowings)
        b.setValue(kTFlag, NextTrancheLetter(m_lci));
    else
        b.setValue(QStringLiteral("LC3_DA"), QDate::currentDate());
}

void LcMovementController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        Table& b = Buffer();
        if (!b.isEditing())
            b.edit();
        b.setValue(kItem, NextNumberFloat(MasterDataSet(), kLci, kItem, m_lci));
    }
    PickingEntryController::WriteRecord(kind);
    if (!m_borrowings)
        UpdateLcClosed(m_lci);
}

void LcMovementController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == kRFlag) {
        const QString v = text.trimmed();
        if (!IsLcKindCode(v))
            ErrorFocus(name);
        // Upper case: the reports compare the kinds with the upper-case letters.
        field.setValue(v.toUpper());
    } else if (name == QLatin1String("DUE_DA")) {
        PickingEntryController::SetFieldText(field, text.trimmed());
        const QDate lent = field.table()->field(QStringLiteral("LC2_DA")).asDate();
        if (field.isNull() || !(field.asDate() > lent))
            ErrorFocus(name, QStringLiteral("错误：预还日比借款日早  "));
    } else if (name == QLatin1String("LC3_DA")) {
        PickingEntryController::SetFieldText(field, text.trimmed());
        if (!field.isNull() && !DateInYear(CurrentYear, field.asDate())) {
            ShowMsg(QStringLiteral("错误：还款日不在当前年度  "), 2);
        }
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

} // namespace qw
