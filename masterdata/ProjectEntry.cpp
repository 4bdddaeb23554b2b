/*
 * Holds the rules behind the project windows: the project record, the bill lines shown with it and
 * the daily hours of one month. Text for the number, product and parent fields passes through
 * SetFieldText, which resolves or refuses it, and saving in the project window sends these fields
 * through it again. The bill lines are narrowed to the current project by followProject, after
 * scrolling, copying or returning to browse. The hours controller works alone on the row of one
 * project and month, which it edits or creates.
 */
#include "masterdata/ProjectEntry.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "masterdata/Materials.h"
#include "masterdata/Projects.h"

namespace qw {

namespace {

const QString kParentError = QStringLiteral("上级专案错误");

// Quantities and the opening amount are typed as amounts.
void setProjectFields(Table& t, int decimals)
{
    const struct {
        const QString& field;
        const char* label;
    } labels[] = {{acprj::kPrjNo, "专案代号"},   {acprj::kPrjName, "专案名称"}, {acprj::kIsPrd, "制成品否"},
                  {acprj::kPrdNo, "成品代号"},   {acprj::kUnit, "单位"},        {acprj::kIsShare, "委外成品"},
                  {acprj::kPrjEnd, "结 案 否"},  {acprj::kUpPrj, "上级专案"},   {acprj::kPrjAmt, "期初金额"},
                  {acprj::kUsername, "原建档者"}};
    for (const auto& l : labels)
        t.field(l.field).props().displayLabel = QString::fromUtf8(l.label);
    auto amount = [](Field f, int dec) {
        SetAmountFieldFormat(f, dec);
        f.props().displayWidth = 8;
        f.props().setText = &TBrDmFm::AmountFieldSetText;
    };
    for (int m = 1; m <= 12; ++m) {
        Field q = t.field(acprj::kQty[m]);
        q.props().displayLabel = QStringLiteral("%1月").arg(m);
        amount(q, QuantityDecimals);
    }
    amount(t.field(acprj::kPrjAmt), decimals);
}

} // namespace

// ---------------------------------------------------------------- project file

ProjectFileController::ProjectFileController(const QString& caption, const QString& rightCode, int firstRight,
                                             QObject* parent)
    : PickingEntryController(parent)
{
    SetBaseCaption(caption);
    RightCode = rightCode;
    // Four rights in a row from firstRight: the project window passes 24, so new is 24, edit 25,
    // delete 26 and find 27. Its own constructor adds 28 to 31, and gives hours the same right as
    // edit.
    StateRights[ActNew] = firstRight;
    StateRights[ActEdit] = firstRight + 1;
    StateRights[ActDelete] = firstRight + 2;
    StateRights[ActFind] = firstRight + 3;
}

QString ProjectFileController::CurrentNo() const
{
    Table* t = MasterDataSet();
    return t && t->isOpen() && t->hasRecord() ? t->field(acprj::kPrjNo).asString() : QString();
}

bool ProjectFileController::IsEmpty() const
{
    Table* t = MasterDataSet();
    return !t || !t->isOpen() || t->isEmpty();
}

bool ProjectFileController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        // This branch does not go on to MasterDataCanDoAction, so it asks for the right itself.
        if (!CheckStateRight(action))
            return false;
        return ConfirmDelete([this] { return ProjectDeleteRefusal(MasterDataSet()->databasePtr(), CurrentNo()); });
    case ActSave:
        RecheckNumber();
        return true;
    default:
        return MasterDataCanDoAction(action);
    }
}

// Runs the number in the buffer through the same checks as typing, since a number never touched
// has not been checked yet. The focus moves first, so a refusal leaves the cursor on the field at
// fault.
void ProjectFileController::RecheckNumber()
{
    Field no = Buffer().field(acprj::kPrjNo);
    if (view())
        view()->focusDataEdit(acprj::kPrjNo);
    SetFieldText(no, TrimRight(no.asString()));
}

void ProjectFileController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acprj::kPrjNo, acprj::kPrjName);
}

void ProjectFileController::WriteRecord(int kind)
{
    if (kind == WkDelete) {
        // Checked again inside the delete's transaction: lines another
        // workstation added since the question must not be left orphaned.
        const QString no = CurrentNo();
        const QString refusal = ProjectDeleteRefusal(MasterDataSet()->databasePtr(), no);
        if (!refusal.isEmpty())
            throw EAppErr(refusal);
        DeleteProjectHours(no);
    }
    PickingEntryController::WriteRecord(kind);
}

