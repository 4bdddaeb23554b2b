// The print preview: page geometry from the printer, sheet placement at
// a zoom, page navigation and the drawn page.
#include "frame/ui/print/TPreviewFm.h"
#include "frame/ui/print/TReportFm.h"
#include "support_printfixture.h"

#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QtTest>

using namespace qw;

namespace {

// The preview over the layout's pages, as the layout sets it up.
void previewPages(TPreviewFm& pv, TReportFm& fm)
{
    // The page ends are worked out before the preview is set up, and the layout is attached last,
    // once the preview knows its paper.
    fm.FormatPrintDataSet();
    SetupPreview(pv, fm);
    pv.Report = &fm;
}

} // namespace

// The tests drive a TPreviewFm over a small layout. previewPages connects the two, except in the
// geometry test, which needs only SetupPreview and no formatted pages.
class TstPreview : public QObject {
    Q_OBJECT
    std::unique_ptr<PrintTestEnv> env;

private Q_SLOTS:
    void init() { env = std::make_unique<PrintTestEnv>(); }
    void cleanup() { env.reset(); }

    void geometryComesFromThePrinter()
    {
        std::unique_ptr<TTstListRFm> fm(CreateReport<TTstListRFm>());
        fm->PageParams.LeftMargin = 2.54;   // one inch: 96 layout pixels
        fm->PageParams.TopMargin = 1.27;
        TPreviewFm pv;
        SetupPreview(pv, *fm);
        // A4 is 595 x 842 whole points in Qt; times 96/72 that is 793.3 x 1122.7, rounded to 793 x
        // 1123.
        QCOMPARE(pv.PaperSize(), QSize(793, 1123));   // A4 at 96 dpi
        QCOMPARE(pv.PrintRect().topLeft(), QPoint(96, 48));
        // QRect's bottom right is the last pixel inside, so one is added to get the edge. It
        // equals the paper size: the right and bottom margins are zero.
        QCOMPARE(pv.PrintRect().bottomRight() + QPoint(1, 1), QPoint(793, 1123));
    }

    void sheetPlacementAtZoom_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("centred");
        QTest::newRow("300% starts at 8, 8") << 300 << false;
        QTest::newRow("10% is centred") << 10 << true;
    }
    void sheetPlacementAtZoom()
    {
        QFETCH(int, zoom);
        QFETCH(bool, centred);
        auto [t, fm] = MakeListLayout(5);
        TPreviewFm pv;
        previewPages(pv, *fm);
        pv.show();
        // Placement depends on the real viewport size, so the window has to be on screen first.
        // Showing it also sets the zoom to 100, which is why SetZoom comes afterwards.
        QVERIFY(QTest::qWaitForWindowExposed(&pv));
        QCOMPARE(pv.Zoom(), 100);   // showing starts at 100%
        pv.SetZoom(zoom);
        // 300 % gives 2379 x 3369, and 10 % gives 79 x 112 from 79.3 x 112.3.
        const int sw = RoundHalfEven(zoom * 793 / 100.0), sh = RoundHalfEven(zoom * 1123 / 100.0);
        QCOMPARE(pv.pnlImage->size(), QSize(sw, sh));
        // Read after SetZoom, because scroll bars that come or go with the zoom change the
        // viewport's size.
        const QSize client = pv.PrvBox->viewport()->size();
        if (centred) {
            QCOMPARE(pv.pnlImage->pos(), QPoint((client.width() - sw) / 2, (client.height() - sh) / 2));
        } else {
            QCOMPARE(pv.pnlImage->pos(), QPoint(8, 8));
            // The area around a large sheet has the 8 pixels on all four sides, so 2379 becomes
            // 2395 wide at 300 %.
            QCOMPARE(pv.sheetArea->size(), QSize(sw + 16, sh + 16));
        }
        QCOMPARE(pv.PrvImg->size(), QSize(sw, sh));   // no margins: the whole sheet prints
    }

    void pagesAreClampedAndDrawn()
    {
        auto [t, fm] = MakeListLayout(12);
        fm->RpGrid->setRowCount(5);
        TPreviewFm pv;
        previewPages(pv, *fm);
        pv.LayoutPage();
        fm->Printing = true;
        // Twelve records on five rows make three pages; asking for page 9 shows the last one, and
        // the status bar names the page shown, not the one asked for.
        pv.ShowPage(9);
        QCOMPARE(pv.CurrentPage(), 3);
        QCOMPARE(pv.stbMain->currentMessage(), QStringLiteral("总 3 页之第 3 页"));
        QVERIFY(pv.windowTitle().endsWith(QStringLiteral("客户名单")));
        QVERIFY(!pv.PageImage().isNull());
        QVERIFY(pv.PageImage() != QImage(pv.PageImage().size(), pv.PageImage().format()));
        pv.PriorPageAc->trigger();
        QCOMPARE(pv.CurrentPage(), 2);
        pv.FirstPageAc->trigger();
        // Already on page 1, going back further changes nothing.
        pv.PriorPageAc->trigger();
        QCOMPARE(pv.CurrentPage(), 1);
        QTest::keyClick(&pv, Qt::Key_End);
        QCOMPARE(pv.CurrentPage(), 3);
        QTest::keyClick(&pv, Qt::Key_PageUp);
        QCOMPARE(pv.CurrentPage(), 2);
        QTest::keyClick(&pv, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(pv.CurrentPage(), 1);
        fm->Printing = false;
    }

    // On the screen the rows of the last page take the grid's colour; the
    // rows under the last record stay paper.
    void rowsPastTheLastRecordStayPaper()
    {
        auto [t, fm] = MakeListLayout(3);
        fm->RpGrid->setRowCount(10);
        fm->FormatPrintDataSet();
        const QColor rowColour(255, 255, 0);
        fm->RpGrid->setColor(rowColour);
        const QSize size = fm->GetPrintableSize();
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            // The block ends the painter before the pixels are read.
            QPainter p(&img);
            fm->Printing = false;
            fm->DrawPageToMetafile(p, size, 1);
        }
        // A page header that is itself disabled takes no room, so the grid starts at the top. The
        // attribute tells this apart from being disabled through a parent, which isEnabled() would
        // not.
        const int top = fm->PageHeader->testAttribute(Qt::WA_ForceDisabled) ? 0 : fm->PageHeader->height();
        const auto coloured = [&](int row) {
            // Moves the cell from grid to page coordinates and pulls it in by two pixels, clear of
            // the grid lines.
            const QRect r = fm->GetCellRect(0, row).translated(fm->RpGrid->x(), top).adjusted(2, 2, -2, -2);
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    n += img.pixelColor(x, y) == rowColour;
            return n;
        };
        QVERIFY(coloured(fm->HeaderRows + 2) > 0);   // the third record
        // Rows count from 0, so the third record is at HeaderRows + 2 and the empty rows begin one
        // further. Without header and footer rows that is 3 to 9.
        for (int row = fm->HeaderRows + 3; row < fm->RpGrid->rowCount() - fm->FooterRows; ++row)
            QVERIFY2(coloured(row) == 0, qPrintable(QString::number(row)));
    }

    void layoutWithoutPagesShowsAnEmptySheet()
    {
        auto [t, fm] = MakeListLayout(0);
        TPreviewFm pv;
        previewPages(pv, *fm);
        pv.ShowPage(1);
        // The preview reports page 0 when there is nothing to show, unlike the layout itself,
        // whose CurrentPage stays at 1.
        QCOMPARE(pv.CurrentPage(), 0);
        QVERIFY(pv.PageImage().isNull());
    }
};

QTEST_MAIN(TstPreview)
#include "tst_preview.moc"
