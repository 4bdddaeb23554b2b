#pragma once
// A fresh data root in a temporary folder: the root tables, the template
// folder "DB_INI", and one company (CO000001) with one open year folder.
// Points the three databases at them and sets the current company, year and
// user; everything is forgotten again when the fixture goes.
#include "frame/data/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace qwtest {

class TestDataRoot {
public:
    explicit TestDataRoot(int year = 2026, const QString& user = QStringLiteral("CLERK"));
    ~TestDataRoot();

    QString root() const;                 // with a trailing "/"
    // The temporary folder of this program the root lies in (the root
    // itself or a folder above it): what lies above it is not the test's.
    QString ownFolder() const;
    QString companyDir() const;           // CO000001/
    QString yearDir() const;              // CO000001/YEAR2026/
    int year() const { return m_year; }
    std::shared_ptr<qw::Database> yearDb() const;
    std::shared_ptr<qw::Database> companyDb() const;
    std::shared_ptr<qw::Database> rootDb() const;
    // Another year folder of the same company, made from the template.
    QString addYear(int year);

private:
    std::unique_ptr<QTemporaryDir> m_dir;   // none on a server: the folders are kept for the next fixture
    QString m_root;
    int m_year;
};

} // namespace qwtest
