/*
 * Keeps the list of companies, creates the data folders of a new one, and logs a user on to the
 * chosen one; the administrator password guards changes to the list. Moving to a company row opens
 * its year through companyScrolled, which then refills the user list from the database just
 * opened, and Login checks the user and ends the window. Saving a new company only raises a flag
 * in FinishWrite; StateChanged makes the folders once the window is back in browse state. Three
 * flags, m_listMoving, m_newCompanySaved and m_makingFolders, hold back the opening of a year
 * while the cursor or the folders are not ready.
 */
#include "frame/session/Company.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/CompanyYear.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/session/Passwords.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/shell/SessionHooks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/TextLists.h"
#include "frame/shell/UiPort.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace qw {

namespace {

std::shared_ptr<Database> dataRootDb() { return Database::open(DataRootFolder()); }

// The administrator password lives in the first row of the data root's VGLOCK.
Table* openAdminRow(Table& t)
{
    t.open();
    t.first();
    return t.hasRecord() ? &t : nullptr;
}

const QString kCompanyNoLabel = QStringLiteral("公司代号");
const QString kStartDateLabel = QStringLiteral("开帐日期");

} // namespace

// ---------------------------------------------------------------- administrator password

bool CheckAdminPasswordText(const QString& typed)
{
    Table t(dataRootDb(), vglock::kTable);
    const QString stored = openAdminRow(t) ? t.field(vglock::kSuperkey).asString().trimmed() : QString();
    // Typed text is trimmed here as ChangeAdminPasswordTexts trims before hashing, so blanks
    // around a password do not count on either side.
    if (VerifyPassword(typed.trimmed(), stored))
        return true;
    ShowMsg(QStringLiteral("密码不正确！"), 2);
    return false;
}

bool ChangeAdminPasswordTexts(const QString& password, const QString& confirmation)
{
    if (password.trimmed() != confirmation.trimmed()) {
        ShowMsg(QStringLiteral("两组密码不相同！"), 2);
        return false;
    }
    auto db = dataRootDb();
    Table t(db, vglock::kTable);
    const QString digest = HashPassword(password.trimmed());
    // The first row is changed in place; an empty VGLOCK gets its first row from the insert below.
    if (openAdminRow(t)) {
        EditWithRetry(t);
        t.setValue(vglock::kSuperkey, digest);
        t.post();
    } else {
        InsertRow(db, vglock::kTable, {{vglock::kSuperkey, digest}});
    }
    ShowMsg(QStringLiteral("密码修改成功！"), 2);
    return true;
}

bool CheckAdminPassword()
{
    // Without an installed dialog the answer is no, the same as when the dialog gives back no
    // text. CanDoAction then refuses the action.
    if (!AdminPasswordUi.askPassword)
        return false;
    const std::optional<QString> typed = AdminPasswordUi.askPassword();
    return typed && CheckAdminPasswordText(*typed);
}

bool ChangeAdminPassword()
{
    if (!AdminPasswordUi.askNewPassword)
        return false;
    const auto typed = AdminPasswordUi.askNewPassword();
    return typed && ChangeAdminPasswordTexts(typed->first, typed->second);
}

// ---------------------------------------------------------------- folders

bool HasYearFolders(const QString& companyFolder)
{
    // An empty name would make the search below look in the data root itself.
    if (companyFolder.isEmpty())
        return false;
    return !QDir(DataRootFolder() + companyFolder)
                .entryList({QStringLiteral("YEAR*")}, QDir::Dirs | QDir::NoDotAndDotDot)
                .isEmpty();
}

