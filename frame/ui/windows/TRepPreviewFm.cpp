/*
 * Shows a report's pages on screen and lets the user print or export them. The window keeps a page
 * index and a zoom; gotoPage and setZoom change them and call refresh, which sizes the page widget
 * and asks for a repaint. Painting then asks the window for page and scale and lets the report
 * draw. The report is held by plain pointer and has to outlive the preview.
 */
#include "frame/ui/windows/TRepPreviewFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/TFbaseFrm.h"
#include "frame/ui/windows/ActionGuard.h"

#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {

// Paints one page of the report at the preview's zoom.
class PageView : public QWidget {
public:
    PageView(ReportDocument* r, TRepPreviewFm* owner) : m_r(r), m_owner(owner) {}
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        try {
            m_r->paintPage(p, m_owner->pageIndex(), m_owner->pixelsPerMm());
        } catch (const QwError&) {
            // The work table changed under the preview: the page stays blank.
        }
    }

private:
    ReportDocument* m_r;
    TRepPreviewFm* m_owner;
};

} // namespace

// Blocks the caller like a modal dialog, though the preview is a plain widget: a local event loop
// runs until the window is destroyed. Closing must therefore delete the window; without
// WA_DeleteOnClose the loop would not end. An empty exportXlsx adds no button.
void TRepPreviewFm::ShowModal(ReportDocument* report, const QString& title, const std::function<void()>& exportXlsx)
{
    auto* preview = new TRepPreviewFm(report);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(title);
    if (exportXlsx) {
        if (auto* bar = preview->findChild<QToolBar*>()) {
            QAction* xlsx = bar->addAction(QStringLiteral("输出Excel"));
            QObject::connect(xlsx, &QAction::triggered, preview, [exportXlsx] { RunGuarded(exportXlsx); });
        }
    }
    QEventLoop loop;
    QObject::connect(preview, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Modality takes effect when the window is shown, so it has to be set before show().
    preview->setWindowModality(Qt::ApplicationModal);
    preview->resize(1000, 720);
    preview->show();
    loop.exec();
}

TRepPreviewFm::TRepPreviewFm(ReportDocument* report, QWidget* parent) : QWidget(parent, Qt::Window), m_report(report)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("预览 - %1").arg(report->title()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->addAction(QStringLiteral("首页"), this, &TRepPreviewFm::FirstPage)->setShortcut(Qt::Key_Home);
    bar->addAction(QStringLiteral("上页"), this, &TRepPreviewFm::PriorPage)->setShortcut(Qt::Key_PageUp);
    bar->addAction(QStringLiteral("下页"), this, &TRepPreviewFm::NextPage)->setShortcut(Qt::Key_PageDown);
    bar->addAction(QStringLiteral("末页"), this, &TRepPreviewFm::LastPage)->setShortcut(Qt::Key_End);
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    m_zoomBox = new QComboBox(this);
    // The item data is the zoom code that setZoom and pixelsPerMm use: 0 fits the whole page, -1
    // the width, a positive number is a percentage.
    m_zoomBox->addItem(QStringLiteral("整页"), 0);
    m_zoomBox->addItem(QStringLiteral("页宽"), -1);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    // activated comes only from the user, so setCurrentIndex in setZoom does not call back into
    // setZoom.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toInt()); });
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    bar->addAction(QStringLiteral("列印"), this, [this] {
        try {
            PrintReport();
        } catch (const QwError& e) {
            Ui().systemMessage(e.message(), false);
        } catch (const ESilentAbort&) {
        }
    });
    bar->addAction(QStringLiteral("输出PDF"), this, [this] {
        try {
            ExportPdfAsked();
        } catch (const QwError& e) {
            Ui().systemMessage(e.message(), false);
        }
    });
    bar->addAction(QStringLiteral("关闭"), this, &QWidget::close);
    layout->addWidget(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new PageView(report, this);
    m_scroll->setWidget(m_pageView);
    // "整页" and "页宽" follow the room the page has, known only once the
    // viewport is laid out: computed again whenever it changes size.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);
    resize(900, 1000);
    if (m_report->pageCount() == 0)
        m_report->prepare();
    refresh();
}

int TRepPreviewFm::pageCount() const { return m_report->pageCount(); }

void TRepPreviewFm::gotoPage(int page)
{
    // m_page counts from 0. With 5 pages a request for 9 gives 4; with no pages the inner max
    // keeps the upper bound at 0, as clamp needs one not below the lower.
    m_page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    refresh();
}

void TRepPreviewFm::setZoom(int percent)
{
    m_zoom = percent;
    // A zoom that is not in the list, such as 110, still applies; the box just keeps its old
    // entry.
    const int i = m_zoomBox->findData(percent);
    if (i >= 0)
        m_zoomBox->setCurrentIndex(i);
    refresh();
}

// At 100 percent a millimetre is 96 / 25.4, about 3.78 pixels, so a 210 mm page is 793 pixels
// wide. Fitting uses the viewport less 20 pixels each way: 820 by 920 leaves 800 by 900, so for
// 210 by 297 mm 页宽 gives 3.81 and 整页 the smaller 3.03 from the height. The max with 1 keeps the
// scale above zero in a tiny window.
double TRepPreviewFm::pixelsPerMm() const
{
    const QSizeF paper = m_report->paperMm();
    const QSize room = m_scroll->viewport()->size() - QSize(20, 20);
    if (m_zoom > 0)
        return 96.0 / 25.4 * m_zoom / 100.0;
    const double byWidth = std::max(1, room.width()) / paper.width();
    if (m_zoom < 0)
        return byWidth;
    return std::min(byWidth, std::max(1, room.height()) / paper.height());
}

QString TRepPreviewFm::pageText() const
{
    return QStringLiteral("第 %1 页 / 共 %2 页").arg(pageCount() == 0 ? 0 : m_page + 1).arg(pageCount());
}

void TRepPreviewFm::refresh()
{
    const QSizeF paper = m_report->paperMm();
    const double k = pixelsPerMm();
    m_pageView->resize(int(paper.width() * k), int(paper.height() * k));
    // Turning to a page of the same size changes nothing for resize, so the repaint must be asked
    // for.
    m_pageView->update();
    m_pageLabel->setText(QStringLiteral("  ") + pageText() + QStringLiteral("  "));
}

bool TRepPreviewFm::eventFilter(QObject* watched, QEvent* e)
{
    // A percentage does not depend on the room, so only the fitted zooms react.
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize && m_zoom <= 0)
        refresh();
    return QWidget::eventFilter(watched, e);
}

void TRepPreviewFm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TRepPreviewFm::PrintReport()
{
    if (!HasPrinter()) {
        // The toolbar handler catches ESilentAbort without a message, so the text has to be shown
        // before Abort().
        Ui().systemMessage(QStringLiteral("错误: 找不到印表机  "), false);
        Abort();
    }
    if (!m_report->print(ReportPrinter()))
        Ui().systemMessage(QStringLiteral("无任何资料可供列印!"), false);
}

bool TRepPreviewFm::ExportPdf(const QString& path)
{
    if (!m_report->exportPdf(path)) {
        Ui().systemMessage(QStringLiteral("无任何资料可供列印!"), false);
        return false;
    }
    return true;
}

void TRepPreviewFm::ExportPdfAsked()
{
    const QString path = Ui().chooseSaveFile(QStringLiteral("输出PDF"),
                                             QDir::homePath() + QLatin1Char('/') + m_report->title() + QStringLiteral(".pdf"),
                                             QStringLiteral("PDF 文件(*.pdf)"));
    if (path.isEmpty())
        return;
    // After a failed export the user has already been told, and there is no new file to open.
    if (ExportPdf(path))
        TFbaseFrm::OpenDocument(path);
}

} // namespace qw
