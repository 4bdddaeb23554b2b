#pragma once
// The report renderer of the report windows: a tabular report over a work
// table with the header lines of its layout (company, title, conditions) and
// the company picture at their left, column heads (two rows when columns
// stand under group titles), one line per row (total rows, IsTotalRow, in
// bold), rules under the rows after the report line setting ("IReport") or a
// fixed count, and a footer with page numbers, the user and the date. It
// paints pages for the preview, prints them, and writes PDF files (also
// without a screen).
//
//   ReportDocument doc;
//   doc.setTable(work.get());
//   doc.setColumns(grid->visibleColumns());
//   doc.setVariable("BillName", "科目余额表");
//   if (!doc.exportPdf(path)) ... no rows: nothing was written ...
//
// Variables in layout texts are written in brackets, e.g. "[CompanyChn]";
// "Page#" and "TotalPages" are the page number and count, "MyDate" is today
// ("YYYY-MM-DD") unless set. Names are matched without regard to case; an
// unknown name is printed as written.
//
// Every row has the same height, so the pages are known from the row count:
// exports walk the table once and never hold more than one row.
#include "frame/ui/windows/ReportLayout.h"
#include "frame/ui/windows/WorkTableModel.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <functional>
#include <vector>

class QPainter;
class QPrinter;

namespace qw {

class Table;

class ReportDocument {
public:
    ReportDocument();

    // The work table (not owned) and the report's own columns (empty: its visible fields).
    void setTable(Table* table);
    Table* table() const { return m_table; }
    void setColumns(const QList<WorkColumn>& columns);
    QList<WorkColumn> columns() const { return m_columns; }

    const ReportLayout& layout() const { return m_layout; }
    void setLayout(const ReportLayout& layout);
    void loadLayout(const QString& path);   // EAppErr when the file is not a layout
    QString layoutFile() const { return m_layoutFile; }

    // The report title; "BillName" unless that variable was set.
    void setTitle(const QString& title) { m_title = title; }
    QString title() const { return m_title; }

    void setVariable(const QString& name, const QVariant& value);
    QVariant variable(const QString& name) const;
    void clearVariables() { m_vars.clear(); }
    QString expand(const QString& text, int page, int pages) const;

    // Rows whose value of `field` differs from the row before begin a new
    // page (one account per page); empty: pages are simply filled.
    void setPageBreakField(const QString& field);
    QString pageBreakField() const { return m_breakField; }
    // Rows whose value of `field` is "1" begin a new page (empty: none do).
    void setNewPageField(const QString& field);
    // Runs with the table on a page's first row before the page is painted:
    // the place to set variables that follow the page (its account).
    void setPageStart(std::function<void(ReportDocument&, Table&)> fn) { m_pageStartFn = std::move(fn); }

    // Text printed once after the last row, across the page ("\r" or "\n"
    // break its lines; long lines wrap): a statement's notes or signatures.
    // A last page without room for it is followed by one more page.
    void setClosingText(const QString& text);
    QString closingText() const { return m_closing; }

    // Which cells of the current row print bold; unset: every cell of a total row.
    void setBoldCell(std::function<bool(Table&, const QString& field)> fn) { m_boldCellFn = std::move(fn); }
    // Whether the cell of `field` in the table's current row prints bold.
    bool printsBold(const QString& field) const;
    // The background of the current row (invalid: none); unset: no row is filled.
    void setRowColour(std::function<QColor(Table&)> fn) { m_rowColourFn = std::move(fn); }
    // A rule under every `rows`-th row and at each page end whatever the
    // report line setting; 0 (the default): the setting ("IReport") decides.
    void setRuleEvery(int rows) { m_ruleEvery = rows; }
    int ruleEvery() const { return m_ruleEvery; }
    // Rows ruled under whatever else decides (the current row); unset: none.
    void setRuledRow(std::function<bool(Table&)> fn) { m_ruledRowFn = std::move(fn); }

