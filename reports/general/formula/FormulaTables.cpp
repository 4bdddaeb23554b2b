/*
 * Maps each statement to its formula table and keeps the row numbers running 1, 2, 3 without gaps
 * when a row is deleted or inserted. Both operations open a transaction, read the current numbers,
 * work out which rows need a new one, let renumber() apply the changes and commit last. Numbers
 * are stored as padded text, so comparisons by value go through RowNumberOf() and new keys through
 * FormatRowNumber().
 */
#include "reports/general/formula/FormulaTables.h"

#include "frame/catalogue/CatalogueGeneralReports.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"

#include <QDateTime>
#include <algorithm>

namespace qw {

namespace {

// New numbers are given in two steps, through keys no row has, so that no
// two rows share a number at any moment, whatever gaps the table had.
void renumber(const std::shared_ptr<Database>& db, const FormulaTableInfo& info,
              const QList<QPair<QString, QString>>& changes, const RenumberProbe& probe)
{
    // The index in the list forms the temporary key, "~0" for the first change, and the second
    // loop finds the row again by it; the list must not change between the loops.
    const auto parked = [](int i) { return QStringLiteral("~%1").arg(i); };
    for (int i = 0; i < changes.size(); ++i)
        Update(db, info.table).set(info.keyField, parked(i)).where(Cond::eq(info.keyField, changes[i].first)).exec();
    for (int i = 0; i < changes.size(); ++i) {
        Update(db, info.table).set(info.keyField, changes[i].second).where(Cond::eq(info.keyField, parked(i))).exec();
        // The probe gets the old and new number after each row reaches its final key, still inside
        // the caller's transaction; if it throws, the commit is not reached.
        if (probe)
            probe(changes[i].first, changes[i].second);
    }
}

} // namespace

const FormulaTableInfo& FormulaTableOf(FormulaStatement statement)
{
    // Each table lists as many formula fields as its vocabulary has column letters: four, two, two
    // and one. The income statement takes index 0 as column A and index 1 as column B.
    static const FormulaTableInfo balance{zcfzsd::kTable, zcfzsd::kZcNo,
                                          {zcfzsd::kDcexpress, zcfzsd::kDyexpress,
                                           zcfzsd::kCcexpress, zcfzsd::kCyexpress}};
    static const FormulaTableInfo income{sysd::kTable, sysd::kSyNo,
                                         {sysd::kSlexpress, sysd::kSyexpress}};
    static const FormulaTableInfo cash{cfltbln::kTable, cfltbln::kCflNo,
                                       {cfltbln::kExpress1, cfltbln::kExpress2}};
    static const FormulaTableInfo ratios{cwblsz::kTable, cwblsz::kSyNo, {cwblsz::kSrule}};
    switch (statement) {
    case FormulaStatement::BalanceSheet:
        return balance;
    case FormulaStatement::IncomeStatement:
        return income;
    case FormulaStatement::CashFlow:
        return cash;
    case FormulaStatement::Ratios:
        break;
    }
    return ratios;
}

// Pads with blanks on the left to three characters: 7 becomes "  7" and 12 becomes " 12". Up to
// 999, text order is thus the same as number order.
QString FormatRowNumber(int number) { return QStringLiteral("%1").arg(number, 3); }

int RowNumberOf(const QString& stored)
{
    bool ok = false;
    // Empty or non-numeric text gives 0, which callers can tell from a real row because numbering
    // starts at 1.
    const int n = stored.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QStringList RowNumbers(const std::shared_ptr<Database>& db, FormulaStatement statement)
{
    const FormulaTableInfo& info = FormulaTableOf(statement);
    // By text an unpadded "2" comes after " 10"; the sort below puts it before.
    const ResultSet rs = Query(db, info.table).select({info.keyField}).orderBy(info.keyField).exec();
    QStringList out;
    out.reserve(rs.size());
    for (int i = 0; i < rs.size(); ++i)
        out << rs.value(i, 0).toString();
    // Numbers written without the padding still take their place by value.
    std::stable_sort(out.begin(), out.end(),
                     [](const QString& a, const QString& b) { return RowNumberOf(a) < RowNumberOf(b); });
    return out;
}

int HighestRowNumber(const std::shared_ptr<Database>& db, FormulaStatement statement)
{
    // Stays 0 for an empty table.
    int highest = 0;
    for (const QString& n : RowNumbers(db, statement))
        highest = std::max(highest, RowNumberOf(n));
    return highest;
}

int DeleteFormulaRow(const std::shared_ptr<Database>& db, FormulaStatement statement, const QString& rowNo,
                     const RenumberProbe& probe)
{
    const FormulaTableInfo& info = FormulaTableOf(statement);
    // Opened before the numbers are read, so the list, the deletion and the renumbering belong to
    // one transaction, and an exception leaves before the commit.
    Transaction tx(db);
    QStringList numbers = RowNumbers(db, statement);
    // The match is on the stored text with its padding: "7" does not find "  7".
    const int pos = int(numbers.indexOf(rowNo));
    if (pos < 0)
        throw EAppErr(QStringLiteral("第 %1 行公式资料已不存在!").arg(rowNo.trimmed()));
    // The whole row is fetched while it still exists, because the change log takes its old values.
    const ResultSet row = Query(db, info.table).where(Cond::eq(info.keyField, rowNo)).exec();
    QVariantMap before;
    for (int c = 0; c < row.columns().size(); ++c)
        before.insert(row.columns()[c], row.value(0, c));
    WriteChangeLog(info.table, before, true);
    DeleteRows(db, info.table, Cond::eq(info.keyField, rowNo));
    numbers.removeAt(pos);
    QList<QPair<QString, QString>> changes;
    // Deleting "  2" from four rows leaves 1, 3 and 4; 3 becomes 2, 4 becomes 3, and row 1 is not
    // touched.
    for (int i = 0; i < numbers.size(); ++i) {
        const QString want = FormatRowNumber(i + 1);
        if (numbers[i] != want)
            changes.append({numbers[i], want});
    }
    renumber(db, info, changes, probe);
    tx.commit();
    // Returns the number of the row now in the deleted one's place, or of the new last row:
    // deleting row 4 of 4 gives 3. An emptied table gives 0.
    return numbers.isEmpty() ? 0 : std::min(pos + 1, int(numbers.size()));
}

QString InsertFormulaRow(const std::shared_ptr<Database>& db, FormulaStatement statement, int position,
                         const RenumberProbe& probe)
{
    const FormulaTableInfo& info = FormulaTableOf(statement);
    Transaction tx(db);
    const QStringList numbers = RowNumbers(db, statement);
    // Checked before anything is written, so a full table is left unchanged.
    if (numbers.size() >= kMaxFormulaRows)
        throw EAppErr(kFormulaTableFullMessage);
    // A position out of range is moved to the nearest end: with three rows, 0 inserts at 1 and 9
    // appends at 4.
    const int p = std::clamp(position, 1, int(numbers.size()) + 1);
    QList<QPair<QString, QString>> changes;
    for (int i = 0; i < numbers.size(); ++i) {
        // With three rows and p = 2, row 1 stays, 2 becomes 3 and 3 becomes 4, which leaves 2
        // free.
        const QString want = FormatRowNumber(i + 1 < p ? i + 1 : i + 2);
        if (numbers[i] != want)
            changes.append({numbers[i], want});
    }
    // The rows that move down go first, from the last one back.
    std::stable_sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) {
        return RowNumberOf(a.second) > RowNumberOf(b.second);
    });
    // Parking already prevents clashes, so the order set above decides only the sequence of
    // updates and probe calls.
    renumber(db, info, changes, probe);
    const QString number = FormatRowNumber(p);
    // Must follow the renumbering, which has just vacated this key. The new row is given its
    // number and no other field.
    InsertRow(db, info.table, {{info.keyField, number}});
    tx.commit();
    return number;
}

} // namespace qw
