/*
 * Edits the one settings row of the company folder and carries a save on to the open year and the
 * session globals. The constructor attaches the table with its labels, rights and excluded fields;
 * Create opens the year parameters, which Destroy closes again. Typed text passes through
 * SetFieldText, where two fields get their own treatment. On a save, WriteRecord copies the backup
 * folder into the year parameters and FinishWrite renews the globals.
 */
#include "frame/session/CompanySettings.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/CompanyYear.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Rights.h"
#include "frame/session/Startup.h"
#include "frame/shell/UiPort.h"

#include <QFileInfo>

namespace qw {

namespace {

void labelFields(Table& t)
{
    static const std::pair<QString, const char*> labels[] = {
        {syspar::kCusAb, "公司简称"},     {syspar::kCmpname, "公司全衔"},    {syspar::kChairman, "负 责 人"},
        {syspar::kTel, "公司电话"},       {syspar::kFax, "公司传真"},        {syspar::kUnicode, "统一编号"},
        {syspar::kTaxnum, "税籍编号"},    {syspar::kAddr, "发票地址"},       {syspar::kAddrS, "送货地址"},
        {syspar::kCmpPic, "图档名称"},    {syspar::kBakDir, "资料备份目录"}, {syspar::kJrnType, "凭证列印大小"},
        {syspar::kCmpNo, "Ｂ帐公司代号"}, {syspar::kTax40x, "营业额与税额"}, {syspar::kUx4Dir, "库存系统目录"},
        {syspar::kTuser, "目前线上人数"}, {syspar::kUsername, "原建档者"}};
    for (const auto& [f, l] : labels)
        if (Field fld = t.findField(f))
            fld.props().displayLabel = QString::fromUtf8(l);
    // Has to follow the loop, which would otherwise put the label "统一编号" back.
    if (MainlandMode)
        t.field(syspar::kUnicode).props().displayLabel = QStringLiteral("纳税人识别号");
    for (const QString& f : {syspar::kTuser, syspar::kPcid, syspar::kUsername, syspar::kCloseDa})
        if (Field fld = t.findField(f))
            fld.props().readOnly = true;
}

} // namespace

const QStringList& VoucherPaperSizeTexts()
{
    static const QStringList l = {QStringLiteral("0: Letter 1/2"), QStringLiteral("1: Letter"),
                                  QStringLiteral("2: A4"), QStringLiteral("3: A5")};
    return l;
}

// The position is not the code here: codes 1, 3 and 4 sit at positions 0, 1 and 2.
const QStringList& TaxReturnTypeTexts()
{
    static const QStringList l = {QStringLiteral("1: 401 申报书"), QStringLiteral("3: 403 申报书"),
                                  QStringLiteral("4: 404 申报书")};
    return l;
}

bool CompanySettingsWindow::TaxFieldsShown() { return !MainlandMode; }

QString CompanySettingsWindow::UnifiedNumberLabel()
{
    return MainlandMode ? QStringLiteral("纳税人识别号") : QStringLiteral("统一编号");
}

int CompanySettingsWindow::UnifiedNumberMaxLength() { return MainlandMode ? 0 : 8; }

CompanySettingsWindow::CompanySettingsWindow(QObject* parent) : EntryController(parent)
{
    auto t = std::make_unique<Table>(SysDatabase().get(), syspar::kTable);
    // The hook is added while t still owns the table; after the move below t is null.
    t->afterOpen.add([](Table& tb) { labelFields(tb); });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("公司资料档"));
    RightCode = QStringLiteral("066");
    StateRights[ActEdit] = 190;
    SetTextFieldList = QStringList{syspar::kCmpPic, syspar::kCmpNo}.join(QLatin1Char(';'));
    // Other workstations change the logon count, the maintenance mark and the
    // closing date while the row is edited here: a save must not put back the
    // values the edit started with.
    SetExcludedFields(QStringList{syspar::kTuser, syspar::kPcid, syspar::kCloseDa}.join(QLatin1Char(';')));
}

// A virtual call in a destructor reaches this class's own Destroy, so the year parameters are
// closed before the base part goes.
CompanySettingsWindow::~CompanySettingsWindow()
{
    Destroy();
}

void CompanySettingsWindow::Create()
{
    m_yearParams = OpenTable(sysparm::kTable);
    // A year without a parameter row gets one, seeded with the company's backup folder.
    // WriteRecord only updates an existing row and never adds one.
    if (m_yearParams->isEmpty()) {
        const QVariant bak = Query(SysDatabase().get(), syspar::kTable).select({syspar::kBakDir}).limit(1).scalar();
        m_yearParams->append();
        m_yearParams->setValue(sysparm::kBakDir, bak.toString());
        m_yearParams->post();
    }
    EntryController::Create();
}

void CompanySettingsWindow::Destroy()
{
    if (m_yearParams)
        CloseTable(m_yearParams);
    EntryController::Destroy();
}

