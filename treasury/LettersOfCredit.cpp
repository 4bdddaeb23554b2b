/*
 * Keeps letters of credit with their borrowings and repayments: one controller edits the letters,
 * another the movements of a single letter, and free functions hold the rules they share.
 * Movements hang on the letter's number, so a renumbering changes all three tables in one
 * transaction, and a letter with movements is not deleted. After each write of a repayment the
 * letter's closed mark is worked out again from the stored sums. Typed values pass through
 * SetFieldText, which normalises and checks them before they reach the buffer.
 */
#include "treasury/LettersOfCredit.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Rights.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kLciLabel = QStringLiteral("银行L/C编号");

// The captions arrive as UTF-8 bytes in plain char literals, so they are decoded here.
void labels(Table& t, const QList<std::pair<QString, const char*>>& list)
{
    for (const auto& [f, l] : list)
        t.field(f).props().displayLabel = QString::fromUtf8(l);
}

// Borrowings and repayments: the fields both have.
struct MovementFields {
    // References to the catalogue's names, not copies: whatever they are bound to has to outlive
    // the struct.
    const QString& lci;
    const QString& item;
    const QString& tranche;
    const QString& kind;
};

// Lets one controller serve both tables. The braces fill the struct by position, so their order
// must stay letter, item, tranche, kind.
MovementFields movementFields(bool borrowings)
{
    if (borrowings)
        return {aclc2::kLciNo, aclc2::kItem, aclc2::kTFlag, aclc2::kRFlag};
    return {aclc3::kLciNo, aclc3::kItem, aclc3::kTFlag, aclc3::kRFlag};
}

} // namespace

// Takes the highest first character from A to Z among the letter's borrowings and goes one
// further: A and C give D, so a gap is not filled. Other characters, lower case included, are
// passed over. With none found it starts at A, and Z stays Z.
QString NextTrancheLetter(const QString& lci)
{
    const ResultSet rs = Query(DataDatabase().get(), aclc2::kTable).select({aclc2::kTFlag}).where(Cond::eq(aclc2::kLciNo, lci)).exec();
    QChar top;
    for (int i = 0; i < rs.size(); ++i) {
        const QString t = rs.text(i, aclc2::kTFlag);
        if (!t.isEmpty() && t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z') && (top.isNull() || t[0] > top))
            top = t[0];
    }
    if (top.isNull())
        return QStringLiteral("A");
    return top == QLatin1Char('Z') ? QStringLiteral("Z") : QString(QChar(top.unicode() + 1));
}

// Compares the sum of the repayments with both opening amounts together and stores the outcome as
// the closed mark. Opened 600 and 400, a repaid 1000 closes the letter, 900 leaves it open, and
// 1100 leaves it open too but sets overRepaid. The mark is set in both directions, so taking a
// repayment away opens the letter again. A letter not found gives false.
bool UpdateLcClosed(const QString& lci, bool* overRepaid)
{
    // Cleared first, so that the early return for a missing letter also leaves a definite answer.
    if (overRepaid)
        *overRepaid = false;
    const double repaid = Query(DataDatabase().get(), aclc3::kTable).sum(aclc3::kLc3Amt, QStringLiteral("S"))
                              .where(Cond::eq(aclc3::kLciNo, lci)).scalar().toDouble();
    TablePtr t = OpenTable(aclc1::kTable);
    if (!t->findKey({lci})) {
        CloseTable(t);
        return false;
    }
    const double opened = t->field(aclc1::kLc1Amt).asFloat() + t->field(aclc1::kLc2Amt).asFloat();
    // Sums of stored amounts carry binary fractions: compare at the amount decimals.
    const double r = RoundAmount(AmountDecimals, repaid);
    const double o = RoundAmount(AmountDecimals, opened);
    if (overRepaid)
        *overRepaid = r > o;
    const bool closed = r == o;
    EditWithRetry(*t);
    t->setValue(aclc1::kPos, closed);
    t->post();
    CloseTable(t);
    return closed;
}

// A letter's own number does not count as taken, so keeping it passes; that comparison runs first
// and spares the query.
bool LcNumberTaken(const QString& number, const QString& current)
{
    // Typed for a renumbering, which cuts only trailing blanks.
    const QString n = TrimRight(number);
    return n != current && Query(DataDatabase().get(), aclc1::kTable).where(Cond::eq(aclc1::kLciNo, n)).exists();
}

// The key keeps the number exactly as given, blanks included; only the text for messages is
// trimmed.
StoredRecord StoredLc(const QString& lci)
{
    return {aclc1::kTable, {{aclc1::kLciNo, lci}}, QStringLiteral("L/C %1").arg(lci.trimmed())};
}

// Changes the letter and then its borrowings and repayments in one transaction, so that no
// movement stays behind under the old number. When the number is taken or an exception leaves the
// block, the commit is not reached.
void RenumberLc(const QString& oldNumber, const QString& typed)
{
    const QString newNumber = TrimRight(typed);
    const auto db = DataDatabase().get();
    bool taken = false;
    {
        // Decided in the write's turn, told once it is let go.
        Transaction tx(db);
        taken = LcNumberTaken(newNumber, oldNumber);
        if (!taken) {
            // The letter first: gone or renumbered meanwhile, nothing moves.
            UpdateAsShown(db, StoredLc(oldNumber), {},
                          {{aclc1::kLciNo, newNumber}, {aclc1::kUsername, CurrentUserName}});
            // Finds the movements by the old number and also records the current user on each of
            // them.
            const auto renumber = [&](const QString& table, const QString& lciField, const QString& userField) {
                Update(db, table)
                    .set(lciField, newNumber).set(userField, CurrentUserName)
                    .where(Cond::eq(lciField, oldNumber)).exec();
            };
            renumber(aclc2::kTable, aclc2::kLciNo, aclc2::kUsername);
            renumber(aclc3::kTable, aclc3::kLciNo, aclc3::kUsername);
            tx.commit();
        }
    }
    if (taken)
        ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(kLciLabel + QLatin1Char(' ') + newNumber.trimmed()), 1);
}

