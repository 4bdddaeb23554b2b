/*
 * Runs the entry of voucher lines below a header: it wires the tables, takes typed and picked
 * values into the current line, and keeps the debit and credit totals and line counts.
 * SetHeaderAndLines comes first, since it supplies the tables and the line buffer that the other
 * methods work on. Typed text enters through SetDetailFieldText and picks through PickLineField,
 * and both end in writes to the current line. The running totals in m_debit and m_credit are
 * shared: amount changes adjust them while a line is being typed, and the buffer hooks refresh the
 * shown totals after a post, delete or cancel.
 */
#include "vouchers/LineEntryController.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "vouchers/VoucherSave.h"
#include "frame/rules/SharedLists.h"
#include "frame/shell/UiPort.h"

namespace qw {

LineEntryController::LineEntryController(QObject* parent) : MasterDetailController(parent) {}

LineEntryController::~LineEntryController() = default;

QStringList LineEntryController::KindItems()
{
    return {QString(), QStringLiteral("O:纯Ａ帐"), QStringLiteral("X:ＡＢ帐"), QStringLiteral("T:测试帐"),
            QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
}

// Shows a stored one-letter code as its full list entry and stores the first character of what is
// chosen: "O" appears as the entry beginning "O:", and choosing that entry stores "O" again. A
// code that matches no entry is shown as it stands. New entries therefore need a distinct first
// character.
void LineEntryController::SetKindDisplay(Table& t)
{
    FieldProps& kind = t.field(acjrn::kAdjust).props();
    kind.getText = [](const Field& f) {
        const QString code = f.asString().trimmed();
        for (const QString& item : KindItems())
            if (!code.isEmpty() && (item == code || item.startsWith(code + QLatin1Char(':'))))
                return item;
        return code;
    };
    kind.setText = [](Field& f, const QString& text) { f.setValue(text.trimmed().left(1)); };
}

QString LineEntryController::LineFieldLabel(const QString& fieldName)
{
    const struct {
        const QString& name;
        const char* label;
    } labels[] = {{acjrm::kSbjNo, "会计科目"},       {acjrm::kJramt, "凭证金额"}, {acjrm::kDepNo, "部门"},
                  {acjrm::kDspName, "凭证管制摘要"}, {acjrm::kRemark, "凭证一般摘要"}, {acjrm::kPrjNo, "专案代号"},
                  {acjrm::kRate, "汇率"},            {acjrm::kForAmt, "原币金额"}};
    for (const auto& l : labels)
        if (l.name == fieldName)
            return QString::fromUtf8(l.label);
    return {};
}

void LineEntryController::SetLineLabels(Table& t)
{
    // These decimals match the rounding used when amounts are worked out: AmountDecimals for the
    // line amount and a fixed 2 for the foreign amount.
    SetAmountFieldFormat(t.field(acjrm::kJramt), AmountDecimals);
    SetAmountFieldFormat(t.field(acjrm::kForAmt), 2);
    SetAmountFieldFormat(t.field(acjrm::kRate), RateDecimals);
    for (const QString& name : {acjrm::kSbjNo, acjrm::kJramt, acjrm::kDepNo, acjrm::kDspName, acjrm::kRemark,
                                acjrm::kPrjNo, acjrm::kRate, acjrm::kForAmt})
        t.field(name).props().displayLabel = LineFieldLabel(name);
    t.field(kSbjName).props().displayLabel = QStringLiteral("科目名称");
    SetAccountFieldMask(t.field(acjrm::kSbjNo));
    t.field(acjrm::kSbjNo).props().getText = [](const Field& f) { return FormatAccountNo(f.asString().trimmed()); };
}

void LineEntryController::SetHeaderAndLines(std::unique_ptr<Table> headers, std::unique_ptr<Table> lines,
                                            const std::function<void(Table&)>& headerDisplay,
                                            const std::function<void(Table&)>& prepareLines)
{
    // Handlers and field settings go onto the tables before ownership moves to the base class. The
    // line buffer and header buffer are separate tables, so they get the same preparation again
    // below.
    headers->afterOpen.add(headerDisplay);
    prepareLines(*lines);
    SetMasterDataSet(std::move(headers));
    SetDetailDataSet(std::move(lines));
    SetMasterLink(acjrn::kJrnNo, acjrm::kJrnNo);
    SetDetailKeyFields(QStringList{acjrm::kJrnNo, acjrm::kItem}.join(QLatin1Char(';')));
    Table& buf = LineBuffer();
    prepareLines(buf);
    buf.onNewRecord.add([this](Table& t) {
        // While loading or copying, the values come from the source record, and defaults set here
        // would get in their way.
        if (Loading() || m_copying)
            return;
        t.setValue(acjrm::kJrnNo, Buffer().isOpen() ? Buffer().value(acjrn::kJrnNo) : QVariant());
        t.setValue(acjrm::kDepNo, FirstDepartment());
        InitNewLine(t);
    });
    Buffer().afterOpen.add(headerDisplay);
}

void LineEntryController::StateChanged(int state)
{
    // The previous state is kept so that set-up runs on entering New or Edit, not when the same
    // state is reported twice. Running it again would set the lines up anew over what the user has
    // entered.
    const int before = m_lastState;
    m_lastState = state;
    // A failed save comes back to the state it had: nothing is set up again.
    if (state == StNew && before != StNew) {
        StartNewLines();
    } else if (state == StEdit && before != StEdit) {
        StartEditLines();
        // A voucher without lines gets an empty one, so there is a line to type into.
        if (Lines().isEmpty())
            Lines().append();
        ShowLineTotals();
    }
    MasterDetailController::StateChanged(state);
    // Back from a delete the server's cut failed: counted once it answers.
    if (state == StBrowse && !ServerAway()) {
        CountStoredRows();
        ShowLineTotals();
    }
}

void LineEntryController::RereadStoredTables()
{
    MasterDetailController::RereadStoredTables();
    // Outside browsing the counts wait; the return to browsing takes them in StateChanged.
    if (State() == StBrowse)
        CountStoredRows();
}

// Counts the rows of both stored tables and notes the data version they belong to. DetailFollowed
// compares that version, so moving through the list costs no count queries until the data changes.
void LineEntryController::CountStoredRows()
{
    const auto db = BookDatabase();
    m_headerCount = Query(db, MasterDataSet()->tableName()).count().scalar().toInt();
    m_storedLineCount = Query(db, DetailDataSet()->tableName()).count().scalar().toInt();
    m_countedVersion = MasterDataSet()->database().dataVersion();
    Q_EMIT countsChanged();
}

void LineEntryController::DetailFollowed()
{
    // While composing the panel sums the line buffer; leaving it shows the
    // stored lines again on the way back to browsing.
    if (State() != StBrowse)
        return;
    // The lists read again what another workstation wrote or deleted (an
    // activation, a record found changed or gone): the counts follow them.
    if (!ServerAway() && MasterDataSet()->database().dataVersion() != m_countedVersion)
        CountStoredRows();
    ShowLineTotals();
}

// ---------------------------------------------------------------- totals

void LineEntryController::SetTotals(double debit, double credit)
{
    m_debit = debit;
    m_credit = credit;
    Q_EMIT totalsChanged(m_debit, m_credit);
}

void LineEntryController::SumShownLines()
{
    Table* t = ShownLines();
    if (!t || !t->isOpen()) {
        // Without an open table the count and totals go to zero and both signals are still sent,
        // so that no figures of an earlier voucher stay on display.
        m_lineCount = 0;
        SetTotals(0, 0);
        Q_EMIT lineCountChanged(0);
        return;
    }
    CountShownLines();
    // A line being typed keeps the running totals until it is stored.
    if (t->isEditing())
        return;
    double d = 0, c = 0;
    SumDebitCredit(t->field(acjrm::kJramt), d, c);
    SetTotals(d, c);
}

void LineEntryController::CountShownLines()
{
    Table* t = ShownLines();
    // The line being added stands in the grid already: it counts from the
    // moment it is there, empty or not.
    m_lineCount = t && t->isOpen() ? t->recordCount() + (t->state() == Table::State::Insert ? 1 : 0) : 0;
    Q_EMIT lineCountChanged(m_lineCount);
}

// Swaps the line's old amount for the new one in the running totals without summing the lines
// again. The old amount is read from the field, so this must run before the new one is stored. For
// an ordinary debit line going from 100 to 150, a debit total of 300 becomes 300 + 150 - 100 =
// 350. With show false the totals change without a signal.
void LineEntryController::AdjustRunningTotals(double newAmount, bool show)
{
    Table& l = Lines();
    const bool red = l.field(acjrm::kForceDc).asBoolean();
    double d = m_debit, c = m_credit;
    AddToTotals(d, c, newAmount, red, 1);
    AddToTotals(d, c, l.field(acjrm::kJramt).asFloat(), red, -1);
    m_debit = d;
    m_credit = c;
    if (show)
        Q_EMIT totalsChanged(m_debit, m_credit);
}

void LineEntryController::ShowForeignColumns(bool on)
{
    if (m_foreign == on)
        return;
    m_foreign = on;
    Q_EMIT foreignLayoutChanged(on);
}

// ---------------------------------------------------------------- lines

void LineEntryController::EditLine()
{
    Table& l = Lines();
    if (!l.isEditing())
        l.edit();
}

// The lowest department number serves as the default for new lines; with no departments the result
// is empty.
QString LineEntryController::FirstDepartment()
{
    return Query(BookDatabase(), depart::kTable)
        .select({depart::kDepNo})
        .orderBy(depart::kDepNo)
        .limit(1)
        .scalar()
        .toString();
}

// Accepts a department that exists, otherwise offers the pick list, also for blank input. If
// nothing is picked, the old value returns and the entry is aborted with the focus on the field,
// so an unknown code does not stay in the line.
void LineEntryController::TypeDepartment(Field& field, const QString& text)
{
    const QString old = field.asString();
    const QString code = text.trimmed();
    field.setValue(code);
    if (!code.isEmpty() && Query(BookDatabase(), depart::kTable).where(Cond::eq(depart::kDepNo, code)).exists())
        return;
    const std::optional<QString> picked = askRecord(depart::kTable, code);
    if (picked && !picked->trimmed().isEmpty()) {
        field.setValue(picked->trimmed());
        return;
    }
    // The typed code is already in the field at this point, so it has to be taken back before
    // Abort leaves the method.
    field.setValue(old);
    RequestFocus(acjrm::kDepNo);
    Abort();
}

void LineEntryController::TypeProject(Field& field, const QString& text)
{
    const QString code = text.trimmed();
    // A project typed names it as stored (a number may keep a leading
    // blank); a picked one is kept as it came.
    const QString stored = code.isEmpty() ? QString() : StoredKeyOf(text, acprj::kTable, acprj::kPrjNo, DataDatabase().get());
    field.setValue(stored.isEmpty() ? code : stored);
    if (code.isEmpty() || !stored.isEmpty())
        return;
    const std::optional<QString> picked = askRecord(acprj::kTable, code);
    // Still what was typed (nothing picked): no project.
    field.setValue(picked && *picked != code ? *picked : QString());
}

// Sends typed text to the handler of its field. The name is put in upper case first to match the
// field constants. The debit and credit columns share the amount handler, and a field without a
// handler takes the text directly.
void LineEntryController::SetDetailFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    if (name == acjrm::kSbjNo)
        TypeAccount(field, text);
    else if (name == acjrm::kDepNo)
        TypeDepartment(field, text);
    else if (name == acjrm::kDspName)
        TypeDescription(field, text);
    else if (name == acjrm::kPrjNo)
        TypeProject(field, text);
    else if (name == acjrm::kJramt || name == kDebit || name == kCredit)
        TypeAmount(field, text);
    else if (name == acjrm::kRate)
        TypeRate(field, text);
    else if (name == acjrm::kForAmt)
        TypeForeignAmount(field, text);
    else
        field.assignText(text);
}

double LineEntryController::TypedNumber(Field& field, const QString& text)
{
    const std::optional<double> v = TryParseFieldAmount(field, text);
    if (!v) {
        RequestFocus(field.fieldName());
        ShowMsg(QStringLiteral("错误: %1 不是有效的数字!").arg(text.trimmed()), 1);
        // Abort must not return here: the line below reads the parsed number, which does not exist
        // in this case.
        Abort();
    }
    return *v;
}

// Keeps rate, foreign amount and line amount in step. A rate of 0 clears the foreign amount and
// avoids the division. With no line amount yet, it is worked out: 100 foreign at rate 7 gives 700.
// Otherwise the line amount stands and the foreign amount follows: 700 at rate 7 gives 100.
void LineEntryController::TypeRate(Field& field, const QString& text)
{
    Table& l = *field.table();
    const double r = TypedNumber(field, text);
    if (r == 0)
        l.setValue(acjrm::kForAmt, 0.0);
    else if (l.field(acjrm::kJramt).asFloat() == 0)
        PlaceLineAmount(RoundAmount(AmountDecimals, l.field(acjrm::kForAmt).asFloat() * r));
    else
        l.setValue(acjrm::kForAmt, RoundAmount(2, l.field(acjrm::kJramt).asFloat() / r));
    field.setValue(r);
}

void LineEntryController::PlaceLineAmount(double amount)
{
    // The totals come first, as AdjustRunningTotals still needs the old amount in the field.
    AdjustRunningTotals(amount, true);
    Lines().setValue(acjrm::kJramt, amount);
}

// Opens the pick list that belongs to the field and returns whether a value was taken. The search
// starts from the text being typed if it is given, else from the stored value. m_picking turns
// away a second pick while one is open, for instance when the list's own focus changes ask for it
// again.
bool LineEntryController::PickLineField(const QString& fieldNameIn, const std::optional<QString>& typed)
{
    if (m_picking || !IsEditing())
        return false;
    const QString fieldName = fieldNameIn.toUpper();
    Table& l = Lines();
    const PickingScope picking(m_picking);
    EditLine();
    const auto startText = [&](const QString& field) { return (typed ? *typed : l.field(field).asString()).trimmed(); };
    if (fieldName == acjrm::kSbjNo)
        return PickLineAccount(l, AccountNoFromText(startText(acjrm::kSbjNo)));
    if (fieldName == acjrm::kDepNo || fieldName == acjrm::kPrjNo)
        return PickLineRecord(l, fieldName, startText(fieldName));
    // The description text is passed on untrimmed, unlike the account, department and project
    // starts.
    if (fieldName == acjrm::kDspName || fieldName == acjrm::kRemark)
        return PickLineDsp(l, fieldName, typed ? *typed : l.field(fieldName).asString());
    return false;
}

bool LineEntryController::PickLineDsp(Table& l, const QString& fieldName, const QString& text)
{
    const std::optional<QString> picked = ChooseStandardDsp(text);
    if (!picked)
        return false;
    // The text is cut to the field's size in double-byte columns, as a count of QString characters
    // would let Chinese text run over.
    l.setValue(fieldName, DbcsLeft(*picked, l.field(fieldName).size()));
    return true;
}

bool LineEntryController::PickLineRecord(Table& l, const QString& fieldName, const QString& start)
{
    const std::optional<QString> picked =
        askRecord(fieldName == acjrm::kDepNo ? depart::kTable : acprj::kTable, start);
    if (!picked || picked->trimmed().isEmpty())
        return false;
    // Department numbers are stored trimmed; a project's may keep a leading blank.
    l.setValue(fieldName, fieldName == acjrm::kDepNo ? picked->trimmed() : *picked);
    return true;
}

bool LineEntryController::NoStandardDescriptions() { return !Query(BookDatabase(), acdsp::kTable).exists(); }

// Derives the foreign amount from the line amount. Accounts without foreign currency get rate and
// foreign amount 0, which clears what an earlier account left behind. A rate already on the line
// is kept; a rate of 0 is replaced by the month's rate and stored. An amount of 700 at rate 7
// gives 100.
void LineEntryController::SetForeignFromAmount(Table& l, double amount)
{
    if (!IsForeignAccount(l.field(acjrm::kSbjNo).asString())) {
        l.setValue(acjrm::kRate, 0.0);
        l.setValue(acjrm::kForAmt, 0.0);
        return;
    }
    double rate = l.field(acjrm::kRate).asFloat();
    if (rate == 0) {
        rate = LineMonthRate();
        l.setValue(acjrm::kRate, rate);
    }
    l.setValue(acjrm::kForAmt, RoundAmount(2, amount / rate));
}

void LineEntryController::HookLineBuffer(bool onScroll)
{
    Table& buf = LineBuffer();
    buf.beforePost.add([this](Table& t) {
        // Rows being loaded and rows marked -1 in kRowState are posted without the line check.
        if (Loading() || t.field(kRowState).asInteger() == -1)
            return;
        CheckLineBeforePost(t);
    });
    auto refresh = [this](Table& t) {
        // With controls disabled the refresh is skipped, so work over many lines does not
        // recompute the totals at each step.
        if (!Loading() && !t.controlsDisabled())
            ShowLineTotals();
    };
    // A new line changes the count alone; the totals wait for a post, delete or cancel.
    buf.onNewRecord.add([this](Table& t) {
        if (!Loading() && !t.controlsDisabled())
            CountShownLines();
    });
    buf.afterPost.add(refresh);
    buf.afterDelete.add(refresh);
    buf.afterCancel.add(refresh);
    if (onScroll)
        buf.afterScroll.add(refresh);
}

// Clears whole handler lists, including handlers added elsewhere to these events. onNewRecord is
// not among them: clearing it would also drop the new-line defaults set in SetHeaderAndLines.
void LineEntryController::UnhookLineBuffer()
{
    Table& lines = LineBuffer();
    lines.beforePost.clear();
    lines.afterPost.clear();
    lines.afterDelete.clear();
    lines.afterCancel.clear();
    lines.afterScroll.clear();
}

// Cancels an inserted line in which nothing has been begun, and returns true just in that case. A
// stored line or one with input is left alone.
bool LineEntryController::DropLineNotBegun()
{
    Table& l = Lines();
    if (!l.isOpen() || l.state() != Table::State::Insert || !LineNotBegun(l))
        return false;
    l.cancel();
    return true;
}

bool LineEntryController::AddLine(bool before)
{
    if (!IsEditing())
        return false;
    Table& l = Lines();
    // An untouched new line is used first; a second empty one is not opened beside it.
    if (l.state() == Table::State::Insert && LineNotBegun(l))
        return false;
    return InsertItem(before);
}

void LineEntryController::RequireLineAccountAndDepartment(Table& l)
{
    // Blanks count as empty, and the focus request precedes the message so that the user comes
    // back to the field concerned.
    if (l.field(acjrm::kSbjNo).asString().trimmed().isEmpty()) {
        RequestFocus(acjrm::kSbjNo);
        ShowMsg(QStringLiteral("会计科目不得为空"), 1);
    }
    if (l.field(acjrm::kDepNo).asString().trimmed().isEmpty()) {
        RequestFocus(acjrm::kDepNo);
        ShowMsg(QStringLiteral("部门代号不得为空"), 1);
    }
}

// ---------------------------------------------------------------- line tools

void LineEntryController::ChangeSign()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    EditLine();
    l.field(acjrm::kJramt).setText(FormatAmount(AmountDecimals, false, false, -l.field(acjrm::kJramt).asFloat()));
}

