#include "vouchers/CommonEntryController.h"

#include "frame/Accounts.h"
#include "frame/Amounts.h"
#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/Dates.h"
#include "frame/DbcsText.h"
#include "frame/Globals.h"
#include "frame/PickSearch.h"
#include "frame/PickerHooks.h"
#include "frame/Query.h"
#include "frame/RecordLocks.h"
#include "frame/Rights.h"
#include "frame/TableAccess.h"
#include "frame/UiPort.h"
#include "vouchers/VoucherEntryController.h"
#include "vouchers/VoucherSave.h"

namespace qw {

namespace {

const QString kJrnNo = QStringLiteral("JRN_NO");
const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kDepNo = QStringLiteral("DEP_NO");
const QString kDsp = QStringLiteral("DSP_NAME");
const QString kRemark = QStringLiteral("REMARK");
const QString kPrjNo = QStringLiteral("PRJ_NO");
const QString kJramt = QStringLiteral("JRAMT");
const QString kForce = QStringLiteral("FORCE_DC");
const QString kRate = QStringLiteral("RATE");
const QString kForAmt = QStringLiteral("FOR_AMT");
const QString kState = QStringLiteral("STATE");
const QString kCaption = QStringLiteral("常用分录");

std::shared_ptr<Database> yearDb() { return DataDatabase().get(); }

// The code as typed, without trailing blanks.
QString TrimRightText(const QString& s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

} // namespace

CommonEntryController::CommonEntryController(QObject* parent) : MasterDetailController(parent)
{
    const auto db = yearDb();
    auto entries = std::make_unique<Table>(db, QStringLiteral("ACMON"));
    auto lines = std::make_unique<Table>(db, QStringLiteral("ACMOM"));
    auto addLookups = [this](Table& t) {
        t.addCalcField({QStringLiteral("SBJ_NAME"), FieldType::String, 24},
                       [this](Table& r) { return info(r.field(kSbjNo).asString()).name; });
        t.addCalcField({QStringLiteral("vIS_FOR"), FieldType::Boolean},
                       [this](Table& r) { return info(r.field(kSbjNo).asString()).foreign; });
    };
    addLookups(*lines);
    lines->afterOpen.add([this](Table& t) { setLineDisplay(t); });
    auto headerDisplay = [](Table& t) {
        t.field(QStringLiteral("PIECES")).props().displayFormat = QStringLiteral("0");
        SetDateFieldFormat(t.field(QStringLiteral("CRE_DA")));
        FieldProps& kind = t.field(QStringLiteral("ADJUST")).props();
        kind.getText = [](const Field& f) {
            const QString code = f.asString().trimmed();
            for (const QString& item : KindItems())
                if (!code.isEmpty() && (item == code || item.startsWith(code + QLatin1Char(':'))))
                    return item;
            return code;
        };
        kind.setText = [](Field& f, const QString& text) { f.setValue(text.trimmed().left(1)); };
        t.field(kJrnNo).props().displayLabel = QStringLiteral("分录编号");
    };
    entries->afterOpen.add(headerDisplay);
    SetMasterDataSet(std::move(entries));
    SetDetailDataSet(std::move(lines));
    SetMasterLink(kJrnNo, kJrnNo);
    SetDetailKeyFields(QStringLiteral("JRN_NO;ITEM"));
    SetBaseCaption(kCaption);
    RightCode = QStringLiteral("152");
    StateRights[ActNew] = 297;
    StateRights[ActEdit] = 298;
    StateRights[ActDelete] = 299;
    StateRights[ActFind] = 300;
    SetTextFieldList = kJrnNo;
    DetailSetTextFieldList = QStringLiteral("SBJ_NO;DEP_NO;PRJ_NO;JRAMT;FOR_AMT;RATE");

    Table& buf = LineBuffer();
    addLookups(buf);
    buf.afterOpen.add([this](Table& t) { setLineDisplay(t); });
    buf.onNewRecord.add([this](Table& t) {
        if (Loading() || m_copying)
            return;
        t.setValue(kJrnNo, Buffer().isOpen() ? Buffer().value(kJrnNo) : QVariant());
        t.setValue(kDepNo, firstDepartment());
        ++m_lineCount;
        Q_EMIT lineCountChanged(m_lineCount);
    });
    buf.beforePost.add([this](Table& t) {
        if (Loading() || t.field(kState).asInteger() == -1)
            return;
        checkLine(t);
    });
    auto refresh = [this](Table& t) {
        if (!Loading() && !t.controlsDisabled())
            ShowTotals();
    };
    buf.afterPost.add(refresh);
    buf.afterDelete.add(refresh);
    buf.afterCancel.add(refresh);
    buf.afterScroll.add(refresh);

    Buffer().afterOpen.add(headerDisplay);
    Buffer().onNewRecord.add([this](Table& t) {
        if (m_copying)
            return;
        t.setValue(QStringLiteral("CRE_DA"), QDate::currentDate());
        t.setValue(QStringLiteral("USERNAME"), CurrentUserName);
    });
}

CommonEntryController::~CommonEntryController()
{
    // The buffers close while this object still stands; their hooks call into it.
    Table& lines = LineBuffer();
    lines.beforePost.clear();
    lines.afterPost.clear();
    lines.afterDelete.clear();
    lines.afterCancel.clear();
    lines.afterScroll.clear();
    try {
        Destroy();
    } catch (...) {
    }
}

QStringList CommonEntryController::KindItems() { return VoucherEntryController::VoucherKindItems(); }

void CommonEntryController::Create()
{
    MasterDetailController::Create();
    m_accounts.clear();
    ShowForeignColumns(false);
    ShowCounts();
    ShowTotals();
}

void CommonEntryController::setLineDisplay(Table& t)
{
    SetAmountFieldFormat(t.field(kJramt), AmountDecimals);
    SetAmountFieldFormat(t.field(kRate), RateDecimals);
    SetAmountFieldFormat(t.field(kForAmt), 2);
    const struct {
        const QString& name;
        const char* label;
    } labels[] = {{kSbjNo, "会计科目"},         {kJramt, "凭证金额"},       {kDepNo, "部门"},
                  {kDsp, "凭证管制摘要"},       {kRemark, "凭证一般摘要"},   {kPrjNo, "专案代号"},
                  {kRate, "汇率"},              {kForAmt, "原币金额"}};
    for (const auto& l : labels)
        t.field(l.name).props().displayLabel = QString::fromUtf8(l.label);
    t.field(QStringLiteral("SBJ_NAME")).props().displayLabel = QStringLiteral("科目名称");
    t.field(kSbjNo).props().getText = [](const Field& f) { return FormatAccountNo(f.asString().trimmed()); };
}

CommonEntryController::AccountInfo CommonEntryController::info(const QString& accountIn)
{
    const QString account = accountIn.trimmed();
    if (account.isEmpty())
        return {};
    const auto it = m_accounts.constFind(account);
    if (it != m_accounts.constEnd())
        return *it;
    AccountInfo a;
    const ResultSet rs = Query(yearDb(), QStringLiteral("ACSBJ"))
                             .select({QStringLiteral("SBJ_NAME"), QStringLiteral("IS_FOR")})
                             .where(Cond::eq(kSbjNo, account))
                             .exec();
    if (!rs.isEmpty()) {
        a.name = rs.text(0, QStringLiteral("SBJ_NAME"));
        a.foreign = rs.value(0, QStringLiteral("IS_FOR")).toBool();
    }
    m_accounts.insert(account, a);
    return a;
}

QString CommonEntryController::AccountName(const QString& account) { return info(account).name; }
bool CommonEntryController::IsForeignAccount(const QString& account) { return info(account).foreign; }

double CommonEntryController::AccountRate(const QString& account, const QDate& date)
{
    const QString currency = Query(yearDb(), QStringLiteral("ACFOR"))
                                 .select({QStringLiteral("DOL_NO")})
                                 .where(Cond::eq(QStringLiteral("SBJ_1102"), account.trimmed()))
                                 .limit(1)
                                 .scalar()
                                 .toString()
                                 .trimmed();
    // No currency or no rate for the month: 1.
    return GetMonthRate(currency, date.isValid() ? date : QDate::currentDate());
}

QString CommonEntryController::firstDepartment()
{
    return Query(yearDb(), QStringLiteral("DEPART")).select({kDepNo}).orderBy(kDepNo).limit(1).scalar().toString();
}

// ---------------------------------------------------------------- states and counts

void CommonEntryController::StateChanged(int state)
{
    const int before = m_lastState;
    m_lastState = state;
    // A failed save comes back to the state it had: nothing is set up again.
    if (state == StNew && before != StNew) {
        m_accounts.clear();
        m_lineCount = 0;
        setTotals(0, 0);
        Q_EMIT lineCountChanged(0);
        Lines().append();
    } else if (state == StEdit && before != StEdit) {
        m_accounts.clear();
        if (Lines().isEmpty())
            Lines().append();
        ShowTotals();
    }
    MasterDetailController::StateChanged(state);
    if (state == StBrowse) {
        ShowCounts();
        ShowTotals();
    }
}

void CommonEntryController::setTotals(double debit, double credit)
{
    m_debit = debit;
    m_credit = credit;
    Q_EMIT totalsChanged(m_debit, m_credit);
}

void CommonEntryController::ShowTotals()
{
    Table* t = ShownLines();
    if (!t || !t->isOpen()) {
        m_lineCount = 0;
        setTotals(0, 0);
        Q_EMIT lineCountChanged(0);
        return;
    }
    // A line being typed keeps the running totals until it is stored.
    if (t->isEditing())
        return;
    double d = 0, c = 0;
    SumDebitCredit(t->field(kJramt), d, c);
    m_lineCount = t->recordCount();
    setTotals(d, c);
    Q_EMIT lineCountChanged(m_lineCount);
}

void CommonEntryController::ShowCounts()
{
    const auto db = yearDb();
    m_entryCount = Query(db, QStringLiteral("ACMON")).count().scalar().toInt();
    m_storedLineCount = Query(db, QStringLiteral("ACMOM")).count().scalar().toInt();
    Q_EMIT countsChanged();
}

void CommonEntryController::adjustTotals(double newAmount)
{
    Table& l = Lines();
    const bool red = l.field(kForce).asBoolean();
    double d = m_debit, c = m_credit;
    AddToTotals(d, c, newAmount, red, 1);
    AddToTotals(d, c, l.field(kJramt).asFloat(), red, -1);
    setTotals(d, c);
}

// ---------------------------------------------------------------- action guards

bool CommonEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActSave: {
        // A line still without an account: the save is refused silently;
        // a line nothing was typed into is dropped first.
        Table& l = Lines();
        if (l.isOpen() && l.isEditing()) {
            if (l.field(kSbjNo).asString().trimmed().isEmpty()) {
                if (l.state() != Table::State::Insert || l.field(kJramt).asFloat() != 0
                    || !l.field(kDsp).asString().trimmed().isEmpty() || !l.field(kRemark).asString().trimmed().isEmpty()
                    || !l.field(kPrjNo).asString().trimmed().isEmpty())
                    return false;
                l.cancel();
            } else {
                l.post();
            }
        }
        ShowTotals();
        if (!TotalsBalance(m_debit, m_credit))
            ShowMsg(QStringLiteral("借贷不平衡，无法存挡  "), 1);
        if (!l.isOpen() || l.isEmpty())
            return false;
        {
            TablePtr walk = CloneTable(l);
            walk->setFilter(l.filterCond());
            walk->open();
            for (walk->first(); !walk->eof(); walk->next())
                if (walk->field(kSbjNo).asString().trimmed().isEmpty())
                    return false;
        }
        if (view())
            view()->focusDataEdit(kJrnNo);
        checkCode(TrimRightText(Buffer().field(kJrnNo).asString()));
        return true;
    }
    case ActFind:
        if (Entries().isEmpty())
            return false;
        return CheckStateRight(action);
    default:
        return MasterDataCanDoAction(action);
    }
}

