// The error list's own layout (no layout file, or one that is damaged): the
// date range, the column headings and the first error each stand on a line
// of their own on the printed page.
#include "frame/session/SystemLogs.h"
#include "frame/ui/TErrRepRFm.h"
#include "frame/ui/print/TPreviewFm.h"
#include "support/ModalWatch.h"
#include "support_printfixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace qw;

namespace {

// The -1 marks a word that was not found; a word at the very top of the page, with top 0, still
// counts as found.
struct Box {
    double top = -1;
    double bottom = -1;
    bool found() const { return top >= 0; }
};

// The vertical extent of the first word of a page that starts with `start`
// (that is `start` when whole).
Box wordBox(const QString& boxes, const QString& start, bool whole = false)
{
    // Matches the word elements of pdftotext -bbox: group 1 is the top, group 2 the bottom and
    // group 3 the text. The part between skips xMax, which stands between the two.
    const QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*yMax=\"([0-9.]+)\">([^<]*)<"));
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        if (whole ? m.captured(3) == start : m.captured(3).startsWith(start))
            return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    return {};
}

} // namespace

// Prints two logged errors through the preview into a PDF and compares the vertical extents of the
// words pdftotext reports.
class TstErrorListLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<PrintTestEnv> env;

private Q_SLOTS:
    // Runs before each data row, so a layout file written for one row is gone for the next.
    void init() { env = std::make_unique<PrintTestEnv>(); }
    void cleanup() { env.reset(); }

    void headerHeadingsAndRowsStandApart_data()
    {
        QTest::addColumn<QByteArray>("layoutFile");   // empty: none
        QTest::newRow("no layout file") << QByteArray();
        QTest::newRow("damaged layout file") << QByteArray("[lbRange]\nTop=2\n\x01\x02\xFE garbage\0\0", 34);
    }
    void headerHeadingsAndRowsStandApart()
    {
        QFETCH(QByteArray, layoutFile);
        if (!layoutFile.isEmpty())
            WriteFileBytes(env->root.root() + QStringLiteral("ErrRepR.REP"), layoutFile);
        LogError(QStringLiteral("甲科目余额不符"));
        LogError(QStringLiteral("乙科目余额不符"));
        const QString pdf = env->root.root() + QStringLiteral("errors.pdf");
        bool previewed = false;
        // Set up before PrintErrorList, which shows the preview as a modal window. The handler
        // writes the PDF and then rejects the preview, so that the call below can return.
        qwtest::onModal<TPreviewFm>([&](TPreviewFm* preview) {
            previewed = true;
            preview->Report->PrintToPdf(pdf);
            preview->reject();
        });
        const QDate today = QDate::currentDate();
        PrintErrorList(today, today);
        QVERIFY(previewed);
        const QString boxes = PdfText(pdf, 1, true);
        const Box range = wordBox(boxes, QStringLiteral("错误日期："));
        // The date range begins with the same four characters as this heading. Only the whole-word
        // match tells them apart: "错误日期：" with its colon is the range, "错误日期" alone the heading.
        const Box dateTitle = wordBox(boxes, QStringLiteral("错误日期"), true);
        const Box messTitle = wordBox(boxes, QStringLiteral("错误描述"), true);
        const Box first = wordBox(boxes, QStringLiteral("甲科目余额不符"));
        const Box second = wordBox(boxes, QStringLiteral("乙科目余额不符"));
        // Checked before any positions are compared: a missing word has bottom -1, which would
        // pass a "stands above" check.
        QVERIFY2(range.found() && first.found() && second.found(), qPrintable(boxes.left(3000)));
        QVERIFY2(dateTitle.found() && messTitle.found(), qPrintable(boxes.left(3000)));
        QVERIFY2(range.bottom <= dateTitle.top, qPrintable(QStringLiteral("range %1-%2, headings %3-%4")
                                                               .arg(range.top).arg(range.bottom)
                                                               .arg(dateTitle.top).arg(dateTitle.bottom)));
        // Equal tops mean that the two headings share one line.
        QCOMPARE(messTitle.top, dateTitle.top);
        QVERIFY2(dateTitle.bottom <= first.top, qPrintable(QStringLiteral("headings %1-%2, first row %3-%4")
                                                               .arg(dateTitle.top).arg(dateTitle.bottom)
                                                               .arg(first.top).arg(first.bottom)));
        QVERIFY(first.top < second.top);
    }
};

QTEST_MAIN(TstErrorListLayout)
#include "tst_errorlistlayout.moc"
