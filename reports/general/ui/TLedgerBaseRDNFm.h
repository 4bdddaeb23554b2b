#pragma once
// base of the ledger and trial-balance windows · no function · engine: reports/general/LedgerReports.h
// What the ledger and trial-balance windows share over the grid report base:
// the options panel over the grid ("确定" stores the panel and builds, "取消"
// puts the stored state back and hides it, "查询" shows it again), the
// period pickers or a range of months in their place, the account range and
// the code rows with their lookups and pickers, the period label of the
// title panel, the report layout of the window, and the tool-bar actions a
// report does not use hidden.
//
// A descendant fills Panel1 (panelLayout()), keeps its confirmed state, and
// implements storePanel(), restorePanel() and build(); build() computes the
// work table through an engine class and shows it.
#include "frame/ui/windows/ReportLayout.h"
#include <functional>
#include "frame/ui/windows/TFCustomBrowerBaseFrm.h"

class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qw {

class WorkGrid;
class WorkTableLayout;

// Page margins of a report layout, in the layouts' own units of 1/96 inch.
struct LayoutMargins {
    double left, right, top, bottom;
};

class TLedgerBaseRDNFm : public TFCustomBrowerBaseFrm {
    Q_OBJECT
public:
    explicit TLedgerBaseRDNFm(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* lbPeriod = nullptr;       // "日期期间"
    QDateEdit* DTPicker1 = nullptr;
    QLabel* lbPeriodTo = nullptr;     // "至"
    QDateEdit* DTPicker2 = nullptr;
    QPushButton* bbtnOK = nullptr;    // "确定"
    QPushButton* bbtnCancel = nullptr;   // "取消"
    QLabel* Label2 = nullptr;         // the period line of the title panel
    // "科目代码" .. "至": the account range, in the windows that have one.
    QLineEdit* mkedSbjNo1 = nullptr;
    QLineEdit* mkedSbjNo2 = nullptr;
    QPushButton* bbtnSbjNo = nullptr;
    QPushButton* bbtnSbjNo1 = nullptr;
    // The ledgers kept in a foreign currency: their grid in place of DBGrid1,
    // and the grid of the export columns of that layout (never shown).
    WorkGrid* wwDBGrid1 = nullptr;
    WorkGrid* DBGrid2 = nullptr;

    // The last build is shown in the foreign-currency layout.
    bool foreignLayout() const { return m_foreign; }

    // "确定": stores the panel, builds with the table's controls disabled
    // (enabled again also when the build fails) and focuses the grid.
    virtual void bbtnOKClick();
    virtual void bbtnCancelClick();
    void FindBtnExecute() override;

    // The first and last day of today's month in the open year.
    void setDefaultPeriod();

    // The standard layout (company, title, period; user, pages, date) with
    // extra header lines after the period line.
    static ReportLayout ledgerLayout(bool landscape, const LayoutMargins& margins,
                                     const QStringList& extraLines = {});

    // An account number typed with the mask, and writing one into such an edit.
    static QString accountOf(const QLineEdit* edit);
    static void setAccount(QLineEdit* edit, const QString& account);

protected:
    // One date instead of a period: the first picker under `caption`,
    // starting at the period's end; the second picker goes.
    void useSingleDate(const QString& caption);
    // Months of the open year in place of the period's dates: "会计区间"
    // with two month edits (Edit3 "至" Edit4 "月") on the period's row.
    // `correct` puts a typed month right on leaving its edit and in
    // correctMonths(), which a descendant's checkPanel() calls.
    using MonthRule = int (*)(const QString& text, const QDate& today);
    void useMonthRange(QLineEdit*& from, QLineEdit*& to, MonthRule correct);
    void correctMonths();
    // The account range on a row of the panel: two edits with the account
    // mask, each with its lookup on leaving it and its picker button. A pick
    // in the first moves on to the second, a pick in the second to `after`,
    // which a descendant names once it has made it (wireAccountRange).
    void addAccountRange(int row);
    void wireAccountRange(QWidget* after);
    // Makes wwDBGrid1 (below the home grid, hidden) and DBGrid2.
    void addForeignGrids();
    // The columns of the two layouts and the export template of the foreign one.
    struct LayoutColumns {
        QList<WorkColumn> home, foreign, foreignExport;
        QString foreignTemplate;
    };
    // Both layouts of a declared work table (ShownWorkColumns); the foreign
    // export takes the foreign layout's fields, its template the headings.
    // The foreign grid puts its titles at the right but for those of `leftTitles`.
    static LayoutColumns columnsOf(const WorkTableLayout& layout, const QString& foreignTemplate,
                                   const QStringList& leftTitles);
    // Shows the built rows in the layout of their currency: the grids, the
    // export grid and template, the report's table.
    void showRows(Table* rows, bool foreign, const LayoutColumns& columns);
    // Every grid and the report let go of their tables (before a build, and
    // before the tables go).
    void releaseTables();
    // A level spin box ("科目级别", 1 to 7).
    QSpinBox* addLevelBox(int row, int column);
    QCheckBox* addCheck(const QString& name, const QString& caption, int row, int column);

    // What "确定" checks before the panel goes: the period by default.
    virtual void checkPanel();
    virtual void storePanel() = 0;
    virtual void restorePanel() = 0;
    // Computes the work table and shows it.
    virtual void build() = 0;
    // The tables whose controls are disabled while the build runs.
    virtual QList<Table*> builtTables() const = 0;
    // The grid that gets the focus after a build.
    virtual WorkGrid* shownGrid() const { return m_foreign && wwDBGrid1 ? wwDBGrid1 : DBGrid1; }

    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The last column of the home grid fills the grid.
    void resizeEvent(QResizeEvent* e) override;

    // The grid's current row as the table's current record; false when the
    // grid has none.
    static bool moveToGridRow(WorkGrid* grid);
    // The drill-down of the books and ledgers: the voucher (JRN_NOBak) of the
    // grid's current row of `rows`, opened in the user's voucher window;
    // opening and total rows lead nowhere.
    void openVoucherOfRow(WorkGrid* grid, Table* rows);
    // A code and its picker on `row` from `column`: the caption, the edit of
    // `maxLength` characters and the "..." button, a cell each.
    void addCodeRow(int row, int column, const QString& caption, int maxLength, QLineEdit*& edit,
                    const QString& editName, QPushButton*& button, const QString& buttonName);
    // A product number in `edit`: an unknown one opens the product list on
    // leaving it; a pick moves on to `after`.
    void productExit(QLineEdit* edit, QWidget* after);
    void pickProduct(QLineEdit* edit, QWidget* after);
    // "预览" of the built `rows`: "无任何资料可供列印!" when there are none;
    // otherwise `prepare` sets the report up, the preview shows, and the
    // first row and the focus on `grid` (if any) follow.
    void previewRows(Table* rows, WorkGrid* grid, const std::function<void()>& prepare);
    // The tool-bar action "传输" (F10, before 输出) that moves a built
    // voucher into the staged vouchers.
    QAction* addTransferAction(const QString& name, bool enabled, const std::function<void()>& run);

private:
    void wireAccountPicker(QLineEdit* edit, QPushButton* button, QWidget* after);
    void accountExit(QLineEdit* edit, QPushButton* button);
    void pickAccount(QLineEdit* edit, QWidget* after);
    void correctMonth(QLineEdit* edit);

    QList<QLineEdit*> m_monthEdits;
    MonthRule m_monthRule = nullptr;

protected:
    bool m_foreign = false;
};

} // namespace qw