// ---------------------------------------------------------------- header

void CommonEntryController::checkCode(const QString& code)
{
    if (code.isEmpty())
        Abort();
    if (!IsKeyFree(Entries(), kJrnNo, {code}, State() == StEdit)) {
        if (view())
            view()->focusDataEdit(kJrnNo);
        ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(QStringLiteral("分录编号 ") + code), 1);
    }
}

void CommonEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(kJrnNo, Qt::CaseInsensitive) != 0) {
        MasterDetailController::SetFieldText(field, text);
        return;
    }
    const QString code = TrimRightText(text);
    checkCode(code);
    field.setValue(code);
}

// ---------------------------------------------------------------- lines

void CommonEntryController::editLine()
{
    Table& l = Lines();
    if (!l.isEditing())
        l.edit();
}

void CommonEntryController::SetDetailFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    if (name == kSbjNo)
        typeAccount(field, text);
    else if (name == kDepNo)
        typeDepartment(field, text);
    else if (name == kPrjNo)
        typeProject(field, text);
    else if (name == kJramt)
        typeAmount(field, text);
    else if (name == kRate)
        typeRate(field, text);
    else if (name == kForAmt)
        typeForeignAmount(field, text);
    else
        field.assignText(text);
}

void CommonEntryController::typeAccount(Field& field, const QString& text)
{
    const QString old = field.asString();
    const QString typed = AccountNoFromText(text);
    QString account = typed;
    if (!typed.isEmpty() && CompleteAccountNo(account)) {
        field.setValue(account);
    } else {
        field.setValue(typed);
        if (!PickLineField(kSbjNo)) {
            // Nothing picked: the old account comes back.
            field.setValue(old);
            Q_EMIT focusFieldRequested(kSbjNo);
            return;
        }
    }
    if (info(field.asString()).foreign)
        ShowForeignColumns(true);
}