// A row in either table is enough; the repayments are queried only when there are no borrowings.
bool LcHasMovements(const QString& lci)
{
    return Query(DataDatabase().get(), aclc2::kTable).where(Cond::eq(aclc2::kLciNo, lci)).exists()
        || Query(DataDatabase().get(), aclc3::kTable).where(Cond::eq(aclc3::kLciNo, lci)).exists();
}

// ------------------------------------------------------------- letters

LcEntryController::LcEntryController(QObject* parent) : PickingEntryController(parent)
{
    // Labels and worked-out fields are added before the table is handed over; after the move `t`
    // must not be used any more.
    auto t = std::make_unique<Table>(DataDatabase().get(), aclc1::kTable);
    labels(*t, {{aclc1::kLciNo, "银行L/C编号"}, {aclc1::kLc1Da, "开状日期"}, {aclc1::kBnkNo, "开状银行"},
                {aclc1::kLccNo, "公司L/C编号"}, {aclc1::kLc1Rat, "额度种类１"}, {aclc1::kLc1Amt, "开状额度"},
                {aclc1::kLc2Rat, "额度种类２"}, {aclc1::kLc2Amt, "开状额度"}, {aclc1::kLongDa, "定存日期"},
                {aclc1::kLongAmt, "定存金额"}, {aclc1::kPrjNo, "专 案 别"}, {aclc1::kRate, "借款年利率"},
                {aclc1::kRemark, "备    注"}, {aclc1::kPos, "结 案 否"}, {aclc1::kUsername, "原建档者"}});
    // Works from the row it is given, so the same function serves the master table and the edit
    // buffer. The bank number is trimmed for the lookup, while the project's below is compared as
    // it stands, since it may begin with a blank.
    const auto bankName = [](Table& r) -> QVariant {
        return Query(DataDatabase().get(), acrat::kTable).select({acrat::kBnkName})
            .where(Cond::eq(acrat::kBnkNo, r.field(aclc1::kBnkNo).asString().trimmed())).scalar();
    };
    const auto prjName = [](Table& r) -> QVariant {
        return Query(DataDatabase().get(), acprj::kTable).select({acprj::kPrjName})
            .where(Cond::eq(acprj::kPrjNo, r.field(aclc1::kPrjNo).asString())).scalar();
    };
    t->addCalcField({lcfigures::kBnkName, FieldType::String, 21}, bankName);
    t->addCalcField({lcfigures::kPrjName, FieldType::String, 30}, prjName);
    SetMasterDataSet(std::move(t));
    // The edit buffer is a table of its own and needs the same two fields, or the names would be
    // there only in the master table.
    Buffer().addCalcField({lcfigures::kBnkName, FieldType::String, 21}, bankName);
    Buffer().addCalcField({lcfigures::kPrjName, FieldType::String, 30}, prjName);
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("141");
    StateRights[ActNew] = 268;
    StateRights[ActEdit] = 269;
    StateRights[ActDelete] = 270;
    StateRights[ActFind] = 271;
    // Actions 12 to 14 are handled under the same numbers in CanDoAction; 14 is the renumbering.
    StateRights[12] = 272;
    StateRights[13] = 273;
    StateRights[14] = 274;
    // Each field named here has a branch of its own in SetFieldText, so the list and the branches
    // belong together.
    SetTextFieldList = QStringList{aclc1::kLciNo, aclc1::kLc1Da, aclc1::kBnkNo, aclc1::kLc1Rat, aclc1::kLc2Rat,
                                   aclc1::kPrjNo}
                           .join(QLatin1Char(';'));
}