void ProjectFileController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(acprj::kPrjNo, Qt::CaseInsensitive) != 0) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    // Only trailing blanks are dropped; leading ones stay part of the number. The text is assigned
    // after both checks, so a refused number does not reach the field.
    const QString no = TrimRight(text);
    RequireEntered(acprj::kPrjNo, NumberLabel(), no);
    RequireKeyFree(acprj::kPrjNo, NumberLabel(), no);
    field.assignText(no);
}

LookupRequest ProjectFileController::FindRequest()
{
    return MasterLookup(acprj::kTable, acprj::kPrjNo,
                        QStringList{acprj::kPrjNo, acprj::kPrjName}.join(QLatin1Char(';')),
                        QStringLiteral("%1;%2").arg(NumberLabel(), NameLabel()),
                        QStringLiteral("挑选%1").arg(QStringLiteral("专案")), NumberLabel());
}

// ---------------------------------------------------------------- project window

ProjectEntryController::ProjectEntryController(QObject* parent)
    : ProjectFileController(WindowCaption(), QStringLiteral("012"), 24, parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), acprj::kTable);
    setProjectFields(*t, QuantityDecimals);
    SetMasterDataSet(std::move(t));
    // The edit buffer is a table of its own, so its fields need the same labels and formats each
    // time it opens.
    Buffer().afterOpen.add([](Table& b) { setProjectFields(b, QuantityDecimals); });
    m_bills = std::make_unique<Table>(DataDatabase().get(), amatm::kTable);
    // followProject limits this table by project number alone, so the index must begin with that
    // field.
    m_bills->setIndexName(QStringLiteral("AMATM2"));
    m_bills->afterOpen.add([](Table& b) {
        Field q = b.field(amatm::kBomQty);
        SetAmountFieldFormat(q, BomQuantityDecimals);
        q.props().displayWidth = 10;
        q.props().displayLabel = QStringLiteral("单位用量");
        b.field(amatm::kMatNo).props().displayLabel = QStringLiteral("料号");
    });
    MasterDataSet()->afterScroll.add([this](Table&) { followProject(); });
    StateRights[ActProjectBom] = 29;
    StateRights[ActProjectCheck] = 30;
    StateRights[ActProjectCopy] = 31;
    StateRights[ActProjectPrint] = 28;
    StateRights[ActProjectHours] = 25;
    SetTextFieldList = QStringList{acprj::kPrjNo, acprj::kPrdNo, acprj::kUpPrj}.join(QLatin1Char(';'));
}

ProjectEntryController::~ProjectEntryController() { ProjectEntryController::Destroy(); }

// The bills open before the base class does its part, because a scroll during that step can
// already call followProject. The flag is set only after a successful open, so Destroy does not
// close what was not opened.
void ProjectEntryController::Create()
{
    if (!m_billsOpen) {
        OpenDataSetCounted(*m_bills);
        m_billsOpen = true;
    }
    ProjectFileController::Create();
    followProject();
}

void ProjectEntryController::Destroy()
{
    ProjectFileController::Destroy();
    if (m_billsOpen) {
        // Cleared before closing, so a second call does not close again. Exceptions stop here
        // because the destructor also comes this way, and one leaving a destructor ends the
        // program.
        m_billsOpen = false;
        try {
            CloseDataSetCounted(*m_bills);
        } catch (...) {
        }
    }
}

// Start and end of the range are the same number, so just this project's lines remain. The guard
// covers scrolls that come while the bills are not open.
void ProjectEntryController::followProject()
{
    if (!m_bills || !m_bills->isOpen())
        return;
    const QString no = CurrentNo();
    m_bills->setRange({no}, {no});
    m_bills->first();
}

bool ProjectEntryController::IsManufactured()
{
    Table* t = DS().table();
    return t && t->isOpen() && t->hasRecord() && t->field(acprj::kIsPrd).asBoolean();
}

bool ProjectEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActProjectBom:
    case ActProjectCheck:
    case ActProjectCopy:
    case ActProjectPrint:
    case ActProjectHours:
        return State() == StBrowse && !IsEmpty() && CheckStateRight(action);
    // The order matters: the parent check uses the project number for its loop test, so the number
    // is settled first. The empty-field check comes last because a product picked on the way may
    // still change the unit.
    case ActSave: {
        RecheckNumber();
        Table& b = Buffer();
        Field prd = b.field(acprj::kPrdNo);
        if (view())
            view()->focusDataEdit(acprj::kPrdNo);
        SetFieldText(prd, TrimRight(prd.asString()));
        Field up = b.field(acprj::kUpPrj);
        SetFieldText(up, up.asString());
        ValidateEmptyFields();
        return true;
    }
    default:
        return ProjectFileController::CanDoAction(action);
    }
}

