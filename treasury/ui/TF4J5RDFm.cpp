/*
 * Prints payment slips for a range of cheque numbers as ready-made text lines in a single grid
 * column on A4. The dialog hands the two numbers as typed to ShowPaymentSlips, which fills a work
 * table through the report form and then either says that there is nothing to print or opens the
 * preview. Each table row is one printed line, and rows marked "NEW" decide where pages begin.
 */
#include "treasury/ui/TF4J5RDFm.h"

#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/print/PrintUnits.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "treasury/PaymentSlips.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qw {

namespace {
constexpr int kLinesPerPage = 49;   // two slips: 25 and 24 lines
}

TF4J5R2Fm::TF4J5R2Fm(QWidget* parent) : TReportFm(parent)
{
    setWindowTitle(QStringLiteral("付 款签回单"));
    TitleLabel->setEnabled(false);
    PageHeader->resize(PageHeader->width(), 0);
    PageFooter->resize(PageFooter->width(), 0);
    PageFooter->setEnabled(false);
    RpGrid->setColCount(1);
    RpGrid->setColWidth(0, 740);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(11);
    RpGrid->setFont(f);
    RpGrid->setDefaultRowHeight(20);
    RpGrid->setGridLines(false, false);
    FieldNames = {paymentsliprows::kData};
    // The cell stays empty when no table is set or when GotoPageRow finds no record for that row
    // of the page; otherwise the table then stands on the record to print.
    OnGetRpCells = [this](int col, int row, QString& text, int page) {
        text.clear();
        if (col == 0 && PrintTable && GotoPageRow(row, page))
            text = PrintTable->field(paymentsliprows::kData).asString();
    };
}

TF4J5R2Fm::~TF4J5R2Fm() = default;

void TF4J5R2Fm::FormCreate()
{
    PageParams.PaperSize = TPaperSize::A4;
    PageParams.LeftMargin = 1.0;
    PageParams.TopMargin = 1.0;
    TReportFm::FormCreate();
    for (QLabel* l : {TitleLabel, Label1, UserLabel, Label2, DateLabel, PageNumLabel})
        if (l)
            l->setEnabled(false);
    // Two slips fill the page.
    const int h = GetPrintableSize().height();
    // Divides the height by 50, one more than the lines of a page, which leaves a row to spare: a
    // height of 1000 gives rows of 20. Below 500 the minimum of 10 applies, and without a usable
    // height the constructor's 20 remains.
    if (h > 0)
        RpGrid->setDefaultRowHeight(qMax(10, h / (kLinesPerPage + 1)));
}

int TF4J5R2Fm::BuildPaymentSlips(const QString& from, const QString& to)
{
    if (!m_rows)
        m_rows = std::make_unique<Table>(nullptr, QString());
    // Cleared while the rows are rebuilt, so a cell asked for meanwhile comes out empty; the old
    // page breaks would not fit the new rows either.
    PrintTable = nullptr;
    PageBreaks.clear();
    PageEnds.clear();
    // The qw:: is required, as the method's own name hides the free function.
    const int slips = qw::BuildPaymentSlips(*m_rows, from, to);
    PrintTable = m_rows.get();
    // A new page before every line marked "NEW".
    int record = 0;
    for (m_rows->first(); !m_rows->eof(); m_rows->next()) {
        ++record;
        // The first record opens page one anyway, so its mark adds no break. A mark on record 50
        // calls AddPageBreak(49).
        if (record > 1 && m_rows->field(paymentsliprows::kNewflag).asString().trimmed() == QLatin1String("NEW"))
            AddPageBreak(record - 1);
    }
    m_rows->first();
    // The count is of slips, not lines or pages; ShowPaymentSlips tests it for 0.
    return slips;
}

void ShowPaymentSlips(const QString& from, const QString& to)
{
    // The form is destroyed on both ways out, so Preview must be finished with it when it returns.
    std::unique_ptr<TF4J5R2Fm> fm(CreateReport<TF4J5R2Fm>());
    if (fm->BuildPaymentSlips(from, to) == 0) {
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
        return;
    }
    fm->Preview();
}

TF4J5RDFm::TF4J5RDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("TF4J5RDFm"));
    setWindowTitle(QStringLiteral("付款签回单 -- 条件设定"));
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    auto* form = new QFormLayout(box);
    mkedTicket1 = new QLineEdit(box);
    mkedTicket1->setObjectName(QStringLiteral("mkedTicket1"));
    SetDbcsMaxLength(mkedTicket1, 10);
    mkedTicket2 = new QLineEdit(box);
    mkedTicket2->setObjectName(QStringLiteral("mkedTicket2"));
    SetDbcsMaxLength(mkedTicket2, 10);
    form->addRow(QStringLiteral("支票起始号"), mkedTicket1);
    form->addRow(QStringLiteral("支票终止号"), mkedTicket2);
    auto* lay = new QVBoxLayout(formArea());
    lay->addWidget(box);
}

void TF4J5RDFm::bbtnOKClick()
{
    // The edits are read after the base handler, which therefore must not delete the dialog.
    TRpDlgMFm::bbtnOKClick();
    ShowPaymentSlips(mkedTicket1->text(), mkedTicket2->text());
}

} // namespace qw
