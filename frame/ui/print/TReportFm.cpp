/*
 * Shows, pages, prints, previews and exports a table as a report made of a header band, a grid and
 * a footer band stacked on one panel. FormatPrintDataSet cuts the records of PrintTable into pages
 * by filling PageEnds, and cell texts, page ranges and totals are then worked out from that list
 * by moving the table's cursor. DrawCell serves both the grid on the screen and the painter of a
 * job, with the Printing flag choosing between them. Init must run before design mode can be
 * entered. A change of paper, margins or zoom calls CalcRowsPerPage first and FormatPrintDataSet
 * after it.
 */
#include "frame/ui/print/TReportFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/PdfTextRepair.h"
#include "frame/ui/windows/PrintedFigures.h"
#include "frame/ui/print/RpDesigner.h"
#include "frame/ui/print/RpExporter.h"
#include "frame/ui/print/RpLayoutFile.h"
#include "frame/ui/print/RpProgress.h"
#include "frame/ui/print/TPreviewFm.h"
#include "frame/ui/print/TPrnMrgFm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace qw {

namespace {

// Shared by all report windows of the process. While it is empty, PrinterConfigFile falls back to
// the application's own directory.
QString g_printerConfigDir;

// The marker of a cell text that spans the whole row.
const QString kSpanRowMark = QStringLiteral("\u0085 ");

// Asks whether this widget itself was switched off. isEnabled() would also be false for a child of
// a disabled parent, which is a different question. A band or element switched off this way takes
// no part in printing.
bool explicitlyEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

} // namespace

// The folder is looked up at each call, so a later SetPrinterConfigDir already counts for the next
// load or save.
QString PrinterConfigFile()
{
    const QString dir = g_printerConfigDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_printerConfigDir;
    return QDir(dir).filePath(QStringLiteral("PrnCfg.ini"));
}

void SetPrinterConfigDir(const QString& folder) { g_printerConfigDir = folder; }

// A variable rather than a function, so a program can put its own opener in its place.
std::function<void(const QString&)> ShellOpenFile = [](const QString& file) {
    // Headless runs have no desktop to open files with.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
};

