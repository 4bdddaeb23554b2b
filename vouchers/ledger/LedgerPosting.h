#pragma once
// The monthly totals of the books: per account in ACSBJ ("ND_AMT%.2d" debit,
// "NC_AMT%.2d" credit) and per account and department in ACBGM ("TRU_D%.2d",
// "TRU_C%.2d"), months 01 to 12; column 00 holds the opening and is never
// posted. A line lies on the debit side when JRAMT is above 0, else on the
// credit side; its column grows by the magnitude, and a red-ink line
// (FORCE_DC) counts with the opposite sign on its own side. Parent accounts
// hold no totals of their own: a group is always the sum of the accounts
// whose numbers begin with its number.
#include "frame/data/Statement.h"
#include "frame/data/Table.h"

#include <QDate>
#include <QString>
#include <memory>

namespace qw {

class Database;
class FieldFamily;

// One voucher line as the books see it.
struct LedgerLine {
    QString account;      // SBJ_NO
    QString department;   // DEP_NO (an empty one is a department like any other)
    QDate date;           // JRN_DA: only its month is used
    double amount = 0;    // JRAMT: debit positive, credit negative
    bool redInk = false;  // FORCE_DC
};

// The line's effect on debit minus credit.
inline double LineEffect(double amount, bool redInk) { return redInk ? -amount : amount; }

// The totals column side a line posts to (by its amount's sign) and the
// change to that column: a credit line grows its credit column by its
// magnitude; red ink and taking a line back (add false) turn it round.
struct LineChange {
    bool debit = true;
    double delta = 0;
};
inline LineChange LineChangeOf(const LedgerLine& line, bool add)
{
    const double sign = (add ? 1.0 : -1.0) * (line.redInk ? -1.0 : 1.0);
    const bool debit = line.amount > 0;
    return {debit, debit ? sign * line.amount : -sign * line.amount};
}

// Column names of a month (00 to 12).
QString AccountDebitColumn(int month);     // "ND_AMT%.2d"
QString AccountCreditColumn(int month);    // "NC_AMT%.2d"
QString DeptDebitColumn(int month);        // "TRU_D%.2d"
QString DeptCreditColumn(int month);       // "TRU_C%.2d"
QString BudgetColumn(int month);           // "BGR_AMT%.2d"
// The member of a month run; a month outside the run is spelt the same way,
// so that the database refuses it by its name.
QString MonthMember(const FieldFamily& family, int month);

// Adds (add) or takes out one line in the totals of the year database `db`:
// the account row first, then the department row, which is created when
// missing. Both rows change together or not at all. When the account is not
// in ACSBJ the information "错误：%s 中不存在 %s" is shown, nothing is posted
// and false comes back, so the caller goes on with its next line; inside a
// transaction (a save holding the write lock) the same text is thrown as
// EAppErr instead, so the save is undone and no box holds the lock. A line
// without a date is refused (EAppErr): it has no month to go to.
bool PostLedgerLine(const std::shared_ptr<Database>& db, const LedgerLine& line, bool add);

// PostLedgerLine for many lines of one year database, each column's update
// compiled once (the voucher write service keeps one per database). Made
// again when the database's table structures change.
class LedgerPoster {
public:
    explicit LedgerPoster(std::shared_ptr<Database> db);
    ~LedgerPoster();
    LedgerPoster(const LedgerPoster&) = delete;
    LedgerPoster& operator=(const LedgerPoster&) = delete;
    bool post(const LedgerLine& line, bool add);
    // The lines of one save, inside its transaction: each line queued, then
    // all handed by postQueued() to the totals the transaction holds (every
    // account's and department's totals of a month summed, written once
    // before anything reads ACSBJ or ACBGM, or at the commit). Refusals as
    // post() inside a save: queue() throws for a line without a date; an
    // account missing from ACSBJ fails the transaction when it is written.
    void queue(const LedgerLine& line, bool add);
    void postQueued();
    // Forgets the lines queued and not posted (a save given up half-way).
    void dropQueued();

    struct Columns;

private:
    std::shared_ptr<Database> m_db;
    std::unique_ptr<Columns> m_columns;
};

// The same for the current row of any dataset with the fields of ACJRM (a
// stored line, a staged line, an edit-buffer row), posting into the databases
// of the open tables `accounts` (ACSBJ) and `departments` (ACBGM) of the
// voucher's year. On return `accounts` stands on the line's account row when
// there is one (the voucher windows read its IS_DEF next).
void PostLineToLedgers(Table& line, Table& accounts, Table& departments, bool add);

// The ledger line of the current row of a dataset with the fields of ACJRM.
LedgerLine LedgerLineOf(Table& line);

} // namespace qw
