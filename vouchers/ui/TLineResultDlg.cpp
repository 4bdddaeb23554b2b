/*
 * Shows the lines found by a query in a grid and lets the user open a line's voucher or write the
 * lines to a file. The constructor takes the work table over, adds the key columns the caller left
 * out, and only then builds the grid and its buttons. F7, the button and a double click all lead
 * to AcjrnAcExecute, which reads the current row through currentValue. Both exports read the same
 * table as the grid and take its visible columns, so hidden key columns stay out of the output.
 * The table has to outlive the grid, which fixes the order of the destructor.
 */
#include "vouchers/ui/TLineResultDlg.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "frame/ui/windows/GridSheetExport.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/TFbaseFrm.h"
#include "frame/ui/windows/WorkTableModel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace qw {

namespace {

// A red-ink line's amount in red and underlined.
class LineRedInkDelegate : public WorkGridDelegate {
public:
    // Both columns are positions in the grid model, looked up once by the caller; a later change
    // of the column list would leave them pointing at the wrong fields.
    LineRedInkDelegate(int amountColumn, int redColumn, QObject* parent)
        : WorkGridDelegate(parent), m_amount(amountColumn), m_red(redColumn)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        WorkGridDelegate::initStyleOption(option, index);
        if (index.column() != m_amount || m_red < 0)
            return;
        // The flag is read from the model and not from the painted cell, so it works while its
        // column is hidden.
        if (!index.model()->index(index.row(), m_red).data(WorkTableModel::ValueRole).toBool())
            return;
        option->font.setUnderline(true);
        option->palette.setColor(QPalette::Text, Qt::red);
        // A selected row paints its text with HighlightedText, so without this the red would
        // vanish on the current line.
        option->palette.setColor(QPalette::HighlightedText, Qt::red);
    }

private:
    int m_amount, m_red;
};

} // namespace

TLineResultDlg::TLineResultDlg(std::unique_ptr<Table> work, const QList<WorkColumn>& columns, const QString& caption,
                               QWidget* parent)
    : QDialog(parent), m_work(std::move(work))
{
    setWindowTitle(caption);
    resize(960, 560);
    QList<WorkColumn> cols = columns;
    QStringList hidden;
    // Missing key columns go behind the caller's columns, so those keep their positions. With
    // JRN_NO and JRAMT given, ITEM and FORCE_DC are appended as columns 2 and 3 and hidden further
    // down. JRAMT is not added: without it columnOf gives -1 and the delegate marks no cell.
    for (const QString& name : {resultlinerows::kJrnNo, resultlinerows::kItem, resultlinerows::kForceDc}) {
        bool has = false;
        for (const WorkColumn& c : cols)
            has = has || c.field == name;
        if (!has) {
            cols.append({name, name});
            hidden << name;
        }
    }
    auto* lay = new QVBoxLayout(this);
    DBGrid1 = new WorkGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setWorkTable(m_work.get(), cols);
    lay->addWidget(DBGrid1, 1);
    // Hiding has to wait until setWorkTable has run, because columnOf searches the columns of the
    // grid's model.
    for (const QString& h : hidden)
        hideColumn(h);
    DBGrid1->setItemDelegate(
        new LineRedInkDelegate(columnOf(resultlinerows::kJramt), columnOf(resultlinerows::kForceDc), DBGrid1));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { runGuarded([this] { AcjrnAcExecute(); }); });

    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    lay->addLayout(m_buttons);
    AcjrnBtn = addButton(QStringLiteral("查凭证明细"), Qt::Key_F7, [this] { AcjrnAcExecute(); });
    AcjrnBtn->setObjectName(QStringLiteral("AcjrnBtn"));
    PdfBtn = addButton(QStringLiteral("PDF"), QKeySequence(), [this] { askPdf(); });
    PdfBtn->setObjectName(QStringLiteral("PdfBtn"));
    XlsBtn = addButton(QStringLiteral("输出Excel"), QKeySequence(), [this] { askSheet(); });
    XlsBtn->setObjectName(QStringLiteral("XlsBtn"));
    CloseBtn = new QPushButton(QStringLiteral("关闭"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    m_buttons->addWidget(CloseBtn);
    // A current row from the start lets F7 work at once; an empty table has none, and currentValue
    // then returns an invalid value.
    if (DBGrid1->workModel()->rowCount() > 0)
        DBGrid1->setCurrentIndex(DBGrid1->workModel()->index(0, 0));
}

// Members are destroyed before the QDialog base deletes its child widgets, so a grid left to Qt
// would outlive m_work. Deleting it here first also lets the table be closed with no reader left.
TLineResultDlg::~TLineResultDlg()
{
    // The grid reads the table until it goes.
    delete DBGrid1;
    if (m_work)
        m_work->close();
}

// Adds a button and, when a key is given, a shortcut with the same handler; both run it through
// runGuarded.
QPushButton* TLineResultDlg::addButton(const QString& text, const QKeySequence& key, const std::function<void()>& handler)
{
    auto* b = new QPushButton(text, this);
    // Otherwise Enter in the dialog could press one of these buttons.
    b->setAutoDefault(false);
    // While the constructor adds its own buttons CloseBtn is still null and they go to the end.
    // Later the row holds the stretch, three buttons and CloseBtn, a count of 5, so a descendant's
    // button is inserted at 4, just before CloseBtn.
    m_buttons->insertWidget(m_buttons->count() - (CloseBtn ? 1 : 0), b);
    connect(b, &QPushButton::clicked, this, [this, handler] { runGuarded(handler); });
    if (!key.isEmpty()) {
        auto* sc = new QShortcut(key, this);
        connect(sc, &QShortcut::activated, this, [this, handler] { runGuarded(handler); });
    }
    return b;
}

void TLineResultDlg::runGuarded(const std::function<void()>& fn) { RunGuarded(fn); }

// Gives the position of a field among all the model's columns, hidden ones included, or -1 when it
// is not there; callers have to test for that.
int TLineResultDlg::columnOf(const QString& field) const
{
    const QList<WorkColumn>& cols = DBGrid1->workModel()->columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).field == field)
            return i;
    return -1;
}