QString NextCompanyDirName()
{
    const ResultSet rs = Query(dataRootDb(), company::kTable).select({company::kDbDir}).exec();
    bool any = false;
    // The three digits after "CO000" are the number: with CO000003 and CO000007 in the list,
    // mid(5, 3) gives 3 and 7, highest becomes 7 and the next folder is CO000008. An empty list
    // starts at CO000001.
    int highest = 1;
    for (int i = 0; i < rs.size(); ++i) {
        QString d;
        try {
            d = CompanyFolderName(rs.text(i, company::kDbDir));
        } catch (const EDbError&) {
            // A folder text that CompanyFolderName rejects takes no part in the numbering.
            continue;
        }
        if (d.size() < 8 || !d.startsWith(QLatin1String("CO000"), Qt::CaseInsensitive))
            continue;
        any = true;
        bool ok = false;
        const int n = d.mid(5, 3).toInt(&ok);
        if (ok)
            highest = qMax(highest, n);
    }
    int next = any ? highest + 1 : 1;
    // A deleted company's folder stays on disk with its data: never reuse it.
    while (next < 1000 && QFileInfo::exists(DataRootFolder() + QStringLiteral("CO000%1").arg(next, 3, 10, QLatin1Char('0'))))
        ++next;
    // If every number up to 999 is taken, next is 1000 and the name has nine characters, which the
    // length check in CreateCompanyDataDir refuses.
    return QStringLiteral("CO000%1").arg(next, 3, 10, QLatin1Char('0'));
}

bool CreateCompanyDataDir(const QString& folderText, const Field* dbDirField, int year)
{
    QString name;
    // A stored folder such as "CO000003\" has nine characters, and its first eight are the name.
    // Text of eight characters or fewer counts as no folder yet, and a new name is chosen further
    // down.
    if (folderText.size() > 8) {
        name = folderText.left(8);
        if (HasYearFolders(name))
            ShowMsg(QStringLiteral("该公司已建立资料档,不可再建立资料档!!"), 1);
    }
    if (!QFileInfo(DataRootFolder() + QStringLiteral("DB_INI")).isDir() || !Database::folderHasDatabase(DbIniDir))
        ShowMsg(QStringLiteral("原始资料档不存在!"), 1);
    if (name.isEmpty())
        name = NextCompanyDirName();
    // The name becomes part of a path, so it must have exactly eight characters and come back
    // unchanged from CompanyFolderName.
    bool validName = name.size() == 8;
    try {
        validName = validName && CompanyFolderName(name) == name;
    } catch (const EDbError&) {
        validName = false;
    }
    if (!validName)
        ShowMsg(QStringLiteral("资料档创建失败!!"), 1);
    const QString target = DataRootFolder() + name + QStringLiteral("/YEAR%1").arg(year);
    // Only the answer 1 goes on; any other leaves the existing year folder as it is.
    if (QFileInfo::exists(target) && ShowMsg(QStringLiteral("资料档已经存在,是否覆盖旧档？"), 3) != 1)
        return false;
    bool ok = false;
    try {
        // The tables are copied as one consistent file; the other files of the template as they are.
        Database::createFromCopy(DbIniDir, target, ScopeYear, true);
        // createFromCopy has just written the database, so its data file, journal and server
        // marker are left out here; copying them as plain files would overwrite that consistent
        // copy.
        const QString data = Database::dataFileName();
        ok = CopyDirectoryFiles(DbIniDir, target,
                                {data, data + QStringLiteral("-journal"), Database::serverMarkerFileName()});
    } catch (const EDbError&) {
        ok = false;
    }
    if (!ok) {
        ShowMsg(QStringLiteral("资料档创建失败!!"), 2);
        return false;
    }
    // The folder is recorded in the company row only after the copy has succeeded, so a failed
    // creation leaves DB_DIR unchanged. The backslash added here brings the text to nine
    // characters, which the length test at the top relies on.
    if (dbDirField && dbDirField->isValid()) {
        Table* t = dbDirField->table();
        if (!t->isEditing())
            EditWithRetry(*t);
        dbDirField->setValue(name + QLatin1Char('\\'));
        t->post();
    }
    ShowMsg(QStringLiteral("资料档创建成功!"), 2);
    return true;
}

bool CopyCompanyTables(const QString& companyFolder)
{
    if (companyFolder.trimmed().isEmpty())
        return false;
    const QString folder = CompanyFolderName(companyFolder);
    // These tables go into the company folder itself, beside its YEAR folders. Blank entries, such
    // as one after a closing semicolon, are passed over.
    for (const QString& raw : CompanyTableList.split(QLatin1Char(';'))) {
        const QString n = raw.trimmed();
        if (n.isEmpty())
            continue;
        CopyTableFile(DbIniDir + n.toUpper(), DataRootFolder() + folder + QLatin1Char('/') + n.toUpper());
    }
    return true;
}

