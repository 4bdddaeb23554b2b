#pragma once
// base of the voucher query results (查询凭证, 凭证综合查询) · no function · engine: none
// The base of the result windows of the voucher queries: a read-only grid
// over the query's work table (banded rows, a red-ink line's amount in red
// and underlined), "查凭证明细" (F7 or a double click) opening the current
// line's voucher, PDF and .xlsx of the lines, and "关闭". Shown modally;
// descendants add their own buttons before "关闭".
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QHBoxLayout;
class QPushButton;

namespace qw {

class Table;
class WorkGrid;
struct WorkColumn;

// The columns by which the window finds a line's voucher and marks a red-ink
// amount: every result work table has them under these names.
namespace resultlinerows {
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kForceDc = QStringLiteral("FORCE_DC");
} // namespace resultlinerows

class TLineResultDlg : public QDialog {
    Q_OBJECT
public:
    // Takes the work table over; `columns` in order (JRN_NO, ITEM and
    // FORCE_DC are added hidden when missing).
    TLineResultDlg(std::unique_ptr<Table> work, const QList<WorkColumn>& columns, const QString& caption,
                   QWidget* parent = nullptr);
    ~TLineResultDlg() override;

    WorkGrid* DBGrid1 = nullptr;
    QPushButton* AcjrnBtn = nullptr;   // 查凭证明细
    QPushButton* PdfBtn = nullptr;
    QPushButton* XlsBtn = nullptr;
    QPushButton* CloseBtn = nullptr;

    Table& work() const { return *m_work; }
    // The value of a field of the grid's current row (invalid without one).
    QVariant currentValue(const QString& field) const;
    // Opens the current line's voucher; nothing for a restricted user.
    void AcjrnAcExecute();
    // Write the lines as shown; false when the table has no rows.
    bool exportPdf(const QString& path);
    bool exportSheet(const QString& path);
    void hideColumn(const QString& field);

protected:
    QPushButton* addButton(const QString& text, const QKeySequence& key, const std::function<void()>& handler);
    void runGuarded(const std::function<void()>& fn);
    void reloadKeepingRow();

private:
    int columnOf(const QString& field) const;
    void askPdf();
    void askSheet();

    std::unique_ptr<Table> m_work;
    QHBoxLayout* m_buttons = nullptr;
};

} // namespace qw
