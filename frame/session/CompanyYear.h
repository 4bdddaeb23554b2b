#pragma once
// The open company and accounting year: pointing the company and year
// databases at their folders and loading what the rest of the system reads
// from the current-company globals; the year folders of a company.
#include "frame/data/TableAccess.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

// The data root with a trailing "/" (empty before the start-up has set it).
QString DataRootFolder();

// Points Qe7wSysDB at the company folder and Qe7DataDB at its year folder,
// reloading the company settings only when the company folder changes and the
// accounting parameters only when the year folder does.
void OpenCompanyYear(const QString& companyFolder, int year);

// The department of the lines of the vouchers the program makes itself: the
// first department of the open year by number, as stored when asked, so that
// one made or deleted since the year was opened counts; empty without any.
QString DefaultDepartment();

// Year folders ("YEAR" + the four-digit year) of a company, by name.
void ListYearDirs(const QString& companyFolder, QStringList& list);
// The same with "YEAR" taken off: the years as texts.
void ListCompanyYears(const QString& companyFolder, QStringList& list);
struct LatestYear {
    QString dir;   // "YEAR2026"; empty without year folders
    int year = 0;
};
LatestYear LatestYearDir(const QString& companyFolder);

// The year a company opens with: the calendar year, unless every year folder
// is older; then the latest one.
int CompanyOpeningYear(int latestYear, int calendarYear);
int CompanyYearToOpen(const QString& companyFolder);

// The year-switch dialog's list: one entry "会计年度 %s 年" per year folder of
// the company, sorted; the last is selected, or on show the open year's.
class YearSwitch {
public:
    // Without a folder: the company of the open year.
    explicit YearSwitch(const QString& companyFolder = QString());
    const QString& companyFolder() const { return m_folder; }
    const QStringList& entries() const { return m_entries; }
    const QList<int>& years() const { return m_years; }
    int selected() const { return m_selected; }
    void setSelected(int index) { m_selected = index; }
    void show();     // selects the entry of CurrentYear
    bool accept();   // opens the selected year; false when none is selected

private:
    QString m_folder;
    QStringList m_entries;
    QList<int> m_years;
    int m_selected = -1;
};

} // namespace qw
