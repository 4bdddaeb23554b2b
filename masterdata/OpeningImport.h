#pragma once
// The opening-balance grids without their windows: every lowest-level
// balance-sheet account (科目期初金额导入), or every such account per
// department (部门科目期初金额导入), with its opening in the base currency
// and in foreign currency on the account's own side. Nothing is written
// before "存档", and "存档" writes only when debits equal credits.
#include "frame/data/Table.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qw {

class OpeningImport {
public:
    enum Mode { Accounts, Departments };
    // Where a double click on a row leads: the opening items behind it.
    enum class Drill { None, Receivables, Payables, ControlAccount };

    // Fills the work table; a parent account holding an opening is reported
    // (information) and gets no row.
    explicit OpeningImport(Mode mode);
    ~OpeningImport();
    OpeningImport(const OpeningImport&) = delete;
    OpeningImport& operator=(const OpeningImport&) = delete;

    Mode mode() const { return m_mode; }
    Table& rows() { return *m_work; }

    static QString Caption(Mode mode);
    // The grid's columns: field, width, title ("~" a line break) and "F"
    // (not read-only), separated by tabs.
    static QStringList GridColumns(Mode mode);
    // The leading columns that stay in place when the grid scrolls.
    static int FixedColumns(Mode mode) { return mode == Accounts ? 4 : 5; }

    // The cell of the current row takes input: the base-currency opening,
    // and the foreign one of a foreign-currency account.
    bool CellEditable(const QString& field);
    // The column the cursor goes to when it enters `column` of the current row.
    QString ColumnOnEnter(const QString& column);

    // Debits minus credits of the base-currency openings, rounded after each row.
    double Difference();
    // "期初不平衡, 无法存档 " with the difference (error) unless it is 0.
    void CheckImportBalanced();
    // "核算期初": the check, then "期初试算平衡!".
    void VerifyBalanced();
    // "存档": the check, then the marked rows into the openings of the
    // chart (or of the department rows, found or appended), all in one
    // transaction: a failure leaves every opening as it was.
    void Save();
    // "清除期初": empties the grid's openings (not the stored ones); the
    // number of rows cleared, -1 when the user did not confirm.
    int Clear();
    // A row was changed (or the grid cleared) and not saved.
    bool Changed() const { return m_changed; }
    // "离开": true when the window may close.
    bool Leave();

    Drill DrillTarget();   // of the current row
    static Drill DrillTargetOf(const QString& account);

private:
    void fill();
    void postIfEditing();

    Mode m_mode;
    std::unique_ptr<Table> m_work;
    bool m_changed = false;
    bool m_loading = true;
};

} // namespace qw
