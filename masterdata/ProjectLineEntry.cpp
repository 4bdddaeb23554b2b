/*
 * Drives a browser of projects with two tables of lines beneath it, and the entry window that adds
 * or changes one such line. A ProjectLineKind picks the key field, labels and captions, so
 * openings and budgets run through the same code. The browser ranges both line tables to the
 * current project and sets that range again whenever the project may have changed. The entry
 * window works on a lines table its caller hands over, so that table's range and the project
 * number passed must agree. On a save, CanDoAction puts the key and department through
 * SetFieldText again, and WriteRecord gives a new line its number.
 */
#include "masterdata/ProjectLineEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/SharedLists.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "masterdata/Projects.h"

namespace qw {

namespace {

const QString kDepLabel = QStringLiteral("部    门");

// Labels, formats and input of the stored fields (also of an edit buffer).
// Budget lines are laid out as opening lines, with a date where those have a
// voucher number: the fields both have go by the opening lines' names.
void setLineFields(Table& t, ProjectLineKind kind)
{
    const bool openings = kind == ProjectLineKind::Openings;
    // The voucher number and the budget date are looked up with findField because a lines table
    // has one or the other; the fields further down must exist in both kinds.
    if (Field f = t.findField(aprjm::kJrnNo)) {
        f.props().displayLabel = QStringLiteral("凭证号码");
        f.props().editMask = QStringLiteral("999999999;0;_");
    }
    if (Field f = t.findField(aprem::kJrnDa))
        f.props().displayLabel = QStringLiteral("预算日期");
    Field sbj = t.field(aprjm::kSbjNo);
    sbj.props().displayLabel = QStringLiteral("会计科目");
    SetAccountFieldMask(sbj);
    t.field(aprjm::kDepNo).props().displayLabel = QStringLiteral("部门");
    Field amt = t.field(aprjm::kJramt);
    amt.props().displayLabel = openings ? QStringLiteral("借贷金额") : QStringLiteral("预算金额");
    SetAmountFieldFormat(amt, AmountDecimals);
    amt.props().displayWidth = 10;
    amt.props().setText = &TBrDmFm::AmountFieldSetText;
    t.field(aprjm::kDspName).props().displayLabel = QStringLiteral("凭证摘要");
    t.field(aprjm::kUsername).props().displayLabel = QStringLiteral("原建档者");
}

// A table that already has the name field is left alone, so repeating the setup does no harm. The
// name is queried from the chart by the row's account, and a blank account gives an empty name
// without a query.
void addAccountName(Table& t)
{
    if (t.findField(projectlinefigures::kSbjName))
        return;
    t.addCalcField(FieldDef{projectlinefigures::kSbjName, FieldType::String, 24}, [](Table& row) -> QVariant {
        const QString account = row.field(aprjm::kSbjNo).asString().trimmed();
        if (account.isEmpty())
            return QString();
        return Query(DataDatabase().get(), acsbj::kTable)
            .select({acsbj::kSbjName})
            .where(Cond::eq(acsbj::kSbjNo, account))
            .scalar()
            .toString();
    });
}

} // namespace

void SetUpProjectLines(Table& lines, ProjectLineKind kind)
{
    addAccountName(lines);
    // A table that is already open gets its labels at once, since the handler below takes effect
    // at a later open. The handler captures kind by value because it outlives this call.
    if (lines.isOpen())
        setLineFields(lines, kind);
    lines.afterOpen.add([kind](Table& t) { setLineFields(t, kind); });
}

// ---------------------------------------------------------------- browser

ProjectOpeningBrowserController::ProjectOpeningBrowserController(QObject* parent)
    : ProjectFileController(WindowCaption(), QStringLiteral("039"), 146, parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), acprj::kTable);
    // Captures nothing, so the same setup can be hung on both the project table and its edit
    // buffer and run at their later opens.
    auto fields = [](Table& p) {
        p.field(acprj::kPrjNo).props().displayLabel = NumberLabel();
        p.field(acprj::kPrjName).props().displayLabel = NameLabel();
        p.field(acprj::kPrjEnd).props().displayLabel = QStringLiteral("结 案 否");
        p.field(acprj::kUsername).props().displayLabel = QStringLiteral("原建档者");
        Field amt = p.field(acprj::kPrjAmt);
        amt.props().displayLabel = QStringLiteral("期初金额");
        SetAmountFieldFormat(amt, AmountDecimals);
        amt.props().displayWidth = 8;
        amt.props().setText = &TBrDmFm::AmountFieldSetText;
    };
    // Has to be registered before the move below, after which t no longer holds the table.
    t->afterOpen.add(fields);
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add(fields);
    m_openings = std::make_unique<Table>(DataDatabase().get(), aprjm::kTable);
    m_budgets = std::make_unique<Table>(DataDatabase().get(), aprem::kTable);
    SetUpProjectLines(*m_openings, ProjectLineKind::Openings);
    SetUpProjectLines(*m_budgets, ProjectLineKind::Budgets);
    // Until Create has opened the line tables, followProject returns at once, so an early scroll
    // is harmless.
    MasterDataSet()->afterScroll.add([this](Table&) { followProject(); });
    StateRights[ActProjectOpenings] = 151;
    StateRights[ActProjectBudgets] = 152;
    SetTextFieldList = acprj::kPrjNo;
}

