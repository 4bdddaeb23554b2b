#pragma once
// base of every print layout · no function · engine: none
// TReportFm: the grid-based print layout every voucher, cheque, tax-form,
// list and label layout is built on.
//
// A layout is a page: a header band (PageHeader), the grid RpGrid whose rows
// are the data rows of one page, and a footer band (PageFooter). The print
// table (PrintTable, not owned) is cut into pages of as many records as the
// grid has data rows; every record takes one grid row.
//
// Writing a layout (subclass, declare Q_OBJECT: the class name names the
// layout's "PrnCfg.ini" section and its ".REP" file):
//
//   class TMyListRFm : public TReportFm {
//       Q_OBJECT
//   public:
//       explicit TMyListRFm(QWidget* parent = nullptr) : TReportFm(parent) {
//           setWindowTitle("客户名单");
//           RpGrid->setColCount(3);                       // columns and widths
//           FieldNames = {"CUS_NO", "CUS_AB", "AMT"};     // fallback cell text per column
//           auto* lb = AddLabel(PageHeader, "lbComp", 10, 40);   // band elements
//           BindLabel(lb, "CUS_NO");                      // shows the page's first record
//           OnGetRpCells = [this](int col, int row, QString& text, int page) {...};
//       }
//   protected:
//       void FormCreate() override {
//           PageParams.PaperSize = TPaperSize::A4;        // defaults before the stored ones
//           TReportFm::FormCreate();                      // reads "PrnCfg.ini"
//       }
//   };
//   auto* fm = CreateReport<TMyListRFm>();   // runs Init(): settings, ".REP", rows per page
//   fm->PrintTable = table; fm->Preview();   // or Print(), PrintToPdf(file), ExportToFile(file)
//
// Cell texts: OnGetRpCells (when set it alone decides), else the grid's own
// text for HeaderRows/FooterRows rows, else the display text of the field
// named by FieldNames at the column for the record shown in that row.
// Per-row hook: OnBeforeDrawRow/OnAfterDrawRow (page, grid row).
// Per-cell look: point CellProperty at a TCellProperty (refresh it with
// LoadFromGrid inside OnGetRpCells).
// Bands: OnBeforeDrawBand (band, page) fills band elements for a page; a page
// starts on a record with GotoPageRow(HeaderRows, page).
// Totals: PageTotal, RunningTotal and BroughtForward sum a numeric field.
// Forced page ends: AddPageBreak(record) before pagination (in
// OnBeforeFormatPrintDataSet or before Preview/Print).
// Pre-printed forms: PlaceMm puts an element at millimetres inside its band;
// the header band's origin on paper is (LeftMargin, TopMargin).
#include "frame/ui/print/PageParams.h"
#include "frame/ui/print/RpControls.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPainter;
class QPrinter;
class QScrollArea;
class QStatusBar;
class QToolBar;

namespace qw {

class Table;
class TRpDesigner;
class TRpExporter;
class TPreviewFm;

// Where "PrnCfg.ini" lives: beside the program unless set (tests).
QString PrinterConfigFile();
void SetPrinterConfigDir(const QString& folder);

// Opens an exported file with its program; replaceable (tests, headless runs).
extern std::function<void(const QString&)> ShellOpenFile;

class TReportFm : public QWidget {
    Q_OBJECT
public:
    explicit TReportFm(QWidget* parent = nullptr);
    ~TReportFm() override;

    // Second step of creation, after the most derived constructor:
    // FormCreate, the ".REP" layout, rows per page. CreateReport runs it.
    void Init();

    // The class name without namespace: names the ini section and the ".REP" file.
    virtual QString LayoutClassName() const;