// The bank table exists only once PickBank has made it, hence the test.
LcEntryController::~LcEntryController()
{
    if (m_banks)
        m_banks->close();
}

// An empty text stands for no current letter, and callers test for it. The number comes untrimmed,
// because it serves as the key for the movements.
QString LcEntryController::CurrentLetter() const
{
    Table* m = MasterDataSet();
    if (!m || !m->isOpen() || m->isEmpty())
        return QString();
    return m->field(aclc1::kLciNo).asString();
}

// Deleting checks the right before the user is asked; the lambda gives the text of the refusal, or
// an empty one when no movement stands in the way. Saving returns true by itself, so a refusal
// there has to come out of the checks it calls.
bool LcEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        return ConfirmDelete([this] {
            return LcHasMovements(CurrentLetter()) ? QStringLiteral("错误：此记录有借还款记录，不能删除  ") : QString();
        });
    case 12:
    case 13:
    case 14:
        // These act on an existing letter, so without one the answer is false before the right is
        // asked.
        return !CurrentLetter().isEmpty() && CheckStateRight(action);
    case ActSave: {
        Field f = Buffer().field(aclc1::kLciNo);
        if (view())
            view()->focusDataEdit(aclc1::kLciNo);
        // Runs the number through its full check once more, so an empty or already used one is
        // also caught when the user never touched the field.
        SetFieldText(f, f.asString());
        ValidateEmptyFields(QStringList{aclc1::kLc1Rat, aclc1::kLc2Rat, aclc1::kPrjNo}.join(QLatin1Char(';')));
        return true;
    }
    default:
        return MasterDataCanDoAction(action);
    }
}

void LcEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, aclc1::kLciNo, aclc1::kLc1Da);
}

void LcEntryController::WriteRecord(int kind)
{
    // Asked again in the delete's turn: a loan another workstation added
    // since the question is not left without its letter.
    if (kind == WkDelete && LcHasMovements(CurrentLetter()))
        throw EAppErr(QStringLiteral("错误：此记录有借还款记录，不能删除  "));
    PickingEntryController::WriteRecord(kind);
}