void LineEntryController::AutoBalance()
{
    if (!IsEditing())
        return;
    // Rounding removes the tiny remainders of floating-point sums, which would otherwise pass for
    // a difference.
    const double d = RoundAmount(AmountDecimals, m_debit - m_credit);
    if (d == 0)
        return;
    Table& l = Lines();
    EditLine();
    const double amount = l.field(acjrm::kJramt).asFloat();
    // A red-ink line counts against its own side: it moves the other way.
    const double next = l.field(acjrm::kForceDc).asBoolean() ? amount + d : amount - d;
    l.field(acjrm::kJramt).setText(FormatAmount(AmountDecimals, false, false, next));
}

// Copies a field from the line shown above the current one. A clone is walked in place order, so
// the current line does not move, and the last place before the current one wins: with places 1,
// 2, 3 and the current line at 2, the text comes from 1. A new line put before all others takes
// the text of the line that follows it.
void LineEntryController::CopyFromLineAbove(const QString& fieldName)
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    // The grid shows the lines by their place, which a line inserted before
    // another takes between its neighbours: the order typed is not the one shown.
    TablePtr shown = CloneTable(l);
    // The clone takes over the filter, so that hidden lines do not serve as a source.
    shown->setFilter(l.filterCond());
    shown->setIndexFieldNames({LinePositionField});
    shown->open();
    const bool adding = l.state() == Table::State::Insert;
    // Without a current record there is no place to stop at, and the walk ends on the last line
    // shown.
    const bool placed = adding || l.hasRecord();
    const double at = placed ? l.field(LinePositionField).asFloat() : 0;
    std::optional<double> from;
    QString text;
    for (shown->first(); !shown->eof() && shown->hasRecord(); shown->next()) {
        const double place = shown->field(LinePositionField).asFloat();
        if (from && placed && place >= at)
            break;
        from = place;
        text = shown->field(fieldName).asString();
        if (placed && place >= at)
            break;   // the first line, with none above
    }
    shown->close();
    // No other line, or the first line itself: what it holds stays, typed or not.
    if (!from || (!adding && placed && *from == at))
        return;
    EditLine();
    l.setValue(fieldName, text);
}

// Turns the red-ink mark of the line over and moves its amount in the totals to match. The amount
// itself stays: it is taken out under the old mark and put back under the new one, so both steps
// need the mark as it was before the change.
void LineEntryController::ToggleRedInk()
{
    if (!IsEditing())
        return;
    Table& l = Lines();
    EditLine();
    const double amount = l.field(acjrm::kJramt).asFloat();
    const bool red = l.field(acjrm::kForceDc).asBoolean();
    double d = m_debit, c = m_credit;
    AddToTotals(d, c, amount, red, -1);
    AddToTotals(d, c, amount, !red, 1);
    l.setValue(acjrm::kForceDc, !red);
    SetTotals(d, c);
}

} // namespace qw
