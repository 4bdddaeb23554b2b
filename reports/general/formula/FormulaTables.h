#pragma once
// The four formula tables of the year folder and their rows. Each row has a
// three-character row number ("%3d": "  1" to "999"), its key; the editors
// keep the rows numbered 1 to the row count, which row references and the
// evaluator's arrays rely on.
//
// Inserting and deleting a row renumber the rows that follow in one
// transaction: a failure part way leaves the table as it was.
#include "reports/general/formula/FormulaLanguage.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qw {

class Database;

struct FormulaTableInfo {
    QString table;          // "ZCFZSD"
    QString keyField;       // "ZC_NO"
    QStringList formulas;   // the formula columns, A first
};
const FormulaTableInfo& FormulaTableOf(FormulaStatement statement);

constexpr int kMaxFormulaRows = 999;
inline const QString kFormulaTableFullMessage = QStringLiteral("公式资料已达 999 笔, 不能再增加!");

// "%3d".
QString FormatRowNumber(int number);
// The number of a stored row number; 0 when it is none.
int RowNumberOf(const QString& stored);

// The highest row number of the table (0 for an empty one).
int HighestRowNumber(const std::shared_ptr<Database>& db, FormulaStatement statement);
// The row numbers in table order (ascending).
QStringList RowNumbers(const std::shared_ptr<Database>& db, FormulaStatement statement);

// Called after each row is given its new number (tests make a change fail
// part way through with it).
using RenumberProbe = std::function<void(const QString& from, const QString& to)>;

// Deletes the row numbered rowNo and gives every row the number of its
// position; the row before it and those after it keep their order. The
// deleted row goes to the change log. Gives the position (1-based) of the row
// that takes the deleted one's place, 0 when the table is left empty.
int DeleteFormulaRow(const std::shared_ptr<Database>& db, FormulaStatement statement, const QString& rowNo,
                     const RenumberProbe& probe = {});
// Inserts an empty row at `position` (1-based; 0 or an empty table: the
// first place): the rows from that position on move one place down, each
// numbered by its new position, and the new row takes the position's number.
// EAppErr with kFormulaTableFullMessage for a table of 999 rows. Gives the new
// row's number.
QString InsertFormulaRow(const std::shared_ptr<Database>& db, FormulaStatement statement, int position,
                         const RenumberProbe& probe = {});

} // namespace qw
