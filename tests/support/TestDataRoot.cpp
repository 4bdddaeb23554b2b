#include "support/TestDataRoot.h"

#include "frame/FieldDefs.h"
#include "frame/Globals.h"
#include "frame/TableAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qwtest {

namespace {

// The data files of a fresh root, made once per test program from the
// catalogue and copied for every fixture: making them takes far longer.
struct Pristine {
    QTemporaryDir dir;
    QString root, dbIni, company, year;
    Pristine()
    {
        const QString base = dir.path() + QLatin1Char('/');
        root = base + QStringLiteral("root/");
        dbIni = base + QStringLiteral("DB_INI/");
        company = base + QStringLiteral("company/");
        year = base + QStringLiteral("year/");
        qw::Database::create(root, qw::ScopeRoot);
        qw::Database::create(dbIni, qw::ScopeTemplate);
        qw::Database::createFromCopy(dbIni, company, qw::ScopeCompany);
        qw::Database::createFromCopy(dbIni, year, qw::ScopeYear);
        qw::Database::releaseAll();
    }
};

const Pristine& pristine()
{
    static const Pristine p;
    return p;
}

void copyDataFile(const QString& fromFolder, const QString& toFolder, unsigned scope)
{
    QDir().mkpath(toFolder);
    if (QFile::exists(fromFolder + qw::Database::serverMarkerFileName())) {
        // On a database server the tables are copied there.
        qw::Database::createFromCopy(fromFolder, toFolder, scope, true);
        return;
    }
    const QString name = qw::Database::dataFileName();
    QFile::remove(toFolder + name);
    QFile::copy(fromFolder + name, toFolder + name);
    QFile::setPermissions(toFolder + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

TestDataRoot::TestDataRoot(int year, const QString& user) : m_year(year)
{
    qw::Database::releaseAll();
    qw::DataRootDir = root();
    qw::DbIniDir = root() + QStringLiteral("DB_INI/");
    qw::LayoutDir = root();
    qw::VoucherDir = root() + QStringLiteral("VOUCHER/");
    qw::LocalWorkDir = root() + QStringLiteral("LOCALTEMP/");
    qw::WorkDir = qw::LocalWorkDir;
    const Pristine& p = pristine();
    copyDataFile(p.root, root(), qw::ScopeRoot);
    copyDataFile(p.dbIni, qw::DbIniDir, qw::ScopeTemplate);
    copyDataFile(p.company, companyDir(), qw::ScopeCompany);
    copyDataFile(p.year, yearDir(), qw::ScopeYear);
    qw::SetDatabaseDir(qw::SysDatabase(), companyDir());
    qw::SetDatabaseDir(qw::DataDatabase(), yearDir());
    qw::SetDatabaseDir(qw::TempDatabase(), qw::WorkDir);
    qw::CurrentCompanyNo = QStringLiteral("001");
    qw::CurrentYear = year;
    qw::CurrentUserName = user;
    qw::ClosingDate = QDate();
}

TestDataRoot::~TestDataRoot()
{
    qw::Database::releaseAll();
    qw::SetDatabaseDir(qw::SysDatabase(), QString());
    qw::SetDatabaseDir(qw::DataDatabase(), QString());
    qw::SetDatabaseDir(qw::TempDatabase(), QString());
    qw::DataRootDir.clear();
    qw::CurrentYear = 0;
    qw::CurrentUserName.clear();
}

QString TestDataRoot::root() const { return m_dir.path() + QLatin1Char('/'); }
QString TestDataRoot::companyDir() const { return root() + QStringLiteral("CO000001/"); }
QString TestDataRoot::yearDir() const { return companyDir() + QStringLiteral("YEAR%1/").arg(m_year); }

std::shared_ptr<qw::Database> TestDataRoot::yearDb() const { return qw::Database::open(yearDir()); }
std::shared_ptr<qw::Database> TestDataRoot::companyDb() const { return qw::Database::open(companyDir()); }
std::shared_ptr<qw::Database> TestDataRoot::rootDb() const { return qw::Database::open(root()); }

QString TestDataRoot::addYear(int year)
{
    const QString dir = companyDir() + QStringLiteral("YEAR%1/").arg(year);
    copyDataFile(pristine().year, dir, qw::ScopeYear);
    return dir;
}

} // namespace qwtest