    // Components.
    QToolBar* tbrMain = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TRpPanel* pnlReport = nullptr;
    TRpPanel* PageHeader = nullptr;
    QLabel* TitleLabel = nullptr;
    TRpGrid* RpGrid = nullptr;
    TRpPanel* PageFooter = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* UserLabel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* DateLabel = nullptr;
    QLabel* PageNumLabel = nullptr;
    QStatusBar* stbReport = nullptr;
    QAction *FirstPageAc, *PriorPageAc, *NextPageAc, *LastPageAc, *PrintAc, *PrinterSetupAc,
        *AdjustMarginAc, *PreviewAc, *ExportAc, *ExtendAc, *DesignAc, *SaveAc, *DgnCancelAc, *CancelAc,
        *CloseAc;

    // State.
    int Zoom = 100;
    QList<int> PageEnds;     // record number ending each page, ascending
    QList<int> PageBreaks;   // forced page ends, ascending
    bool Cancelled = false;
    TPageParams PageParams;
    int HeaderRows = 0;
    bool Printing = false;
    Table* PrintTable = nullptr;
    int CurrentPage = 1;
    int FooterRows = 0;
    QStringList FieldNames;
    TCellProperty* CellProperty = nullptr;
    std::unique_ptr<TRpDesigner> Designer;
    QString LayoutFileName;
    bool BoundsLine = false;
    bool VertLine = false;
    bool HorzLine = false;
    QString WordTemplate;   // ".docx" template in the "VOUCHER" folder (or a full path)
    QString ExcelTemplate;
    QString ExcelTemplateRows;
    int ExcelRowsPerPage = 0;
    bool ExcelFooterFirst = false;
    bool ShowPrintProgress = false;
    TRpExporter* Exporter = nullptr;
    // Pages and copies of the last print dialog (0, 0: all pages).
    int FromPage = 0;
    int ToPage = 0;
    int Copies = 1;

    // Events.
    std::function<void(int col, int row, QString& text, int page)> OnGetRpCells;
    std::function<void(Table*)> OnFormatPrintDataSet;
    std::function<void(Table*)> OnBeforeFormatPrintDataSet;
    std::function<void(Table*)> OnAfterFormatPrintDataSet;
    std::function<void(TReportFm&)> OnBeforePrint;
    std::function<void(TReportFm&)> OnAfterPrint;
    std::function<void(TReportFm&)> OnBeforePreview;
    std::function<void(TReportFm&)> OnAfterPreview;
    std::function<void(TRpPanel* band, int page)> OnBeforeDrawBand;
    std::function<void(TRpPanel* band, int page)> OnAfterDrawBand;
    std::function<void(int page, int row)> OnBeforeDrawRow;
    std::function<void(int page, int row)> OnAfterDrawRow;

    // Pages.
    int PageCount() const { return int(PageEnds.size()); }
    void FormatPrintDataSet();
    void AddPageBreak(int record);   // negative: the current record
    void AddPageEnd(int record);
    bool IsPageEnd(int record);      // negative: the current record
    void GetPageRange(int page, int& first, int& last) const;
    void SetHeaderRows(int n);
    bool GotoPageRow(int row, int page);
    void GetCellText(int col, int row, QString& text, int page);
    QString CellText(int col, int row, int page);
    QRect GetCellRect(int col, int row) const;
    void GetCellBorders(int col, int row, bool& bottom, bool& top, bool& right, bool& left) const;
    void CalcRowsPerPage(int requested);

    // Drawing, in layout pixels.
    virtual void DrawCell(QPainter& canvas, int col, int page, const QRect& rect, int row);
    void DrawBandControls(QPainter& canvas, int x, TRpPanel* band, int y);
    void DrawHeaderBand(QPainter* canvas, int page, const QRect& rect);
    void DrawFooterBand(QPainter* canvas, int page, const QRect& rect);
    void PreparePageNumber(TRpPanel* band, int page);
    // One page, as printed, onto a canvas whose coordinates are layout pixels
    // of the printed area (`size` = that area).
    void DrawPageToMetafile(QPainter& canvas, const QSize& size, int page);

    // Printer geometry.
    QPrinter* GetPrinter() const { return m_printer.get(); }
    QSize GetPrintableSize() const;   // the printed area in layout pixels
    QRect GetScreenPageRect() const;

