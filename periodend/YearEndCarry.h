#pragma once
// 年度结转: the next accounting year's folder made from the open year, or an
// existing one brought up to date, and the open year's closing state carried
// into it as the next year's openings. Every step may run again at any time:
// it finds or appends the rows it writes, and writes only what differs, so a
// rerun with nothing changed in the open year leaves the next year as it was.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qw {

class Database;

// The writer marks of the rows the carry writes into the next year: those it
// carries, and those it adds on the system's account.
inline const QString kYearEndMark = QStringLiteral("年度结转");
inline const QString kSystemCarryMark = QStringLiteral("系统结转");

// The tables emptied when they first arrive in the next year (besides the
// change logs "L_...").
const QStringList& YearEndClearedTables();
bool IsYearEndClearedTable(const QString& name);

// The next year's tables while the carry works on them.
struct NextYearFolder {
    bool existed = false;   // the year folder was there before the run
    QString folder;         // the year folder, or the build folder of a first run
};

// The folder a first run builds the next year in (no year folder name, so
// an interrupted first run leaves no next year behind).
QString NextYearBuildFolder(const QString& nextFolder);
// Copies into the next year every table of the open year it lacks and empties
// the copies of the cleared tables. A missing next year is built whole in its
// build folder (a leftover of an interrupted run is replaced); EDbError when
// the open year cannot be read or the folder not be made.
NextYearFolder CreateNextYearDir(int nextYear, const QString& openFolder, const QString& nextFolder);
// Gives a first run's build folder its year folder name.
void FinishNextYearDir(const NextYearFolder& f, const QString& nextFolder);

// The open year (the year being closed) and the next year's tables.
struct YearEndBooks {
    std::shared_ptr<Database> open;
    std::shared_ptr<Database> next;
    int openYear = 0;
    QDate yearEnd() const { return QDate(openYear, 12, 31); }
};

// Balance-sheet openings of the accounts, the year's result into the
// prior-period profit account (SBJ_3218) and the accumulated profit account
// (SBJ_3211). Gives the number of openings changed.
int CarryForwardAccounts(const YearEndBooks& b);
// The same for the department rows (ACBGM), and the two result rows of every
// department. Gives the number of openings changed.
int CarryForwardDepartments(const YearEndBooks& b);
// The department's result of the open year: income and expense accounts on
// their own side, classes 4 and 7 added, 5, 6, 8 and 9 taken off; rounded.
double DepartmentProfit(const YearEndBooks& b, const QString& department);

// The ten descriptive fields of an account, copied in this order.
const QStringList& AccountDescriptionFields();

// The steps in their order, for the run and for tests that stop it midway.
struct YearEndSwitches {
    bool inventory = false;   // INV_ON
    bool materials = false;   // MAT_ON
    bool openBills = false;   // RP_ON
};
YearEndSwitches ReadYearEndSwitches(const std::shared_ptr<Database>& open);
// Runs the carry steps on the books; `afterStep` (may be empty) is told each
// finished step's name. Gives the number of openings changed.
int RunYearEndSteps(const YearEndBooks& b, bool existed, const YearEndSwitches& s,
                    const std::function<void(const QString& step)>& afterStep = {});

// The whole run from the window: the closed-year, window and user checks,
// the maintenance mark, the next year's folder, the steps with progress and
// the closing message, which also says how many errors the run wrote to the
// error list. Gives the count reported, or -1 when refused.
int RunYearEndCarry();

} // namespace qw