// False means that nothing was chosen and the bank is unchanged: not editing, picker cancelled or
// a blank answer. SetFieldText relies on this to refuse a bank that is not on file.
bool LcEntryController::PickBank()
{
    if (!IsEditing())
        return false;
    // Opened at the first use and kept; later calls refresh it, so that banks added meanwhile are
    // offered.
    if (!m_banks) {
        m_banks = std::make_unique<Table>(DataDatabase().get(), acrat::kTable);
        m_banks->open();
    } else {
        m_banks->refresh();
    }
    LookupRequest r;
    r.tableName = acrat::kTable;
    r.dataset = m_banks.get();
    r.keyField = acrat::kBnkNo;
    r.columns = QStringList{acrat::kBnkNo, acrat::kBnkName}.join(QLatin1Char(';'));
    r.captions = QStringLiteral("银    行;银行名称");
    r.title = QStringLiteral("挑选银行名称");
    r.label = QStringLiteral("银    行");
    // Starts the picker on what the buffer holds, which during typing is the text SetFieldText has
    // just put there.
    r.text = Buffer().field(aclc1::kBnkNo).asString().trimmed();
    r.always = true;
    const auto chosen = Pick(r);
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    Buffer().setValue(aclc1::kBnkNo, chosen->trimmed());
    return true;
}

bool LcEntryController::PickProject()
{
    if (!IsEditing())
        return false;
    const auto chosen = PickByTable(acprj::kTable, Buffer().field(aclc1::kPrjNo).asString().trimmed(), true);
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    // As stored: a project's number may keep a leading blank.
    Buffer().setValue(aclc1::kPrjNo, *chosen);
    return true;
}

void LcEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    const QString value = text.trimmed();
    if (name == aclc1::kLciNo) {
        // Stored as the renumbering stores it: trailing blanks cut, a leading blank part of the number.
        const QString number = TrimRight(text);
        RequireEntered(aclc1::kLciNo, kLciLabel, number);
        RequireKeyFree(aclc1::kLciNo, kLciLabel, number);
        field.setValue(number);
    } else if (name == aclc1::kLc1Da) {
        // The base class turns the text into a date first, as the tests for null and for the year
        // need the converted value.
        PickingEntryController::SetFieldText(field, value);
        if (field.isNull())
            ErrorFocus(name, QStringLiteral("%1 必须输入!").arg(QStringLiteral("开状日期")));
        if (!DateInYear(CurrentYear, field.asDate()))
            ErrorFocus(name, QStringLiteral("错误：开状日不在当前年度!"));
    } else if (name == aclc1::kBnkNo || name == aclc1::kPrjNo) {
        const bool bank = name == aclc1::kBnkNo;
        // The typed value goes in before it is checked, because the picker reads it from the
        // buffer and the last test compares with it. Typed 99 with no such bank, picking 12 is
        // accepted, while cancelling leaves 99 in the field and is refused.
        field.setValue(value);
        // A letter may have no project, but an empty bank goes on to the picker.
        if (!bank && value.isEmpty())
            return;
        const QString table = bank ? acrat::kTable : acprj::kTable;
        const QString key = bank ? acrat::kBnkNo : acprj::kPrjNo;
        // Banks are numbered trimmed; a project typed names it as stored.
        const QString stored = bank ? (!value.isEmpty() && Query(DataDatabase().get(), table).where(Cond::eq(key, value)).exists() ? value : QString())
                                    : StoredKeyOf(text, table, key, DataDatabase().get());
        if (!stored.isEmpty()) {
            field.setValue(stored);
        } else if (!(bank ? PickBank() : PickProject()) || field.asString() == value) {
            ErrorFocus(name);
        }
    } else if (name == aclc1::kLc1Rat || name == aclc1::kLc2Rat) {
        // The kinds are optional: an empty one is stored as null and not checked further.
        if (value.isEmpty()) {
            field.clear();
            return;
        }
        // The lists offer "S.国内信保" and the like: the letter is stored.
        const QString kind = value.size() > 1 && value[1] == QLatin1Char('.') ? value.left(1) : value;
        // Only a dot in second place shortens the text, so "S.国内信保" is tested as "S" but "SE" is
        // tested whole.
        if (!IsLcKindCode(kind))
            ErrorFocus(name);
        field.setValue(kind.toUpper());
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest LcEntryController::FindRequest()
{
    return MasterLookup(aclc1::kTable, aclc1::kLciNo,
                        QStringList{aclc1::kLciNo, aclc1::kPos, aclc1::kLc1Da}.join(QLatin1Char(';')),
                        QStringLiteral("L/C 编号;结案否;开状日"), QStringLiteral("挑选 L/C 作业"), QStringLiteral("L/C 编号"));
}

// Renumbers the current letter through a dialog handed in as `ask`, which gets the old number and
// a test for the typed one and gives nothing when cancelled. False means that no renumbering was
// tried: no letter, no right, cancelled, blank or unchanged.
bool LcEntryController::RenumberCurrent(
    const std::function<std::optional<QString>(const QString&, const std::function<bool(const QString&)>&)>& ask)
{
    const QString old = CurrentLetter();
    if (old.isEmpty() || !CanDoAction(14))
        return false;
    // The letter's own number passes this test and is turned away further down, where there is
    // nothing left to change. The old number is captured by copy, so the test does not depend on
    // this function's variable.
    const auto chosen = ask(old, [old](const QString& n) { return !n.trimmed().isEmpty() && !LcNumberTaken(n, old); });
    if (!chosen)
        return false;
    const QString n = TrimRight(*chosen);
    // A number another letter took since the dialog checked it is told by the renumbering.
    if (n.trimmed().isEmpty() || n == old)
        return false;
    try {
        RenumberLc(old, n);
    } catch (...) {
        // Where the letters now stand, before the refusal is told.
        MasterDataSet()->refresh();
        throw;
    }
    // The refresh comes first so that the table holds the new number; findKey then puts the cursor
    // on it, wherever it now stands in the order.
    MasterDataSet()->refresh();
    MasterDataSet()->findKey({n});
    return true;
}

// ------------------------------------------------------------- borrowings and repayments

LcMovementController::LcMovementController(bool borrowings, const QString& lci, QObject* parent)
    : PickingEntryController(parent), m_borrowings(borrowings), m_lci(lci)
{
    // The flag decides table, labels, caption and checked fields, so one class handles both kinds
    // of movement.
    auto t = std::make_unique<Table>(DataDatabase().get(), borrowings ? aclc2::kTable : aclc3::kTable);
    if (borrowings)
        labels(*t, {{aclc2::kTFlag, "流水序号"}, {aclc2::kLc2Da, "借 款 日"}, {aclc2::kLc2Amt, "借款金额"},
                    {aclc2::kRFlag, "额度种类"}, {aclc2::kDueDa, "预 还 日"}, {aclc2::kLongDa, "定 存 日"},
                    {aclc2::kLongAmt, "定存金额"}, {aclc2::kLc22Amt, "实借外币"}, {aclc2::kUsername, "原建档者"}});
    else
        labels(*t, {{aclc3::kTFlag, "流水序号"}, {aclc3::kLc3Da, "实 还 日"}, {aclc3::kLc3Amt, "还款金额"},
                    {aclc3::kRFlag, "额度种类"}, {aclc3::kLc3Int, "还 款 息"}, {aclc3::kLc33Amt, "实还外币"},
                    {aclc3::kUsername, "原建档者"}});
    // Lower and upper bound are the same, which confines the table to the rows of this letter.
    t->setRange({lci}, {lci});
    SetMasterDataSet(std::move(t));
    SetBaseCaption(borrowings ? BorrowingCaption() : RepaymentCaption());
    SetTextFieldList = borrowings ? QStringList{aclc2::kDueDa, aclc2::kRFlag}.join(QLatin1Char(';'))
                                  : QStringList{aclc3::kLc3Da, aclc3::kRFlag, aclc3::kLc3Amt}.join(QLatin1Char(';'));
}

bool LcMovementController::CanDoAction(int action)
{
    if (action == ActSave) {
        ValidateEmptyFields(aclc3::kLc3Amt);
        return true;
    }
    return MasterDataCanDoAction(action);
}

void LcMovementController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    const MovementFields f = movementFields(m_borrowings);
    RequestFocusFor(state, m_borrowings ? aclc2::kTFlag : aclc3::kLc3Da, f.tranche);
}