void CommonEntryController::typeDepartment(Field& field, const QString& text)
{
    const QString old = field.asString();
    const QString code = text.trimmed();
    field.setValue(code);
    if (!code.isEmpty() && Query(yearDb(), QStringLiteral("DEPART")).where(Cond::eq(kDepNo, code)).exists())
        return;
    const std::optional<QString> picked = askRecord(QStringLiteral("DEPART"), code);
    if (picked && !picked->trimmed().isEmpty()) {
        field.setValue(picked->trimmed());
        return;
    }
    field.setValue(old);
    Q_EMIT focusFieldRequested(kDepNo);
    Abort();
}

void CommonEntryController::typeProject(Field& field, const QString& text)
{
    const QString code = text.trimmed();
    field.setValue(code);
    if (code.isEmpty() || Query(yearDb(), QStringLiteral("ACPRJ")).where(Cond::eq(kPrjNo, code)).exists())
        return;
    const std::optional<QString> picked = askRecord(QStringLiteral("ACPRJ"), code);
    // Still what was typed (nothing picked): no project.
    field.setValue(picked && picked->trimmed() != code ? picked->trimmed() : QString());
}

void CommonEntryController::typeAmount(Field& field, const QString& text)
{
    Table& l = *field.table();
    const double amount = ParseFieldAmount(field, text);
    adjustTotals(amount);
    field.setValue(amount);
    if (!info(l.field(kSbjNo).asString()).foreign) {
        l.setValue(kRate, 0.0);
        l.setValue(kForAmt, 0.0);
        return;
    }
    double rate = l.field(kRate).asFloat();
    if (rate == 0) {
        rate = AccountRate(l.field(kSbjNo).asString(), Buffer().isOpen() ? Buffer().field(QStringLiteral("CRE_DA")).asDate()
                                                                         : QDate());
        l.setValue(kRate, rate);
    }
    l.setValue(kForAmt, RoundAmount(2, amount / rate));
}

