/*
 * Shows one report page at a time as an image on a drawn sheet of paper. SetupPreview stores the
 * paper size, print rectangle and offsets; LayoutPage scales them by the zoom to place the sheet,
 * and DrawPage lets the report paint into m_image, which PageImageWidget puts on the screen. The
 * geometry must be set before the layout, and the layout done before drawing, because the image
 * takes its size from the placed widget. Toolbar buttons, shortcuts and page keys all run through
 * the same actions.
 */
#include "frame/ui/print/TPreviewFm.h"

#include "frame/ui/print/PageParams.h"
#include "frame/ui/print/TReportFm.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// The printed area of the sheet: shows the page image.
class PageImageWidget : public QWidget {
public:
    explicit PageImageWidget(TPreviewFm* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}

protected:
    // The white fill is what shows when there is no page image. Drawing into rect() stretches the
    // image if the widget has been resized since the last DrawPage.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!m_owner->PageImage().isNull())
            p.drawImage(rect(), m_owner->PageImage());
    }

private:
    // Not owned; the preview is an ancestor of this widget and deletes it.
    TPreviewFm* m_owner;
};

} // namespace

TPreviewFm::TPreviewFm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("列印预览"));
    setWindowState(windowState() | Qt::WindowMaximized);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    tbrMain = new QToolBar(this);
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    top->addWidget(tbrMain);

    // Adding the action to the dialog keeps its shortcut working wherever the focus is in the
    // window. An empty key sequence leaves the action without a shortcut.
    auto act = [this](const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, this);
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a);
        return a;
    };
    FirstPageAc = act(QStringLiteral("到头"), QKeySequence(Qt::CTRL | Qt::Key_F));
    PriorPageAc = act(QStringLiteral("前页"), QKeySequence(Qt::CTRL | Qt::Key_P));
    NextPageAc = act(QStringLiteral("后页"), QKeySequence(Qt::CTRL | Qt::Key_N));
    LastPageAc = act(QStringLiteral("到尾"), QKeySequence(Qt::CTRL | Qt::Key_L));
    PrintAc = act(QStringLiteral("列印"), QKeySequence(Qt::Key_F2));
    PrintAc->setToolTip(QStringLiteral("列印报表"));
    ZoomAc = act(QStringLiteral("缩放"), QKeySequence(Qt::Key_F4));
    PrinterSetupAc = act(QStringLiteral("列印设定"), QKeySequence(Qt::Key_F3));
    ExportAc = act(QStringLiteral("导出"), QKeySequence(Qt::Key_F7));
    PdfAc = act(QStringLiteral("输出PDF"), QKeySequence());
    PdfAc->setToolTip(QStringLiteral("存成 PDF 文件"));
    CloseAc = act(QStringLiteral("离开"), QKeySequence(Qt::CTRL | Qt::Key_F4));

    auto button = [this](QAction* a) {
        auto* b = new QToolButton(tbrMain);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tbrMain->addWidget(b);
        return b;
    };
    tbtPrint = button(PrintAc);
    ToolButton1 = button(PrinterSetupAc);
    ToolButton2 = button(ExportAc);
    tbtPdf = button(PdfAc);
    tbtScale = button(ZoomAc);
    tbtFirstPage = button(FirstPageAc);
    tbtPrevPage = button(PriorPageAc);
    tbtNextPage = button(NextPageAc);
    tbtLastPage = button(LastPageAc);
    tbClose = button(CloseAc);
    // A held page button steps after 400 ms and then every 100 ms.
    for (QToolButton* b : {tbtPrevPage, tbtNextPage}) {
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(400);
        b->setAutoRepeatInterval(100);
    }

    pmnScale = new QMenu(this);
    // The group is exclusive by default, so ticking one zoom clears the tick of the one before.
    auto* group = new QActionGroup(pmnScale);
    for (int z : {300, 200, 150, 100, 75, 50, 25, 10}) {
        QAction* a = pmnScale->addAction(QStringLiteral("%1%").arg(z));
        a->setCheckable(true);
        a->setData(z);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] {
            a->setChecked(true);
            SetZoom(a->data().toInt());
        });
    }
    tbtScale->setMenu(pmnScale);
    // The arrow part of the button opens the menu directly; the button itself triggers ZoomAc,
    // which pops up the same menu below it.
    tbtScale->setPopupMode(QToolButton::MenuButtonPopup);

    PrvBox = new QScrollArea(this);
    // LayoutPage sets the size of sheetArea itself; a scroll area that resized its widget would
    // undo that.
    PrvBox->setWidgetResizable(false);
    PrvBox->setBackgroundRole(QPalette::Dark);
    sheetArea = new QWidget;
    PrvBox->setWidget(sheetArea);
    pnlVShadow = new QWidget(sheetArea);
    pnlHShadow = new QWidget(sheetArea);
    for (QWidget* s : {pnlVShadow, pnlHShadow}) {
        s->setAutoFillBackground(true);
        QPalette p = s->palette();
        p.setColor(QPalette::Window, palette().color(QPalette::Shadow));
        s->setPalette(p);
    }
    // A plain child widget paints no background unless told to, and this white one is the paper
    // that shows around the printed area.
    pnlImage = new QWidget(sheetArea);
    pnlImage->setAutoFillBackground(true);
    {
        QPalette p = pnlImage->palette();
        p.setColor(QPalette::Window, Qt::white);
        pnlImage->setPalette(p);
    }
    PrvImg = new PageImageWidget(this, pnlImage);
    top->addWidget(PrvBox, 1);
    stbMain = new QStatusBar(this);
    top->addWidget(stbMain);

    // The page actions may ask for a page out of range, such as 0 here or one past the end,
    // because ShowPage clamps it.
    connect(FirstPageAc, &QAction::triggered, this, [this] { ShowPage(1); });
    connect(PriorPageAc, &QAction::triggered, this, [this] { ShowPage(m_page - 1); });
    connect(NextPageAc, &QAction::triggered, this, [this] { ShowPage(m_page + 1); });
    connect(LastPageAc, &QAction::triggered, this, [this] {
        if (Report)
            ShowPage(Report->PageCount());
    });
    connect(PrintAc, &QAction::triggered, this, [this] {
        if (!Report)
            return;
        Report->PrintAcExecute();
        // The preview goes on showing pages as printed.
        Report->Printing = true;
        DrawPage();
    });
    connect(ZoomAc, &QAction::triggered, this, [this] { pmnScale->popup(tbtScale->mapToGlobal(QPoint(0, tbtScale->height()))); });
    connect(PrinterSetupAc, &QAction::triggered, this, [this] {
        // Another printer or paper can change both the geometry and the number of pages, so the
        // sheet is set up and laid out again before the page is clamped: page 8 becomes 5 if only
        // 5 are left, or 0 if there are none. DrawPage is called directly because ShowPage would
        // skip the redraw when the number stays the same.
        if (Report && Report->PrintSetup()) {
            Report->Printing = true;
            SetupPreview(*this, *Report);
            LayoutPage();
            m_page = qBound(Report->PageCount() > 0 ? 1 : 0, m_page, Report->PageCount());
            DrawPage();
        }
    });
    connect(ExportAc, &QAction::triggered, this, [this] {
        if (Report)
            Report->ExportAcExecute();
    });
    // Printed pages into a file, whatever printer is chosen, as from the
    // report windows' preview.
    connect(PdfAc, &QAction::triggered, this, [this] {
        if (!Report)
            return;
        const QString file = Ui().chooseSaveFile(QStringLiteral("输出PDF"), Report->windowTitle() + QStringLiteral(".pdf"),
                                                 QStringLiteral("PDF 文件(*.pdf)"));
        if (file.isEmpty())
            return;
        // If the export fails, the preview is not redrawn and no file is opened.
        if (!RunGuarded([&] { Report->PrintToPdf(file); }))
            return;
        Report->Printing = true;
        DrawPage();
        // The opener is optional; when it is not set, the file is only written.
        if (ShellOpenFile)
            ShellOpenFile(file);
    });
    connect(CloseAc, &QAction::triggered, this, &QDialog::reject);
}

