/*
 * Prints vouchers in four layouts, numbered 2 to 5, singly or in batches. The run functions create
 * a layout, let BuildSingle or BuildBatch fill a work table with print rows, then preview, print
 * or open the designer. During output the report calls back: page totals are computed first, bands
 * and cells are then filled page by page, and after printing the vouchers on the printed pages are
 * marked. Column order comes from one table that the grid, the header labels and the Word template
 * share. A flag, set only while printing by the configured format, switches to the voucher
 * printer.
 */
#include "vouchers/ui/TAcjrnRFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/print/DocxDocument.h"
#include "frame/ui/print/ProgramIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

namespace qw {

namespace {

// Both strings point to literals, so nothing is owned. The title is UTF-8 text, and the label is
// also a key: the footer totals find the amount columns by "Label17" and "Label18".
struct JournalColumn {
    const char* label;
    const char* title;
    int width;
};

// Columns in order: the caption control above each, its title and width.
QList<JournalColumn> journalColumnsOf(int layout)
{
    // The order must match the column numbers in GetVoucherCell; layout 5, for instance, has the
    // description in column 1 and the account in column 2, and both places say so. The widths of
    // each layout add up to between 756 and 760, so a wider column has to be paid for by another.
    // Any other number gives layout 2.
    switch (layout) {
    case 3:
        return {{"Label16", "传     票     摘     要", 288}, {"Label14", "科   目   名   称", 168}, {"Label15", "部", 22},
                {"Label17", "借 方 金 额", 116}, {"Label18", "贷 方 金 额", 106}, {"Label19", "专案", 58}};
    case 4:
        return {{"Label27", "NO.", 27}, {"Label14", "会计科目", 172}, {"Label15", "部门", 33},
                {"Label16", "摘   要", 192}, {"Label28", "币别", 61}, {"Label17", "借方金额", 106},
                {"Label18", "贷方金额", 106}, {"Label19", "专案", 59}};
    case 5:
        return {{"Label27", "NO.", 27}, {"Label16", "摘   要", 224}, {"Label14", "会计科目", 158},
                {"Label15", "部", 23}, {"Label28", "币别", 61}, {"Label17", "借方金额", 103},
                {"Label18", "贷方金额", 103}, {"Label19", "专案", 57}};
    default:
        return {{"Label14", "科   目   名   称", 184}, {"Label15", "部", 19}, {"Label16", "传     票     摘     要", 283},
                {"Label17", "借 方 金 额", 108}, {"Label18", "贷 方 金 额", 108}, {"Label19", "专案", 58}};
    }
}

// The voucher printer in place of the layout's printer while a voucher prints.
bool g_useVoucherPrinter = false;

// Switches the report to the voucher printer for the lifetime of the object and puts the old
// choice back at the end. An m_saved of -1 means that nothing was switched, so the destructor
// leaves the printer alone.
class VoucherPrinterChoice {
public:
    explicit VoucherPrinterChoice(TReportFm& fm) : m_fm(fm)
    {
        if (g_useVoucherPrinter && fm.GetPrinter())
            SelectVoucherPrinter(*fm.GetPrinter(), false, m_saved);
    }
    ~VoucherPrinterChoice()
    {
        if (m_saved >= 0 && m_fm.GetPrinter())
            SelectVoucherPrinter(*m_fm.GetPrinter(), true, m_saved);
    }

private:
    TReportFm& m_fm;
    int m_saved = -1;
};

void runSingle(int layout, const QString& number, bool design)
{
    const bool lineOn = VoucherPreprintedForm();
    std::unique_ptr<TAcjrnRBase> fm = CreateVoucherLayout(layout);
    // Declared after fm so that it is destroyed first: its destructor still uses the form's
    // printer.
    VoucherPrinterChoice printer(*fm);
    const int rows = fm->BuildSingle(number);
    fm->ApplyPreprintedForm(lineOn);
    // The designer opens even when the voucher has no rows, because the empty check comes only
    // after this branch.
    if (design) {
        fm->setWindowModality(Qt::ApplicationModal);
        // The unique_ptr owns the form, so closing the window must not delete it as well.
        fm->setAttribute(Qt::WA_DeleteOnClose, false);
        fm->show();
        fm->SetDesignMode(true);
        // Waits in a local event loop until the window is closed; returning earlier would destroy
        // the form while the user is still working on it.
        while (fm->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    if (rows == 0) {
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
        return;
    }
    fm->Preview();
}

// Prints the vouchers that match the filter. Layout 2 goes straight to the printer, the others
// open a preview first; an empty result gives a message and no output.
void runBatch(int layout, const VoucherBatchFilter& filter)
{
    const bool lineOn = VoucherPreprintedForm();
    std::unique_ptr<TAcjrnRBase> fm = CreateVoucherLayout(layout);
    VoucherPrinterChoice printer(*fm);
    fm->ApplyPreprintedForm(lineOn);
    if (fm->BuildBatch(filter) == 0) {
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
        return;
    }
    fm->ShowPrintProgress = true;
    if (layout == 2)
        fm->Print();
    else
        fm->Preview();
}

// An empty bookmark marks a place to fill. Start and end carry the same id, and ids must differ
// within a document, so callers draw them from one counter.
QString bookmark(int id, const char* name)
{
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/><w:bookmarkEnd w:id=\"%1\"/>")
        .arg(id)
        .arg(QString::fromLatin1(name));
}

// The preserve attribute keeps runs of blanks that Word would otherwise drop, and escaping keeps
// characters such as & and < from breaking the XML.
QString textRun(const QString& text)
{
    return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(text.toHtmlEscaped());
}

// One voucher page: the header labels, the grid as a table with its data row
// marked, the footer labels; the exporter copies it for every page.
QByteArray voucherTemplateXml(int layout)
{
    // One counter numbers the bookmarks through the whole page. The header uses 0 to 7, so RpGrid
    // gets 8 and RpGrid_DATA gets 9.
    int id = 0;
    // Builds a paragraph of captions, each followed by its bookmark and twelve blanks that keep
    // room for the value. A null name gives a caption alone.
    const auto para = [&](const QList<QPair<QString, const char*>>& items) {
        QString p = QStringLiteral("<w:p>");
        for (const auto& [caption, name] : items) {
            p += textRun(caption);
            if (name)
                p += bookmark(id++, name) + textRun(QString(12, QLatin1Char(' ')));
        }
        return p + QStringLiteral("</w:p>");
    };
    QString body;
    body += QStringLiteral("<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>") + textRun(QStringLiteral("记帐凭证")) +
            QStringLiteral("</w:p>");
    body += para({{QString(), "imgComp"}, {QString(), "lbComp"},
                  {layout <= 3 ? QStringLiteral("列印时间：") : QStringLiteral("列印日期："), "lbDate"}});
    body += para({{QStringLiteral("凭证日期："), "lbJrnDa"}, {QStringLiteral("凭证性质："), "lbAdjust"},
                  {layout == 2 ? QStringLiteral("编号：") : QStringLiteral("凭证编号："), "lbJrnNo"}});
    body += para({{QStringLiteral("备    注："), "lbRemark"}, {QStringLiteral("页    次："), "lbMonNo"}});
    body += QStringLiteral("<w:p>") + bookmark(id++, "RpGrid") + QStringLiteral("</w:p>");
    QString titles, data;
    bool first = true;
    for (const JournalColumn& c : journalColumnsOf(layout)) {
        titles += QStringLiteral("<w:tc><w:p>") + textRun(QString::fromUtf8(c.title)) + QStringLiteral("</w:p></w:tc>");
        // Only the first cell of the data row carries the bookmark, which is enough to mark the
        // row; the counter advances only for that cell.
        data += QStringLiteral("<w:tc><w:p>") + (first ? bookmark(id++, "RpGrid_DATA") : QString()) +
                QStringLiteral("</w:p></w:tc>");
        first = false;
    }
    body += QStringLiteral("<w:tbl><w:tblPr><w:tblBorders><w:top w:val=\"single\"/><w:left w:val=\"single\"/>"
                           "<w:bottom w:val=\"single\"/><w:right w:val=\"single\"/><w:insideV w:val=\"single\"/>"
                           "</w:tblBorders></w:tblPr><w:tr>") +
            titles + QStringLiteral("</w:tr><w:tr>") + data + QStringLiteral("</w:tr></w:tbl>");
    body += para({{layout == 2 ? QStringLiteral("共几笔分录：") : QStringLiteral("附单据份数："), "lbRecCnt"},
                  {QStringLiteral("借方："), "lbDebitStot"},
                  {QStringLiteral("贷方："), "lbCreditStot"}});
    body += para({{QStringLiteral("核准  会计  覆核  出纳  登帐  制单："), "UserLabel"}});
    // Page sizes are in twips, 1440 to the inch: 12240 by 7920 is 8.5 by 5.5 inches, the same
    // 21.59 by 13.97 cm sheet that FormCreate sets. The margins of 284 are about half a
    // centimetre.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>") +
            body +
            QStringLiteral("<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"7920\"/><w:pgMar w:top=\"284\" w:right=\"284\" "
                           "w:bottom=\"284\" w:left=\"284\"/></w:sectPr></w:body></w:document>"))
        .toUtf8();
}

} // namespace

// Returns false when the XML does not parse or the file cannot be saved; nothing is written in the
// first case.
bool WriteVoucherWordTemplate(const QString& path, int layout)
{
    DocxPackage doc;
    doc.makeDefault(QStringLiteral("宋体"), 10);
    XmlNodePtr parsed = ParseXml(voucherTemplateXml(layout));
    if (!parsed)
        return false;
    doc.document = parsed;
    return doc.save(path);
}

TAcjrnRBase::TAcjrnRBase(int layout, QWidget* parent) : TReportFm(parent), m_layout(layout), m_cell(RpGrid)
{
    setWindowTitle(QStringLiteral("记帐凭证"));
    TitleLabel->setText(QStringLiteral("记帐凭证"));
    WordTemplate = QStringLiteral("ACJRN.DOC");
    // The grid gets its columns before the labels are made, because StandOverColumn places labels
    // by column number.
    buildColumns();

    const bool wide = layout >= 4;
    PageHeader->resize(PageHeader->width(), 112);
    auto* img = new TRpImage(PageHeader);
    img->setObjectName(QStringLiteral("imgComp"));
    img->setGeometry(4, 4, 48, 48);
    // Names decide what appears on preprinted paper: ApplyPreprintedForm keeps labels whose names
    // start with "lb" and turns fixed captions off. A new label that holds a value therefore needs
    // that prefix.
    add(PageHeader, QStringLiteral("lbComp"), 60, 8);
    add(PageHeader, QStringLiteral("Label4"), 520, 8, wide ? QStringLiteral("列印日期：") : QStringLiteral("列印时间："));
    add(PageHeader, QStringLiteral("lbDate"), 600, 8);
    add(PageHeader, QStringLiteral("Label5"), 8, 52, QStringLiteral("凭证日期："));
    add(PageHeader, QStringLiteral("lbJrnDa"), 88, 52);
    add(PageHeader, QStringLiteral("Label10"), 200, 52, QStringLiteral("凭证性质："));
    add(PageHeader, QStringLiteral("Label23"), 280, 52, QStringLiteral("["));
    add(PageHeader, QStringLiteral("lbAdjust"), 290, 52);
    add(PageHeader, QStringLiteral("Label24"), 306, 52, QStringLiteral("]"));
    add(PageHeader, QStringLiteral("Label12"), 480, 52, layout == 2 ? QStringLiteral("编号：") : QStringLiteral("凭证编号："));
    add(PageHeader, QStringLiteral("lbJrnNo"), 560, 52);
    add(PageHeader, QStringLiteral("Label7"), 8, 72, QStringLiteral("备    注："));
    add(PageHeader, QStringLiteral("lbRemark"), 88, 72)->resize(380, 16);
    add(PageHeader, QStringLiteral("Label25"), 480, 72,
        layout != 2 && MainlandMode ? QStringLiteral("当月序号：") : QStringLiteral("页    次："));
    add(PageHeader, QStringLiteral("lbMonNo"), 560, 72);
    const QList<JournalColumn> columns = journalColumnsOf(layout);
    for (int i = 0; i < columns.size(); ++i) {
        QLabel* l = add(PageHeader, QString::fromLatin1(columns[i].label), 0, 94, QString::fromUtf8(columns[i].title));
        l->resize(columns[i].width, 16);
        l->setAlignment(Qt::AlignCenter);
        StandOverColumn(l, i);
    }

    PageFooter->resize(PageFooter->width(), 44);
    // Layout 2 counts the entries and shows a balance, while the others show the number of
    // attached documents and a total caption, with the base currency added in layouts 4 and 5.
    if (layout == 2) {
        add(PageFooter, QStringLiteral("Label6"), 8, 2, QStringLiteral("共几笔分录："));
        add(PageFooter, QStringLiteral("lbRecCnt"), 100, 2);
        add(PageFooter, QStringLiteral("Label8"), 160, 2, QStringLiteral("余额："));
        add(PageFooter, QStringLiteral("lbStot"), 200, 2)->resize(120, 16);
    } else {
        add(PageFooter, QStringLiteral("Label6"), 8, 2, QStringLiteral("附单据份数："));
        add(PageFooter, QStringLiteral("lbRecCnt"), 100, 2);
        add(PageFooter, QStringLiteral("Label26"), 200, 2, QStringLiteral("金额合计"));
        if (wide)
            add(PageFooter, QStringLiteral("lbStdNo"), 270, 2);
    }
    // The totals stand under the amount columns, as the lines' amounts do.
    for (int i = 0; i < columns.size(); ++i) {
        // The amount columns are found by label because their position varies: columns 3 and 4 in
        // layouts 2 and 3, but 5 and 6 in layouts 4 and 5.
        const bool debit = qstrcmp(columns[i].label, "Label17") == 0;
        if (!debit && qstrcmp(columns[i].label, "Label18") != 0)
            continue;
        QLabel* l = add(PageFooter, QString::fromLatin1(debit ? "lbDebitStot" : "lbCreditStot"), 0, 2);
        l->resize(columns[i].width, 16);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StandOverColumn(l, i);
    }
    int sx = 8;
    for (auto [name, text] : {std::pair{"Label9", "核准"}, std::pair{"Label11", "会计"}, std::pair{"Label13", "覆核"},
                              std::pair{"Label20", "出纳"}, std::pair{"Label21", "登帐"}, std::pair{"Label22", "制单"}}) {
        add(PageFooter, QString::fromLatin1(name), sx, 24, QString::fromUtf8(text));
        sx += 110;
    }
    // The six captions stand 110 apart from 8 to 558, and the loop leaves sx at 668. The user name
    // thus starts at 598, 40 to the right of the last caption.
    UserLabel->move(sx - 110 + 40, 24);
    UserLabel->resize(100, 16);

    OnGetRpCells = [this](int col, int row, QString& text, int page) { GetVoucherCell(col, row, text, page); };
    // Preview and print each compute the totals beforehand, because FillVoucherBand and
    // MarkVouchersPrinted read m_pages and would otherwise work with an earlier or empty result.
    OnBeforePrint = [this](TReportFm&) { CalcVoucherPageTotals(); };
    OnBeforePreview = [this](TReportFm&) { CalcVoucherPageTotals(); };
    OnBeforeDrawBand = [this](TRpPanel* band, int page) { FillVoucherBand(band, page); };
    OnAfterPrint = [this](TReportFm&) { MarkVouchersPrinted(); };
}

// PrintTable only borrows the table that m_work owns, so the pointer is cleared before the members
// are destroyed and the base class cannot meet a dead table.
TAcjrnRBase::~TAcjrnRBase()
{
    PrintTable = nullptr;
}

QLabel* TAcjrnRBase::add(TRpPanel* band, const QString& name, int left, int top, const QString& text)
{
    return AddLabel(band, name, left, top, text);
}

// Looks in the header, then in the footer, and returns null when neither has the name.
QLabel* TAcjrnRBase::label(const QString& name) const
{
    if (QLabel* l = PageHeader->findChild<QLabel*>(name))
        return l;
    return PageFooter->findChild<QLabel*>(name);
}

// An unknown name is ignored, so callers may set a label that exists in only some layouts.
void TAcjrnRBase::setText(const QString& name, const QString& text)
{
    if (QLabel* l = label(name))
        l->setText(text);
}

void TAcjrnRBase::buildColumns()
{
    const QList<JournalColumn> cols = journalColumnsOf(m_layout);
    RpGrid->setColCount(int(cols.size()));
    for (int i = 0; i < cols.size(); ++i)
        RpGrid->setColWidth(i, cols[i].width);
    RpGrid->setDefaultRowHeight(17);
}

void TAcjrnRBase::FormCreate()
{
    PageParams.LeftMargin = 0.5;
    PageParams.TopMargin = 0.01;
    // Layouts 2 and 3 set their paper before the base call, so these values are defaults that a
    // saved section can replace. Layouts 4 and 5 set theirs afterwards and so have the last word.
    if (m_layout <= 3) {
        PageParams.RpHeight = m_layout == 2 ? 10.3 : 12.4;
        PageParams.PaperSize = TPaperSize::Custom;
        PageParams.PageWidth = 21.59;
        PageParams.PageHeight = 13.97;
        TReportFm::FormCreate();
    } else {
        TReportFm::FormCreate();
        // The company's voucher paper wins over the saved section.
        PageParams.LeftMargin = 0.5;
        PageParams.TopMargin = 0.01;
        // In each case RpHeight stays about 1.5 to 1.7 cm below the sheet height: 28.0 on A4 with
        // 29.7, 13.3 on a sheet of 14.8, 12.4 on one of 13.97.
        switch (VoucherPaperSize) {
        case 1:
            PageParams.RpHeight = 26.3;
            PageParams.PaperSize = TPaperSize::Letter;
            break;
        case 2:
            PageParams.RpHeight = 28.0;
            PageParams.PaperSize = TPaperSize::A4;
            break;
        case 3:
            PageParams.RpHeight = 13.3;
            PageParams.PaperSize = TPaperSize::A5;
            PageParams.PageWidth = 21.59;
            PageParams.PageHeight = 14.8;
            PageParams.PaperOrientation = TPaperOrientation::Landscape;
            break;
        default:
            PageParams.RpHeight = 12.4;
            PageParams.PaperSize = TPaperSize::Custom;
            PageParams.PageWidth = 21.59;
            PageParams.PageHeight = 13.97;
            break;
        }
    }
    // Done only after the page values are final, since this is what carries them to the printer.
    if (GetPrinter() && PrinterUsable(GetPrinter()))
        PageParams.ApplyToPrinter(GetPrinter());
    fillOnce();
    // The export template comes with the program: made in the export folder
    // when the folder has none.
    if (!VoucherDir.isEmpty() && QDir(VoucherDir).exists() && !QFileInfo::exists(GetWordTemplatePath()))
        WriteVoucherWordTemplate(QDir(VoucherDir).filePath(QStringLiteral("ACJRN.docx")), m_layout);
}

// Fills the values that stay the same on each page. Layouts 2 and 3 show the time of day and the
// others the date, which matches the caption the constructor chose for Label4.
void TAcjrnRBase::fillOnce()
{
    const QDateTime now = QDateTime::currentDateTime();
    setText(QStringLiteral("lbDate"), m_layout <= 3 ? FormatTimeText(now.time()) : FormatDateText(true, now.date()));
    setText(QStringLiteral("lbComp"), CompanyName);
    ShowCompanyPicture(PageHeader->findChild<TRpImage*>(QStringLiteral("imgComp")),
                       {PageHeader->findChild<QWidget*>(QStringLiteral("lbComp"))});
    if (m_layout >= 4)
        setText(QStringLiteral("lbStdNo"), GetBaseCurrency());
}

// Decides what prints, with the enabled state of a label as the switch. On preprinted paper only
// the values remain, plus Label25 in layout 2, and the frame and vertical lines go; on plain paper
// captions and lines print as well.
void TAcjrnRBase::ApplyPreprintedForm(bool lineOn)
{
    for (TRpPanel* band : {PageHeader, PageFooter})
        for (QWidget* w : ElementChildren(band)) {
            const QString n = w->objectName();
            bool prints = !lineOn || n.startsWith(QLatin1String("lb"));
            if (lineOn && m_layout == 2 && n == QLatin1String("Label25"))
                prints = true;
            w->setEnabled(prints);
        }
    if (lineOn)
        TitleLabel->setEnabled(false);
    // The report's own standard labels are not wanted in either case, as the voucher header brings
    // its own; some of them may be null.
    for (QLabel* l : {Label1, Label2, DateLabel, PageNumLabel})
        if (l)
            l->setEnabled(false);
    // Switched on after the loop because the name lacks the "lb" prefix and would be lost on
    // preprinted paper, although it holds a value.
    UserLabel->setEnabled(true);
    BoundsLine = !lineOn;
    VertLine = !lineOn;
    HorzLine = false;
}

// Fills the work table with one voucher and returns the row count, where 0 means nothing to print.
// The table is created once and reused, so page breaks, page ends and printed numbers of an
// earlier build are dropped first.
int TAcjrnRBase::BuildSingle(const QString& number)
{
    if (!m_work)
        m_work = std::make_unique<Table>(nullptr, QString());
    // Detached while the rows are rebuilt, so the report cannot read a half-filled table.
    PrintTable = nullptr;
    PageBreaks.clear();
    PageEnds.clear();
    m_printed.clear();
    const int n = BuildVoucherPrintTable(*m_work, m_layout, number, nullptr, &m_printed);
    PrintTable = m_work.get();
    return n;
}

int TAcjrnRBase::BuildBatch(const VoucherBatchFilter& filter)
{
    if (!m_work)
        m_work = std::make_unique<Table>(nullptr, QString());
    PrintTable = nullptr;
    PageBreaks.clear();
    PageEnds.clear();
    QList<int> ends;
    m_printed.clear();
    const int n = BuildVoucherBatchTable(*m_work, m_layout, filter, &ends, &m_printed);
    PrintTable = m_work.get();
    // The batch builder reports where pages have to end, and each such row becomes a forced break.
    for (int e : ends)
        AddPageBreak(e);
    return n;
}

void TAcjrnRBase::CalcVoucherPageTotals()
{
    if (!PrintTable)
        return;
    // The qw:: prefix is required: inside the class the bare name finds this method and hides the
    // free function. PageEnds tells the function which rows fall on which page, so the report must
    // have been paged by now.
    m_pages = qw::CalcVoucherPageTotals(*PrintTable, m_layout, PageEnds);
}

void TAcjrnRBase::FillVoucherBand(TRpPanel* band, int page)
{
    if (!PrintTable || page < 1)
        return;
    // The report counts pages from 1, while the lists in m_pages start at 0.
    const int p = page - 1;
    if (band == PageHeader) {
        // The first row on the page tells which voucher it belongs to; the header data is then
        // read from the voucher record itself, because the print rows are only used for its
        // number.
        if (!GotoPageRow(0, page))
            return;
        const QString no = PrintTable->field(voucherprintrows::kJrnNo).asString();
        const ResultSet h = Query(DataDatabase().get(), acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, no)).exec();
        if (!h.isEmpty()) {
            setText(QStringLiteral("lbJrnNo"), h.text(0, acjrn::kJrnNo));
            setText(QStringLiteral("lbJrnDa"), FormatDateText(true, h.value(0, acjrn::kJrnDa).toDate()));
            setText(QStringLiteral("lbAdjust"), h.text(0, acjrn::kAdjust));
            setText(QStringLiteral("lbRemark"), h.text(0, acjrn::kRemark));
            UserLabel->setText(h.text(0, acjrn::kUsername));
            if (m_layout != 2) {
                const int pieces = h.value(0, acjrn::kPieces).toInt();
                // A count of 0 prints as blank rather than as a zero.
                setText(QStringLiteral("lbRecCnt"), pieces == 0 ? QString() : QString::number(pieces));
            }
        }
        // Page number and count are those within the voucher, not within the batch, and both fall
        // back to 1 when no totals are known.
        const int pageNo = p < m_pages.pageNo.size() ? m_pages.pageNo[p] : 1;
        const QString count = QString::number(m_pages.pageCount.value(no, 1));
        if (m_layout != 2 && MainlandMode) {
            // In this mode the monthly serial comes first and the pages follow in brackets:
            // voucher 12 of the month on the first of three pages shows "12 (1/3)". The other
            // branch shows just "1/3".
            setText(QStringLiteral("Label25"), QStringLiteral("当月序号："));
            setText(QStringLiteral("lbMonNo"), QStringLiteral("%1 (%2/%3)")
                                                   .arg(h.isEmpty() ? 0 : h.value(0, acjrn::kMonNo).toInt())
                                                   .arg(pageNo)
                                                   .arg(count));
        } else {
            if (m_layout != 2)
                setText(QStringLiteral("Label25"), QStringLiteral("页    次："));
            setText(QStringLiteral("lbMonNo"), QStringLiteral("%1/%2").arg(pageNo).arg(count));
        }
    } else if (band == PageFooter) {
        // Debit, credit and rows must have one entry per page each, since the length of debit is
        // the only one tested.
        if (p >= m_pages.debit.size())
            return;
        // A page without lines gets blank totals instead of zeros, except in layout 2, which
        // prints its figures regardless.
        const bool empty = m_pages.rows[p] == 0 && m_layout != 2;
        const double d = m_pages.debit[p], c = m_pages.credit[p];
        setText(QStringLiteral("lbDebitStot"), empty ? QString() : FormatAmount(AmountDecimals, true, false, d));
        setText(QStringLiteral("lbCreditStot"), empty ? QString() : FormatAmount(AmountDecimals, true, false, c));
        if (m_layout == 2) {
            setText(QStringLiteral("lbRecCnt"), QString::number(m_pages.rows[p]));
            // The balance is debit minus credit for this page: 500 against 300 gives 200.
            setText(QStringLiteral("lbStot"), FormatAmount(AmountDecimals, true, false, d - c));
        }
    }
}

