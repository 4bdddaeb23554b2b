#include "support/TestDataRoot.h"

#include "frame/FieldDefs.h"
#include "frame/Globals.h"
#include "frame/TableAccess.h"

#include <QDir>

namespace qwtest {

TestDataRoot::TestDataRoot(int year, const QString& user) : m_year(year)
{
    qw::Database::releaseAll();
    qw::DataRootDir = root();
    qw::DbIniDir = root() + QStringLiteral("DB_INI/");
    qw::LayoutDir = root();
    qw::VoucherDir = root() + QStringLiteral("VOUCHER/");
    qw::LocalWorkDir = root() + QStringLiteral("LOCALTEMP/");
    qw::WorkDir = qw::LocalWorkDir;
    qw::Database::create(root(), qw::ScopeRoot);
    qw::Database::create(qw::DbIniDir, qw::ScopeTemplate);
    qw::Database::createFromCopy(qw::DbIniDir, companyDir(), qw::ScopeCompany);
    qw::Database::createFromCopy(qw::DbIniDir, yearDir(), qw::ScopeYear);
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
    qw::Database::createFromCopy(qw::DbIniDir, dir, qw::ScopeYear);
    return dir;
}

} // namespace qwtest
