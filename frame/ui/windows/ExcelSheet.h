#pragma once
// A spreadsheet written into a real .xlsx file, row by row, so a sheet of any
// length costs little memory. Rows and columns count from 1, as in the
// spreadsheet program.
//
//   ExcelSheet sheet(fileName);                  // EAppErr when it cannot be made
//   sheet.copyTemplate(VoucherDir + "F4E1.xlsx", 3);
//   sheet.setCell(1, 1, title);
//   sheet.setColumnNumberFormat(3, "#,##0.00");
//   sheet.setCell(3, 3, 1234.5);
//   sheet.setRowColour(3, TotalRowColor);
//   sheet.save();                                // replaces fileName only when complete
//
// Streaming rule: a row may be changed until a cell more than WindowRows rows
// below it is set; after that it is written out and a later change to it is
// an error (EAppErr). Headers therefore go first, then the data rows in order.
#include <QColor>
#include <QHash>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace qw {

// The spreadsheet number format of a display format ("#,##0.00" style);
// quoted texts become double-quoted.
QString ExcelNumberFormat(const QString& displayFormat);

class ExcelSheet {
public:
    static constexpr int WindowRows = 32;

    explicit ExcelSheet(const QString& fileName);
    ~ExcelSheet();   // without save(): nothing is written and the target is untouched
    ExcelSheet(const ExcelSheet&) = delete;
    ExcelSheet& operator=(const ExcelSheet&) = delete;

    // Values: text, numbers, true/false, dates; an invalid value leaves the cell empty.
    void setCell(int row, int col, const QVariant& value);
    // Bold (and a point size above 0) for a cell already set.
    void setCellFont(int row, int col, bool bold, double pointSize = 0);
    // One cell made of rows firstRow..lastRow and columns firstCol..lastCol,
    // showing the text set in its first cell, centred (heading titles).
    void mergeCells(int firstRow, int firstCol, int lastRow, int lastCol);
    void setColumnWidth(int col, double characters);
    void setColumnNumberFormat(int col, const QString& format);
    // 2 left, 3 centre, 4 right (the spreadsheet program's own codes).
    void setColumnAlignment(int col, int alignment);
    void setRowColour(int row, const QColor& colour);
    // Cells of the first sheet of a .xlsx template in rows above `beforeRow`,
    // and its column widths. False when the file is missing or unreadable.
    bool copyTemplate(const QString& path, int beforeRow);

    void save();   // EAppErr when the file cannot be written
    const QString& fileName() const { return m_fileName; }

private:
    struct Cell {
        QVariant value;
        bool bold = false;
        double size = 0;
        bool centred = false;
    };
    struct Row {
        std::map<int, Cell> cells;
        QColor colour;
    };
    struct Merge {
        int firstRow = 0, firstCol = 0, lastRow = 0, lastCol = 0;
        QByteArray text;   // of the first cell, taken when its row is written
        bool bold = false;
        double size = 0;
    };
    Row& rowFor(int row);
    void flushBelow(int row);   // writes rows before `row`
    void writeRow(int row, const Row& r);
    lxw_format* formatFor(int col, const QColor& fill, bool bold, double size, bool date, bool centred = false);
    void check(int err, const char* what) const;

    QString m_fileName;
    QString m_tempName;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::map<int, Row> m_pending;
    std::vector<Merge> m_merges;   // not declared yet
    int m_written = 0;   // rows up to this one are out
    QHash<int, QString> m_colFormat;
    QHash<int, int> m_colAlign;
    QHash<QString, lxw_format*> m_formats;
    bool m_saved = false;
};

} // namespace qw
