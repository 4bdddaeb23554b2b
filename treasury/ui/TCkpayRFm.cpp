/*
 * Prints cheques one to a page by placing text labels in the page header. runLayout creates a
 * layout, has it collect the accepted cheques in a work table, and shows it only if there are any.
 * Before a page header is drawn, FillChequeHeader moves to that page's row, reads the cheque by
 * its number and passes it to the layout's fill. The shared base handles rows, page breaks and
 * label switches; the three layouts differ in label positions, page size and fill. Labels are
 * found by object name, so the names in constructor and fill must agree.
 */
#include "treasury/ui/TCkpayRFm.h"

#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/print/PrintUnits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>

namespace qw {

namespace {

// Forms a double rule under the remark in layouts A and B, 14 pixels below it in both: 181 against
// 167, and 216 against 202.
const QString kEquals(14, QLatin1Char('='));

template <class T>
void runLayout(const std::function<bool(const QString&)>& accept, bool ownWindow)
{
    std::unique_ptr<T> fm(CreateReport<T>());
    if (fm->BuildChequeWorkTable(accept) == 0) {
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
        return;
    }
    fm->ShowPrintProgress = true;
    if (ownWindow) {
        fm->setWindowModality(Qt::ApplicationModal);
        // The unique_ptr owns the window. If closing deleted it, the loop below would read a dead
        // object and it would be deleted twice.
        fm->setAttribute(Qt::WA_DeleteOnClose, false);
        fm->show();
        // Holds the caller until the window is closed, while events are still handled; waiting for
        // events avoids a busy loop.
        while (fm->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        fm->Preview();
    }
}

} // namespace

TChequeLayout::TChequeLayout(QWidget* parent) : TReportFm(parent)
{
    setWindowTitle(QStringLiteral("应付票据套印"));
    RpGrid->setColCount(2);
    RpGrid->setColWidth(0, 8);
    RpGrid->setColWidth(1, 60);
    RpGrid->setDefaultRowHeight(2);
    FieldNames = {QString(), chequeworkrows::kTest};
    // The text is cleared first, so a cell stays blank in column 0, without a table, or when the
    // page has no such row. GotoPageRow moves the table to the row that is then read.
    OnGetRpCells = [this](int col, int row, QString& text, int page) {
        text.clear();
        if (col == 1 && PrintTable && GotoPageRow(row, page))
            text = PrintTable->field(chequeworkrows::kTest).asString();
    };
    OnBeforeDrawBand = [this](TRpPanel* band, int page) {
        if (band == PageHeader)
            FillChequeHeader(page);
    };
}

TChequeLayout::~TChequeLayout() = default;

// The label is 4 pixels taller than its font, so size 15 gives a height of 19. The name must start
// with lb, or SetChequeLabelsPrintable disables the label.
QLabel* TChequeLayout::add(const QString& name, int left, int top, int pixelHeight)
{
    QLabel* l = AddLabel(PageHeader, name, left, top);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(pixelHeight);
    l->setFont(f);
    l->resize(300, pixelHeight + 4);
    return l;
}

// Gives null for an unknown name, which is why the callers test the result before setting text.
QLabel* TChequeLayout::label(const QString& name) const { return PageHeader->findChild<QLabel*>(name); }

void TChequeLayout::setPageDefaults(double reportHeight, double pageHeight)
{
    PageParams.LeftMargin = 0.5;
    PageParams.TopMargin = 0.01;
    PageParams.RpHeight = reportHeight;
    PageParams.PaperSize = TPaperSize::Custom;
    PageParams.PageHeight = pageHeight;
    PageParams.PageWidth = 21.59;
    // Without a usable printer the sizes stay in PageParams only.
    if (GetPrinter() && PrinterUsable(GetPrinter()))
        PageParams.ApplyToPrinter(GetPrinter());
}

void TChequeLayout::FormCreate()
{
    TReportFm::FormCreate();
    // Comes after the base step, so these switches have the last word over what it set up.
    SetChequeLabelsPrintable();
}

// Leaves only the lb labels enabled among the direct children of both bands. The prefix test is
// case-sensitive, so a name like Label1 does not pass. The standard title, user, date and page
// labels are switched off by pointer, and all lines are turned off, leaving just the cheque text.
void TChequeLayout::SetChequeLabelsPrintable()
{
    for (TRpPanel* band : {PageHeader, PageFooter})
        for (QWidget* w : band->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            w->setEnabled(w->objectName().startsWith(QLatin1String("lb")));
    for (QLabel* l : {TitleLabel, Label1, UserLabel, Label2, DateLabel, PageNumLabel})
        if (l)
            l->setEnabled(false);
    BoundsLine = false;
    VertLine = false;
    HorzLine = false;
    RpGrid->setGridLines(false, false);
}

// Can be called again: the table object is reused and old breaks are cleared, so they do not pile
// up. Each row gets a break, so three cheques give breaks at 1, 2 and 3. A result of 0 tells the
// caller there is nothing to print.
int TChequeLayout::BuildChequeWorkTable(const std::function<bool(const QString&)>& accept)
{
    if (!m_rows)
        m_rows = std::make_unique<Table>(nullptr, QString());
    // Detached during the rebuild, so the drawing callbacks find no table instead of a half-filled
    // one.
    PrintTable = nullptr;
    PageBreaks.clear();
    PageEnds.clear();
    const int n = qw::BuildChequeWorkTable(*m_rows, accept);
    PrintTable = m_rows.get();
    // One cheque a page.
    for (int r = 1; r <= n; ++r)
        AddPageBreak(r);
    return n;
}

void TChequeLayout::FillChequeHeader(int page)
{
    if (!PrintTable || !GotoPageRow(HeaderRows, page))
        return;
    // Only the cheque number comes from the work table; the printed details are read afresh for
    // each page.
    fill(ReadChequeFace(PrintTable->field(chequeworkrows::kTicket).asString()));
}

// --- A ---------------------------------------------------------------------

TCkpayRFm::TCkpayRFm(QWidget* parent) : TChequeLayout(parent)
{
    PageHeader->resize(PageHeader->width(), 200);
    add(QStringLiteral("lbDate"), 441, 0);
    add(QStringLiteral("lbCmpName"), 228, 58);
    add(QStringLiteral("lbVdr_ab"), 17, 84);
    add(QStringLiteral("lbTic_amt"), 640, 95);
    add(QStringLiteral("lbVdr_name"), 303, 96);
    add(QStringLiteral("lbLarge_amt"), 275, 128);
    add(QStringLiteral("lbTic_amt2"), 17, 146);
    add(QStringLiteral("lbRemark"), 238, 167)->setText(QStringLiteral("禁止背书转让"));
    add(QStringLiteral("lbDue_da"), 17, 174);
    add(QStringLiteral("lbRemark2"), 233, 181)->setText(kEquals);
}

void TCkpayRFm::FormCreate()
{
    setPageDefaults(7.45, 8.47);
    TChequeLayout::FormCreate();
    // The company name is the same on every cheque, so it is set once here and fill leaves it
    // alone.
    if (QLabel* l = label(QStringLiteral("lbCmpName")))
        l->setText(CompanyName);
}

// The due date appears twice: lbDate spreads its parts with six spaces, lbDue_da uses slashes. The
// amount in figures also goes to two labels.
void TCkpayRFm::fill(const ChequeFace& c)
{
    const auto set = [this](const char* name, const QString& text) {
        if (QLabel* l = label(QString::fromLatin1(name)))
            l->setText(text);
    };
    set("lbDate", RepublicDateText(c.due, QString(6, QLatin1Char(' ')), QString(6, QLatin1Char(' '))));
    set("lbVdr_ab", c.vendorAb);
    set("lbTic_amt", c.figures);
    set("lbVdr_name", c.vendorName);
    set("lbLarge_amt", c.capitals);
    set("lbTic_amt2", c.figures);
    set("lbDue_da", RepublicDateText(c.due, QStringLiteral("/"), QStringLiteral("/")));
}

// --- B ---------------------------------------------------------------------

TCkpayRFB::TCkpayRFB(QWidget* parent) : TChequeLayout(parent)
{
    PageHeader->resize(PageHeader->width(), 240);
    add(QStringLiteral("lbCmpName"), 130, 52, 15);
    add(QStringLiteral("lbDate"), 441, 52);
    add(QStringLiteral("lbVdr_name"), 198, 96);
    add(QStringLiteral("lbLarge_amt"), 184, 123);
    add(QStringLiteral("lbTic_amt2"), 166, 149);
    add(QStringLiteral("lbRemark"), 238, 202)->setText(QStringLiteral("禁止背书转让"));
    add(QStringLiteral("lbRemark2"), 233, 216)->setText(kEquals);
    add(QStringLiteral("lbVdr_ab"), 17, 84);
    add(QStringLiteral("lbTic_amt"), 640, 95);
    add(QStringLiteral("lbDue_da"), 17, 174);
}

void TCkpayRFB::FormCreate()
{
    setPageDefaults(7.45, 8.47);
    TChequeLayout::FormCreate();
    if (QLabel* l = label(QStringLiteral("lbCmpName")))
        l->setText(CompanyName);
}

// Unlike layout A, the payee comes from nameOrAbbreviation, and the date gaps are narrower: four
// spaces, then three.
void TCkpayRFB::fill(const ChequeFace& c)
{
    const auto set = [this](const char* name, const QString& text) {
        if (QLabel* l = label(QString::fromLatin1(name)))
            l->setText(text);
    };
    set("lbDate", RepublicDateText(c.due, QString(4, QLatin1Char(' ')), QString(3, QLatin1Char(' '))));
    set("lbVdr_name", c.nameOrAbbreviation());
    set("lbLarge_amt", c.capitals);
    set("lbTic_amt2", c.figures);
}

// --- C ---------------------------------------------------------------------

TCkpayR3Fm::TCkpayR3Fm(QWidget* parent) : TChequeLayout(parent)
{
    PageHeader->resize(PageHeader->width(), 540);
    add(QStringLiteral("lbTICKET1"), 191, 78, 15);
    add(QStringLiteral("lbVdr_name1"), 191, 110, 15);
    add(QStringLiteral("lbDate1"), 191, 142, 15);
    add(QStringLiteral("lbTic_amt1"), 191, 174, 15);
    add(QStringLiteral("lbPAY0_NO1"), 191, 206, 15);
    add(QStringLiteral("lbDate3"), 576, 303);
    add(QStringLiteral("lbTICKET3"), 579, 340);
    add(QStringLiteral("lbTICKET2"), 1, 365);
    add(QStringLiteral("lbVdr_name3"), 267, 364, 15);
    add(QStringLiteral("lbTic_amt3"), 267, 395, 15);
    add(QStringLiteral("lbVdr_name2"), 1, 396);
    add(QStringLiteral("lbTic_amt4"), 253, 426, 15);
    add(QStringLiteral("lbPAY0_DA"), 1, 428);
    add(QStringLiteral("lbDate2"), 1, 459);
    add(QStringLiteral("lbTic_amt2"), 1, 491);
    add(QStringLiteral("lbPAY0_NO2"), 1, 523);
    add(QStringLiteral("lbTic_amt"), 640, 95);
    add(QStringLiteral("lbDue_da"), 17, 174);
    // Narrows both names from 300 to 160 pixels, so lbVdr_name1 ends at 351 instead of 491. The
    // lookups need no null test because both labels were added just above.
    for (QLabel* l : {label(QStringLiteral("lbVdr_name1")), label(QStringLiteral("lbVdr_name3"))})
        l->resize(160, l->height());
}

void TCkpayR3Fm::FormCreate()
{
    setPageDefaults(16.00, 16.94);
    TChequeLayout::FormCreate();
}

// One cheque fills several parts of the page, so values repeat under numbered names. The numbers
// do not mark the same content: lbTic_amt3 takes the amount in capitals while 1, 2 and 4 take
// figures, and lbVdr_name2 takes the abbreviation.
void TCkpayR3Fm::fill(const ChequeFace& c)
{
    const auto set = [this](const char* name, const QString& text) {
        if (QLabel* l = label(QString::fromLatin1(name)))
            l->setText(text);
    };
    const QString name = c.nameOrAbbreviation();
    const QString due = FormatDateText(true, c.due);
    set("lbVdr_name1", name);
    set("lbDate1", due);
    set("lbTic_amt1", c.figures);
    set("lbPAY0_NO1", c.issueVoucher);
    set("lbDate3", RepublicDateText(c.due, QString(4, QLatin1Char(' ')), QString(3, QLatin1Char(' '))));
    set("lbVdr_name3", name);
    set("lbTic_amt3", c.capitals);
    set("lbVdr_name2", c.vendorAb);
    set("lbTic_amt4", c.figures);
    set("lbPAY0_DA", FormatDateText(true, c.issue));
    set("lbDate2", due);
    set("lbTic_amt2", c.figures);
    set("lbPAY0_NO2", c.issueVoucher);
}

// Layout A runs in its own modal window, whereas B and C go through Preview.
void PrintChequesLayoutA(const std::function<bool(const QString&)>& accept) { runLayout<TCkpayRFm>(accept, true); }
void PrintChequesLayoutB(const std::function<bool(const QString&)>& accept) { runLayout<TCkpayRFB>(accept, false); }
void PrintChequesLayoutC(const std::function<bool(const QString&)>& accept) { runLayout<TCkpayR3Fm>(accept, false); }

} // namespace qw