void TAcjrnRBase::GetVoucherCell(int col, int row, QString& text, int page)
{
    // Reloads the grid's settings for this cell first, because m_cell is reused and would
    // otherwise keep the alignment or bottom line of the cell before. The text is also emptied, so
    // a row beyond the page's data stays blank.
    m_cell.LoadFromGrid(col, row);
    CellProperty = &m_cell;
    text.clear();
    if (!PrintTable || !GotoPageRow(row, page))
        return;
    Table& t = *PrintTable;
    using namespace voucherprintrows;
    const auto f = [&](const QString& name) { return t.field(name).asString(); };
    const double amount = t.field(kJramt).asFloat();
    const bool red = t.field(kForceDc).asBoolean();
    const bool wide = m_layout >= 4;
    const bool foreign = wide && !t.field(kRate).isNull() && t.field(kRate).asFloat() == 1;
    const QString flag = wide ? f(kFlag) : QString();
    // The two amount texts are lambdas so that the formatting runs only for the columns that show
    // them.
    const auto debit = [&] { return VoucherDebitText(m_layout, amount, red, flag, f(kSbjName), foreign); };
    const auto credit = [&] { return VoucherCreditText(m_layout, amount, red, foreign); };
    // In layouts 4 and 5 a row flagged "1" is closed off with a line beneath it.
    if (wide && flag == QLatin1String("1"))
        m_cell.BottomLine = true;
    enum { Left = 0, Right = 1, Centre = 2 };
    int align = Left;
    // The column numbers follow journalColumnsOf, so a column moved there has to be moved here
    // too.
    switch (m_layout) {
    case 2: {
        switch (col) {
        case 0: text = f(kSbjName); break;
        case 1: text = f(kDepNo); break;
        case 2: text = f(kDspName); break;
        case 3: text = debit(); align = Right; break;
        case 4: text = credit(); align = Right; break;
        case 5: text = f(kPrjNo); break;
        }
        break;
    }
    case 3:
        switch (col) {
        case 0: text = f(kDspName); break;
        case 1: text = f(kSbjName); break;
        case 2: text = f(kDepNo); align = Centre; break;
        case 3: text = debit(); align = Right; break;
        case 4: text = credit(); align = Right; break;
        case 5: text = f(kPrjNo); break;
        }
        break;
    default: {
        // R4: NO., account, department, description; R5: NO., description, account, department.
        const bool r5 = m_layout == 5;
        switch (col) {
        case 0: text = f(kItemno); break;
        case 1: text = r5 ? f(kDspName) : f(kSbjName); break;
        case 2:
            text = r5 ? f(kSbjName) : f(kDepNo);
            align = r5 ? Left : Centre;
            break;
        case 3:
            text = r5 ? f(kDepNo) : f(kDspName);
            align = r5 ? Centre : Left;
            break;
        case 4: text = f(kDolNo); align = Right; break;
        case 5: text = debit(); align = Right; break;
        case 6: text = credit(); align = Right; break;
        case 7: text = f(kPrjNo); break;
        }
        break;
    }
    }
    m_cell.Alignment = quint8(align);
}

