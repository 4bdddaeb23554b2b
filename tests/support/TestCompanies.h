#pragma once
// Companies in the company list as the company window (公司主档建档) makes
// them, so that what the tests read is what users' data holds: the folder
// name with its trailing "\" in DB_DIR, the year folder of the start date,
// the company tables and the settings row.
#include <QDate>
#include <QString>

namespace qwtest {

class TestDataRoot;

// The list row of the fixture's own company (CO000001, made by
// TestDataRoot), stored as the program's company window stores a new
// company's row (the program runs with the regional switch on).
void ListOwnCompany(const TestDataRoot& root, const QString& no = QStringLiteral("001"),
                    const QString& abbr = QStringLiteral("本公司"));

// A further company made through the company window's new-company steps,
// as the program runs them (the regional switch on, the administrator
// password empty as a fresh data root has it): its
// folder, the year folder of `start`'s year, the company tables and its list
// row. The open company, year and message port stay as they were. Gives the
// company folder ("CO000002").
QString MakeCompany(const QString& no, const QString& abbr, const QDate& start);

} // namespace qwtest