// Keeps m_page within 1 to the page count, with 0 standing for "no pages": asking for page 9 of 5
// shows page 5. It draws only when the number changes, so code that alters the look of the current
// page must call DrawPage itself.
void TPreviewFm::ShowPage(int page)
{
    const int count = Report ? Report->PageCount() : 0;
    page = count == 0 ? 0 : qBound(1, page, count);
    if (page != m_page) {
        m_page = page;
        DrawPage();
    }
}

void TPreviewFm::SetZoom(int percent)
{
    // At least 1 percent, so a zero or negative zoom cannot turn the sheet inside out.
    m_zoom = qMax(1, percent);
    for (QAction* a : pmnScale->actions())
        if (a->data().toInt() == m_zoom)
            a->setChecked(true);
    // The layout has to come first, since DrawPage takes the image size from PrvImg.
    LayoutPage();
    DrawPage();
}

void TPreviewFm::LayoutPage()
{
    PrvBox->horizontalScrollBar()->setValue(0);
    PrvBox->verticalScrollBar()->setValue(0);
    const int sh = RoundHalfEven(m_zoom * double(m_paperHeight) / 100.0);
    const int sw = RoundHalfEven(m_zoom * double(m_paperWidth) / 100.0);
    const QSize client = PrvBox->viewport()->size();
    // Centres the sheet if it fits with 8 pixels to spare on each side, else pins it at 8 and lets
    // it scroll. A paper 800 wide at 75 percent gives 600: in a view 1000 wide it starts at 200;
    // in one 610 wide it starts at 8 and sheetArea becomes 616 wide.
    const int left = sw + 16 < client.width() ? (client.width() - sw) / 2 : 8;
    const int top = sh + 16 < client.height() ? (client.height() - sh) / 2 : 8;
    sheetArea->resize(qMax(sw + 16, client.width()), qMax(sh + 16, client.height()));
    pnlImage->setGeometry(left, top, sw, sh);
    // The shadows are 4 pixels thick and shifted by 4, so they fit into the 8 pixel border.
    pnlVShadow->setGeometry(left + sw, top + 4, 4, sh);
    pnlHShadow->setGeometry(left + 4, top + sh, sw, 4);
    // The position is relative to the sheet, since PrvImg is a child of pnlImage. An offset of 20
    // and a rectangle starting at 10 give 60 at 200 percent.
    PrvImg->setGeometry(RoundHalfEven(m_zoom * double(m_offsetX + m_printRect.left()) / 100.0),
                        RoundHalfEven(m_zoom * double(m_offsetY + m_printRect.top()) / 100.0),
                        RoundHalfEven(m_zoom * double(m_printRect.width()) / 100.0),
                        RoundHalfEven(m_zoom * double(m_printRect.height()) / 100.0));
}

