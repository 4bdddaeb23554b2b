#include "frame/session/Company.h"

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
    Table t(dataRootDb(), QStringLiteral("VGLOCK"));
    const QString stored = openAdminRow(t) ? t.field(QStringLiteral("SUPERKEY")).asString().trimmed() : QString();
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
    Table t(db, QStringLiteral("VGLOCK"));
    const QString digest = HashPassword(password.trimmed());
    if (openAdminRow(t)) {
        EditWithRetry(t);
        t.setValue(QStringLiteral("SUPERKEY"), digest);
        t.post();
    } else {
        InsertRow(db, QStringLiteral("VGLOCK"), {{QStringLiteral("SUPERKEY"), digest}});
    }
    ShowMsg(QStringLiteral("密码修改成功！"), 2);
    return true;
}

bool CheckAdminPassword()
{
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
    if (companyFolder.isEmpty())
        return false;
    return !QDir(DataRootFolder() + companyFolder)
                .entryList({QStringLiteral("YEAR*")}, QDir::Dirs | QDir::NoDotAndDotDot)
                .isEmpty();
}

QString NextCompanyDirName()
{
    const ResultSet rs = Query(dataRootDb(), QStringLiteral("COMPANY")).select({QStringLiteral("DB_DIR")}).exec();
    bool any = false;
    int highest = 1;
    for (int i = 0; i < rs.size(); ++i) {
        const QString d = rs.text(i, QStringLiteral("DB_DIR"));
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
    return QStringLiteral("CO000%1").arg(next, 3, 10, QLatin1Char('0'));
}

bool CreateCompanyDataDir(const QString& folderText, const Field* dbDirField, int year)
{
    QString name;
    if (folderText.size() > 8) {
        name = folderText.left(8);
        if (HasYearFolders(name))
            ShowMsg(QStringLiteral("该公司已建立资料档,不可再建立资料档!!"), 1);
    }
    if (!QFileInfo(DataRootFolder() + QStringLiteral("DB_INI")).isDir() || !Database::folderHasDatabase(DbIniDir))
        ShowMsg(QStringLiteral("原始资料档不存在!"), 1);
    if (name.isEmpty())
        name = NextCompanyDirName();
    bool validName = name.size() == 8;
    try {
        validName = validName && CompanyFolderName(name) == name;
    } catch (const EDbError&) {
        validName = false;
    }
    if (!validName)
        ShowMsg(QStringLiteral("资料档创建失败!!"), 1);
    const QString target = DataRootFolder() + name + QStringLiteral("/YEAR%1").arg(year);
    if (QFileInfo::exists(target) && ShowMsg(QStringLiteral("资料档已经存在,是否覆盖旧档？"), 3) != 1)
        return false;
    bool ok = false;
    try {
        // The tables are copied as one consistent file; the other files of the template as they are.
        Database::createFromCopy(DbIniDir, target, ScopeYear, true);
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
    for (const QString& raw : CompanyTableList.split(QLatin1Char(';'))) {
        const QString n = raw.trimmed();
        if (n.isEmpty())
            continue;
        CopyTableFile(DbIniDir + n.toUpper(), DataRootFolder() + folder + QLatin1Char('/') + n.toUpper());
    }
    return true;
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
        if (QFileInfo::exists(dest))
            QFile::remove(dest);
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
    auto t = std::make_unique<Table>(dataRootDb(), QStringLiteral("COMPANY"));
    t->afterOpen.add([this](Table& tb) { setupFields(tb); });
    t->afterScroll.add([this](Table&) { companyScrolled(); });
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add([this](Table& tb) { setupFields(tb); });
    Buffer().onNewRecord.add([this](Table& tb) {
        if (m_copying)
            return;
        tb.setValue(QStringLiteral("UPDTYPE"), 1);
        tb.setValue(QStringLiteral("B_YEAR"), QDate::currentDate());
        tb.setValue(QStringLiteral("CLDTYPE"), MainlandMode ? 1 : 0);
    });
    SetBaseCaption(QStringLiteral("公司主档建档"));
    SetTextFieldList = QStringLiteral("CMP_NO;B_YEAR");
}

void CompanyWindow::setupFields(Table& t)
{
    static const std::pair<const char*, const char*> labels[] = {
        {"CMP_NO", "公司代号"}, {"CMP_AB", "公司简称"}, {"B_YEAR", "开帐日期"}, {"CRE_DA", "建档日期"},
        {"DB_DIR", "资料目录"}, {"UPDTYPE", "盘点制度"}, {"CLDTYPE", "纪年方式"}};
    for (const auto& [f, l] : labels) {
        Field fld = t.findField(QString::fromLatin1(f));
        if (fld)
            fld.props().displayLabel = QString::fromUtf8(l);
    }
    for (const char* n : {"B_YEAR", "CRE_DA"}) {
        Field f = t.findField(QString::fromLatin1(n));
        if (!f)
            continue;
        SetDateFieldFormat(f);
        f.props().getText = [](const Field& fld) { return DateFieldGetText(fld); };
        if (!f.props().setText)
            f.props().setText = [](Field& fld, const QString& text) { DateFieldSetText(fld, text); };
    }
    for (const char* n : {"CRE_DA", "DB_DIR"})
        if (Field f = t.findField(QString::fromLatin1(n)))
            f.props().readOnly = true;
}

void CompanyWindow::Create()
{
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
        const ResultSet rs = Query(dataRootDb(), QStringLiteral("COMP_ID"))
                                 .where(Cond::eq(QStringLiteral("PCID"), GetComputerNameText()))
                                 .limit(1)
                                 .exec();
        if (!rs.isEmpty()) {
            CurrentCompanyNo = rs.text(0, QStringLiteral("CMP_NO"));
            CurrentUserName = rs.text(0, QStringLiteral("USERNAME"));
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
        m_listMoving = true;
        try {
            const auto mark = t->bookmark();
            for (t->first(); !t->eof() && t->hasRecord(); t->next())
                m_companies << DbcsPadRight(t->field(QStringLiteral("CMP_NO")).asString(), 6) + QStringLiteral("  ")
                                   + t->field(QStringLiteral("CMP_AB")).asString();
            if (mark.valid())
                t->gotoBookmark(mark);
        } catch (...) {
            m_listMoving = false;
            throw;
        }
        m_listMoving = false;
        if (!t->isEmpty()) {
            if (!t->locate(QStringLiteral("CMP_NO"), CurrentCompanyNo)) {
                CurrentCompanyNo = t->field(QStringLiteral("CMP_NO")).asString();
                companyScrolled();
            }
            m_companyIndex = t->recNo() - 1;
        }
    }
    FillUserList();
}

void CompanyWindow::FillUserList()
{
    m_users.clear();
    m_userIndex = -1;
    if (SysDatabase().isSet() && Database::folderHasDatabase(SysDatabase().dir())) {
        auto db = SysDatabase().get();
        if (db->hasTable(QStringLiteral("VGPASS"))) {
            const ResultSet rs = Query(db, QStringLiteral("VGPASS"))
                                     .select({QStringLiteral("USER_NAME")})
                                     .orderBy(QStringLiteral("USER_NAME"))
                                     .exec();
            for (int i = 0; i < rs.size(); ++i)
                m_users << rs.text(i, QStringLiteral("USER_NAME"));
        }
    }
    m_userIndex = int(m_users.indexOf(CurrentUserName));
    Q_EMIT listsChanged();
}

void CompanyWindow::companyScrolled()
{
    Table* t = MasterDataSet();
    // A new company's year is opened once its folders are made.
    if (State() != StBrowse || m_listMoving || m_newCompanySaved || m_makingFolders || !t || !t->hasRecord())
        return;
    UseRocYear = t->field(QStringLiteral("CLDTYPE")).asInteger() != 1;
    const QString dbDir = t->field(QStringLiteral("DB_DIR")).asString();
    const LatestYear latest = LatestYearDir(dbDir);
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
    const QString before = t->field(QStringLiteral("CMP_NO")).asString();
    m_listMoving = true;
    try {
        t->first();
        t->moveBy(index);
    } catch (...) {
        m_listMoving = false;
        throw;
    }
    m_listMoving = false;
    if (t->field(QStringLiteral("CMP_NO")).asString() != before)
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
    CurrentCompanyNo = t->field(QStringLiteral("CMP_NO")).asString();
    // A new company's user list starts with nobody chosen: say what is missing
    // rather than that a name is wrong.
    if (user.trimmed().isEmpty()) {
        m_loginFocus = Focus::UserList;
        ShowMsg(QStringLiteral("%1 必须输入!").arg(QStringLiteral("用户"))
                    + QStringLiteral("\n请在「用户」栏挑选登录的用户 (新公司的管理员为 ADMIN)"),
                2);
        return false;
    }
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
    if (kind == StNew)
        m_newCompanySaved = true;
    EntryController::FinishWrite(kind);
}

void CompanyWindow::makeNewCompanyFolders()
{
    Table* t = MasterDataSet();
    const int year = t->field(QStringLiteral("B_YEAR")).asDate().year();
    const Field dbDir = t->field(QStringLiteral("DB_DIR"));
    CurrentCompanyNo = t->field(QStringLiteral("CMP_NO")).asString();
    if (CreateCompanyDataDir(dbDir.asString(), &dbDir, year))
        CopyCompanyTables(dbDir.asString());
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
        SetExcludedFields(QStringLiteral("CMP_NO"));
        return true;
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        Table* b = DS().table();
        Field no = b->field(QStringLiteral("CMP_NO"));
        SetFieldText(no, no.asString().trimmed());
        Field start = b->field(QStringLiteral("B_YEAR"));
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
            const auto done = qScopeGuard([this] {
                m_makingFolders = false;
                m_newCompanySaved = false;
            });
            makeNewCompanyFolders();
            m_makingFolders = false;
            m_newCompanySaved = false;
            companyScrolled();
        }
        if (m_shown)
            FillCompanyList();
    }
    Q_EMIT listsChanged();
}

void CompanyWindow::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    if (name == QLatin1String("CMP_NO")) {
        if (text.trimmed().isEmpty()) {
            if (view())
                view()->focusDataEdit(name);
            ShowMsg(QStringLiteral("%1 必须输入!").arg(kCompanyNoLabel), 1);
        }
        if (!IsKeyFree(*MasterDataSet(), QStringLiteral("CMP_NO"), {text}, State() == StEdit)) {
            if (view())
                view()->focusDataEdit(name);
            ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(kCompanyNoLabel + QLatin1Char(' ') + text), 1);
        }
        field.assignText(text);
        return;
    }
    if (name == QLatin1String("B_YEAR")) {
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
