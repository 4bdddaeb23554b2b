/*
 * Keeps one statement's formula table editable: marks are stored as the codes "0" and "1" but
 * shown as words, and a record has to pass its checks before it is saved. On Save, CanDoAction
 * sends the marks through SetFieldText, then puts the formulas in upper case, then lets
 * ValidateExpress judge them. That order matters, because the judgement depends on both the marks
 * and the stored text. A new record gets its row number only in WriteRecord. Inserting and
 * deleting rows act on the table directly, so both require the browse state and reload the rows
 * afterwards.
 */
#include "reports/general/formula/FormulaEntry.h"

#include "frame/catalogue/CatalogueGeneralReports.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/formula/FormulaIncomeStatement.h"
#include "reports/general/formula/FormulaTables.h"

namespace qw {

namespace {

// Ignores case, so a field name that differs from its constant only in case still finds its rule.
bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Column marks belong to one formula column, row marks to the whole line. The two must stay apart
// because the same code "0" reads kMarkFormula in the one and kMarkShown in the other.
bool isColumnMark(const QString& f) { return same(f, sysd::kSlmark) || same(f, sysd::kSymark); }
bool isRowMark(const QString& f) { return same(f, sysd::kKsmark) || same(f, cwblsz::kIsvisible); }

// The fields whose typed text is checked: the income statement's marks, the
// ratios' name and visibility.
QStringList checkedFields(FormulaStatement statement)
{
    // The order is the order in which checkMarks visits the fields, so the first one listed that
    // fails is the one the user is sent to.
    switch (statement) {
    case FormulaStatement::IncomeStatement:
        return {sysd::kSlmark, sysd::kSymark, sysd::kKsmark};
    case FormulaStatement::Ratios:
        return {cwblsz::kSbjName, cwblsz::kIsvisible};
    case FormulaStatement::BalanceSheet:
    case FormulaStatement::CashFlow:
        break;
    }
    return {};
}

} // namespace

FormulaEntryController::FormulaEntryController(FormulaStatement statement, QObject* parent)
    : PickingEntryController(parent), m_statement(statement), m_checker(statement)
{
    // The display texts are attached while t still owns the table, because the move into
    // SetMasterDataSet leaves t empty.
    const FormulaTableInfo& info = FormulaTableOf(statement);
    auto t = std::make_unique<Table>(DataDatabase().get(), info.table);
    showMarks(*t);
    SetMasterDataSet(std::move(t));
    SetBaseCaption(WindowCaption(statement));
    RightCode = RightCodeOf(statement);
    SetTextFieldList = checkedFields(statement).join(QLatin1Char(';'));
    // The edit buffer shows the marks as texts too.
    Buffer().afterOpen.add([this](Table& b) { showMarks(b); });
}

QString FormulaEntryController::WindowCaption(FormulaStatement statement)
{
    switch (statement) {
    case FormulaStatement::BalanceSheet:
        return QStringLiteral("资产负债表公式设定");
    case FormulaStatement::IncomeStatement:
        return QStringLiteral("损益分析表公式设定");
    case FormulaStatement::CashFlow:
        return QStringLiteral("现金流量表公式设定");
    case FormulaStatement::Ratios:
        break;
    }
    return QStringLiteral("财务比率分析表公式设定");
}

QString FormulaEntryController::RightCodeOf(FormulaStatement statement)
{
    switch (statement) {
    case FormulaStatement::BalanceSheet:
        return QStringLiteral("147");
    case FormulaStatement::IncomeStatement:
        return QStringLiteral("150");
    case FormulaStatement::CashFlow:
        return QStringLiteral("091");
    case FormulaStatement::Ratios:
        break;
    }
    return QStringLiteral("089");
}

const QStringList& FormulaEntryController::formulaFields() const { return FormulaTableOf(m_statement).formulas; }

QString FormulaEntryController::itemNameField() const
{
    switch (m_statement) {
    case FormulaStatement::BalanceSheet:
        return zcfzsd::kDsbjName;
    case FormulaStatement::IncomeStatement:
        return sysd::kSbjName;
    case FormulaStatement::CashFlow:
        return cfltbln::kCflName1;
    case FormulaStatement::Ratios:
        break;
    }
    return cwblsz::kSbjName;
}

bool FormulaEntryController::IsMarkField(const QString& f) { return isColumnMark(f) || isRowMark(f); }

QString FormulaEntryController::MarkText(const QString& fieldName, const QString& code)
{
    // Trimming serves the comparison only: a stored "0 " still reads as its word, while an unknown
    // code comes back exactly as stored. SetFieldText is the reverse, from word to code.
    const QString c = code.trimmed();
    if (isColumnMark(fieldName)) {
        if (c == QLatin1String("0"))
            return kMarkFormula;
        if (c == QLatin1String("1"))
            return kMarkText;
    } else if (isRowMark(fieldName)) {
        if (c == QLatin1String("0"))
            return kMarkShown;
        if (c == QLatin1String("1"))
            return kMarkHidden;
    }
    return code;
}

void FormulaEntryController::showMarks(Table& t)
{
    for (int i = 0; i < t.fieldCount(); ++i) {
        const Field f = t.field(i);
        // Only the displayed text changes. asString still gives the stored code, which is why
        // ValidateExpress can compare a mark with "1".
        if (IsMarkField(f.fieldName()))
            f.props().getText = [](const Field& x) { return MarkText(x.fieldName(), x.asString()); };
    }
}

void FormulaEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    const QString t = text.trimmed();
    // Nothing after a refuse call tests the text again, so the code counts on Abort() not
    // returning. If it did return, a blank column mark would go on to be stored as "1".
    const auto refuse = [this, &name](const QString& message) {
        ShowMsg(message, 2);
        if (view())
            view()->focusDataEdit(name);
        Abort();
    };
    if (isColumnMark(name)) {
        if (t != kMarkFormula && t != kMarkText)
            refuse(same(name, sysd::kSlmark) ? QStringLiteral("本期数公式【型态说明】不能为空!")
                                       : QStringLiteral("本年累计数公式【型态说明】不能为空!"));
        field.assignText(t == kMarkFormula ? QStringLiteral("0") : QStringLiteral("1"));
        return;
    }
    if (isRowMark(name)) {
        if (t != kMarkShown && t != kMarkHidden)
            refuse(QStringLiteral("显示类型不能为空!"));
        field.assignText(t == kMarkShown ? QStringLiteral("0") : QStringLiteral("1"));
        return;
    }
    if (m_statement == FormulaStatement::Ratios && same(name, cwblsz::kSbjName)) {
        if (t.isEmpty())
            refuse(QStringLiteral("【项   目】不能为空!"));
        // The emptiness test uses the trimmed text, but the name is stored as typed, with its
        // outer spaces.
        field.assignText(text);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

void FormulaEntryController::checkMarks()
{
    Table& b = Buffer();
    // Each stored value goes back through SetFieldText as if it had just been typed, so Save and
    // typing share one set of rules. A code "0" becomes its word and returns as "0", unchanged. An
    // empty mark or a code such as "2" matches no word and is refused.
    for (const QString& name : checkedFields(m_statement)) {
        Field f = b.field(name);
        SetFieldText(f, IsMarkField(name) ? MarkText(name, f.asString()) : f.asString());
    }
}

FormulaCheck FormulaEntryController::ValidateExpress(const QString& fieldName)
{
    // Ratios are kept as typed: their statement reads a number or a row
    // beside an account term ("(4101).B*100", "(1101:1241).B/A1") and shows
    // in the cell what it cannot read.
    if (m_statement == FormulaStatement::Ratios)
        return {};
    Table& b = Buffer();
    if (m_statement == FormulaStatement::IncomeStatement) {
        // The first formula field goes with the kSlmark column and the other with kSymark. A
        // column marked "1" holds plain text, so there is no formula to check in it.
        const QString mark = same(fieldName, formulaFields().at(0)) ? sysd::kSlmark : sysd::kSymark;
        if (b.field(mark).asString().trimmed() == QLatin1String("1"))
            return {};
    }
    return m_checker.CheckExpress(b.field(fieldName).asString());
}

bool FormulaEntryController::CanDoAction(int action)
{
    if (action == ActNew && MasterDataSet()->recordCount() >= kMaxFormulaRows)
        ShowMsg(kFormulaTableFullMessage, 1);
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    // Must run before the formulas are checked: ValidateExpress reads the column marks to decide
    // whether a column is a formula at all.
    checkMarks();
    Table& b = Buffer();
    // Formulas are kept in upper case, whatever was typed.
    for (const QString& name : formulaFields()) {
        const Field f = b.field(name);
        // The upper-case text is written back before the check because ValidateExpress reads the
        // buffer. A field is set only when its text really changes. Columns marked as text are
        // converted too, since the loop does not look at the marks.
        const QString upper = f.asString().toUpper();
        if (upper != f.asString())
            f.setValue(upper);
    }
    for (const QString& name : formulaFields()) {
        const FormulaCheck c = ValidateExpress(name);
        if (c.code == 0)
            continue;
        // The first faulty formula ends the Save: its message is shown, the focus goes to that
        // field, and later formulas wait for the next attempt.
        ShowMsg(FormulaChecker::message(c), 2);
        if (view())
            view()->focusDataEdit(name);
        return false;
    }
    return true;
}

void FormulaEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, itemNameField(), itemNameField());
}

void FormulaEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    Table& b = Buffer();
    // Starts a new row as formula and shown. Without these codes the marks would be blank and
    // checkMarks would refuse them on Save. The hasField test is needed because the list mixes
    // fields of different statements.
    for (const QString& name : {sysd::kSlmark, sysd::kSymark, sysd::kKsmark, cwblsz::kIsvisible})
        if (b.hasField(name))
            b.field(name).setValue(QStringLiteral("0"));
}

void FormulaEntryController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        // Under the save lock of new records: no other workstation takes the same number.
        const int next = HighestRowNumber(MasterDataSet()->databasePtr(), m_statement) + 1;
        // Tested again here because the count may have grown since the record was begun. With a
        // highest number of 41 the row becomes 42; past kMaxFormulaRows the throw comes before the
        // base class writes anything.
        if (next > kMaxFormulaRows)
            throw EAppErr(kFormulaTableFullMessage);
        Table& b = Buffer();
        // The key is set in the buffer, which must be in edit state, before the base class writes
        // the record.
        if (!b.isEditing())
            b.edit();
        b.setValue(FormulaTableOf(m_statement).keyField, FormatRowNumber(next));
    }
    PickingEntryController::WriteRecord(kind);
}

bool FormulaEntryController::InsertFormulaRowAction()
{
    // A record being edited would lose its place when the rows are renumbered and reloaded, so the
    // action works from browsing only.
    if (State() != StBrowse)
        return false;
    Table& m = *MasterDataSet();
    if (m.recordCount() >= kMaxFormulaRows)
        ShowMsg(kFormulaTableFullMessage, 1);
    if (ShowMsg(QStringLiteral("是否确定插入一行公式？"), 3) != 1)
        return false;
    // An empty table has no current row, so position 0 stands for that case.
    const int position = m.isEmpty() ? 0 : m.recNo();
    const QString number = InsertFormulaRow(m.databasePtr(), m_statement, position);
    // The insertion renumbers rows behind the open table's back, so it is reloaded first and the
    // new row is then found by its number.
    m.refresh();
    m.locate(FormulaTableOf(m_statement).keyField, number);
    return true;
}

bool FormulaEntryController::DeleteFormulaRowAction()
{
    if (State() != StBrowse)
        return false;
    Table& m = *MasterDataSet();
    if (m.isEmpty())
        return false;
    if (ShowMsg(QStringLiteral("是否确定删除这行公式资料？"), 3) != 1)
        return false;
    // The number is read before the deletion, while the cursor is still on the row.
    const QString number = m.field(FormulaTableOf(m_statement).keyField).asString();
    const int position = DeleteFormulaRow(m.databasePtr(), m_statement, number);
    m.refresh();
    // Returns to the place of the deleted row: for position 5 the cursor starts at the first row
    // and moves down 4. Positions 0 and 1 stay on the first row.
    m.first();
    if (position > 1)
        m.moveBy(position - 1);
    return true;
}

} // namespace qw