void CommonEntryController::placeAmount(double amount)
{
    adjustTotals(amount);
    Lines().setValue(kJramt, amount);
}

void CommonEntryController::typeRate(Field& field, const QString& text)
{
    Table& l = *field.table();
    const double r = ParseFieldAmount(field, text);
    if (r == 0)
        l.setValue(kForAmt, 0.0);
    else if (l.field(kJramt).asFloat() != 0)
        l.setValue(kForAmt, RoundAmount(2, l.field(kJramt).asFloat() / r));
    else
        placeAmount(RoundAmount(AmountDecimals, r * l.field(kForAmt).asFloat()));
    field.setValue(r);
}

void CommonEntryController::typeForeignAmount(Field& field, const QString& text)
{
    Table& l = *field.table();
    const double f = ParseFieldAmount(field, text);
    if (f == 0)
        l.setValue(kRate, 0.0);
    else
        placeAmount(RoundAmount(AmountDecimals, f * l.field(kRate).asFloat()));
    field.setValue(f);
}

void CommonEntryController::checkLine(Table& l)
{
    if (l.field(kSbjNo).asString().trimmed().isEmpty()) {
        Q_EMIT focusFieldRequested(kSbjNo);
        ShowMsg(QStringLiteral("会计科目不得为空"), 1);
    }
    if (l.field(kDepNo).asString().trimmed().isEmpty()) {
        Q_EMIT focusFieldRequested(kDepNo);
        ShowMsg(QStringLiteral("部门代号不得为空"), 1);
    }
    if (l.field(kDsp).asString().trimmed().isEmpty()) {
        Q_EMIT focusFieldRequested(kDsp);
        ShowMsg(QStringLiteral("凭证摘要不得为空"), 1);
    }
}

