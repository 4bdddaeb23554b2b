/*
 * Prints address labels as a report with one text column, where each partner fills a page of its
 * own. BuildLabelRows fills a work table and sets the page breaks, the cell callback reads the
 * table row by row, and DrawCell paints the text upright or turned. PrintPartnerLabels runs these
 * steps in order: create the report, set the direction, build the rows, preview.
 */
#include "masterdata/ui/TIvcusRFm.h"

#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/print/PrintUnits.h"
#include "masterdata/PartnerLabels.h"

#include <QFileInfo>
#include <QLabel>
#include <QPainter>

namespace qw {

namespace {
constexpr int kHeaderHeight = 20;
}

TIvcusRFm::TIvcusRFm(QWidget* parent) : TReportFm(parent)
{
    setWindowTitle(QStringLiteral("标签列印"));
    TitleLabel->setText(QStringLiteral("客户标签"));
    // A label is small: one line of header, no footer.
    PageHeader->resize(PageHeader->width(), kHeaderHeight);
    {
        QFont f = TitleLabel->font();
        f.setPointSize(9);
        TitleLabel->setFont(f);
        TitleLabel->setGeometry(0, 2, 700, 16);
    }
    imgCompany = new TRpImage(PageHeader);
    imgCompany->setObjectName(QStringLiteral("imgCompany"));
    imgCompany->setGeometry(0, 2, 16, 16);
    lbCompany = AddLabel(PageHeader, QStringLiteral("lbCompany"), 20, 2);
    lbUser = AddLabel(PageHeader, QStringLiteral("lbUser"), 300, 2);
    lbDate = AddLabel(PageHeader, QStringLiteral("lbDate"), 400, 2);
    PageFooter->setEnabled(false);
    PageFooter->resize(PageFooter->width(), 0);
    RpGrid->setColCount(1);
    RpGrid->setColWidth(0, 716);
    RpGrid->setDefaultRowHeight(17);
    FieldNames = {QStringLiteral("DATA")};
    // The text is cleared first, so another column or a row that the page does not have comes out
    // blank.
    OnGetRpCells = [this](int col, int row, QString& text, int page) {
        text.clear();
        if (col == 0 && GotoPageRow(row, page))
            text = PrintTable->field(QStringLiteral("DATA")).asString();
    };
}

// Defined here, where Table is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
TIvcusRFm::~TIvcusRFm() = default;

void TIvcusRFm::FormCreate()
{
    // Defaults of a label; the stored page settings of the layout come first.
    PageParams.LeftMargin = 0;
    PageParams.RightMargin = 0;
    PageParams.BottomMargin = 0;
    PageParams.TopMargin = 1.0;
    PageParams.PaperSize = TPaperSize::Custom;
    PageParams.PageWidth = 13.5;
    PageParams.PageHeight = 3.5;
    // The label size reaches the printer before the base class does its own setup; with no usable
    // printer the values just stay in PageParams.
    if (GetPrinter() && PrinterUsable(GetPrinter()))
        PageParams.ApplyToPrinter(GetPrinter());
    TReportFm::FormCreate();
    lbCompany->setText(CompanyName);
    lbCompany->adjustSize();
    ShowCompanyPicture(imgCompany, {lbCompany});
    lbUser->setText(CurrentUserName);
    lbUser->adjustSize();
    lbDate->setText(FormatDateText(true, QDate::currentDate()));
    lbDate->adjustSize();
    // User and date at the right of the printed width.
    const int w = qMax(GetPrintableSize().width(), 200);
    lbDate->move(qMax(0, w - lbDate->width() - 4), lbDate->y());
    lbUser->move(qMax(0, lbDate->x() - lbUser->width() - 8), lbUser->y());
}

int TIvcusRFm::BuildLabelRows(const QString& from, const QString& to, bool customers)
{
    if (!m_rows)
        m_rows = std::make_unique<Table>(nullptr, QString());
    // Detached while the rows are rebuilt, so the report holds no table that is half filled; the
    // old breaks go too, as they belong to the former rows.
    PrintTable = nullptr;
    PageBreaks.clear();
    PageEnds.clear();
    // The qw:: is needed: inside the class the plain name finds this method, which hides the free
    // function. The list holds the record that ends each partner's page, so its size is the number
    // of partners.
    const QList<int> ends = qw::BuildLabelRows(*m_rows, from, to, customers);
    PrintTable = m_rows.get();
    for (int record : ends)
        AddPageBreak(record);
    return int(ends.size());
}

void TIvcusRFm::DrawCell(QPainter& canvas, int col, int page, const QRect& rect, int row)
{
    if (!Horizontal) {
        TReportFm::DrawCell(canvas, col, page, rect, row);
        return;
    }
    QString text;
    // A page below 1 means none was given, and the current page is used.
    GetCellText(col, row, text, page < 1 ? CurrentPage : page);
    if (text.isEmpty())
        return;
    // Each character turned by 90 degrees, set one after the other.
    const QFont f = LayoutPixelFont(RpGrid->font());
    const QFontMetrics fm(f);
    canvas.save();
    canvas.setFont(f);
    canvas.setPen(RpGrid->fontColor());
    int advance = 0;
    for (int i = 0; i < text.size(); ++i) {
        QString ch = text.mid(i, 1);
        // A character outside the basic plane takes two QChars; both are drawn as one, and the
        // extra i++ steps over the second.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            ch = text.mid(i++, 2);
        if (ch == QLatin1String(" ")) {
            advance += fm.horizontalAdvance(ch);
            continue;
        }
        canvas.save();
        // After the turn, text runs up the screen and its line height lies across. With height 16
        // and ascent 13, the first character starts at top + 18 and has its baseline at left + 13,
        // the second at left + 29. That is why a drawn character advances by the height, while a
        // blank advances by its own width.
        canvas.translate(rect.left() + advance, rect.top() + 2 + fm.height());
        canvas.rotate(-90);
        canvas.drawText(0, fm.ascent(), ch);
        canvas.restore();
        advance += fm.height();
    }
    canvas.restore();
}

void PrintPartnerLabels(const QString& from, const QString& to, bool horizontal, bool customers)
{
    std::unique_ptr<TIvcusRFm> fm(CreateReport<TIvcusRFm>());
    fm->Horizontal = horizontal;
    // Zero partners ends here with the message, before a preview opens; the unique_ptr frees the
    // report on both ways out.
    if (fm->BuildLabelRows(from, to, customers) == 0) {
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
        return;
    }
    fm->Preview();
}

} // namespace qw
