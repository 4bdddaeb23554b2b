#include "vouchers/CommonEntryController.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/shell/PickSearch.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Rights.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/VoucherEntryController.h"
#include "vouchers/VoucherSave.h"

namespace qw {

namespace {

const QString kCommonEntryCaption = QStringLiteral("常用分录");

} // namespace

CommonEntryController::CommonEntryController(QObject* parent) : LineEntryController(parent)
{
    const auto db = DataDatabase().get();
    auto entries = std::make_unique<Table>(db, acmon::kTable);
    auto lines = std::make_unique<Table>(db, acmom::kTable);
    auto addLookups = [this](Table& t) {
        t.addCalcField({QStringLiteral("SBJ_NAME"), FieldType::String, 24},
                       [this](Table& r) { return info(r.field(acmom::kSbjNo).asString()).name; });
        t.addCalcField({QStringLiteral("vIS_FOR"), FieldType::Boolean},
                       [this](Table& r) { return info(r.field(acmom::kSbjNo).asString()).foreign; });
    };
    addLookups(*lines);
    lines->afterOpen.add([this](Table& t) { setLineDisplay(t); });
    auto headerDisplay = [](Table& t) {
        t.field(acmon::kPieces).props().displayFormat = QStringLiteral("0");
        SetDateFieldFormat(t.field(acmon::kCreDa));
        SetKindDisplay(t);
        t.field(acmon::kJrnNo).props().displayLabel = QStringLiteral("分录编号");
    };
    entries->afterOpen.add(headerDisplay);
    SetMasterDataSet(std::move(entries));
    SetDetailDataSet(std::move(lines));
    SetMasterLink(acmon::kJrnNo, acmom::kJrnNo);
    SetDetailKeyFields(QStringLiteral("JRN_NO;ITEM"));
    SetBaseCaption(kCommonEntryCaption);
    RightCode = QStringLiteral("152");
    StateRights[ActNew] = 297;
    StateRights[ActEdit] = 298;
    StateRights[ActDelete] = 299;
    StateRights[ActFind] = 300;
    SetTextFieldList = acmon::kJrnNo;
    DetailSetTextFieldList = QStringLiteral("SBJ_NO;DEP_NO;PRJ_NO;JRAMT;FOR_AMT;RATE");

    Table& buf = LineBuffer();
    addLookups(buf);
    buf.afterOpen.add([this](Table& t) { setLineDisplay(t); });
    buf.onNewRecord.add([this](Table& t) {
        if (Loading() || m_copying)
            return;
        t.setValue(acmom::kJrnNo, Buffer().isOpen() ? Buffer().value(acmon::kJrnNo) : QVariant());
        t.setValue(acmom::kDepNo, FirstDepartment());
        ++m_lineCount;
        Q_EMIT lineCountChanged(m_lineCount);
    });
    buf.beforePost.add([this](Table& t) {
        if (Loading() || t.field(kRowState).asInteger() == -1)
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
        t.setValue(acmon::kCreDa, QDate::currentDate());
        t.setValue(acmon::kUsername, CurrentUserName);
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

void CommonEntryController::Create()
{
    LineEntryController::Create();
    m_accounts.clear();
    ShowForeignColumns(false);
    ShowCounts();
    ShowTotals();
}

void CommonEntryController::setLineDisplay(Table& t) { SetLineLabels(t); }

CommonEntryController::AccountInfo CommonEntryController::info(const QString& accountIn)
{
    const QString account = accountIn.trimmed();
    if (account.isEmpty())
        return {};
    const auto it = m_accounts.constFind(account);
    if (it != m_accounts.constEnd())
        return *it;
    AccountInfo a;
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select({acsbj::kSbjName, acsbj::kIsFor})
                             .where(Cond::eq(acsbj::kSbjNo, account))
                             .exec();
    if (!rs.isEmpty()) {
        a.name = rs.text(0, acsbj::kSbjName);
        a.foreign = rs.value(0, acsbj::kIsFor).toBool();
    }
    m_accounts.insert(account, a);
    return a;
}

QString CommonEntryController::AccountName(const QString& account) { return info(account).name; }
bool CommonEntryController::IsForeignAccount(const QString& account) { return info(account).foreign; }

double CommonEntryController::AccountRate(const QString& account, const QDate& date)
{
    const QString currency = Query(DataDatabase().get(), acfor::kTable)
                                 .select({acfor::kDolNo})
                                 .where(Cond::eq(acfor::kSbj1102, account.trimmed()))
                                 .limit(1)
                                 .scalar()
                                 .toString()
                                 .trimmed();
    // No currency or no rate for the month: 1.
    return GetMonthRate(currency, date.isValid() ? date : QDate::currentDate());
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
        SetTotals(0, 0);
        Q_EMIT lineCountChanged(0);
        Lines().append();
    } else if (state == StEdit && before != StEdit) {
        m_accounts.clear();
        if (Lines().isEmpty())
            Lines().append();
        ShowTotals();
    }
    LineEntryController::StateChanged(state);
    if (state == StBrowse) {
        ShowCounts();
        ShowTotals();
    }
}

void CommonEntryController::ShowCounts()
{
    const auto db = DataDatabase().get();
    m_entryCount = Query(db, acmon::kTable).count().scalar().toInt();
    m_storedLineCount = Query(db, acmom::kTable).count().scalar().toInt();
    Q_EMIT countsChanged();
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
            if (l.field(acmom::kSbjNo).asString().trimmed().isEmpty()) {
                if (l.state() != Table::State::Insert || l.field(acmom::kJramt).asFloat() != 0
                    || !l.field(acmom::kDspName).asString().trimmed().isEmpty() || !l.field(acmom::kRemark).asString().trimmed().isEmpty()
                    || !l.field(acmom::kPrjNo).asString().trimmed().isEmpty())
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
                if (walk->field(acmom::kSbjNo).asString().trimmed().isEmpty())
                    return false;
        }
        if (view())
            view()->focusDataEdit(acmon::kJrnNo);
        checkCode(TrimRight(Buffer().field(acmon::kJrnNo).asString()));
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
    if (!IsKeyFree(Entries(), acmon::kJrnNo, {code}, State() == StEdit)) {
        if (view())
            view()->focusDataEdit(acmon::kJrnNo);
        ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(QStringLiteral("分录编号 ") + code), 1);
    }
}

void CommonEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(acmon::kJrnNo, Qt::CaseInsensitive) != 0) {
        LineEntryController::SetFieldText(field, text);
        return;
    }
    const QString code = TrimRight(text);
    checkCode(code);
    field.setValue(code);
}