void ProjectEntryController::StateChanged(int state)
{
    ProjectFileController::StateChanged(state);
    if (state == StBrowse)
        followProject();
}

void ProjectEntryController::SetFieldText(Field& field, const QString& text)
{
    // Compared in upper case, so the field constants must be upper case too, or the text would
    // fall through to the base class.
    const QString name = field.fieldName().toUpper();
    if (name == acprj::kPrdNo)
        setProductNo(field, text);
    else if (name == acprj::kUpPrj)
        setParent(field, text);
    else
        ProjectFileController::SetFieldText(field, text);
}

// A stored number is taken in its stored form, a blank one is accepted unless the project is
// manufactured, and anything else opens the product list. So a blank with the manufactured flag
// set asks for a choice, and an unknown X9 asks for one either way.
void ProjectEntryController::setProductNo(Field& field, const QString& text)
{
    const bool manufactured = field.table()->field(acprj::kIsPrd).asBoolean();
    const QString typed = TrimRight(text);
    // A product typed names it as stored; a picked one is kept as it came.
    const QString stored = StoredKeyOf(typed, acprd::kTable, acprd::kPrdNo, MasterDataSet()->databasePtr());
    field.assignText(stored.isEmpty() ? typed : stored);
    if (!stored.isEmpty() || (typed.isEmpty() && !manufactured))
        return;
    const std::optional<QString> chosen = PickByTable(acprd::kTable, typed);
    if (chosen && !chosen->trimmed().isEmpty()) {
        takeProduct(field, *chosen);
        return;
    }
    // Left without a choice: the typed text stays refused.
    ErrorFocus(acprj::kPrdNo);
}

// Picking a product also overwrites the project's unit with the product's; when no unit is found
// the field gets empty text.
void ProjectEntryController::takeProduct(Field& field, const QString& productNo)
{
    field.assignText(productNo);
    const QVariant unit = Query(MasterDataSet()->databasePtr(), acprd::kTable)
                              .select({acprd::kUnit})
                              .where(Cond::eq(acprd::kPrdNo, productNo))
                              .scalar();
    field.table()->field(acprj::kUnit).setValue(unit.toString());
}

bool ProjectEntryController::PickProduct()
{
    if (!IsEditing() || !IsManufactured())
        return false;
    Field f = Buffer().field(acprj::kPrdNo);
    const std::optional<QString> chosen = PickByTable(acprd::kTable, TrimRight(f.asString()), true);
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    takeProduct(f, *chosen);
    return true;
}

// A blank parent clears the field and needs no loop test, as the project then stands at the top.
// Otherwise, with P2 below P1, giving P1 the parent P2 would make the chain P1, P2, P1 without
// end, and is refused.
void ProjectEntryController::setParent(Field& field, const QString& text)
{
    if (text.trimmed().isEmpty()) {
        field.clear();
        return;
    }
    const auto db = MasterDataSet()->databasePtr();
    // The parent typed names it as stored; a picked one is kept as it came.
    QString parent = StoredKeyOf(text, acprj::kTable, acprj::kPrjNo, db);
    if (parent.isEmpty()) {
        const std::optional<QString> chosen = PickByTable(acprj::kTable, text.trimmed());
        // ErrorFocus has to leave by an exception: the line below reads chosen without a further
        // test.
        if (!chosen)
            ErrorFocus(acprj::kUpPrj);
        parent = *chosen;
    }
    // Neither the project itself nor one below it: every walk up the
    // project tree relies on chains that end.
    if (ProjectParentMakesLoop(db, field.table()->field(acprj::kPrjNo).asString(), parent))
        ErrorFocus(acprj::kUpPrj, kParentError);
    field.assignText(parent);
}

bool ProjectEntryController::CanOpenBill()
{
    if (!CanDoAction(ActProjectBom))
        return false;
    if (!MasterDataSet()->field(acprj::kIsPrd).asBoolean())
        ShowMsg(QStringLiteral("此专案 %1 非制造业之制成品，不可输入料表!")
                    .arg(MasterDataSet()->field(acprj::kPrjName).asString().trimmed()),
                1);
    return true;
}

bool ProjectEntryController::CanOpenHours()
{
    // The month buttons only act for a manufactured product.
    if (State() != StBrowse || IsEmpty() || !MasterDataSet()->field(acprj::kIsPrd).asBoolean())
        return false;
    return CanDoAction(ActProjectHours);
}

// Gives -1 when refused or declined, which callers must keep apart from 0, a run that found no
// error.
int ProjectEntryController::CheckBoms()
{
    if (!CanDoAction(ActProjectCheck))
        return -1;
    if (ShowMsg(QStringLiteral("是否确定检查制造品之结构?"), 3) != 1)
        return -1;
    const int errors = CheckProjectBoms(MasterDataSet()->databasePtr());
    if (errors == 0)
        ShowMsg(QStringLiteral("结构无任何错误"), 2);
    return errors;
}

