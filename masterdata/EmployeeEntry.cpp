/*
 * Maintains the employee file and lets the user switch its order and its staff filter while
 * browsing. The constructor gives the table and its edit buffer a department name worked out for
 * each row and texts for the stored blood-type numbers. ChangeOrder and ChangeFilter step m_order
 * and m_filter, apply the result to the master table and report it through setInfo. m_order also
 * decides the field and label of the Find request.
 */
#include "masterdata/EmployeeEntry.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {
const QString kEmpNoLabel = QStringLiteral("员工代号");

// The three orders: index name and the label shown for it. The third index
// is on the birth date, so its label says so.
struct Order {
    const char* index;
    const QString& field;
    const char* label;
};
// The position in this array is the value of m_order, so its length has to match the 3 that
// ChangeOrder counts by. The empty index name selects the primary key.
const Order kOrders[] = {
    {"", cpbemp::kEmpNo, "员工代号"}, {"CPBEMP2", cpbemp::kEmpName, "员工姓名"}, {"CPBEMP3", cpbemp::kBirth, "出生日期"}};

void hookBloodType(Table& t)
{
    Field f = t.findField(cpbemp::kBlood);
    if (!f)
        return;
    // Only the text changes, not what is stored: a stored 3 shows as the fourth text, and entering
    // that text stores 3 again.
    f.props().getText = [](const Field& fld) { return EmployeeEntryController::BloodTypeText(fld); };
    f.props().setText = [](Field& fld, const QString& text) { EmployeeEntryController::SetBloodTypeText(fld, text); };
}

void addDepartmentName(Table& t)
{
    // The name is queried each time it is worked out. A row without a department, and one whose
    // department is not found, both show an empty name.
    t.addCalcField(FieldDef{employeefigures::kDepName, FieldType::String, 12}, [](Table& row) -> QVariant {
        const QString dep = row.field(cpbemp::kDepNo).asString();
        if (dep.isEmpty())
            return QString();
        const ResultSet rs = Query(DataDatabase().get(), depart::kTable)
                                 .select({depart::kDepName})
                                 .where(Cond::eq(depart::kDepNo, dep))
                                 .limit(1)
                                 .exec();
        return rs.isEmpty() ? QString() : rs.text(0, depart::kDepName);
    });
}
} // namespace

const QStringList& EmployeeEntryController::BloodTypeTexts()
{
    // A text's position is the number stored with the employee, so reordering the list or
    // inserting into it would change the meaning of rows already stored.
    static const QStringList texts{QStringLiteral("0: A 型"),     QStringLiteral("1: B 型"),
                                   QStringLiteral("2: O 型"),     QStringLiteral("3: AB 型"),
                                   QStringLiteral("4: RH 阳性"), QStringLiteral("5: RH 阴性")};
    return texts;
}

QString EmployeeEntryController::BloodTypeText(const Field& field)
{
    if (field.isNull())
        return QString();
    const qlonglong n = field.asInteger();
    // A number without a text is shown as itself, so a stored 9 reads "9".
    return n >= 0 && n < BloodTypeTexts().size() ? BloodTypeTexts().at(int(n)) : QString::number(n);
}

void EmployeeEntryController::SetBloodTypeText(const Field& field, const QString& text)
{
    // The whole text has to match, number prefix included; anything else clears the field.
    const int i = BloodTypeTexts().indexOf(text);
    if (i < 0)
        field.clear();
    else
        field.setValue(i);
}

EmployeeEntryController::EmployeeEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), cpbemp::kTable);
    const std::pair<const QString&, const char*> labels[] = {
        {cpbemp::kEmpNo, "员工代号"},  {cpbemp::kEmpName, "员工姓名"}, {cpbemp::kIdn, "身份证号"},
        {cpbemp::kTel1, "电话(一)"},   {cpbemp::kTel2, "电话(二)"},    {cpbemp::kContact, "联 络 人"},
        {cpbemp::kBirth, "出生日期"},  {cpbemp::kDepNo, "部    门"},   {cpbemp::kTitName, "职    称"},
        {cpbemp::kSex, "性别"},        {cpbemp::kMarry, "婚姻"},       {cpbemp::kBlood, "血型"},
        {cpbemp::kOnduty, "到职日期"}, {cpbemp::kOffduty, "离职日期"}, {cpbemp::kAddr1, "户籍地址"},
        {cpbemp::kAddr2, "目前地址"},  {cpbemp::kUsername, "原建档者"}};
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = QString::fromUtf8(l);
    addDepartmentName(*t);
    hookBloodType(*t);
    SetMasterDataSet(std::move(t));
    addDepartmentName(Buffer());
    Buffer().afterOpen.add([](Table& b) { hookBloodType(b); });
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("019");
    SetTextFieldList = QStringList{cpbemp::kEmpNo, cpbemp::kDepNo}.join(QLatin1Char(';'));
}

