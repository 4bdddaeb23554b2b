/*
 * Runs the editing of common entries: a header row and its lines are composed in edit buffers, and
 * typed values are checked or completed on the way in. Typed text arrives through SetFieldText and
 * the Type methods, LeaveCell sends empty account and department cells to a picker, and
 * CanDoAction settles the open line, the totals and the code before a save. Account names and
 * foreign marks come from one cache, m_accounts, which info() fills and which is emptied when the
 * window is created and when an entry is begun or opened for editing.
 */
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
    auto headerDisplay = [](Table& t) {
        t.field(acmon::kPieces).props().displayFormat = QStringLiteral("0");
        SetDateFieldFormat(t.field(acmon::kCreDa));
        SetKindDisplay(t);
        t.field(acmon::kJrnNo).props().displayLabel = QStringLiteral("分录编号");
        t.field(acmon::kAdjust).props().displayLabel = QStringLiteral("分录性质");
        t.field(acmon::kPieces).props().displayLabel = QStringLiteral("凭证份数");
        t.field(acmon::kRemark).props().displayLabel = QStringLiteral("分录名称");
    };
    // Both calculated fields look the account up through info(), so lines with the same account
    // share one query. The lambdas hold this, which ties the tables' use to the life of the
    // controller.
    SetHeaderAndLines(std::move(entries), std::move(lines), headerDisplay, [this](Table& t) {
        t.addCalcField({kSbjName, FieldType::String, 24},
                       [this](Table& r) { return info(r.field(acmom::kSbjNo).asString()).name; });
        t.addCalcField({QStringLiteral("vIS_FOR"), FieldType::Boolean},
                       [this](Table& r) { return info(r.field(acmom::kSbjNo).asString()).foreign; });
        t.afterOpen.add([](Table& t) { SetLineLabels(t); });
    });
    SetBaseCaption(kCommonEntryCaption);
    RightCode = QStringLiteral("152");
    StateRights[ActNew] = 297;
    StateRights[ActEdit] = 298;
    StateRights[ActDelete] = 299;
    StateRights[ActFind] = 300;
    SetTextFieldList = acmon::kJrnNo;
    DetailSetTextFieldList = QStringList{acmom::kSbjNo, acmom::kDepNo, acmom::kPrjNo, acmom::kJramt, acmom::kForAmt,
                                         acmom::kRate}
                                 .join(QLatin1Char(';'));

    HookLineBuffer(true);

    // While m_copying is set, a new header gets neither today's date nor the current user from
    // here.
    Buffer().onNewRecord.add([this](Table& t) {
        if (m_copying)
            return;
        t.setValue(acmon::kCreDa, QDate::currentDate());
        t.setValue(acmon::kUsername, CurrentUserName);
    });
}

// The line buffer is unhooked before the rest is taken down. Whatever Destroy throws is swallowed,
// because an exception leaving a destructor would end the program.
CommonEntryController::~CommonEntryController()
{
    UnhookLineBuffer();
    try {
        Destroy();
    } catch (...) {
    }
}

// The base class has to set up first, since the counts and totals below read its tables. Foreign
// columns start hidden and are turned on once a foreign account is entered.
void CommonEntryController::Create()
{
    LineEntryController::Create();
    m_accounts.clear();
    ShowForeignColumns(false);
    ShowCounts();
    ShowTotals();
}

// Unlike a voucher's, an account here is foreign by IS_FOR alone, currency or not.
CommonEntryController::AccountInfo CommonEntryController::info(const QString& accountIn)
{
    // The trimmed number is the cache key, so a padded and an unpadded form of one account share
    // an entry. An empty number returns at once and is never cached.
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
    // An account missing from ACSBJ keeps an empty name and foreign = false. That result is cached
    // as well, so the account is not looked up again until the cache is cleared.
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
    // The account is matched against SBJ_1102, and one ACFOR row is enough to give the currency.
    // An invalid date stands for today, so callers may pass an empty QDate.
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

void CommonEntryController::StartNewLines()
{
    // Count and totals are zeroed before the first line is appended, so nothing of the entry shown
    // before carries over into the new one.
    m_accounts.clear();
    m_lineCount = 0;
    SetTotals(0, 0);
    Q_EMIT lineCountChanged(0);
    Lines().append();
}

// Account names and foreign marks may have changed since they were cached, so an edit begins by
// reading them afresh.
void CommonEntryController::StartEditLines() { m_accounts.clear(); }

void CommonEntryController::ShowCounts() { CountStoredRows(); }

// ---------------------------------------------------------------- action guards

bool CommonEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActSave: {
        // A line still without an account: the save is refused silently;
        // a line nothing was typed into is dropped first.
        Table& l = Lines();
        // The open line is posted or cancelled before ShowTotals, so the sums are taken over
        // settled lines. Only an inserted line can be dropped here: one in the Edit state without
        // an account blocks the save even when its other fields are blank.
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
            // A second cursor with the same filter does the walk, so the window's current line
            // does not move. It finds lines without an account other than the open one tested
            // above.
            TablePtr walk = CloneTable(l);
            walk->setFilter(l.filterCond());
            walk->open();
            for (walk->first(); !walk->eof(); walk->next())
                if (walk->field(acmom::kSbjNo).asString().trimmed().isEmpty())
                    return false;
        }
        // The focus moves to the code first, so the user is already in the right cell if checkCode
        // refuses it.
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
    // An empty code ends the action without a message, a duplicate with one. The last argument of
    // IsKeyFree tells it that a stored entry is being edited, whose own code is already in the
    // table.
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
    // Trailing blanks are cut before the check, so the code tested is exactly the code stored.
    // CanDoAction checks once more at save, which also covers a code that was never typed.
    const QString code = TrimRight(text);
    checkCode(code);
    field.setValue(code);
}