bool ProjectEntryController::CopyBom()
{
    if (!CanDoAction(ActProjectCopy))
        return false;
    Table& t = *MasterDataSet();
    if (!t.field(acprj::kIsPrd).asBoolean())
        ShowMsg(QStringLiteral("非制造品!"), 1);
    const QString source = CurrentNo();
    if (!AskCopyTarget)
        return false;
    const std::optional<QString> target = AskCopyTarget(source, t.field(acprj::kPrjName).asString().trimmed());
    // The target typed, as stored.
    const QString to = target ? StoredKeyOf(*target, acprj::kTable, acprj::kPrjNo, t.databasePtr()) : QString();
    // An empty key covers a dialog left without a choice as well as a target that is not stored.
    if (to.isEmpty() || to == source)
        return false;
    if (ShowMsg(QStringLiteral("是否确定拷贝料表?"), 3) != 1)
        return false;
    // A refusal can mean that the stored data changed meanwhile, so both tables are read again
    // before the exception goes on to the caller.
    try {
        CopyProjectBom(t.databasePtr(), source, to);
    } catch (...) {
        // The projects as stored, before a refusal is told.
        t.refresh();
        m_bills->refresh();
        followProject();
        throw;
    }
    m_bills->refresh();
    followProject();
    return true;
}

// True means the user agreed, even when no PrintBom handler is set.
bool ProjectEntryController::PrintCurrentBom()
{
    if (!CanDoAction(ActProjectPrint))
        return false;
    const QString product = MasterDataSet()->field(acprj::kPrdNo).asString();
    if (ShowMsg(QStringLiteral("是否确定列印 %1 之料表?").arg(product), 3) != 1)
        return false;
    if (PrintBom)
        PrintBom(product, CurrentNo());
    return true;
}

// ---------------------------------------------------------------- hours

ProjectHoursEntryController::ProjectHoursEntryController(const QString& projectNo, const QString& month,
                                                         QObject* parent)
    : EntryController(parent), m_project(projectNo), m_month(month), m_days(ProjectMonthDays(CurrentYear, month))
{
    // Used for the table and again whenever the edit buffer opens. All 31 day fields are
    // formatted, whatever the month's length; day 3 gets the label 03日工时.
    auto hours = [](Table& t) {
        for (int d = 1; d <= 31; ++d) {
            Field f = t.field(acprjh::kDay[d]);
            f.props().displayLabel = QStringLiteral("%1日工时").arg(d, 2, 10, QLatin1Char('0'));
            SetAmountFieldFormat(f, 2);
            f.props().displayWidth = 10;
            f.props().setText = &TBrDmFm::AmountFieldSetText;
        }
        t.field(acprjh::kUsername).props().displayLabel = QStringLiteral("原建档者");
    };
    auto t = std::make_unique<Table>(DataDatabase().get(), acprjh::kTable);
    hours(*t);
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add(hours);
    SetBaseCaption(WindowCaption());
    Modal = true;
}

void ProjectHoursEntryController::Create()
{
    // Must come first: the search by project and month below needs the table open.
    EntryController::Create();
    // The month's row is edited when it exists, else made.
    OpenMode = MasterDataSet()->findKey({m_project, m_month}) ? StEdit : StNew;
}

bool ProjectHoursEntryController::CanDoAction(int action)
{
    // Only cancelling asks a question. The right for hours is asked in the project window, by
    // CanOpenHours.
    if (action == ActCancel)
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    return true;
}

void ProjectHoursEntryController::captionForEditing()
{
    // All three values are filled in one pass, so a percent sign in the project number is not
    // taken for a placeholder. Project P01 and month 03 give "P01 03 月份" followed by the window
    // caption.
    SetBaseCaption(QStringLiteral("%1 %2 月份%3").arg(m_project.trimmed(), m_month, WindowCaption()));
}

void ProjectHoursEntryController::PrepareNew()
{
    captionForEditing();
    EntryController::PrepareNew();
    // Set after the base has prepared the row. Project and month are the key that Create searches
    // by, and they come from the constructor, not from the user.
    Buffer().setValue(acprjh::kPrjNo, m_project);
    Buffer().setValue(acprjh::kMonth, m_month);
}

QList<ShownParent> ProjectHoursEntryController::ShownParents(int)
{
    return {{StoredProject(m_project), {}}};
}

void ProjectHoursEntryController::PrepareEdit()
{
    captionForEditing();
    EntryController::PrepareEdit();
}

} // namespace qw