// ---------------------------------------------------------------- lines

void CommonEntryController::SetDetailFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    if (name == acmom::kSbjNo)
        typeAccount(field, text);
    else if (name == acmom::kDepNo)
        TypeDepartment(field, text);
    else if (name == acmom::kPrjNo)
        TypeProject(field, text);
    else if (name == acmom::kJramt)
        typeAmount(field, text);
    else if (name == acmom::kRate)
        TypeRate(field, text);
    else if (name == acmom::kForAmt)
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
        if (!PickLineField(acmom::kSbjNo)) {
            // Nothing picked: the old account comes back.
            field.setValue(old);
            Q_EMIT focusFieldRequested(acmom::kSbjNo);
            return;
        }
    }
    if (info(field.asString()).foreign)
        ShowForeignColumns(true);
}

void CommonEntryController::typeAmount(Field& field, const QString& text)
{
    Table& l = *field.table();
    const double amount = TypedNumber(field, text);
    AdjustRunningTotals(amount);
    field.setValue(amount);
    if (!info(l.field(acmom::kSbjNo).asString()).foreign) {
        l.setValue(acmom::kRate, 0.0);
        l.setValue(acmom::kForAmt, 0.0);
        return;
    }
    double rate = l.field(acmom::kRate).asFloat();
    if (rate == 0) {
        rate = AccountRate(l.field(acmom::kSbjNo).asString(), Buffer().isOpen() ? Buffer().field(acmon::kCreDa).asDate()
                                                                         : QDate());
        l.setValue(acmom::kRate, rate);
    }
    l.setValue(acmom::kForAmt, RoundAmount(2, amount / rate));
}

void CommonEntryController::typeForeignAmount(Field& field, const QString& text)
{
    Table& l = *field.table();
    const double f = TypedNumber(field, text);
    if (f == 0)
        l.setValue(acmom::kRate, 0.0);
    else
        PlaceLineAmount(RoundAmount(AmountDecimals, f * l.field(acmom::kRate).asFloat()));
    field.setValue(f);
}