// Builds widgets and actions only. The printer settings and the stored layout wait for Init,
// because inside this constructor metaObject() still describes the base class and LayoutClassName
// would give the wrong name for a derived report.
TReportFm::TReportFm(QWidget* parent) : QWidget(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    InitLayoutPrinter(*m_printer);
    setObjectName(QStringLiteral("ReportFm"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    tbrMain = new QToolBar(this);
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    top->addWidget(tbrMain);
    // Puts the action on the window as well as on the toolbar, so its shortcut belongs to the
    // window and does not hang on the toolbar alone. An empty hint falls back to the caption.
    auto act = [this](const QString& caption, const QString& hint, const QKeySequence& key) {
        auto* a = new QAction(caption, this);
        a->setToolTip(hint.isEmpty() ? caption : hint);
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        tbrMain->addAction(a);
        return a;
    };
    FirstPageAc = act(QStringLiteral("到头"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F));
    PriorPageAc = act(QStringLiteral("前页"), QString(), QKeySequence(Qt::CTRL | Qt::Key_P));
    NextPageAc = act(QStringLiteral("后页"), QString(), QKeySequence(Qt::CTRL | Qt::Key_N));
    LastPageAc = act(QStringLiteral("到尾"), QString(), QKeySequence(Qt::CTRL | Qt::Key_L));
    PrintAc = act(QStringLiteral("列印"), QStringLiteral("列印报表"), QKeySequence(Qt::Key_F2));
    PrinterSetupAc = act(QStringLiteral("列印设定"), QStringLiteral("设置印表机"), QKeySequence(Qt::Key_F3));
    AdjustMarginAc = act(QStringLiteral("调整边界"), QStringLiteral("调整列印边界"), QKeySequence(Qt::Key_F4));
    PreviewAc = act(QStringLiteral("预览"), QStringLiteral("列印预览"), QKeySequence(Qt::Key_F6));
    ExportAc = act(QStringLiteral("导出"), QString(), QKeySequence(Qt::Key_F7));
    ExtendAc = act(QStringLiteral("查凭证"), QString(), QKeySequence(Qt::Key_F5));
    DesignAc = act(QStringLiteral("设计报表"), QString(), QKeySequence());
    SaveAc = act(QStringLiteral("保存"), QString(), QKeySequence(Qt::Key_F11));
    DgnCancelAc = act(QStringLiteral("取消"), QString(), QKeySequence(Qt::Key_F12));
    // Made without the helper above because it gets no toolbar button; it is reached by the Escape
    // key.
    CancelAc = new QAction(QStringLiteral("Cancel"), this);
    CancelAc->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(CancelAc);
    CloseAc = act(QStringLiteral("离开"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    // A disabled action ignores its shortcut, so F5 does nothing while this holds.
    ExtendAc->setEnabled(false);
    ExtendAc->setVisible(false);

    connect(FirstPageAc, &QAction::triggered, this, [this] { FirstPageAcExecute(); });
    connect(PriorPageAc, &QAction::triggered, this, [this] { PriorPageAcExecute(); });
    connect(NextPageAc, &QAction::triggered, this, [this] { NextPageAcExecute(); });
    connect(LastPageAc, &QAction::triggered, this, [this] { LastPageAcExecute(); });
    connect(PrintAc, &QAction::triggered, this, [this] { PrintAcExecute(); });
    connect(PrinterSetupAc, &QAction::triggered, this, [this] { PrintSetup(); });
    connect(AdjustMarginAc, &QAction::triggered, this, [this] { AdjustMargins(0, 0, 0, 0); });
    connect(PreviewAc, &QAction::triggered, this, [this] { PreviewAcExecute(); });
    connect(ExportAc, &QAction::triggered, this, [this] { ExportAcExecute(); });
    connect(DesignAc, &QAction::triggered, this, [this] { DesignAcExecute(); });
    connect(SaveAc, &QAction::triggered, this, [this] { SaveAcExecute(); });
    connect(DgnCancelAc, &QAction::triggered, this, [this] { DgnCancelAcExecute(); });
    connect(CancelAc, &QAction::triggered, this, [this] { CancelPrint(); });
    connect(CloseAc, &QAction::triggered, this, [this] { close(); });

    ScrollBox1 = new QScrollArea(this);
    // LayoutBands sets the size of the panel itself. A resizable scroll area would stretch the
    // panel to the viewport and undo that.
    ScrollBox1->setWidgetResizable(false);
    top->addWidget(ScrollBox1, 1);
    pnlReport = new TRpPanel;
    pnlReport->setObjectName(QStringLiteral("pnlReport"));
    QFont reportFont(QStringLiteral("标楷体"));
    reportFont.setPointSize(9);
    pnlReport->setFont(reportFont);
    ScrollBox1->setWidget(pnlReport);

    PageHeader = new TRpPanel(pnlReport);
    PageHeader->setObjectName(QStringLiteral("PageHeader"));
    PageHeader->setGeometry(0, 0, 700, 64);
    TitleLabel = new QLabel(PageHeader);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    {
        QFont f = reportFont;
        f.setPointSize(16);
        f.setBold(true);
        TitleLabel->setFont(f);
        SetElementFontColor(TitleLabel, QColor(0, 128, 128));
        TitleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        TitleLabel->setGeometry(0, 12, 700, 30);
    }

    RpGrid = new TRpGrid(pnlReport);
    RpGrid->setObjectName(QStringLiteral("RpGrid"));
    RpGrid->setFont(reportFont);
    RpGrid->setDefaultRowHeight(16);
    // Page -1 makes DrawCell take CurrentPage, so a repaint of the grid shows whichever page
    // ShowPage chose last.
    RpGrid->cellDrawer = [this](QPainter& p, int col, int row, const QRect& r) { DrawCell(p, col, -1, r, row); };
    RpGrid->cellBorders = [this](int c, int r, bool& b, bool& t, bool& rt, bool& l) {
        GetCellBorders(c, r, b, t, rt, l);
    };

    PageFooter = new TRpPanel(pnlReport);
    PageFooter->setObjectName(QStringLiteral("PageFooter"));
    PageFooter->setGeometry(0, 0, 700, 28);
    Label1 = AddLabel(PageFooter, QStringLiteral("Label1"), 8, 6, QStringLiteral("列印人："));
    UserLabel = AddLabel(PageFooter, QStringLiteral("UserLabel"), 64, 6);
    Label2 = AddLabel(PageFooter, QStringLiteral("Label2"), 200, 6, QStringLiteral("列印日："));
    DateLabel = AddLabel(PageFooter, QStringLiteral("DateLabel"), 256, 6);
    PageNumLabel = AddLabel(PageFooter, QStringLiteral("PageNumLabel"), 460, 6);
    PageNumLabel->resize(232, 16);
    PageNumLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);

    stbReport = new QStatusBar(this);
    top->addWidget(stbReport);
    // The designer does not exist yet, so this starts the window with the design action shown and
    // the save and cancel actions hidden.
    updateDesignActions();
}

// The designer is switched off while the bands and the grid still exist. The child widgets go
// later, in the destructor of QWidget, after the members of this class.
TReportFm::~TReportFm()
{
    if (Designer && Designer->Active)
        Designer->SetActive(false);
}

// metaObject() is virtual, so a derived report gives its own name, and a name such as
// "qw::TReportFm" becomes "TReportFm". Both the printer settings and the layout file are found by
// this name, so renaming a report class cuts it off from what was saved under the old one.
QString TReportFm::LayoutClassName() const
{
    QString n = QString::fromLatin1(metaObject()->className());
    const int i = n.lastIndexOf(QStringLiteral("::"));
    return i >= 0 ? n.mid(i + 2) : n;
}

// Measures the text with the pixel font that DrawBandControls prints with, adds 4 pixels and keeps
// at least 16. A label made without text is therefore 16 wide, and a caller who fills it later and
// wants it right aligned or centred has to resize it first. The band owns the label.
QLabel* TReportFm::AddLabel(TRpPanel* band, const QString& name, int left, int top, const QString& text)
{
    auto* l = new QLabel(text, band);
    l->setObjectName(name);
    l->move(left, top);
    l->resize(qMax(16, QFontMetrics(LayoutPixelFont(l->font())).horizontalAdvance(text) + 4), 16);
    return l;
}

// A width or height of zero or less keeps the element's present size in that direction, so passing
// only a position moves it without resizing.
void TReportFm::PlaceMm(QWidget* element, double leftMm, double topMm, double widthMm, double heightMm)
{
    element->move(MmToPixels(leftMm), MmToPixels(topMm));
    if (widthMm > 0 || heightMm > 0)
        element->resize(widthMm > 0 ? MmToPixels(widthMm) : element->width(),
                        heightMm > 0 ? MmToPixels(heightMm) : element->height());
}

// Only remembers the pair. DrawHeaderBand fills in the text from the first record of the page each
// time a page is shown or printed.
void TReportFm::BindLabel(QWidget* element, const QString& fieldName)
{
    m_bound.emplace_back(element, fieldName);
}

// ---------------------------------------------------------------- creation

void TReportFm::Init()
{
    // A second call would repeat the column widening in FormCreate and replace the designer.
    if (m_inited)
        return;
    // Set before the work, so that a call made from one of the steps below returns at once.
    m_inited = true;
    // Comes before the designer loads the layout: the printer settings read here decide the
    // printable size, and the stored layout is then laid over the prepared bands.
    FormCreate();
    Designer = std::make_unique<TRpDesigner>(this);
    // The stored rows are kept when they still fill the printed height
    // exactly, so a saved layout draws as it was saved.
    const bool loaded = Designer->LoadLayout();
    const int rows = RpGrid->rowCount();
    int sum = 0;
    for (int r = 0; r < rows; ++r)
        sum += RpGrid->rowHeight(r);
    // Height left for the grid rows. A band that is switched off gives its height to them, just as
    // CalcRowsPerPage reckons it.
    const int avail = GetPrintableSize().height() - (explicitlyEnabled(PageHeader) ? PageHeader->height() : 0)
                      - (explicitlyEnabled(PageFooter) ? PageFooter->height() : 0);
    // With 640 pixels available, 40 stored rows of 16 add up exactly and stay untouched. If the
    // paper now leaves only 600, 40 rows of the default height 16 no longer fit, and
    // CalcRowsPerPage falls back to 37. Without a stored layout, -1 asks for as many rows as fit.
    if (!(loaded && rows > 0 && sum == avail))
        CalcRowsPerPage(loaded ? rows : -1);
    LayoutBands();
}

void TReportFm::FormCreate()
{
    // Must come first, since the paper and margins loaded here determine the printable width used
    // below.
    LoadPrinterConfig(PrinterConfigFile());
    // The grid's own lines are switched off and their width goes into the columns, so the column
    // edges stay where they were: a column of 60 with a line of 1 becomes 61. From then on the
    // lines come from GetCellBorders.
    if (RpGrid->showsVertLines()) {
        RpGrid->setGridLines(false, false);
        for (int c = 0; c < RpGrid->colCount(); ++c)
            RpGrid->setColWidth(c, RpGrid->colWidth(c) + RpGrid->gridLineWidth());
    }
    // A title that is empty or still equal to its object name counts as not set and takes the
    // window title.
    if (TitleLabel->text().isEmpty() || TitleLabel->text().compare(TitleLabel->objectName(), Qt::CaseInsensitive) == 0)
        TitleLabel->setText(windowTitle());
    UserLabel->setText(QString());
    DateLabel->setText(QString());
    // Bands as wide as the printed area, the page number at its right edge.
    const int w = qMax(GetPrintableSize().width(), 100);
    PageHeader->resize(w, PageHeader->height());
    PageFooter->resize(w, PageFooter->height());
    TitleLabel->setGeometry(0, TitleLabel->y(), w, TitleLabel->height());
    // The label ends 8 pixels before the right edge: for a width of 700 and a label of 232 it
    // starts at 460. On narrow paper it stops at 0 instead of going negative.
    PageNumLabel->move(qMax(0, w - 8 - PageNumLabel->width()), PageNumLabel->y());
}

// Spontaneous events come from the window system, for instance when a minimised window is
// restored. They neither format the records again nor change the window state the user has chosen.
void TReportFm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A report that the caller has already formatted keeps its pages and its current page.
    if (!e->spontaneous() && PageCount() == 0)
        FormatPrintDataSet();
    if (!e->spontaneous() && isWindow())
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Unsaved design changes are offered for saving first. The window closes whichever answer is
// given, because SaveAcExecute only decides whether the layout is written.
void TReportFm::closeEvent(QCloseEvent* e)
{
    if (IsDesignMode() && Designer->Modified)
        SaveAcExecute();
    QWidget::closeEvent(e);
}

// Escape stops here even when nothing is being printed; CancelPrint then returns without asking.
void TReportFm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        CancelPrint();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Remembers the label and places it at once. It is placed again with every new layout and before
// each band is drawn, so it follows later changes of the column widths. Only its left edge and
// width are set; its height and vertical place stay with the caller.
void TReportFm::StandOverColumn(QLabel* label, int col)
{
    if (!label)
        return;
    m_columnLabels.emplace_back(label, col);
    placeColumnLabels();
}

void TReportFm::placeColumnLabels()
{
    // Labels whose column does not exist at the moment are passed over but stay in the list, so
    // they are placed as soon as the grid has that column.
    for (const auto& [label, col] : m_columnLabels) {
        if (!label || col < 0 || col >= RpGrid->colCount())
            continue;
        // A cell draws its text from 1 pixel inside its left edge to 1
        // pixel before its right one (DrawCell).
        const QRect cell = GetCellRect(col, 0).translated(RpGrid->x(), 0);
        // For a cell that starts at 60 and is 80 wide, the label starts at 61 and is 78 wide.
        label->setGeometry(cell.left() + 1, label->y(), qMax(1, cell.width() - 2), label->height());
    }
}

// DrawBandControls asks this to decide whether a figure must shrink to the width of its label.
bool TReportFm::standsOverColumn(const QWidget* w) const
{
    return std::any_of(m_columnLabels.begin(), m_columnLabels.end(),
                       [w](const auto& c) { return c.first == w; });
}

// Stacks header, grid and footer without gaps and fits the panel around them. It needs the row
// heights and column widths to be final, so CalcRowsPerPage calls it last.
void TReportFm::LayoutBands()
{
    placeColumnLabels();
    // Takes the widest of the printable area, the right edge of the grid and the present header.
    // Because the header's own width takes part, the bands can grow here but not shrink.
    const int w = std::max({GetPrintableSize().width(), RpGrid->x() + RpGrid->contentSize().width(), PageHeader->width()});
    PageHeader->setGeometry(0, 0, w, PageHeader->height());
    // The footer's place is worked out from the height of the grid, so the grid has to take its
    // new size first.
    RpGrid->updateSize();
    RpGrid->move(RpGrid->x(), PageHeader->height());
    PageFooter->setGeometry(0, PageHeader->height() + RpGrid->height(), w, PageFooter->height());
    pnlReport->resize(w, PageFooter->y() + PageFooter->height());
}

// ---------------------------------------------------------------- geometry

QSize TReportFm::GetPrintableSize() const
{
    // Turns printer dots into layout pixels: 4800 dots at a ratio of 6.25 make 768 pixels.
    // printPages uses the same formula for its clip, so the area laid out and the area printed
    // agree.
    const QRect r = GetPrintableRect(m_printer.get(), PageParams);
    double rx = 1, ry = 1;
    GetPrinterScreenRatio(m_printer.get(), rx, ry);
    return QSize(RoundHalfEven(r.width() / rx), RoundHalfEven(r.height() / ry));
}

// Rounds the edges and takes the size from them, so the width can differ by a pixel from
// GetPrintableSize. With left 10, width 10 and ratio 4, the edges 2.5 and 5 become 2 and 5, a
// width of 3, while the plain width 2.5 rounds half to even and gives 2.
QRect TReportFm::GetScreenPageRect() const
{
    const QRect r = GetPrintableRect(m_printer.get(), PageParams);
    double rx = 1, ry = 1;
    GetPrinterScreenRatio(m_printer.get(), rx, ry);
    const int l = RoundHalfEven(r.left() / rx), t = RoundHalfEven(r.top() / ry);
    // Adds left and width because QRect::right() lies one less than that sum.
    const int rt = RoundHalfEven((r.left() + r.width()) / rx), b = RoundHalfEven((r.top() + r.height()) / ry);
    return QRect(QPoint(l, t), QSize(rt - l, b - t));
}

// Divides the height between the bands into rows. With 645 pixels and a default row of 16, 40 rows
// fit and the last one gets 21. A request for 30 gives rows of 21 and a last one of 36. A request
// that is zero, negative or larger than what fits is replaced by the number that fits. The page
// division is not renewed here; when the row count may have changed, FormatPrintDataSet has to
// follow.
void TReportFm::CalcRowsPerPage(int requested)
{
    int avail = GetPrintableSize().height();
    if (explicitlyEnabled(PageHeader))
        avail -= PageHeader->height();
    if (explicitlyEnabled(PageFooter))
        avail -= PageFooter->height();
    // Bands taller than the paper still leave one row, so the row count never becomes zero.
    avail = qMax(avail, 1);
    const int rh = qMax(1, RpGrid->defaultRowHeight());
    const int fit = qMax(1, avail / rh);
    int rows, each;
    if (requested <= 0 || requested > fit) {
        rows = fit;
        each = rh;
    } else {
        rows = requested;
        each = avail / requested;
    }
    RpGrid->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        RpGrid->setRowHeight(r, each);
    // The last row takes the remainder of the division. The heights then add up to exactly the
    // available height, which is what Init checks before it keeps a stored layout.
    RpGrid->setRowHeight(rows - 1, each + (avail - each * rows));
    LayoutBands();
}

// The rectangle is relative to the corner of the grid, and callers shift it to where the grid
// stands. The line width is added to columns only, and only while the grid draws its own vertical
// lines.
QRect TReportFm::GetCellRect(int col, int row) const
{
    const int lw = RpGrid->showsVertLines() ? RpGrid->gridLineWidth() : 0;
    int left = 0;
    for (int c = 0; c < col; ++c)
        left += RpGrid->colWidth(c) + lw;
    int top = 0;
    for (int r = 0; r < row; ++r)
        top += RpGrid->rowHeight(r);
    return QRect(left, top, RpGrid->colWidth(col) + lw, RpGrid->rowHeight(row));
}

// BoundsLine alone gives a frame around the whole grid; HorzLine and VertLine add the lines of
// each cell.
void TReportFm::GetCellBorders(int col, int row, bool& bottom, bool& top, bool& right, bool& left) const
{
    top = HorzLine || (BoundsLine && row == 0);
    bottom = HorzLine || (BoundsLine && row == RpGrid->rowCount() - 1);
    left = VertLine || (BoundsLine && col == 0);
    right = VertLine || (BoundsLine && col == RpGrid->colCount() - 1);
}

// ---------------------------------------------------------------- pages

int TReportFm::recordCount()
{
    if (!PrintTable || !PrintTable->isOpen())
        return 0;
    return PrintTable->recordCount();
}

// Keeps the list ascending and free of duplicates, which GetPageRange and pageTotals rely on: 20
// put into 10, 30 gives 10, 20, 30. Record numbers start at 1. With a closed or empty table the
// range is 1 to 0, so any number is refused with an exception.
void TReportFm::InsertRecordNo(QList<int>& list, int record)
{
    const int count = recordCount();
    if (record < 1 || record > count)
        throw EMyRpErr(QString::asprintf("PageLastRow %d out of Range(%d,%d)!", record, 1, count));
    int i = 0;
    while (i < list.size() && list[i] < record)
        ++i;
    if (i < list.size() && list[i] == record)
        return;
    list.insert(i, record);
}

// The given record becomes the last one of its page, not the first of the next. A negative number
// stands for the table's current record. The break takes effect at the next FormatPrintDataSet,
// which starts from this list.
void TReportFm::AddPageBreak(int record)
{
    if (record < 0 && PrintTable && PrintTable->isOpen())
        record = PrintTable->recNo();
    InsertRecordNo(PageBreaks, record);
}

// Writes straight into the page division, which suits an OnFormatPrintDataSet handler. In the
// standard division FormatPrintDataSet overwrites PageEnds with PageBreaks, so ends added before
// it are lost.
void TReportFm::AddPageEnd(int record)
{
    if (record < 0 && PrintTable && PrintTable->isOpen())
        record = PrintTable->recNo();
    InsertRecordNo(PageEnds, record);
}

bool TReportFm::IsPageEnd(int record)
{
    if (record < 0 && PrintTable && PrintTable->isOpen())
        record = PrintTable->recNo();
    return PageEnds.contains(record);
}

// With page ends 20 and 45, page 1 covers records 1 to 20 and page 2 covers 21 to 45. A page
// outside the division raises an exception, so callers that only ask have to check the number
// first.
void TReportFm::GetPageRange(int page, int& first, int& last) const
{
    if (page < 1 || page > PageCount())
        throw EMyRpErr(QString::asprintf("PageNum %d Out of Range(%d,%d)!", page, 1, PageCount()));
    first = page == 1 ? 1 : PageEnds[page - 2] + 1;
    last = PageEnds[page - 1];
}

// A number that does not fit falls back to 0 and is not cut to the nearest valid one. It is
// compared with the present row count, so the rows have to be set up before.
void TReportFm::SetHeaderRows(int n)
{
    HeaderRows = (n < 0 || n >= RpGrid->rowCount()) ? 0 : n;
}

void TReportFm::FormatPrintDataSet()
{
    // The cached sums and the remembered table position belong to the old division and would give
    // wrong figures after a new one.
    m_totals.clear();
    m_posRowId = 0;
    // The handler takes over the whole division. PageEnds is not cleared for it and no page is
    // shown afterwards, so both are up to the handler.
    if (OnFormatPrintDataSet) {
        OnFormatPrintDataSet(PrintTable);
        m_recordCount = recordCount();
        return;
    }
    if (OnBeforeFormatPrintDataSet)
        OnBeforeFormatPrintDataSet(PrintTable);
    // Copied after the hook above, so breaks the hook adds through AddPageBreak already count.
    PageEnds = PageBreaks;
    m_recordCount = recordCount();
    if (m_recordCount > 0) {
        PrintTable->first();
        const int rows = RpGrid->rowCount();
        // Counts the grid rows used on the page, header rows included. With 40 rows, one header
        // and one footer row, it starts at 1 and reaches 38 at record 38, where 40 - 1 equals 38 +
        // 1 and the page ends: 38 records a page. The header and footer rows must leave at least
        // one body row.
        int counter = HeaderRows;
        for (int i = 1; i <= m_recordCount; ++i) {
            // A forced break starts the count afresh, so the page after it gets its full number of
            // records.
            if (PageEnds.contains(i)) {
                counter = HeaderRows;
            } else if (rows - FooterRows == counter + 1) {
                InsertRecordNo(PageEnds, i);
                counter = HeaderRows;
            } else {
                ++counter;
            }
        }
        // Closes the last page even when it is only partly filled, so that each record belongs to
        // a page.
        if (!PageEnds.contains(m_recordCount))
            InsertRecordNo(PageEnds, m_recordCount);
        // A forced break beyond the records has been refused above; drop any
        // left from an earlier, longer table.
        while (!PageEnds.isEmpty() && PageEnds.last() > m_recordCount)
            PageEnds.removeLast();
        if (OnAfterFormatPrintDataSet)
            OnAfterFormatPrintDataSet(PrintTable);
    } else {
        PageEnds.clear();
    }
    ShowPage(1);
}

bool TReportFm::GotoPageRow(int row, int page)
{
    // Moves the table to the record shown in a grid row. False means that the row shows no record:
    // a header or footer row, an invalid page, or a row past the last record of the page.
    if (!PrintTable || !PrintTable->isOpen())
        return false;
    bool ok = page >= 1 && page <= PageCount() && row >= HeaderRows && row <= RpGrid->rowCount() - FooterRows - 1;
    int record = 0;
    if (ok) {
        int first = 0, last = 0;
        GetPageRange(page, first, last);
        // With one header row and a page that starts at record 21, row 1 is record 21 and row 5 is
        // record 25.
        record = row + first - HeaderRows;
        ok = record <= last && record <= m_recordCount && record >= 1;
    }
    if (!ok) {
        // An empty row still moves the cursor, to the last record. The remembered position is
        // dropped because it no longer describes the table.
        PrintTable->last();
        m_posRowId = 0;
        return false;
    }
    int cur = 0;
    // The remembered number is used only while the table still stands on the remembered row. If
    // other code has moved the cursor, the row id differs and the table is asked for its record
    // number again.
    if (PrintTable->hasRecord() && m_posRowId != 0 && PrintTable->rowId() == m_posRowId)
        cur = m_posRecNo;
    else
        cur = PrintTable->hasRecord() ? PrintTable->recNo() : 0;
    // Without a current record there is nothing to count from, so the move starts at record 1.
    if (cur <= 0) {
        PrintTable->first();
        cur = 1;
    }
    // Moves by the difference, so the further cells of the same row cost no move and the next row
    // costs a single step.
    if (record != cur)
        PrintTable->moveBy(record - cur);
    m_posRowId = PrintTable->rowId();
    m_posRecNo = record;
    return true;
}

void TReportFm::GetCellText(int col, int row, QString& text, int page)
{
    // A handler replaces the whole lookup, header and footer rows included. Without one, reading a
    // body cell moves the cursor of PrintTable, so callers must not count on its position
    // afterwards.
    if (OnGetRpCells) {
        OnGetRpCells(col, row, text, page);
        return;
    }
    text.clear();
    if (col < 0 || row < 0 || row >= RpGrid->rowCount())
        return;
    // Header and footer rows take their text from the grid itself and are the same on each page.
    // Only the rows between them read the table.
    if (row < HeaderRows || row > RpGrid->rowCount() - FooterRows - 1) {
        text = RpGrid->cell(col, row);
        return;
    }
    if (PrintTable && PrintTable->isOpen() && GotoPageRow(row, page)) {
        // A column without a field name, or with a name the table does not know, stays empty.
        if (col < FieldNames.size()) {
            Field f = PrintTable->findField(FieldNames[col]);
            if (f.isValid())
                text = f.displayText();
        }
    }
}

QString TReportFm::CellText(int col, int row, int page)
{
    QString t;
    GetCellText(col, row, t, page);
    return t;
}

// Sums the field for all pages in one pass and keeps the result until FormatPrintDataSet clears
// it. An unknown field or a closed table gives zeros, and these are kept as well. Changed values
// in the table therefore show only after a new format.
const std::vector<double>& TReportFm::pageTotals(const QString& field)
{
    auto it = m_totals.find(field);
    if (it != m_totals.end())
        return it->second;
    std::vector<double> sums(size_t(PageCount()), 0.0);
    if (PrintTable && PrintTable->isOpen() && PageCount() > 0) {
        Field f = PrintTable->findField(field);
        if (f.isValid()) {
            int page = 0, rec = 0;
            for (PrintTable->first(); !PrintTable->eof(); PrintTable->next()) {
                ++rec;
                // Records and page ends both ascend, so one index is enough: with ends 20 and 45,
                // record 21 moves it from 0 to 1.
                while (page < PageCount() && rec > PageEnds[page])
                    ++page;
                if (page >= PageCount())
                    break;
                sums[size_t(page)] += f.asFloat();
            }
            // The pass has moved the cursor, so GotoPageRow must find its position anew.
            m_posRowId = 0;
        }
    }
    return m_totals.emplace(field, std::move(sums)).first->second;
}

// Pages count from 1; a page outside the division gives 0 instead of an exception.
double TReportFm::PageTotal(const QString& field, int page)
{
    const auto& s = pageTotals(field);
    return page >= 1 && page <= int(s.size()) ? s[size_t(page - 1)] : 0.0;
}

// Adds the pages from 1 up to and including the given one. A page beyond the last gives the total
// of the whole report.
double TReportFm::RunningTotal(const QString& field, int page)
{
    const auto& s = pageTotals(field);
    double t = 0;
    for (int p = 1; p <= page && p <= int(s.size()); ++p)
        t += s[size_t(p - 1)];
    return t;
}

// With page sums of 100, 50 and 30, page 3 brings forward 150 and page 1 brings forward 0.
double TReportFm::BroughtForward(const QString& field, int page) { return RunningTotal(field, page - 1); }

// ---------------------------------------------------------------- drawing

void TReportFm::DrawCell(QPainter& canvas, int col, int page, const QRect& rect, int row)
{
    // The grid on the screen passes -1 and gets the current page; printing passes the page it is
    // working on.
    if (page <= 0)
        page = CurrentPage;
    QString text;
    GetCellText(col, row, text, page);
    bool bl = false, tl = false, rl = false, ll = false;
    int align = 0;
    bool printable;
    QColor color, fontColor;
    QFont font;
    // A set CellProperty replaces the grid's borders, colours, font and alignment altogether;
    // nothing is mixed in from the grid.
    if (CellProperty) {
        bl = CellProperty->BottomLine;
        tl = CellProperty->TopLine;
        rl = CellProperty->RightLine;
        ll = CellProperty->LeftLine;
        align = CellProperty->Alignment;
        printable = CellProperty->Printable;
        color = CellProperty->Color;
        font = CellProperty->Font;
        fontColor = CellProperty->FontColor;
        if (!CellProperty->Picture.isNull() && !(Printing && !printable))
            canvas.drawPixmap(rect, CellProperty->Picture);
    } else {
        GetCellBorders(col, row, bl, tl, rl, ll);
        color = RpGrid->color();
        font = RpGrid->font();
        fontColor = RpGrid->fontColor();
        // A hidden column or row, with width or height 0, is left out when printing.
        printable = RpGrid->colWidth(col) > 0 && RpGrid->rowHeight(row) > 0;
    }
    if (Printing && !printable)
        return;
    // On the screen, body rows past the last record are paper, not rows.
    const bool noRecord = !CellProperty && !OnGetRpCells && row >= HeaderRows
                          && row <= RpGrid->rowCount() - FooterRows - 1 && !GotoPageRow(row, page);
    canvas.save();
    // The background is painted on the screen only. On paper the cell keeps whatever lies under
    // it.
    if (!Printing && !noRecord)
        canvas.fillRect(rect, color);
    QFont pf = LayoutPixelFont(font);
    // Qt draws a pen of width 0 as one device pixel, a hairline at printer resolution, so the
    // width is at least 1 layout pixel.
    const int lw = qMax(1, RpGrid->gridLineWidth());
    // A figure is printed whole, inside its cell: wider than the cell, it
    // takes a smaller font (the text is drawn 2 pixels right of its place).
    if (IsFigureText(text) && !text.startsWith(kSpanRowMark)) {
        // The room mirrors the text positions below. In a cell 80 wide, the widest text allowed is
        // 77 on the left, 78 on the right and 74 in the centre; drawn, they start at 2, 1 and 5,
        // and each ends at 79, one pixel inside the cell. A change to one of those positions needs
        // the matching change here.
        const int room = align == 0 ? rect.width() - 3 : align == 1 ? rect.width() - 2 : rect.width() - 6;
        pf = FontFittingWidth(pf, text, room);
    }
    canvas.setFont(pf);
    const QFontMetrics fm(pf);
    const int tw = fm.horizontalAdvance(text);
    // Alignment 0 is left and 1 is right; other values centre the text.
    int x;
    if (align == 0)
        x = rect.left();
    else if (align == 1)
        x = rect.left() + rect.width() - tw - 3;
    else
        x = rect.left() + rect.width() / 2 - tw / 2;
    // A text of a single equals sign is an instruction, not a text: it draws a rule across the
    // cell at half its height.
    if (text == QLatin1String("=")) {
        canvas.setPen(QPen(Qt::black, lw));
        const int y = rect.top() + rect.height() / 2;
        canvas.drawLine(rect.left(), y, rect.left() + rect.width(), y);
    } else if (!text.isEmpty()) {
        canvas.setPen(fontColor);
        const int y = rect.top() + (rect.height() - fm.height()) / 2;
        if (text.startsWith(kSpanRowMark)) {
            // Taking the cell's own offset off its position gives the left edge of the grid. A
            // cell drawn at 360 with an offset of 160 starts its text at 200, so the text begins
            // there whichever column holds it. The mark itself is cut off before drawing.
            const int gridLeft = rect.left() - GetCellRect(col, row).left();
            canvas.drawText(gridLeft, y + fm.ascent(), text.mid(kSpanRowMark.size()));
        } else {
            canvas.drawText(x + 2, y + 2 + fm.ascent(), text);
        }
    }
    canvas.setPen(QPen(Qt::black, lw));
    int right = rect.left() + rect.width();
    int bottom = rect.top() + rect.height();
    // The last column and row end where the grid widget ends, and a line on that edge would be
    // clipped. On the screen it is therefore pulled inside by its width; on paper it may lie on
    // the edge.
    if (!Printing) {
        if (col == RpGrid->colCount() - 1)
            right -= lw;
        if (row == RpGrid->rowCount() - 1)
            bottom -= lw;
    }
    if (ll)
        canvas.drawLine(rect.left(), rect.top(), rect.left(), bottom);
    if (rl)
        canvas.drawLine(right, rect.top(), right, bottom);
    if (tl)
        canvas.drawLine(rect.left(), rect.top(), right, rect.top());
    if (bl)
        canvas.drawLine(rect.left(), bottom + 2, right, bottom + 2);
    // Dotted frame of the current cell, for the screen only. One pixel is taken off because
    // drawRect draws its right and bottom lines just outside the given rectangle.
    if (!Printing && col == RpGrid->currentCol() && row == RpGrid->currentRow() && RpGrid->hasFocus()) {
        canvas.setPen(QPen(Qt::black, 1, Qt::DotLine));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    canvas.restore();
}

// Draws the elements of a band from their properties instead of rendering the widgets, so text
// reaches the printer as text. Positions are in layout pixels from the band's corner at x, y; the
// caller sets the scaling.
void TReportFm::DrawBandControls(QPainter& canvas, int x, TRpPanel* band, int y)
{
    canvas.save();
    for (QWidget* w : ElementChildren(band)) {
        // Switching an element off is how it is kept from being printed while it remains in the
        // band.
        if (!explicitlyEnabled(w))
            continue;
        const QPoint at(x + w->x(), y + w->y());
        switch (KindOf(w)) {
        case RpKind::Label:
        case RpKind::Edit: {
            const QFont pf = LayoutPixelFont(w->font());
            canvas.setPen(ElementFontColor(w));
            const QFontMetrics fm(pf);
            // Only the horizontal part of the alignment is used. Lines start at the top of the
            // element, and each line is aligned by its own width.
            Qt::Alignment a = Qt::AlignLeft;
            if (auto* l = qobject_cast<QLabel*>(w))
                a = l->alignment();
            else if (auto* e = qobject_cast<QLineEdit*>(w))
                a = e->alignment();
            const bool inColumn = standsOverColumn(w);
            int ly = at.y();
            for (const QString& line : ElementText(w).split(QLatin1Char('\n'))) {
                // In a column's room a figure too wide takes a smaller font,
                // on the line's own baseline.
                const QFont lf = inColumn && IsFigureText(line) ? FontFittingWidth(pf, line, w->width()) : pf;
                canvas.setFont(lf);
                const int tw = QFontMetrics(lf).horizontalAdvance(line);
                int lx = at.x();
                if (a & Qt::AlignRight)
                    lx += w->width() - tw;
                else if (a & Qt::AlignHCenter)
                    lx += w->width() / 2 - tw / 2;
                canvas.drawText(lx, ly + fm.ascent(), line);
                ly += fm.height();
            }
            break;
        }
        case RpKind::Memo: {
            const QFont pf = LayoutPixelFont(w->font());
            canvas.setFont(pf);
            canvas.setPen(ElementFontColor(w));
            const QFontMetrics fm(pf);
            const int lh = fm.height();
            int used = 0;
            for (const QString& line : ElementText(w).split(QLatin1Char('\n'))) {
                // A memo prints whole lines only: with a height of 40 and lines of 16, two are
                // printed and the third, which would need 48, ends the loop. A label has no such
                // limit and prints all its lines.
                if (used + lh > w->height())
                    break;
                canvas.drawText(at.x(), at.y() + used + fm.ascent(), line);
                used += lh;
            }
            break;
        }
        case RpKind::Image: {
            auto* im = static_cast<TRpImage*>(w);
            if (!im->picture.isNull())
                canvas.drawPixmap(im->imageRect(at), im->picture);
            break;
        }
        case RpKind::Shape:
            static_cast<TRpShape*>(w)->drawShape(canvas, at);
            break;
        default:
            break;
        }
    }
    canvas.restore();
}

// Does something for the footer only and returns at once for the header. A report with fewer than
// two pages shows no page number. It runs before OnBeforeDrawBand, so a handler may still replace
// the text.
void TReportFm::PreparePageNumber(TRpPanel* band, int page)
{
    if (band != PageFooter || !explicitlyEnabled(PageFooter) || !explicitlyEnabled(PageNumLabel))
        return;
    if (PageCount() < 2)
        PageNumLabel->setText(QString());
    else
        PageNumLabel->setText(QString::asprintf("总 %d 页之第 %d 页", PageCount(), page));
}

void TReportFm::DrawHeaderBand(QPainter* canvas, int page, const QRect& rect)
{
    // Without a canvas the texts are brought up to date and the hooks are called, but nothing is
    // painted; ShowPage uses it this way. The hooks also run for a band that is switched off.
    if (page <= 0)
        return;
    PreparePageNumber(PageHeader, page);
    // Column widths may have changed since the last layout, so the labels are moved to their
    // columns before they are drawn.
    placeColumnLabels();
    // HeaderRows is the first body row, so the bound elements show the first record of the page.
    // An unknown field clears its element. If the page has no such record, the old texts stay.
    if (!m_bound.empty() && GotoPageRow(HeaderRows, page))
        for (auto& [w, field] : m_bound)
            if (w) {
                Field f = PrintTable->findField(field);
                SetElementText(w, f.isValid() ? f.displayText() : QString());
            }
    // Called after the bound texts are filled in, so a handler can overwrite them.
    if (OnBeforeDrawBand)
        OnBeforeDrawBand(PageHeader, page);
    if (canvas && explicitlyEnabled(PageHeader))
        DrawBandControls(*canvas, rect.left(), PageHeader, rect.top());
    if (OnAfterDrawBand)
        OnAfterDrawBand(PageHeader, page);
}

void TReportFm::DrawFooterBand(QPainter* canvas, int page, const QRect& rect)
{
    // Works like the header band but does not fill the bound elements. Those that stand in the
    // footer get their text from DrawHeaderBand, which therefore has to run first for the same
    // page.
    if (page <= 0)
        return;
    PreparePageNumber(PageFooter, page);
    placeColumnLabels();
    if (OnBeforeDrawBand)
        OnBeforeDrawBand(PageFooter, page);
    if (canvas && explicitlyEnabled(PageFooter))
        DrawBandControls(*canvas, rect.left(), PageFooter, rect.top());
    if (OnAfterDrawBand)
        OnAfterDrawBand(PageFooter, page);
}

// Draws one page in layout pixels with its corner at 0, 0. The header comes first because it also
// fills the bound texts of the footer.
void TReportFm::DrawPageToMetafile(QPainter& canvas, const QSize& size, int page)
{
    canvas.save();
    canvas.setFont(LayoutPixelFont(RpGrid->font()));
    canvas.setBrush(RpGrid->color());
    DrawHeaderBand(&canvas, page, QRect(0, 0, PageHeader->width(), PageHeader->height()));
    // A header that is switched off takes no height, so the grid moves up to the top, as
    // CalcRowsPerPage assumed when it shared out the rows.
    const int y = explicitlyEnabled(PageHeader) ? PageHeader->height() : 0;
    for (int row = 0; row < RpGrid->rowCount(); ++row) {
        if (OnBeforeDrawRow)
            OnBeforeDrawRow(page, row);
        for (int col = 0; col < RpGrid->colCount(); ++col)
            DrawCell(canvas, col, page, GetCellRect(col, row).translated(RpGrid->x(), y), row);
        if (OnAfterDrawRow)
            OnAfterDrawRow(page, row);
    }
    // The footer is placed from the bottom of the page, not below the last row, so it stands at
    // the same height whatever the rows add up to.
    DrawFooterBand(&canvas, page,
                   QRect(0, size.height() - PageFooter->height(), PageFooter->width(), PageFooter->height()));
    canvas.restore();
}

// ---------------------------------------------------------------- actions

void TReportFm::ShowPage(int page)
{
    // A page outside the division is ignored, in contrast to GetPageRange, which raises an
    // exception.
    if (page < 1 || page > PageCount())
        return;
    // Set before the bands are refreshed, so that a hook which reads CurrentPage sees the new
    // page.
    CurrentPage = page;
    DrawHeaderBand(nullptr, page, QRect());
    DrawFooterBand(nullptr, page, QRect());
    stbReport->showMessage(QString::asprintf("总 %d 页之第 %d 页", PageCount(), CurrentPage));
    // Only asks for a repaint; the cells fetch their texts from the table when DrawCell runs.
    RpGrid->update();
}

void TReportFm::FirstPageAcExecute()
{
    if (PageCount() > 0)
        ShowPage(1);
}

void TReportFm::PriorPageAcExecute()
{
    if (PageCount() > 0 && CurrentPage > 1)
        ShowPage(CurrentPage - 1);
}

void TReportFm::NextPageAcExecute()
{
    if (PageCount() > 0 && CurrentPage < PageCount())
        ShowPage(CurrentPage + 1);
}

void TReportFm::LastPageAcExecute()
{
    if (PageCount() > 0)
        ShowPage(PageCount());
}

// Sends the chosen pages to a printer that Print has already checked. A cancelled job returns
// normally, while a failed one throws after putting Printing back and closing the painter.
void TReportFm::printPages(QPrinter* printer, bool pdf)
{
    // Resets the flag on every way out, exceptions included. While it is set, Print refuses a
    // second job, which the event processing in the page loop could otherwise start.
    struct JobMark {
        bool& flag;
        explicit JobMark(bool& f) : flag(f) { flag = true; }
        ~JobMark() { flag = false; }
    } mark(m_jobActive);
    // Makes DrawCell leave out what is not printable and lets CancelPrint ask its question. A
    // cancel left over from an earlier job is cleared below.
    Printing = true;
    Cancelled = false;
    printer->setDocName(windowTitle());
    printer->setCopyCount(qMax(1, Copies));
    std::unique_ptr<TRpProgress> progress;
    if (ShowPrintProgress)
        progress = std::make_unique<TRpProgress>();
    QPainter painter;
    bool aborted = false;
    try {
        if (!painter.begin(printer))
            throw EMyRpErr(QStringLiteral("错误：找不到印表机  "));
        double rx = 1, ry = 1;
        GetPrinterScreenRatio(printer, rx, ry);
        const QRect pr = GetPrintableRect(printer, PageParams);
        const QSize screenSize(RoundHalfEven(pr.width() / rx), RoundHalfEven(pr.height() / ry));
        int from = FromPage, to = ToPage;
        // Zero for both means the whole report. Otherwise the range is cut to the existing pages:
        // 3 to 9 in a report of 5 pages prints 3 to 5.
        if (from == 0 && to == 0) {
            from = 1;
            to = PageCount();
        }
        from = qMax(1, from);
        to = qMin(to, PageCount());
        for (int page = from; page <= to; ++page) {
            if (progress) {
                progress->SetProgress(RoundHalfEven(double(page) / to * 100.0));
                if (progress->Cancelled())
                    Cancelled = true;
            }
            // Lets key presses and button clicks through between pages; without it a cancel could
            // not arrive before the job is done.
            Ui().processEvents();
            painter.save();
            // The shift is in printer dots and must come before the scaling. After it, layout
            // pixels are drawn: at a ratio of 6.25, pixel 100 lands 625 dots from the left margin.
            painter.translate(pr.left(), pr.top());
            painter.scale(rx, ry);
            painter.setClipRect(QRect(QPoint(0, 0), screenSize));
            DrawPageToMetafile(painter, screenSize, page);
            painter.restore();
            // Checked after the page is drawn, so a cancel from the progress window, from
            // CancelPrint or from a drawing hook is noticed before the next page begins.
            if (Cancelled) {
                printer->abort();
                aborted = true;
                break;
            }
            // A new page after the last one would add an empty sheet.
            if (page < to)
                printer->newPage();
        }
    } catch (...) {
        Printing = false;
        // The painter is ended before the file is removed, because the PDF is written and closed
        // only then. The printer still carries the file name of this job here; Print puts the old
        // one back later.
        if (painter.isActive())
            painter.end();
        if (pdf)
            QFile::remove(printer->outputFileName());
        throw;
    }
    Printing = false;
    // Ending the painter completes the PDF, and RepairPdfTextMap needs the finished file.
    if (painter.isActive())
        painter.end();
    if (pdf) {
        // A cancelled job leaves nothing behind.
        if (aborted)
            QFile::remove(printer->outputFileName());
        else
            RepairPdfTextMap(printer->outputFileName());
    }
}

void TReportFm::Print()
{
    if (PageCount() <= 0)
        FormatPrintDataSet();
    // Called before the printer is looked at, so what the handler changes on it still counts for
    // this job.
    if (OnBeforePrint)
        OnBeforePrint(*this);
    QPrinter* printer = m_printer.get();
    if (!PrinterUsable(printer))
        throw EMyRpErr(QStringLiteral("错误：找不到印表机  "));
    // Covers both a job of this window that is still running and a printer object that is in use.
    if (m_jobActive || printer->printerState() == QPrinter::Active)
        throw EMyRpErr(QStringLiteral("错误：印表机忙，请稍候再试  "));
    const bool pdf = printer->outputFormat() == QPrinter::PdfFormat;
    const QString keepName = printer->outputFileName();
    // PDF output without a file name asks for one. Closing that dialog without a choice ends in
    // the same exception as an unusable printer, so callers see that nothing was printed.
    if (pdf && keepName.isEmpty()) {
        const QString file = Ui().chooseSaveFile(QStringLiteral("列印至 PDF 文件"), windowTitle() + QStringLiteral(".pdf"),
                                                 QStringLiteral("PDF 文件 (*.pdf)"));
        if (file.isEmpty())
            throw EMyRpErr(QStringLiteral("错误：找不到印表机  "));
        printer->setOutputFileName(file);
    }
    try {
        printPages(printer, pdf);
    } catch (...) {
        // A name chosen for this job is not kept, on failure or success, so the next print starts
        // from the earlier setting.
        if (pdf)
            printer->setOutputFileName(keepName);
        throw;
    }
    if (pdf)
        printer->setOutputFileName(keepName);
    // Also called after a cancelled job, since printPages returns normally then; a handler can
    // tell by looking at Cancelled.
    if (OnAfterPrint)
        OnAfterPrint(*this);
    // Printing has left the texts of the last printed page in the band labels. This brings back
    // those of the page on the screen.
    ShowPage(CurrentPage);
}

// Turns the report's own printer into a PDF printer for one job and then restores it. Since the
// file name is already set, Print does not ask for one.
void TReportFm::PrintToPdf(const QString& fileName)
{
    QPrinter* printer = m_printer.get();
    const QPrinter::OutputFormat keepFormat = printer->outputFormat();
    const QString keepPrinter = printer->printerName();
    const QString keepName = printer->outputFileName();
    const QPageLayout keepLayout = printer->pageLayout();
    if (keepFormat != QPrinter::PdfFormat) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageLayout(keepLayout);   // the same paper and margins as the printer
    }
    printer->setOutputFileName(fileName);
    // Used on success and on failure. The page layout goes back last, once the format and the
    // printer it belongs to are in place again.
    auto restore = [&] {
        printer->setOutputFileName(keepName);
        if (keepFormat != QPrinter::PdfFormat) {
            printer->setOutputFormat(keepFormat);
            printer->setPrinterName(keepPrinter);
            printer->setPageLayout(keepLayout);
        }
    };
    try {
        Print();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TReportFm::OutsideDesignMode(const std::function<void()>& work)
{
    // What prints must look as printed: the designer's marks and the
    // non-printing elements go for the time being.
    const bool design = IsDesignMode();
    if (design)
        SetDesignMode(false);
    try {
        work();
    } catch (...) {
        // Design mode returns after a failed job too, before the exception goes on to the caller.
        if (design)
            SetDesignMode(true);
        throw;
    }
    if (design)
        SetDesignMode(true);
}

void TReportFm::PrintAcExecute()
{
    OutsideDesignMode([this] { Print(); });
}

void TReportFm::Preview()
{
    if (PageCount() <= 0)
        FormatPrintDataSet();
    if (OnBeforePreview)
        OnBeforePreview(*this);
    // The preview draws through the same code as a print, so with this flag it leaves out the same
    // cells and backgrounds as paper would.
    Printing = true;
    {
        // The inner block destroys the preview window before OnAfterPreview is called.
        TPreviewFm preview(this);
        try {
            SetupPreview(preview, *this);
            preview.Report = this;
            preview.LayoutPage();
            preview.ShowPage(CurrentPage);
            preview.exec();
        } catch (...) {
            Printing = false;
            throw;
        }
    }
    Printing = false;
    if (OnAfterPreview)
        OnAfterPreview(*this);
    // The preview may have drawn other pages, so the band texts are set back to the current one.
    ShowPage(CurrentPage);
}

void TReportFm::PreviewAcExecute()
{
    OutsideDesignMode([this] { Preview(); });
}

// Only sets a flag; the loop in printPages stops when it next looks at it. Outside a print or
// preview it does nothing.
void TReportFm::CancelPrint()
{
    if (!Printing)
        return;
    Cancelled = Ui().systemMessage(QStringLiteral("是否确定取消列印?"), true);
}

bool TReportFm::PrintSetup()
{
    QPrintDialog dlg(m_printer.get(), this);
    // A report without pages still gives the dialog a valid range from 1 to 1.
    dlg.setMinMax(1, qMax(1, PageCount()));
    dlg.setFromTo(1, qMax(1, PageCount()));
    dlg.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dlg.exec() != QDialog::Accepted) {
        // Refusing the dialog also drops an earlier choice: the next print covers all pages in one
        // copy.
        FromPage = ToPage = 0;
        Copies = 1;
        return false;
    }
    if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
        FromPage = dlg.fromPage();
        ToPage = dlg.toPage();
    } else {
        FromPage = ToPage = 0;
    }
    // printPages sets the number of copies on the printer from this field, so the dialog's choice
    // has to be kept here.
    Copies = m_printer->copyCount();
    TakePrinterSettings();
    return true;
}

// Takes over into PageParams what the dialog has changed on the printer, so that the next layout
// and the next save use it.
void TReportFm::TakePrinterSettings()
{
    const QString oldName = PageParams.PrinterName;
    const TPaperSize oldPaper = PageParams.PaperSize;
    const TPaperOrientation oldOrient = PageParams.PaperOrientation;
    PageParams.PrinterName = m_printer->outputFormat() == QPrinter::PdfFormat ? QString() : m_printer->printerName();
    PageParams.PaperSize = GetPrinterPaperSize(m_printer.get());
    PageParams.PaperOrientation = m_printer->pageLayout().orientation() == QPageLayout::Landscape
                                      ? TPaperOrientation::Landscape
                                      : TPaperOrientation::Portrait;
    int w = 0, l = 0;
    GetCustomPaperSize(m_printer.get(), w, l);
    // The size comes in hundredths of the stored unit: 2100 becomes 21.
    PageParams.PageHeight = l / 100.0;
    PageParams.PageWidth = w / 100.0;
    // Without a change here the page division is left alone and the window stays on its page,
    // because a new format goes back to page 1.
    if (oldName != PageParams.PrinterName || oldPaper != PageParams.PaperSize || oldOrient != PageParams.PaperOrientation) {
        CalcRowsPerPage(-1);
        FormatPrintDataSet();
    }
}

void TReportFm::AdjustMargins(double defLeft, double defTop, double defWidth, double defHeight)
{
    // The dialog works in tenths of a millimetre, so 2.5 cm goes in as 250 and is turned back
    // afterwards.
    MarginValues defaults{CmToTenthMm(defLeft), CmToTenthMm(defTop), CmToTenthMm(defWidth), CmToTenthMm(defHeight)};
    MarginValues values{CmToTenthMm(PageParams.LeftMargin), CmToTenthMm(PageParams.TopMargin),
                        CmToTenthMm(PageParams.RpWidth), CmToTenthMm(PageParams.RpHeight)};
    if (!EditMargins(defaults, values))
        return;
    PageParams.LeftMargin = TenthMmToCm(values.left);
    PageParams.TopMargin = TenthMmToCm(values.top);
    PageParams.RpWidth = TenthMmToCm(values.width);
    PageParams.RpHeight = TenthMmToCm(values.height);
    // The new margins apply to this window whatever the answer; it only decides whether they are
    // also written to the settings file.
    if (Ui().systemMessage(QStringLiteral("是否保存当前打印设置？"), true))
        if (!SavePrinterConfig(PrinterConfigFile()))
            Ui().systemMessage(QStringLiteral("无法写入列印设定档 %1").arg(PrinterConfigFile()), false);
    // The row count is worked out anew from the default row height, so a number of rows taken from
    // a stored layout does not survive a change of margins.
    CalcRowsPerPage(-1);
    FormatPrintDataSet();
}

void TReportFm::SetZoom(int percent)
{
    if (percent <= 0 || percent == Zoom)
        return;
    // The factor is relative to the present zoom, since the fonts and widths are already scaled:
    // going from 100 to 150 gives 1.5, and from there to 75 gives 0.5. Zero, negative and
    // unchanged values have been turned away above.
    const double factor = double(percent) / Zoom;
    Zoom = percent;
    QFont f = RpGrid->font();
    // pointSize() is -1 for a font set in pixels, in which case 9 is taken as the starting size.
    f.setPointSize(qMax(1, RoundHalfEven((f.pointSize() > 0 ? f.pointSize() : 9) * factor)));
    RpGrid->setFont(f);
    for (int c = 0; c < RpGrid->colCount(); ++c)
        RpGrid->setColWidth(c, RoundHalfEven(RpGrid->colWidth(c) * factor));
    for (int r = 0; r < RpGrid->rowCount(); ++r)
        RpGrid->setRowHeight(r, RoundHalfEven(RpGrid->rowHeight(r) * factor));
    CalcRowsPerPage(-1);
    FormatPrintDataSet();
    RpGrid->update();
}

// Either the design action or the save and cancel pair is available. As disabled actions ignore
// their shortcuts, F11 and F12 do nothing outside design mode, and SaveAcExecute can count on a
// designer being there.
void TReportFm::updateDesignActions()
{
    const bool on = IsDesignMode();
    SaveAc->setEnabled(on);
    SaveAc->setVisible(on);
    DgnCancelAc->setEnabled(on);
    DgnCancelAc->setVisible(on);
    DesignAc->setEnabled(!on);
    DesignAc->setVisible(!on);
}

void TReportFm::SetDesignMode(bool on)
{
    // Before Init there is no designer, and the call has no effect.
    if (!Designer)
        return;
    Designer->SetActive(on);
    updateDesignActions();
}

bool TReportFm::IsDesignMode() const { return Designer && Designer->Active; }

void TReportFm::DesignAcExecute() { SetDesignMode(true); }

// Leaves design mode whichever answer is given. The layout is written while the designer is still
// active.
void TReportFm::SaveAcExecute()
{
    if (Ui().systemMessage(QStringLiteral("是否保存报表格式？"), true))
        Designer->SaveLayout();
    SetDesignMode(false);
}

// Leaves design mode without asking and without writing the layout.
void TReportFm::DgnCancelAcExecute() { SetDesignMode(false); }

void TReportFm::LoadPrinterConfig(const QString& file)
{
    // Without a usable printer or a settings file, the present page settings stay as they are.
    if (!PrinterUsable(m_printer.get()) || !QFileInfo::exists(file))
        return;
    if (PageParams.LoadFromIni(file, LayoutClassName())) {
        // The printer is selected first, so that paper and margins are applied to the one that
        // will print.
        PageParams.SelectPrinter(m_printer.get());
        PageParams.ApplyToPrinter(m_printer.get());
    }
}

bool TReportFm::SavePrinterConfig(const QString& file)
{
    // Having no printer counts as success, so AdjustMargins does not report a write error when
    // there was nothing to write.
    if (!PrinterUsable(m_printer.get()))
        return true;
    TPageParams p;
    p.Assign(PageParams);
    return p.SaveToIni(file, LayoutClassName());
}

QString TReportFm::GetLayoutFileName()
{
    // Built once from the folder and the class name and then kept. A later change of LayoutDir has
    // no effect while the name is set, and a name set beforehand is used as it is.
    if (LayoutFileName.isEmpty()) {
        QString dir = LayoutDir;
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        LayoutFileName = NormaliseLayoutFileName(dir + LayoutNameFromClass(LayoutClassName()));
    }
    return LayoutFileName;
}

// A bare file name is looked for in VoucherDir; a name with a slash is taken as a path. The result
// may name a file that does not exist, and an empty result means that the report has no template.
QString TReportFm::GetWordTemplatePath() const
{
    if (WordTemplate.isEmpty())
        return QString();
    QString path = WordTemplate;
    if (!path.contains(QLatin1Char('/'))) {
        QString dir = VoucherDir;
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        path = dir + path;
    }
    // Layouts name their Word templates ".DOC" or ".DOT", in capitals; only
    // ".docx" and ".dotx" files are read, with the extension in either case.
    if (!QFileInfo::exists(path)) {
        const QString suffix = QFileInfo(path).suffix();
        const QString lower = suffix.toLower();
        if (lower == QLatin1String("doc") || lower == QLatin1String("dot")) {
            const QString base = path.left(path.size() - suffix.size());
            // For "A.DOC" this tries "A.DOCx", "A.docx" and "A.DOCX" in that order, which matters
            // on file systems that tell capitals from small letters.
            for (const QString& x : {path + QLatin1Char('x'), base + lower + QLatin1Char('x'),
                                     base + suffix.toUpper() + QLatin1Char('X')})
                if (QFileInfo::exists(x))
                    return x;
        }
    }
    return path;
}

// The extension, in either case, picks the exporter. False means that the extension is not handled
// and nothing was written; errors during the export come as exceptions.
bool TReportFm::ExportToFile(const QString& fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    std::unique_ptr<TRpExporter> exporter;
    if (ext == QLatin1String("DOCX")) {
        const QString tpl = GetWordTemplatePath();
        // With a template the document is made from it, otherwise the other exporter works from
        // the report alone.
        if (!tpl.isEmpty())
            exporter = std::make_unique<TWordExporter>(this, tpl, fileName);
        else
            exporter = std::make_unique<TWordExporter_2>(this, fileName);
    } else if (ext == QLatin1String("TXT")) {
        exporter = std::make_unique<TCsvExporter>(this, fileName);
    } else {
        return false;
    }
    if (PageCount() <= 0)
        FormatPrintDataSet();
    // Points to the local exporter while it runs and does not own it. It is cleared on both ways
    // out, before the object is destroyed.
    Exporter = exporter.get();
    try {
        exporter->Execute();
    } catch (...) {
        Exporter = nullptr;
        throw;
    }
    Exporter = nullptr;
    return true;
}

void TReportFm::ExportAcExecute()
{
    QString file = Ui().chooseSaveFile(QStringLiteral("导出"), windowTitle() + QStringLiteral(".txt"),
                                             QStringLiteral("文本文件 (*.txt);;Word 文件 (*.docx)"));
    if (file.isEmpty())
        return;
    // A name typed without an extension is a text file, as the dialog offers first.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".txt");
    // The file is opened only when an export has really been made.
    if (ExportToFile(file))
        ShellOpenFile(file);
}

} // namespace qw