void CommonEntryController::PostBuffers()
{
    DropLineWithoutAccount();
    MasterDetailController::PostBuffers();
}

bool CommonEntryController::DropLineWithoutAccount()
{
    Table& l = Lines();
    if (!l.isOpen() || l.state() != Table::State::Insert || !l.field(kSbjNo).asString().trimmed().isEmpty())
        return false;
    l.cancel();
    return true;
}

bool CommonEntryController::AppendLine()
{
    if (!IsEditing())
        return false;
    Table& l = Lines();
    if (l.state() == Table::State::Insert && l.field(kSbjNo).asString().trimmed().isEmpty())
        return false;
    return InsertItem();
}

// ---------------------------------------------------------------- pickers

std::optional<QString> CommonEntryController::askRecord(const QString& table, const QString& start)
{
    if (!Pickers.pickRecord)
        return std::nullopt;
    return Pickers.pickRecord(ToPickRequest(TablePick(table, start), yearDb()));
}

bool CommonEntryController::PickLineField(const QString& fieldNameIn, const std::optional<QString>& typed)
{
    if (m_picking || !IsEditing())
        return false;
    const QString fieldName = fieldNameIn.toUpper();
    Table& l = Lines();
    struct Guard {
        bool& b;
        explicit Guard(bool& f) : b(f) { b = true; }
        ~Guard() { b = false; }
    } guard(m_picking);
    editLine();
    const auto startText = [&](const QString& field) { return (typed ? *typed : l.field(field).asString()).trimmed(); };
    if (fieldName == kSbjNo) {
        if (!Pickers.pickAccount)
            return false;
        const std::optional<QString> picked = Pickers.pickAccount(AccountNoFromText(startText(kSbjNo)), true);
        if (!picked || picked->trimmed().isEmpty())
            return false;
        l.setValue(kSbjNo, picked->trimmed());
        Q_EMIT linesRefreshed();
        return true;
    }
    if (fieldName == kDepNo || fieldName == kPrjNo) {
        const std::optional<QString> picked =
            askRecord(fieldName == kDepNo ? QStringLiteral("DEPART") : QStringLiteral("ACPRJ"), startText(fieldName));
        if (!picked || picked->trimmed().isEmpty())
            return false;
        l.setValue(fieldName, picked->trimmed());
        return true;
    }
    if (fieldName == kDsp || fieldName == kRemark) {
        const std::optional<QString> picked =
            StandardDspOrPick(yearDb(), typed ? *typed : l.field(fieldName).asString(),
                              [](const VoucherPick& v) -> std::optional<QString> {
                                  if (!Pickers.pickRecord)
                                      return std::nullopt;
                                  return Pickers.pickRecord(ToPickRequest(v, yearDb()));
                              });
        if (!picked)
            return false;
        l.setValue(fieldName, DbcsLeft(*picked, l.field(fieldName).size()));
        return true;
    }
    return false;
}