void TLineResultDlg::hideColumn(const QString& field)
{
    const int c = columnOf(field);
    if (c >= 0)
        DBGrid1->setColumnHidden(c, true);
}

// Only the row comes from the current cell; the column comes from the field name, so it does not
// matter which cell of the line is current.
QVariant TLineResultDlg::currentValue(const QString& field) const
{
    const QModelIndex cur = DBGrid1->currentIndex();
    const int c = columnOf(field);
    if (!cur.isValid() || c < 0)
        return {};
    return DBGrid1->workModel()->index(cur.row(), c).data(WorkTableModel::ValueRole);
}

void TLineResultDlg::AcjrnAcExecute()
{
    // A user limited to some accounts may not see whole vouchers.
    if (RestrictedUser)
        return;
    // Without a current row the invalid value turns into an empty string, so that case ends at the
    // next test as well.
    const QString no = currentValue(resultlinerows::kJrnNo).toString();
    if (no.isEmpty())
        return;
    OpenVoucherByNumber(no);
    DBGrid1->setFocus();
}

// The place is kept by row and column number, not by voucher: if the reload puts a new line above,
// the same position shows a different line.
void TLineResultDlg::reloadKeepingRow()
{
    // The index is a plain copy of row and column, so its numbers can still be read after the
    // reload.
    const QModelIndex cur = DBGrid1->currentIndex();
    DBGrid1->reload();
    if (cur.isValid())
        DBGrid1->setCurrentIndex(DBGrid1->workModel()->index(cur.row(), cur.column()));
}

bool TLineResultDlg::exportPdf(const QString& path)
{
    ReportDocument doc;
    doc.setTable(m_work.get());
    doc.setColumns(DBGrid1->visibleColumns());
    doc.setTitle(windowTitle());
    doc.setVariable(QStringLiteral("BillName"), windowTitle());
    doc.setVariable(QStringLiteral("CompanyChn"), CompanyName);
    doc.setVariable(QStringLiteral("UserName"), CurrentUserName);
    // The lines of a query have no period to head them.
    doc.setVariable(QStringLiteral("JRN_Data"), QString());
    const bool written = doc.exportPdf(path);
    // Puts the table back on its first record whether or not the PDF was written.
    m_work->first();
    return written;
}

bool TLineResultDlg::exportSheet(const QString& path)
{
    // Stops before a sheet is made, so askSheet has nothing to open for an empty table.
    if (m_work->isEmpty())
        return false;
    ExcelSheet sheet(path);
    // Header and rows get the same column list, which keeps titles and values aligned.
    const QList<WorkColumn> cols = DBGrid1->visibleColumns();
    WriteGridSheetHeader(sheet, *m_work, cols, windowTitle());
    WriteGridSheetRows(sheet, *m_work, cols, 3);
    sheet.save();
    return true;
}

// Suggests the window title as file name in the home directory. An empty path means the user
// cancelled, and the document is opened only after exportPdf reports success.
void TLineResultDlg::askPdf()
{
    const QString path = Ui().chooseSaveFile(QStringLiteral("输出PDF"), QDir::homePath() + QLatin1Char('/') + windowTitle()
                                                                       + QStringLiteral(".pdf"),
                                             QStringLiteral("PDF 文件(*.pdf)"));
    if (path.isEmpty())
        return;
    if (exportPdf(path))
        TFbaseFrm::OpenDocument(path);
}

void TLineResultDlg::askSheet()
{
    const QString path = Ui().chooseSaveFile(QStringLiteral("输出到Excel"),
                                             QDir::homePath() + QLatin1Char('/') + windowTitle() + QStringLiteral(".xlsx"),
                                             QStringLiteral("Microsoft Excel 文件(*.xlsx)"));
    if (path.isEmpty())
        return;
    if (exportSheet(path))
        TFbaseFrm::OpenDocument(path);
}

} // namespace qw
