#pragma once
// 列印预览 · no function (opened from a print layout's preview) · engine: none
// The print preview "列印预览": the pages of a layout as they will come out
// of the printer, one at a time, on a sheet of the paper's size, zoomed.
#include <QDialog>
#include <QImage>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace qw {

class TReportFm;

class TPreviewFm : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewFm(QWidget* parent = nullptr);

    QPointer<TReportFm> Report;
    QToolBar* tbrMain;
    QToolButton *tbtPrint, *ToolButton1, *ToolButton2, *tbtPdf, *tbtScale, *tbtFirstPage, *tbtPrevPage, *tbtNextPage,
        *tbtLastPage, *tbClose;
    QStatusBar* stbMain;
    QScrollArea* PrvBox;
    QWidget* sheetArea;
    QWidget* pnlImage;
    QWidget* PrvImg;
    QWidget *pnlVShadow, *pnlHShadow;
    QMenu* pmnScale;
    QAction *FirstPageAc, *PriorPageAc, *NextPageAc, *LastPageAc, *PrintAc, *ZoomAc, *PrinterSetupAc, *ExportAc,
        *PdfAc, *CloseAc;

    int CurrentPage() const { return m_page; }
    int Zoom() const { return m_zoom; }
    void SetPrintRect(const QRect& r) { m_printRect = r; }
    void SetPaperHeight(int h) { m_paperHeight = h; }
    void SetPaperWidth(int w) { m_paperWidth = w; }
    void SetOffsets(int x, int y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    QRect PrintRect() const { return m_printRect; }
    QSize PaperSize() const { return QSize(m_paperWidth, m_paperHeight); }

    void ShowPage(int page);
    void SetZoom(int percent);
    void LayoutPage();
    void DrawPage();
    // The page as drawn (at the zoom).
    const QImage& PageImage() const { return m_image; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int m_page = 0;
    int m_zoom = 100;
    int m_paperHeight = 0;
    int m_paperWidth = 0;
    QRect m_printRect;
    int m_offsetY = 0;
    int m_offsetX = 0;
    QImage m_image;
};

// Gives the preview the page geometry of the layout's printer, in layout pixels.
void SetupPreview(TPreviewFm& preview, TReportFm& layout);

} // namespace qw