void TAcjrnRBase::MarkVouchersPrinted()
{
    // Cleared before the checks, so that after an aborted job no vouchers from an earlier one are
    // left in it.
    m_marked.clear();
    // An aborted job sends nothing to the printer.
    if (Cancelled || !PrintTable)
        return;
    int from = FromPage, to = ToPage;
    // A range of 0 to 0 stands for the whole report and is turned into 1 to the last page. With
    // pages 2 to 3 chosen, only the vouchers on those pages are marked.
    if (from == 0 && to == 0) {
        from = 1;
        to = PageCount();
    }
    QStringList told;
    m_marked = SetVouchersPrinted(VouchersOnPages(m_pages, from, to), m_printed, &told);
    if (!told.isEmpty())
        ShowMsg(told.join(QLatin1Char('\n')), 2);
}

// Wraps the new report in a unique_ptr, so the caller owns it. Unknown numbers give layout 2, the
// same fallback as in journalColumnsOf.
std::unique_ptr<TAcjrnRBase> CreateVoucherLayout(int layout)
{
    switch (layout) {
    case 3: return std::unique_ptr<TAcjrnRBase>(CreateReport<TAcjrnR3Fm>());
    case 4: return std::unique_ptr<TAcjrnRBase>(CreateReport<TAcjrnR4Fm>());
    case 5: return std::unique_ptr<TAcjrnRBase>(CreateReport<TAcjrnR5Fm>());
    default: return std::unique_ptr<TAcjrnRBase>(CreateReport<TAcjrnR2Fm>());
    }
}