bool CompanySettingsWindow::CanDoAction(int action)
{
    switch (action) {
    case ActEdit:
    case ActCancel:
        return MasterDataCanDoAction(action);
    // The action CanCopy asks about; it depends on the user's right, not on the state of the
    // table.
    case 12:
        return CheckRight(CurrentUserName, RightCode, 301);
    case ActNew:
    case ActDelete:
    case ActFind:
    case ActPreview:
        return false;   // the one row is only edited
    default:
        return true;
    }
}

void CompanySettingsWindow::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    if (name == syspar::kCmpPic) {
        field.assignText(text);
        // Sent after the assignment, because PictureFile reads the name back from the field.
        Q_EMIT pictureChanged(PictureFile());
        return;
    }
    if (name == syspar::kCmpNo) {
        // An empty text counts as not listed, so clearing the field opens the picker too.
        const bool listed = !text.isEmpty()
                         && Query(Database::open(DataRootFolder()), company::kTable)
                                .where(Cond::eq(company::kCmpNo, text))
                                .exists();
        if (listed) {
            field.assignText(text);
            return;
        }
        // A number not in the company list is never stored: the picker opens instead.
        if (!PickSecondBookCompany(text))
            Abort();
        return;
    }
    EntryController::SetFieldText(field, text);
}

// Stores the picked number itself, so SetFieldText has nothing left to assign. Not editing and
// having no picker installed give false just like a cancelled dialog, and SetFieldText then aborts
// the input.
bool CompanySettingsWindow::PickSecondBookCompany(const QString& start)
{
    if (!IsEditing() || !Pickers.pickRecord)
        return false;
    PickRequest r;
    r.database = Database::open(DataRootFolder());
    r.table = company::kTable;
    r.columns = QStringList{company::kCmpNo, company::kCmpAb}.join(QLatin1Char(';'));
    r.captions = QStringLiteral("公司代号;公司简称");
    r.title = QStringLiteral("挑选公司");
    r.keyCaption = QStringLiteral("公司代号");
    r.keyField = company::kCmpNo;
    r.start = start;
    const std::optional<QString> picked = Pickers.pickRecord(r);
    if (!picked)
        return false;
    DS().table()->field(syspar::kCmpNo).assignText(*picked);
    return true;
}

void CompanySettingsWindow::ChoosePicture(const QString& file)
{
    if (!IsEditing() || file.isEmpty())
        return;
    DS().table()->field(syspar::kCmpPic).assignText(QFileInfo(file).fileName());
    Q_EMIT pictureChanged(PictureFile());
}

// Typed text reaches the field uncut, so a folder in front of the name is dropped here:
// "pics/logo.bmp" gives the data root plus "logo.bmp". Without a record or an edit the field is
// not read and the path is empty.
QString CompanySettingsWindow::PictureFile()
{
    Table* t = DS().table();
    const QString name = t && (t->hasRecord() || t->isEditing())
                             ? t->field(syspar::kCmpPic).asString().trimmed()
                             : QString();
    return name.isEmpty() ? QString() : DataRootFolder() + QFileInfo(name).fileName();
}

void CompanySettingsWindow::ChooseBackupFolder(const QString& folder)
{
    if (IsEditing() && !folder.isEmpty())
        DS().table()->field(syspar::kBakDir).assignText(folder);
}

bool CompanySettingsWindow::CanCopy()
{
    return CopyEnabled() && CanDoAction(12);
}

void CompanySettingsWindow::WriteRecord(int kind)
{
    // The company row goes first: if writing it throws, the year keeps its old backup folder.
    EntryController::WriteRecord(kind);
    if (kind == WkDelete || !m_yearParams)
        return;
    // The backup folder is also kept in the open year.
    const QString bak = Buffer().field(syspar::kBakDir).asString();
    // The row was opened back in Create, so it is read anew before comparing. An equal folder
    // skips the edit altogether.
    m_yearParams->refresh();
    m_yearParams->first();
    if (m_yearParams->hasRecord() && m_yearParams->field(sysparm::kBakDir).asString() != bak) {
        EditWithRetry(*m_yearParams);
        m_yearParams->setValue(sysparm::kBakDir, bak);
        m_yearParams->post();
    }
}

// OpenCompanyYear does not read the settings again while the company folder stays the same, so a
// save has to renew these globals here. Otherwise the old names would stay in use until another
// company is opened. Without a record they keep their values.
void CompanySettingsWindow::FinishWrite(int kind)
{
    EntryController::FinishWrite(kind);
    Table* t = MasterDataSet();
    if (!t->hasRecord())
        return;
    CompanyCode = t->field(syspar::kCusAb).asString();
    CompanyName = t->field(syspar::kCmpname).asString();
    VoucherPaperSize = int(t->field(syspar::kJrnType).asInteger());
    const QString pic = t->field(syspar::kCmpPic).asString().trimmed();
    CompanyPictureFile = pic.isEmpty() ? QString() : DataRootFolder() + pic;
    UpdateMainCaption();
}

} // namespace qw