// Destroy may have run before; m_linesOpen then keeps the line tables from being closed twice.
ProjectOpeningBrowserController::~ProjectOpeningBrowserController() { ProjectOpeningBrowserController::Destroy(); }

void ProjectOpeningBrowserController::Create()
{
    // The lines are open before the base creates the window, so a scroll during that step already
    // finds tables to range. The closing followProject sets the range even if no scroll came.
    if (!m_linesOpen) {
        OpenDataSetCounted(*m_openings);
        OpenDataSetCounted(*m_budgets);
        m_linesOpen = true;
    }
    ProjectFileController::Create();
    followProject();
}

void ProjectOpeningBrowserController::Destroy()
{
    ProjectFileController::Destroy();
    if (m_linesOpen) {
        // Cleared before the closing, so followProject leaves the tables alone from here on.
        // Errors are swallowed because the destructor also comes through here, where an escaping
        // exception would end the program; the try sits inside the loop so that a failure on the
        // openings still lets the budgets close.
        m_linesOpen = false;
        for (Table* t : {m_openings.get(), m_budgets.get()})
            try {
                CloseDataSetCounted(*t);
            } catch (...) {
            }
    }
}

void ProjectOpeningBrowserController::followProject()
{
    if (!m_linesOpen)
        return;
    const QString no = CurrentNo();
    for (Table* t : {m_openings.get(), m_budgets.get()}) {
        // The same number at both ends keeps just this project's lines in view.
        t->setRange({no}, {no});
        t->first();
    }
}

// The range is set again after the refresh, which also moves both tables to their first line; the
// earlier position is not kept.
void ProjectOpeningBrowserController::RefreshLines()
{
    for (Table* t : {m_openings.get(), m_budgets.get()})
        t->refresh();
    followProject();
}

void ProjectOpeningBrowserController::Exchange()
{
    m_shown = m_shown == ProjectLineKind::Openings ? ProjectLineKind::Budgets : ProjectLineKind::Openings;
}

QString ProjectOpeningBrowserController::FirstColumn() const
{
    return m_shown == ProjectLineKind::Openings ? aprjm::kJrnNo : aprem::kJrnDa;
}

QString ProjectOpeningBrowserController::FirstColumnTitle() const
{
    return m_shown == ProjectLineKind::Openings ? QStringLiteral("凭证号码") : QStringLiteral("预算日期");
}

QString ProjectOpeningBrowserController::CurrentName() const
{
    Table* t = MasterDataSet();
    return t && t->isOpen() && t->hasRecord() ? t->field(acprj::kPrjName).asString().trimmed() : QString();
}

// Line windows open from browse state with a current project; the right is asked last, through the
// action code of the wanted kind.
bool ProjectOpeningBrowserController::CanOpenLines(ProjectLineKind kind)
{
    if (State() != StBrowse || IsEmpty())
        return false;
    return CanDoAction(kind == ProjectLineKind::Openings ? ActProjectOpenings : ActProjectBudgets);
}

bool ProjectOpeningBrowserController::CanDoAction(int action)
{
    if (action == ActSave) {
        // RecheckNumber gives no result, so a refused number can stop the save only by an
        // exception; true is reached when it returns normally.
        RecheckNumber();
        return true;
    }
    return ProjectFileController::CanDoAction(action);
}

void ProjectOpeningBrowserController::StateChanged(int state)
{
    ProjectFileController::StateChanged(state);
    // After a save or cancel the current project can differ without a scroll having been raised,
    // so the lines are ranged again.
    if (state == StBrowse)
        followProject();
}

// ---------------------------------------------------------------- line windows

ProjectLineEntryController::ProjectLineEntryController(Table* lines, ProjectLineKind kind, const QString& projectNo,
                                                       const QString& projectName, QObject* parent)
    : PickingEntryController(parent), m_kind(kind), m_project(projectNo)
{
    // Handed over as a plain pointer and still the caller's, so the table must outlive this
    // controller.
    SetMasterDataSet(lines);
    // The buffer gets its own name field, worked out from the account being edited and not from
    // the stored one.
    addAccountName(Buffer());
    Buffer().afterOpen.add([kind](Table& b) { setLineFields(b, kind); });
    const QString caption = kind == ProjectLineKind::Openings ? OpeningsCaption() : BudgetsCaption();
    SetBaseCaption(QStringLiteral("%1 --- %2").arg(projectName.trimmed(), caption));
    // The three fields listed are those with rules of their own in SetFieldText, for openings
    // JRN_NO;SBJ_NO;DEP_NO.
    SetTextFieldList = KeyField() + QStringLiteral(";SBJ_NO;DEP_NO");
}

QString ProjectLineEntryController::KeyField() const
{
    return m_kind == ProjectLineKind::Openings ? aprjm::kJrnNo : aprem::kJrnDa;
}