void PrintVoucherR2(const QString& number, bool design) { runSingle(2, number, design); }
void PrintVoucherR3(const QString& number, bool design) { runSingle(3, number, design); }
void PrintVoucherR4(const QString& number, bool design) { runSingle(4, number, design); }
void PrintVoucherR5(const QString& number, bool design) { runSingle(5, number, design); }
void PrintVoucherBatchR2(const VoucherBatchFilter& filter, QWidget*) { runBatch(2, filter); }
void PrintVoucherBatchR3(const VoucherBatchFilter& filter, QWidget*) { runBatch(3, filter); }
void PrintVoucherBatchR4(const VoucherBatchFilter& filter, QWidget*) { runBatch(4, filter); }
void PrintVoucherBatchR5(const VoucherBatchFilter& filter, QWidget*) { runBatch(5, filter); }

namespace {
// Raises the flag for one scope and lowers it on any way out, including an exception. It does not
// nest: the inner object's end would switch the flag off for the outer one too.
struct VoucherPrinterOn {
    VoucherPrinterOn() { g_useVoucherPrinter = true; }
    ~VoucherPrinterOn() { g_useVoucherPrinter = false; }
};
} // namespace

void PrintVoucherByFormat(const QString& number)
{
    // It needs a name, since an unnamed temporary would end on this line, before
    // VoucherPrinterChoice reads the flag. Direct calls such as PrintVoucherR2 leave the flag off
    // and keep the layout's own printer.
    VoucherPrinterOn on;
    runSingle(VoucherLayoutOf(VoucherPrintFormat()), number, false);
}

void PrintVoucherBatchByFormat(const VoucherBatchFilter& filter, QWidget* dialog)
{
    VoucherPrinterOn on;
    // Goes through the batch functions of the single layouts while the flag is up; the configured
    // format picks the layout, with layout 2 as the fallback.
    switch (VoucherLayoutOf(VoucherPrintFormat())) {
    case 3: PrintVoucherBatchR3(filter, dialog); break;
    case 4: PrintVoucherBatchR4(filter, dialog); break;
    case 5: PrintVoucherBatchR5(filter, dialog); break;
    default: PrintVoucherBatchR2(filter, dialog); break;
    }
}

} // namespace qw