    // The picture at the left of the header when the layout has one; unset:
    // the company picture. A null image prints nothing and keeps no room.
    void setPicture(const QImage& picture);
    QImage picture() const;
    // Where the picture prints on every page, in millimetres; empty when none does.
    QRectF pictureRect() const;

    // Called every `every` rows with the rows done while exporting or printing.
    void setProgress(std::function<void(int done, int total)> fn, int every = 1000)
    {
        m_progress = std::move(fn);
        m_progressEvery = every;
    }

    // Page geometry (millimetres).
    struct Column {
        QString field;
        QString title;
        double x = 0;
        double width = 0;
        Qt::Alignment align;
        QString group;   // the title over this column and its neighbours of the same group
    };
    QSizeF paperMm() const { return m_layout.paperMm(); }
    int rowsPerPage() const;
    QList<Column> pageColumns() const;   // visible columns fitted to the paper
    // Where the `slot`-th row of a page (0 the first) prints, in millimetres.
    QRectF rowRect(int slot) const;

    // Counts the rows and notes where each page starts (for the preview). 0 without rows.
    int prepare();
    int pageCount() const { return m_pages; }
    int rowCount() const { return m_rows; }
    // Paints page `page` (0-based) with `pxPerMm` device pixels per millimetre; prepares first when needed.
    void paintPage(QPainter& p, int page, double pxPerMm);

    // False (and nothing written) when the table has no rows; EAppErr when the file cannot be written.
    bool exportPdf(const QString& path);
    // All pages on the printer (its page set to the layout's paper); false without rows.
    bool print(QPrinter& printer);

    // The font of the report's texts at a size in points, for the preview
    // or for paper and PDF.
    QFont font(double pointSize, bool bold, bool onScreen) const;

private:
    struct Metrics {
        double headerHeight = 0;
        double headRowHeight = 0;   // the column heads, both rows
        double groupRowHeight = 0;  // the upper row of group titles (0 without groups)
        double rowHeight = 0;
        double footerHeight = 0;
        double bodyTop = 0;
    };
    Metrics metrics() const;
    void paintFrame(QPainter& p, const Metrics& m, int page, int pages) const;
    void paintHeads(QPainter& p, const Metrics& m, const QList<Column>& cols) const;
    bool hasColumnGroups() const;
    double headerTextsHeight() const;
    void paintRow(QPainter& p, const QList<Column>& cols, const Metrics& m, int slot, int rowNo, bool lastOnPage);
    bool paintAll(QPainter& p, std::function<bool()> newPage, double pxPerMm);
    int rowsOnPage(int page) const;
    void reportProgress(int done);
    QStringList closingLines() const;
    // Height of the closing text in millimetres (0 without one).
    double closingHeight() const;
    void paintClosing(QPainter& p, const Metrics& m, int rowsPainted);

    Table* m_table = nullptr;
    QList<WorkColumn> m_columns;
    ReportLayout m_layout;
    QString m_layoutFile;
    QString m_title;
    QMap<QString, QVariant> m_vars;   // upper-case names
    std::vector<qint64> m_pageStart;  // rowid of the first row of each page
    std::vector<int> m_pageFirstRow;  // 0-based number of the first row of each page
    QString m_breakField;
    QString m_closing;
    QString m_newPageField;
    std::function<void(ReportDocument&, Table&)> m_pageStartFn;
    std::function<bool(Table&, const QString&)> m_boldCellFn;
    std::function<QColor(Table&)> m_rowColourFn;
    std::function<bool(Table&)> m_ruledRowFn;
    int m_ruleEvery = 0;
    bool m_onScreen = false;   // painting a page for the preview
    QImage m_picture;
    bool m_pictureSet = false;
    int m_pages = 0;
    int m_rows = 0;
    std::function<void(int, int)> m_progress;
    int m_progressEvery = 1000;
};

// The printer of the report windows (the page set-up of the last preview is
// kept in it); HasPrinter is false when the system has none.
QPrinter& ReportPrinter();
bool HasPrinter();

} // namespace qw