void CommonEntryController::checkLine(Table& l)
{
    if (l.field(acmom::kSbjNo).asString().trimmed().isEmpty()) {
        Q_EMIT focusFieldRequested(acmom::kSbjNo);
        ShowMsg(QStringLiteral("会计科目不得为空"), 1);
    }
    if (l.field(acmom::kDepNo).asString().trimmed().isEmpty()) {
        Q_EMIT focusFieldRequested(acmom::kDepNo);
        ShowMsg(QStringLiteral("部门代号不得为空"), 1);
    }
    if (l.field(acmom::kDspName).asString().trimmed().isEmpty()) {
        Q_EMIT focusFieldRequested(acmom::kDspName);
        ShowMsg(QStringLiteral("凭证摘要不得为空"), 1);
    }
}

void CommonEntryController::PostBuffers()
{
    DropLineWithoutAccount();
    LineEntryController::PostBuffers();
}

bool CommonEntryController::DropLineWithoutAccount()
{
    Table& l = Lines();
    if (!l.isOpen() || l.state() != Table::State::Insert || !l.field(acmom::kSbjNo).asString().trimmed().isEmpty())
        return false;
    l.cancel();
    return true;
}

bool CommonEntryController::AppendLine()
{
    if (!IsEditing())
        return false;
    Table& l = Lines();
    if (l.state() == Table::State::Insert && l.field(acmom::kSbjNo).asString().trimmed().isEmpty())
        return false;
    return InsertItem();
}

// ---------------------------------------------------------------- pickers

std::shared_ptr<Database> CommonEntryController::BookDatabase() { return DataDatabase().get(); }

std::optional<QString> CommonEntryController::askRecord(const QString& table, const QString& start)
{
    if (!Pickers.pickRecord)
        return std::nullopt;
    return Pickers.pickRecord(ToPickRequest(TablePick(table, start), DataDatabase().get()));
}

bool CommonEntryController::PickLineField(const QString& fieldNameIn, const std::optional<QString>& typed)
{
    if (m_picking || !IsEditing())
        return false;
    const QString fieldName = fieldNameIn.toUpper();
    Table& l = Lines();
    const PickingScope picking(m_picking);
    EditLine();
    const auto startText = [&](const QString& field) { return (typed ? *typed : l.field(field).asString()).trimmed(); };
    if (fieldName == acmom::kSbjNo) {
        if (!Pickers.pickAccount)
            return false;
        const std::optional<QString> picked = Pickers.pickAccount(AccountNoFromText(startText(acmom::kSbjNo)), true);
        if (!picked || picked->trimmed().isEmpty())
            return false;
        l.setValue(acmom::kSbjNo, picked->trimmed());
        Q_EMIT linesRefreshed();
        return true;
    }
    if (fieldName == acmom::kDepNo || fieldName == acmom::kPrjNo)
        return PickLineRecord(l, fieldName, startText(fieldName));
    if (fieldName == acmom::kDspName || fieldName == acmom::kRemark) {
        const std::optional<QString> picked =
            StandardDspOrPick(DataDatabase().get(), typed ? *typed : l.field(fieldName).asString(),
                              [](const VoucherPick& v) -> std::optional<QString> {
                                  if (!Pickers.pickRecord)
                                      return std::nullopt;
                                  return Pickers.pickRecord(ToPickRequest(v, DataDatabase().get()));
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
    if (fieldName != acmom::kSbjNo && fieldName != acmom::kDepNo)
        return true;
    if (!l.field(fieldName).asString().trimmed().isEmpty())
        return true;
    const bool picked = PickLineField(fieldName);
    if (!picked || l.field(fieldName).asString().trimmed().isEmpty()) {
        Q_EMIT focusFieldRequested(fieldName);
        return false;
    }
    if (fieldName == acmom::kSbjNo) {
        if (info(l.field(acmom::kSbjNo).asString()).foreign)
            ShowForeignColumns(true);
        Q_EMIT focusFieldRequested(acmom::kJramt);
    }
    return true;
}

// ---------------------------------------------------------------- line tools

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
                dsp = other->field(acmom::kDspName).asString();
    } else if (l.hasRecord()) {
        const double at = l.field(LinePositionField).asFloat();
        for (other->first(); !other->eof(); other->next())
            if (other->field(LinePositionField).asFloat() < at)
                dsp = other->field(acmom::kDspName).asString();
    }
    other->close();
    EditLine();
    l.setValue(acmom::kDspName, dsp);
}

} // namespace qw