// The new row must carry the letter's number, or it would fall outside the range set on the table.
// A borrowing is offered the next tranche letter; a repayment gets today's date, and its tranche
// is left to be entered, as that ties it to the borrowing it repays.
void LcMovementController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    Table& b = Buffer();
    b.setValue(movementFields(m_borrowings).lci, m_lci);
    if (m_borrowings)
        b.setValue(aclc2::kTFlag, NextTrancheLetter(m_lci));
    else
        b.setValue(aclc3::kLc3Da, QDate::currentDate());
}

// Numbers a new row, stores it, then settles the letter's closed mark. UpdateLcClosed sums the
// stored repayments, so called before the base class has written it would miss this change. It
// runs for changed and deleted repayments as well; borrowings do not touch the mark.
void LcMovementController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        Table& b = Buffer();
        if (!b.isEditing())
            b.edit();
        const MovementFields f = movementFields(m_borrowings);
        // The item number is taken at the moment of writing and not in PrepareNew, so another row
        // added while this one was being typed is already counted.
        b.setValue(f.item, NextNumberFloat(MasterDataSet(), f.lci, f.item, m_lci));
    }
    PickingEntryController::WriteRecord(kind);
    bool overRepaid = false;
    if (!m_borrowings)
        UpdateLcClosed(m_lci, &overRepaid);
    // Repaying too much is a warning, not a refusal: with 1000 opened and 1050 repaid the row
    // stays, and the message follows the write.
    if (overRepaid)
        TellAfterWrite(QStringLiteral("警告：还款超过开状金额!"));
}

// A movement hangs on the same letter whatever the kind of write, so the argument is not used.
QList<ShownParent> LcMovementController::ShownParents(int)
{
    return {{StoredLc(m_lci), {}}};
}

void LcMovementController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == movementFields(m_borrowings).kind) {
        const QString v = text.trimmed();
        if (!IsLcKindCode(v))
            ErrorFocus(name);
        // Upper case: the reports compare the kinds with the upper-case letters.
        field.setValue(v.toUpper());
    } else if (m_borrowings && name == aclc2::kDueDa) {
        PickingEntryController::SetFieldText(field, text.trimmed());
        const QDate lent = field.table()->field(aclc2::kLc2Da).asDate();
        // The due date must be strictly later: lent on 5 March, a due date of 5 March is refused
        // and 6 March accepted. An empty due date is refused too.
        if (field.isNull() || !(field.asDate() > lent))
            ErrorFocus(name, QStringLiteral("错误：预还日比借款日早  "));
    } else if (!m_borrowings && name == aclc3::kLc3Da) {
        PickingEntryController::SetFieldText(field, text.trimmed());
        // An empty date passes, and one outside the year is only told by a message: it stays in
        // the field, whereas a letter's opening date goes through ErrorFocus.
        if (!field.isNull() && !DateInYear(CurrentYear, field.asDate())) {
            ShowMsg(QStringLiteral("错误：还款日不在当前年度  "), 2);
        }
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

} // namespace qw