bool EmployeeEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActNew:
        return true;
    case ActCancel:
        return MasterDataCanDoAction(ActCancel);
    case ActSave:
        ValidateEmptyFields();
        return true;
    case ActEdit:
    case ActDelete:
    case ActFind:
    case ActEmployeeOrder:
    case ActEmployeeFilter:
    case ActEmployeeRemark:
        if (MasterDataSet()->isEmpty())
            return false;
        // Asked only once there is a row, since the question is about the row shown.
        if (action == ActDelete)
            return AskDeleteShown();
        return true;
    default:
        return true;
    }
}

void EmployeeEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, cpbemp::kEmpNo, cpbemp::kEmpName);
}

void EmployeeEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == cpbemp::kEmpNo) {
        RequireEntered(cpbemp::kEmpNo, kEmpNoLabel, text);
        RequireKeyFree(cpbemp::kEmpNo, kEmpNoLabel, text);
        field.setValue(text);
        return;
    }
    if (name == cpbemp::kDepNo) {
        const QString dep = text.trimmed();
        if (!dep.isEmpty() && KeyExistsInTable({dep}, depart::kTable, depart::kDepNo, DataDatabase().get())) {
            field.setValue(dep);
            return;
        }
        // The department must exist: an unknown or empty one is chosen from the list.
        const auto chosen = PickByTable(depart::kTable, dep);
        // Unlike the superior of a department, leaving the list without a choice is refused here.
        // ErrorFocus must not return, as the next step reads the chosen value.
        if (!chosen)
            ErrorFocus(cpbemp::kDepNo);
        field.setValue(*chosen);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

bool EmployeeEntryController::ChangeOrder()
{
    // The table is closed and reopened below, so this is allowed only while no row is being
    // entered or edited.
    if (State() != StBrowse || !CanDoAction(ActEmployeeOrder))
        return false;
    Table& t = *MasterDataSet();
    // Noted before the table closes, so that the same employee can be found again in the new
    // order.
    const QString current = t.hasRecord() ? t.field(cpbemp::kEmpNo).asString() : QString();
    // Steps 0, 1, 2 and back: from the birth date order, (2 + 1) % 3 gives 0, the key order.
    m_order = (m_order + 1) % 3;
    t.disableControls();
    // disableControls has to be matched by enableControls on every way out, so a failure turns the
    // controls on again before it is passed on.
    try {
        t.close();
        t.setIndexName(QString::fromLatin1(kOrders[m_order].index));
        t.open();
        if (!current.isEmpty())
            t.locate(cpbemp::kEmpNo, current);
    } catch (...) {
        t.enableControls();
        throw;
    }
    t.enableControls();
    setInfo(QStringLiteral("目前索引:%1").arg(orderLabel()));
    return true;
}

bool EmployeeEntryController::ChangeFilter()
{
    if (State() != StBrowse || !CanDoAction(ActEmployeeFilter))
        return false;
    // The start value FilterAll goes to FilterOnDuty; after that the steps are 1, 2, 3, 1, and
    // FilterAll itself does not come back.
    m_filter = m_filter == FilterOnDuty ? FilterLeft : (m_filter == FilterLeft ? FilterAllAgain : FilterOnDuty);
    Table& t = *MasterDataSet();
    QString word;
    if (m_filter == FilterOnDuty) {
        // Being on the staff means having no leaving date. Someone with a date still to come
        // already counts as having left.
        t.setFilter(Cond::isEmpty(cpbemp::kOffduty));
        word = QStringLiteral("在职");
    } else if (m_filter == FilterLeft) {
        t.setFilter(!Cond::isEmpty(cpbemp::kOffduty));
        word = QStringLiteral("离职");
    } else {
        t.clearFilter();
        word = QStringLiteral("全部");
    }
    // The row shown before may be filtered out now, so the new selection starts at its first row.
    t.first();
    setInfo(QStringLiteral("目前过滤:%1员工").arg(word));
    return true;
}

QString EmployeeEntryController::orderLabel() const { return QString::fromUtf8(kOrders[m_order].label); }

void EmployeeEntryController::setInfo(const QString& text)
{
    // Stored before the signal, so a receiver that calls InfoText already gets the new text.
    m_info = text;
    Q_EMIT infoTextChanged(text);
}

LookupRequest EmployeeEntryController::FindRequest()
{
    // The search follows the current order: after a switch to the name order, Find asks for a name
    // instead of a number.
    return MasterLookup(cpbemp::kTable, kOrders[m_order].field,
                        QStringList{cpbemp::kEmpNo, cpbemp::kEmpName, cpbemp::kTel1}.join(QLatin1Char(';')),
                        QStringLiteral("员工代号;姓   名;电话(一)"),
                        QStringLiteral("挑选员工"), orderLabel());
}

} // namespace qw