QString ProjectLineEntryController::KeyLabel() const
{
    return m_kind == ProjectLineKind::Openings ? QStringLiteral("凭证号码") : QStringLiteral("预算日期");
}

QStringList ProjectLineEntryController::DepartmentItems()
{
    QStringList items;
    LoadDepartmentItems(items);
    return items;
}

bool ProjectLineEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Table& b = Buffer();
    Field key = b.field(KeyField());
    if (view())
        view()->focusDataEdit(KeyField());
    // Typing rules run when a field is set, so a new line whose key or department was left
    // untouched is checked here. A null key goes in as empty text and meets the required-entry
    // check. A budget date goes in as its display text, the form in which it is typed.
    SetFieldText(key, key.isNull() ? QString() : m_kind == ProjectLineKind::Budgets ? key.displayText() : key.asString());
    Field dep = b.field(aprjm::kDepNo);
    SetFieldText(dep, dep.asString());
    ValidateEmptyFields();
    return true;
}

void ProjectLineEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, KeyField(), aprjm::kDepNo);
}

void ProjectLineEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    // The project comes from the window and is not typed. Without it the line would fall outside
    // the range the table is held to, and WriteRecord could not number it within its project.
    Buffer().setValue(aprjm::kPrjNo, m_project);
}

void ProjectLineEntryController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        // Numbered inside the save's transaction, after the project's highest line.
        Table& b = Buffer();
        // The buffer may already be posted by now, so it is reopened for the number and posted
        // again before the base writes the record. A changed line skips this and keeps its number.
        if (!b.isEditing())
            b.edit();
        b.setValue(aprjm::kItem, NextNumberFloat(MasterDataSet(), aprjm::kPrjNo, aprjm::kItem, m_project));
        b.post();
    }
    PickingEntryController::WriteRecord(kind);
}

// Names the project the line hangs on, with no field values to compare, whichever kind of write it
// is.
QList<ShownParent> ProjectLineEntryController::ShownParents(int)
{
    return {{StoredProject(m_project), {}}};
}

void ProjectLineEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    if (name == aprjm::kJrnNo) {
        const QString no = TrimRight(text);
        // These checks precede the assignment without a return of their own, so they count on
        // RequireEntered and ErrorFocus not coming back after a refusal.
        RequireEntered(aprjm::kJrnNo, KeyLabel(), no);
        if (!IsValidVoucherNo(no))
            ErrorFocus(aprjm::kJrnNo, QStringLiteral("%1 输入错误  ").arg(KeyLabel()));
        field.assignText(no);
    } else if (name == aprem::kJrnDa) {
        // The base assigns first, because only the field then shows whether the text gave a date.
        PickingEntryController::SetFieldText(field, text);
        if (field.isNull())
            ErrorFocus(aprem::kJrnDa, QStringLiteral("%1 必须输入!").arg(KeyLabel()));
    } else if (name == aprjm::kSbjNo) {
        setAccount(field, text);
    } else if (name == aprjm::kDepNo) {
        setDepartment(field, text);
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

void ProjectLineEntryController::setAccount(Field& field, const QString& text)
{
    const QString typed = AccountNoFromText(text);
    field.assignText(typed);
    // Up to three characters go straight to the picker: "110" is not looked up, while "1101" is
    // accepted without a picker if CheckAccount finds it good.
    if (typed.size() > 3 && CheckAccount(typed, QString(), QString(), 0, false, false))
        return;
    // The typed account is already in the field, so it stays visible after a refusal. If "1101"
    // fails and "110101" is picked, the field changes and passes; a blank pick, or no picker
    // installed, ends in the error.
    const std::optional<QString> picked =
        Pickers.pickAccount ? Pickers.pickAccount(typed, true) : std::optional<QString>();
    if (picked && !picked->trimmed().isEmpty())
        field.assignText(picked->trimmed());
    // A cancelled pick leaves the typed account refused.
    if (!picked || field.asString() == typed)
        ErrorFocus(aprjm::kSbjNo);
}

// The pick goes straight into the buffer and not through setAccount, which could open the picker a
// second time. False means the buffer is unchanged.
bool ProjectLineEntryController::PickLineAccount()
{
    if (!IsEditing() || !Pickers.pickAccount)
        return false;
    Field f = Buffer().field(aprjm::kSbjNo);
    const std::optional<QString> picked = Pickers.pickAccount(f.asString().trimmed(), true);
    if (!picked || picked->trimmed().isEmpty())
        return false;
    f.assignText(picked->trimmed());
    return true;
}

void ProjectLineEntryController::setDepartment(Field& field, const QString& text)
{
    // The text may be a whole list entry, number and name, or the bare number that a save passes
    // in again, so the code is taken out before the lookup.
    const QString dep = CodeOfComboText(text);
    // A line without department is never saved; the box takes the focus.
    if (dep.isEmpty())
        ErrorFocus(aprjm::kDepNo);
    if (!KeyExistsInTable({dep}, depart::kTable, depart::kDepNo, MasterDataSet()->databasePtr()))
        ErrorFocus(aprjm::kDepNo, QStringLiteral("%1 输入错误  ").arg(kDepLabel));
    field.assignText(dep);
}

} // namespace qw