    // Operations of the actions.
    void ShowPage(int page);
    void Print();
    // Prints every page into a PDF file (whatever printer is chosen).
    void PrintToPdf(const QString& fileName);
    void Preview();
    bool PrintSetup();
    // Takes printer, paper and orientation from the printer after its dialog.
    void TakePrinterSettings();
    void AdjustMargins(double defLeft = 0, double defTop = 0, double defWidth = 0, double defHeight = 0);
    void SetZoom(int percent);
    void SetDesignMode(bool on);
    bool IsDesignMode() const;
    void CancelPrint();
    // Exports by the extension: ".txt" text, ".docx" word-processor document.
    // False when the extension exports nothing.
    bool ExportToFile(const QString& fileName);
    QString GetWordTemplatePath() const;
    bool AcceptPage(int) const { return true; }

    // Page settings in "PrnCfg.ini", in the section of the layout class.
    void LoadPrinterConfig(const QString& file);
    bool SavePrinterConfig(const QString& file);

    // The ".REP" file of the layout.
    virtual QString GetLayoutFileName();

    // Spreadsheet hooks (no spreadsheet export is built; kept for layouts).
    virtual void WriteExcelHeader() {}
    virtual void WriteExcelFooter() {}
    virtual void WriteExcelPages() {}

    // Helpers for layouts.
    QLabel* AddLabel(TRpPanel* band, const QString& name, int left, int top, const QString& text = QString());
    static void PlaceMm(QWidget* element, double leftMm, double topMm, double widthMm = 0, double heightMm = 0);
    // The element shows the field's display text of the page's first record.
    void BindLabel(QWidget* element, const QString& fieldName);
    double PageTotal(const QString& field, int page);
    double RunningTotal(const QString& field, int page);   // pages 1 to page
    double BroughtForward(const QString& field, int page); // pages before page
    // The label stands over or under the grid's column `col` (a caption, a
    // total): whatever width the column takes (a layout file may give it),
    // the label keeps to the room the column's cells give their text, and
    // a figure in it is printed whole there, as the cells print theirs.
    void StandOverColumn(QLabel* label, int col);
    // Puts the bands and the grid one under the other (after size changes).
    void LayoutBands();

    // Action handlers.
    void FirstPageAcExecute();
    void PriorPageAcExecute();
    void NextPageAcExecute();
    void LastPageAcExecute();
    void PrintAcExecute();
    void PreviewAcExecute();
    void ExportAcExecute();
    void DesignAcExecute();
    void SaveAcExecute();
    void DgnCancelAcExecute();

protected:
    // The form's creation step: page settings from "PrnCfg.ini", grid set-up,
    // title. Layouts override it, set their defaults and call it.
    virtual void FormCreate();
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void InsertRecordNo(QList<int>& list, int record);
    int recordCount();
    void updateDesignActions();
    void OutsideDesignMode(const std::function<void()>& work);
    void printPages(QPrinter* printer, bool pdf);
    const std::vector<double>& pageTotals(const QString& field);
    void placeColumnLabels();
    bool standsOverColumn(const QWidget* w) const;

    std::unique_ptr<QPrinter> m_printer;
    bool m_inited = false;
    bool m_jobActive = false;
    int m_recordCount = 0;
    qint64 m_posRowId = 0;
    int m_posRecNo = 0;
    std::vector<std::pair<QPointer<QWidget>, QString>> m_bound;
    std::vector<std::pair<QPointer<QLabel>, int>> m_columnLabels;
    std::map<QString, std::vector<double>> m_totals;
};

// Creates a layout and runs its second creation step.
template <class T, class... Args>
T* CreateReport(Args&&... args)
{
    auto* f = new T(std::forward<Args>(args)...);
    try {
        f->Init();
    } catch (...) {
        delete f;
        throw;
    }
    return f;
}

} // namespace qw