// ---------------------------------------------------------------- lines

void CommonEntryController::TypeAccount(Field& field, const QString& text)
{
    // The field holds the typed text while the picker is open, so the old account is kept here to
    // be put back. A number that CompleteAccountNo accepts needs no picker, while an empty text
    // always goes to it.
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
    // The field is read again because the completed or picked number may differ from the typed
    // one. Columns are only turned on here: a domestic account leaves them as they are, since
    // other lines may need them.
    if (info(field.asString()).foreign)
        ShowForeignColumns(true);
}

void CommonEntryController::TypeAmount(Field& field, const QString& text)
{
    Table& l = *field.table();
    const double amount = TypedNumber(field, text);
    // The totals are adjusted while the field still holds the old amount. The foreign amount
    // follows last, from the new figure.
    AdjustRunningTotals(amount);
    field.setValue(amount);
    SetForeignFromAmount(l, amount);
}

double CommonEntryController::LineMonthRate()
{
    // Without an open header an empty date is passed, which AccountRate takes as today.
    return AccountRate(Lines().field(acmom::kSbjNo).asString(),
                       Buffer().isOpen() ? Buffer().field(acmon::kCreDa).asDate() : QDate());
}

// Unlike a voucher line, a line without a rate does not take one from its amount.
void CommonEntryController::TypeForeignAmount(Field& field, const QString& text)
{
    Table& l = *field.table();
    const double f = TypedNumber(field, text);
    // A foreign amount of 0 clears the rate and leaves the line's amount alone. Otherwise the
    // amount follows from the rate: 100 at 31.5 places 3150. The typed figure is stored last,
    // after the amount has been placed.
    if (f == 0)
        l.setValue(acmom::kRate, 0.0);
    else
        PlaceLineAmount(RoundAmount(AmountDecimals, f * l.field(acmom::kRate).asFloat()));
    field.setValue(f);
}

void CommonEntryController::CheckLineBeforePost(Table& l)
{
    // The account and department are checked before the description, so the user is led to them
    // first.
    RequireLineAccountAndDepartment(l);
    if (l.field(acmom::kDspName).asString().trimmed().isEmpty()) {
        Q_EMIT focusFieldRequested(acmom::kDspName);
        ShowMsg(QStringLiteral("凭证摘要不得为空"), 1);
    }
}

void CommonEntryController::PostBuffers()
{
    // This has to come before the base class posts, or a new line without an account would reach
    // CheckLineBeforePost.
    DropLineWithoutAccount();
    LineEntryController::PostBuffers();
}

bool CommonEntryController::LineNotBegun(Table& l) { return l.field(acmom::kSbjNo).asString().trimmed().isEmpty(); }

// ---------------------------------------------------------------- pickers

std::shared_ptr<Database> CommonEntryController::BookDatabase() { return DataDatabase().get(); }

std::optional<QString> CommonEntryController::askRecord(const QString& table, const QString& start)
{
    if (!Pickers.pickRecord)
        return std::nullopt;
    return Pickers.pickRecord(ToPickRequest(TablePick(table, start), DataDatabase().get()));
}

bool CommonEntryController::PickLineAccount(Table& l, const QString& start)
{
    // True is returned only after an account was stored in the line; a missing picker, a cancelled
    // one and a blank choice all leave the line untouched.
    if (!Pickers.pickAccount)
        return false;
    const std::optional<QString> picked = Pickers.pickAccount(start, true);
    if (!picked || picked->trimmed().isEmpty())
        return false;
    l.setValue(acmom::kSbjNo, picked->trimmed());
    Q_EMIT linesRefreshed();
    return true;
}

std::optional<QString> CommonEntryController::ChooseStandardDsp(const QString& text)
{
    return StandardDspOrPick(DataDatabase().get(), text, [](const VoucherPick& v) -> std::optional<QString> {
        if (!Pickers.pickRecord)
            return std::nullopt;
        return Pickers.pickRecord(ToPickRequest(v, DataDatabase().get()));
    });
}

// Unlike a voucher's, the description is no required cell, and a picked
// account moves the focus on to the amount.
bool CommonEntryController::LeaveCell(const QString& fieldNameIn)
{
    // The comparisons below are case-sensitive, so the name is brought to upper case first.
    const QString fieldName = fieldNameIn.toUpper();
    if (!IsEditing() || m_picking || !Lines().isOpen())
        return true;
    Table& l = Lines();
    if (fieldName != acmom::kSbjNo && fieldName != acmom::kDepNo)
        return true;
    if (!l.field(fieldName).asString().trimmed().isEmpty())
        return true;
    // The cell is read again after the picker, since a pick alone does not prove that it was
    // filled. If it is still empty the focus returns to it and false keeps the user there.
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

void CommonEntryController::CopyLineDsp() { CopyFromLineAbove(acmom::kDspName); }

} // namespace qw