void TPreviewFm::DrawPage()
{
    PrvBox->horizontalScrollBar()->setValue(0);
    PrvBox->verticalScrollBar()->setValue(0);
    if (!Report)
        return;
    setWindowTitle(QStringLiteral("列印预览      %1").arg(Report->windowTitle()));
    stbMain->showMessage(QString::asprintf("总 %d 页之第 %d 页", Report->PageCount(), m_page));
    m_image = QImage();
    // Without a page or a print rectangle the image stays null and the sheet is shown blank.
    if (m_page >= 1 && !m_printRect.isEmpty()) {
        // A small zoom can round the widget down to nothing; the unscaled size then keeps the
        // image valid.
        const QSize size = PrvImg->size().isEmpty() ? m_printRect.size() : PrvImg->size();
        m_image = QImage(size, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        QPainter p(&m_image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The report draws in units of the print rectangle and the painter scales them: 700 units
        // on a 1400 pixel widget give a factor of 2. Drawing at the final size keeps text sharp.
        // The clip is set after the scaling and so is in report units, starting at 0,0 because the
        // widget's place already accounts for the rectangle's position.
        p.scale(double(size.width()) / m_printRect.width(), double(size.height()) / m_printRect.height());
        p.setClipRect(QRect(QPoint(0, 0), m_printRect.size()));
        Report->DrawPageToMetafile(p, m_printRect.size(), m_page);
    }
    PrvImg->update();
}

void TPreviewFm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns; those keep the zoom. A show from the program starts at 100 percent and does the
    // first layout.
    if (!e->spontaneous())
        SetZoom(100);
}

void TPreviewFm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The zoom does not depend on the window size, so the image still fits and only the sheet has
    // to be moved.
    LayoutPage();
}

void TPreviewFm::keyPressEvent(QKeyEvent* e)
{
    // The mask ignores other modifiers, such as the keypad one, so Ctrl with Page Up on the keypad
    // still counts.
    const bool ctrlOnly = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
                          == Qt::ControlModifier;
    QScrollBar* h = PrvBox->horizontalScrollBar();
    QScrollBar* v = PrvBox->verticalScrollBar();
    switch (e->key()) {
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_PageUp:
        (ctrlOnly ? tbtFirstPage : tbtPrevPage)->click();
        return;
    case Qt::Key_Home:
        tbtFirstPage->click();
        return;
    case Qt::Key_PageDown:
        (ctrlOnly ? tbtLastPage : tbtNextPage)->click();
        return;
    case Qt::Key_End:
        tbtLastPage->click();
        return;
    case Qt::Key_Left:
        h->setValue(qMax(0, h->value() - 10));
        return;
    case Qt::Key_Right:
        h->setValue(qMin(h->maximum(), h->value() + 10));
        return;
    case Qt::Key_Up:
        v->setValue(qMax(0, v->value() - 10));
        return;
    case Qt::Key_Down:
        v->setValue(qMin(v->maximum(), v->value() + 10));
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// Only stores the geometry; the caller must still run LayoutPage and DrawPage. The printer's units
// are divided by the ratios rx and ry to get layout pixels.
void SetupPreview(TPreviewFm& preview, TReportFm& layout)
{
    const QPrinter* printer = layout.GetPrinter();
    double rx = 1, ry = 1;
    GetPrinterScreenRatio(printer, rx, ry);
    const QRect r = GetPrintableRect(printer, layout.PageParams);
    int w = 0, h = 0, ox = 0, oy = 0;
    GetPhysicalPage(printer, w, h, ox, oy);
    const int l = RoundHalfEven(r.left() / rx), t = RoundHalfEven(r.top() / ry);
    // Both edges are rounded and the size is taken from them, so the far edge stays in its true
    // place. With a ratio of 10, left 104 and width 104 give edges 10 and 21, a width of 11, where
    // rounding the width alone would give 10. left + width is used because QRect::right() is one
    // less.
    const int rt = RoundHalfEven((r.left() + r.width()) / rx), b = RoundHalfEven((r.top() + r.height()) / ry);
    preview.SetPrintRect(QRect(QPoint(l, t), QSize(rt - l, b - t)));
    preview.SetPaperHeight(RoundHalfEven(h / ry));
    preview.SetPaperWidth(RoundHalfEven(w / rx));
    preview.SetOffsets(RoundHalfEven(ox / rx), RoundHalfEven(oy / ry));
}

} // namespace qw