void StartCompanySettings(const QString& companyFolder, const QString& abbreviation)
{
    const QString name = abbreviation.trimmed();
    if (companyFolder.trimmed().isEmpty() || name.isEmpty())
        return;
    auto db = Database::open(DataRootFolder() + CompanyFolderName(companyFolder));
    Transaction tx(db);
    // Each field is filled only where it is empty, so a name that is already there stays. The two
    // fields are tested separately, but stored together.
    for (const QString& f : {syspar::kCusAb, syspar::kCmpname})
        Update(db, syspar::kTable).set(f, name).where(Cond::isEmpty(f)).exec();
    tx.commit();
}

bool CopyDirectoryFiles(const QString& source, const QString& target, const QStringList& skip)
{
    if (source.isEmpty() || target.isEmpty()) {
        Ui().systemMessage(QStringLiteral("%1 不存在, %2 不存在").arg(source, target), false);
        return false;
    }
    const QDir src(source);
    if (!src.exists()) {
        Ui().systemMessage(QStringLiteral("%1 不存在").arg(QDir::toNativeSeparators(source)), false);
        return false;
    }
    if (!QDir().mkpath(target)) {
        ShowMsg(QStringLiteral("错误: 无法写入 ") + QDir::toNativeSeparators(target), 2);
        return false;
    }
    const QFileInfoList all = src.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int total = 0;
    for (const QFileInfo& fi : all)
        if (fi.isFile())
            ++total;
    // Hidden and system files are listed above, but hidden ones are dropped here, along with
    // links, files the owner cannot write and the extensions NET and LCK. Names in skip match in
    // any letter case.
    auto skipped = [&skip](const QFileInfo& fi) {
        if (!fi.isFile() || fi.isSymLink() || fi.isHidden() || !(fi.permissions() & QFileDevice::WriteOwner))
            return true;
        const QString ext = fi.suffix().toUpper();
        if (ext == QLatin1String("NET") || ext == QLatin1String("LCK"))
            return true;
        for (const QString& s : skip)
            if (fi.fileName().compare(s, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    const QString to = target.endsWith(QLatin1Char('/')) ? target : target + QLatin1Char('/');
    ShowProgress(QStringLiteral("复制资料档"));
    int count = 0;
    bool ok = true;
    for (const QFileInfo& fi : all) {
        if (skipped(fi))
            continue;
        ++count;
        StepProgress(QStringLiteral("%1 -> %2  (%3/%4)")
                         .arg(QDir::toNativeSeparators(fi.filePath()), QDir::toNativeSeparators(to + fi.fileName()))
                         .arg(count)
                         .arg(total));
        const QString dest = to + fi.fileName();
        // QFile::copy does not replace an existing file, so the old one has to go first.
        if (QFileInfo::exists(dest))
            QFile::remove(dest);
        // The first failure ends the loop. Files copied before it stay in the target, and the
        // caller learns of it through false.
        if (!QFile::copy(fi.filePath(), dest)) {
            ok = false;
            break;
        }
    }
    HideProgress();
    return ok;
}

// ---------------------------------------------------------------- company window

CompanyWindow::CompanyWindow(QObject* parent) : EntryController(parent)
{
    auto t = std::make_unique<Table>(dataRootDb(), company::kTable);
    // The handlers are attached before SetMasterDataSet takes the table, so an opening from then
    // on finds them in place.
    t->afterOpen.add([this](Table& tb) { setupFields(tb); });
    t->afterScroll.add([this](Table&) { companyScrolled(); });
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add([this](Table& tb) { setupFields(tb); });
    // Defaults for a new row in the edit buffer; while m_copying is set the row is left without
    // them.
    Buffer().onNewRecord.add([this](Table& tb) {
        if (m_copying)
            return;
        tb.setValue(company::kUpdtype, 1);
        tb.setValue(company::kBYear, QDate::currentDate());
        tb.setValue(company::kCldtype, MainlandMode ? 1 : 0);
    });
    SetBaseCaption(QStringLiteral("公司主档建档"));
    SetTextFieldList = QStringList{company::kCmpNo, company::kBYear}.join(QLatin1Char(';'));
}

void CompanyWindow::setupFields(Table& t)
{
    // Runs at every opening of the master table and of the buffer. A column that is missing gives
    // an invalid field and is skipped.
    static const std::pair<QString, const char*> labels[] = {
        {company::kCmpNo, "公司代号"},  {company::kCmpAb, "公司简称"},   {company::kBYear, "开帐日期"},
        {company::kCreDa, "建档日期"},  {company::kDbDir, "资料目录"},   {company::kUpdtype, "盘点制度"},
        {company::kCldtype, "纪年方式"}};
    for (const auto& [f, l] : labels) {
        Field fld = t.findField(f);
        if (fld)
            fld.props().displayLabel = QString::fromUtf8(l);
    }
    for (const QString& n : {company::kBYear, company::kCreDa}) {
        Field f = t.findField(n);
        if (!f)
            continue;
        SetDateFieldFormat(f);
        f.props().getText = [](const Field& fld) { return DateFieldGetText(fld); };
        // A handler already present is kept, so this one does not displace a setText installed
        // elsewhere.
        if (!f.props().setText)
            f.props().setText = [](Field& fld, const QString& text) { DateFieldSetText(fld, text); };
    }
    for (const QString& n : {company::kCreDa, company::kDbDir})
        if (Field f = t.findField(n))
            f.props().readOnly = true;
}

void CompanyWindow::Create()
{
    // This is only the starting value: companyScrolled sets UseRocYear again from the calendar
    // type of each company it opens.
    EntryController::Create();
    if (MainlandMode)
        UseRocYear = false;
}

CompanyWindow::Focus CompanyWindow::FormShow()
{
    m_shown = true;
    Focus focus = Focus::None;
    Table* t = MasterDataSet();
    if (t->isOpen() && !t->isEmpty()) {
        // COMP_ID links this computer's name to a company and a user. With a row, both are preset
        // and only the password is left to type; without one, the user has to be picked. The
        // values must be set before FillCompanyList, which looks for CurrentCompanyNo.
        const ResultSet rs = Query(dataRootDb(), comp_id::kTable)
                                 .where(Cond::eq(comp_id::kPcid, GetComputerNameText()))
                                 .limit(1)
                                 .exec();
        if (!rs.isEmpty()) {
            CurrentCompanyNo = rs.text(0, comp_id::kCmpNo);
            CurrentUserName = rs.text(0, comp_id::kUsername);
            focus = Focus::Password;
        } else {
            focus = Focus::UserList;
        }
    }
    FillCompanyList();
    return focus;
}

void CompanyWindow::FillCompanyList()
{
    m_companies.clear();
    m_companyIndex = -1;
    Table* t = MasterDataSet();
    if (t->isOpen()) {
        // The walk below moves the real cursor over every company. Without this flag each step
        // would run companyScrolled and open that company's year.
        m_listMoving = true;
        try {
            const auto mark = t->bookmark();
            for (t->first(); !t->eof() && t->hasRecord(); t->next())
                m_companies << DbcsPadRight(t->field(company::kCmpNo).asString(), 6) + QStringLiteral("  ")
                                   + t->field(company::kCmpAb).asString();
            if (mark.valid())
                t->gotoBookmark(mark);
        } catch (...) {
            m_listMoving = false;
            throw;
        }
        m_listMoving = false;
        if (!t->isEmpty()) {
            // When the current company is found, locate puts the cursor on it. When it is not, the
            // company under the cursor becomes the current one, and companyScrolled is called by
            // hand because no move has triggered it.
            if (!t->locate(company::kCmpNo, CurrentCompanyNo)) {
                CurrentCompanyNo = t->field(company::kCmpNo).asString();
                companyScrolled();
            }
            // Records count from 1, list entries from 0.
            m_companyIndex = t->recNo() - 1;
        }
    }
    FillUserList();
}

void CompanyWindow::FillUserList()
{
    m_users.clear();
    m_userIndex = -1;
    // The users come from the company database now open, so this has to follow OpenCompanyYear to
    // show the right company's users.
    if (SysDatabase().isSet() && Database::folderHasDatabase(SysDatabase().dir())) {
        auto db = SysDatabase().get();
        if (db->hasTable(vgpass::kTable)) {
            const ResultSet rs = Query(db, vgpass::kTable).select({vgpass::kUserName}).orderBy(vgpass::kUserName).exec();
            for (int i = 0; i < rs.size(); ++i)
                m_users << rs.text(i, vgpass::kUserName);
        }
    }
    // A user picked by hand is kept through a refill only while the same company row is current,
    // since names such as ADMIN can occur in several companies. Otherwise CurrentUserName is used,
    // and a name not in the list gives -1, nobody chosen.
    const bool chosenHere = !m_chosenUser.isEmpty() && m_users.contains(m_chosenUser)
                            && m_chosenFor == rowCompanyNo();
    m_userIndex = int(m_users.indexOf(chosenHere ? m_chosenUser : CurrentUserName));
    Q_EMIT listsChanged();
}

QString CompanyWindow::rowCompanyNo()
{
    Table* t = MasterDataSet();
    return t && t->isOpen() && t->hasRecord() ? t->field(company::kCmpNo).asString() : QString();
}

void CompanyWindow::ChooseUser(const QString& user)
{
    m_chosenUser = user;
    // Stored with the name so that FillUserList can tell whether the choice still belongs to the
    // company shown.
    m_chosenFor = rowCompanyNo();
    m_userIndex = int(m_users.indexOf(user));
}

// Handler of every cursor move in the master table, also called directly where no move happens. It
// sets the calendar, opens the company's year and refills the users, in that order.
void CompanyWindow::companyScrolled()
{
    Table* t = MasterDataSet();
    // A new company's year is opened once its folders are made.
    if (State() != StBrowse || m_listMoving || m_newCompanySaved || m_makingFolders || !t || !t->hasRecord())
        return;
    // Calendar type 1 means Western years; any other value, an empty one included, means ROC
    // years.
    UseRocYear = t->field(company::kCldtype).asInteger() != 1;
    const QString dbDir = t->field(company::kDbDir).asString();
    const LatestYear latest = LatestYearDir(dbDir);
    // A company without a year folder has nothing to open, and this message ends the method before
    // OpenCompanyYear.
    if (latest.dir.isEmpty())
        ShowMsg(QStringLiteral("安装错误  "), 1);
    OpenCompanyYear(dbDir, CompanyOpeningYear(latest.year, QDate::currentDate().year()));
    m_companyIndex = t->recNo() - 1;
    FillUserList();
}

void CompanyWindow::SelectCompany(int index)
{
    Table* t = MasterDataSet();
    if (State() != StBrowse || !t->isOpen() || t->isEmpty() || index < 0)
        return;
    const QString before = t->field(company::kCmpNo).asString();
    // first and moveBy are two moves, and the handler would open the first company on the way. It
    // is held back, then called once, and only if the company number has changed, so choosing the
    // same entry again does not reopen its year.
    m_listMoving = true;
    try {
        t->first();
        t->moveBy(index);
    } catch (...) {
        m_listMoving = false;
        throw;
    }
    m_listMoving = false;
    if (t->field(company::kCmpNo).asString() != before)
        companyScrolled();
    m_companyIndex = t->recNo() - 1;
    Q_EMIT listsChanged();
}

bool CompanyWindow::Login(const QString& user, const QString& password)
{
    m_loginFocus = Focus::None;
    Table* t = MasterDataSet();
    if (State() != StBrowse || !t->hasRecord())
        return false;
    CurrentCompanyNo = t->field(company::kCmpNo).asString();
    // A new company's user list starts with nobody chosen: say what is missing
    // rather than that a name is wrong.
    if (user.trimmed().isEmpty()) {
        m_loginFocus = Focus::UserList;
        ShowMsg(QStringLiteral("%1 必须输入!").arg(QStringLiteral("用户"))
                    + QStringLiteral("\n请在「用户」栏挑选登录的用户 (新公司的管理员为 ADMIN)"),
                2);
        return false;
    }
    // The order matters: the logon mark is written only after the password and the maintenance
    // check have passed, so a refused login leaves no mark from here. The modal result comes last
    // and ends the window.
    if (!CheckLogin(user, password, true)) {
        m_loginFocus = user.isEmpty() ? Focus::UserList : Focus::Password;
        return false;
    }
    if (CheckMaintenanceMode())
        return false;
    if (!SetUserLogon(user, true))
        return false;
    if (Session.showStatusUser)
        Session.showStatusUser(user);
    SetModalResult(MrOk);
    return true;
}

void CompanyWindow::FinishWrite(int kind)
{
    // Raised before the base call, so that it is already set if that call leads to StateChanged.
    if (kind == StNew)
        m_newCompanySaved = true;
    EntryController::FinishWrite(kind);
}

void CompanyWindow::makeNewCompanyFolders()
{
    Table* t = MasterDataSet();
    // The year of the start date names the first year folder: a start on 2024-03-01 gives
    // YEAR2024.
    const int year = t->field(company::kBYear).asDate().year();
    const Field dbDir = t->field(company::kDbDir);
    CurrentCompanyNo = t->field(company::kCmpNo).asString();
    // The field goes in twice, as text to read and as the field to write. After success dbDir
    // holds the new folder, and the two calls below depend on that. If creation is refused or
    // fails, neither runs.
    if (CreateCompanyDataDir(dbDir.asString(), &dbDir, year)) {
        CopyCompanyTables(dbDir.asString());
        StartCompanySettings(dbDir.asString(), t->field(company::kCmpAb).asString());
    }
}

bool CompanyWindow::LoginPanelEnabled() const
{
    return State() == StBrowse && !m_companies.isEmpty();
}

bool CompanyWindow::CanDoAction(int action)
{
    Table* t = MasterDataSet();
    switch (action) {
    case ActNew:
        if (!CheckAdminPassword())
            return false;
        // Lifts the exclusion of the company number that an earlier edit has set.
        SetExcludedFields(QString());
        return true;
    case ActDelete:
        if (!CheckAdminPassword())
            return false;
        return ConfirmDelete();
    case ActEdit:
        if (!CheckAdminPassword())
            return false;
        if (t->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        // The number of an existing company is excluded from editing.
        SetExcludedFields(company::kCmpNo);
        return true;
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        // A field the user never entered has not passed its checks, so both required fields are
        // sent through SetFieldText once more. A missing value raises an error there, which stops
        // the save. The number is also trimmed on this occasion.
        Table* b = DS().table();
        Field no = b->field(company::kCmpNo);
        SetFieldText(no, no.asString().trimmed());
        Field start = b->field(company::kBYear);
        SetFieldText(start, start.isNull() ? QString() : FormatDateText(true, start.asDate()));
        return true;
    }
    default:
        return true;
    }
}

void CompanyWindow::StateChanged(int state)
{
    EntryController::StateChanged(state);
    if (state == StNew)
        Q_EMIT focusRequested(int(Focus::CompanyNo));
    else if (state == StEdit)
        Q_EMIT focusRequested(int(Focus::CompanyName));
    if (state == StBrowse) {
        if (m_newCompanySaved) {
            m_makingFolders = true;
            // Resets both flags if making the folders throws; otherwise the window would go on
            // ignoring company changes.
            const auto done = qScopeGuard([this] {
                m_makingFolders = false;
                m_newCompanySaved = false;
            });
            makeNewCompanyFolders();
            // The guard acts only at the end of the block, but companyScrolled returns at once
            // while either flag is set, so they are cleared here before the new company's year is
            // opened.
            m_makingFolders = false;
            m_newCompanySaved = false;
            companyScrolled();
        }
        // Not before FormShow, which first presets the company that the list has to find.
        if (m_shown)
            FillCompanyList();
    }
    Q_EMIT listsChanged();
}

void CompanyWindow::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    if (name == company::kCmpNo) {
        if (text.trimmed().isEmpty()) {
            // The focus is moved before the message, because a ShowMsg of kind 1 does not come
            // back. There may be no view.
            if (view())
                view()->focusDataEdit(name);
            ShowMsg(QStringLiteral("%1 必须输入!").arg(kCompanyNoLabel), 1);
        }
        // The number is looked up in the master table, not in the buffer being edited; the last
        // argument tells an edit from a new row.
        if (!IsKeyFree(*MasterDataSet(), company::kCmpNo, {text}, State() == StEdit)) {
            if (view())
                view()->focusDataEdit(name);
            ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(kCompanyNoLabel + QLatin1Char(' ') + text), 1);
        }
        field.assignText(text);
        return;
    }
    if (name == company::kBYear) {
        // The text is converted first and the result tested, so any text that leaves the date null
        // is refused like an empty one.
        DateFieldSetText(field, text);
        if (field.isNull()) {
            if (view())
                view()->focusDataEdit(name);
            ShowMsg(QStringLiteral("%1 必须输入!").arg(kStartDateLabel), 1);
        }
        return;
    }
    EntryController::SetFieldText(field, text);
}

} // namespace qw