bool CommonEntryController::LeaveCell(const QString& fieldNameIn)
{
    const QString fieldName = fieldNameIn.toUpper();
    if (!IsEditing() || m_picking || !Lines().isOpen())
        return true;
    Table& l = Lines();
    if (fieldName != kSbjNo && fieldName != kDepNo)
        return true;
    if (!l.field(fieldName).asString().trimmed().isEmpty())
        return true;
    const bool picked = PickLineField(fieldName);
    if (!picked || l.field(fieldName).asString().trimmed().isEmpty()) {
        Q_EMIT focusFieldRequested(fieldName);
        return false;
    }
    if (fieldName == kSbjNo) {
        if (info(l.field(kSbjNo).asString()).foreign)
            ShowForeignColumns(true);
        Q_EMIT focusFieldRequested(kJramt);
    }
    return true;
}

// ---------------------------------------------------------------- line tools

void CommonEntryController::ChangeSign()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    editLine();
    l.field(kJramt).setText(FormatAmount(AmountDecimals, false, false, -l.field(kJramt).asFloat()));
}

void CommonEntryController::AutoBalance()
{
    if (!IsEditing())
        return;
    const double d = RoundAmount(AmountDecimals, m_debit - m_credit);
    if (d == 0)
        return;
    Table& l = Lines();
    editLine();
    const double amount = l.field(kJramt).asFloat();
    // A red-ink line counts against its own side: it moves the other way.
    const double next = l.field(kForce).asBoolean() ? amount + d : amount - d;
    l.field(kJramt).setText(FormatAmount(AmountDecimals, false, false, next));
}

void CommonEntryController::ToggleRedInk()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    editLine();
    const double amount = l.field(kJramt).asFloat();
    const bool red = l.field(kForce).asBoolean();
    double d = m_debit, c = m_credit;
    AddToTotals(d, c, amount, red, -1);
    AddToTotals(d, c, amount, !red, 1);
    l.setValue(kForce, !red);
    setTotals(d, c);
}

void CommonEntryController::CopyLineDsp()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    TablePtr other = CloneTable(l);
    other->setFilter(l.filterCond());
    other->setIndexFieldNames({LinePositionField});
    other->open();
    QString dsp;
    if (l.state() == Table::State::Insert) {
        // The line above the place of the line being added (the last line when appending).
        const double at = l.field(LinePositionField).asFloat();
        for (other->first(); !other->eof(); other->next())
            if (other->field(LinePositionField).asFloat() < at)
                dsp = other->field(kDsp).asString();
    } else if (l.hasRecord()) {
        const double at = l.field(LinePositionField).asFloat();
        for (other->first(); !other->eof(); other->next())
            if (other->field(LinePositionField).asFloat() < at)
                dsp = other->field(kDsp).asString();
    }
    other->close();
    editLine();
    l.setValue(kDsp, dsp);
}

void CommonEntryController::ShowForeignColumns(bool on)
{
    if (m_foreign == on)
        return;
    m_foreign = on;
    Q_EMIT foreignLayoutChanged(on);
}

} // namespace qw
