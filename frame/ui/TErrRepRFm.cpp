/*
 * Lays out and previews the error list for a range of dates. PrintErrorList() first has the
 * matching errors put into a work table, then opens that table, fills in the header labels and
 * hands the table to the report. The report only points to the table, so the table must outlive
 * it.
 */
#include "frame/ui/TErrRepRFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/print/RpControls.h"

#include <QLabel>
#include <QPixmap>

namespace qw {

namespace {
// Both widths serve the grid and the header, so headings and columns stay aligned: the second
// heading starts at 100 + 2 and the rule is 100 + 560 = 660 wide.
constexpr int kDateWidth = 100;
constexpr int kMessWidth = 560;
// Lines of the header band, each a row of its own above the grid: company,
// date range, column headings and their rule.
constexpr int kCompanyTop = 46;
constexpr int kRangeTop = 64;
constexpr int kTitlesTop = 84;
constexpr int kRuleTop = 102;
constexpr int kHeaderHeight = 106;
} // namespace

TErrRepRFm::TErrRepRFm(QWidget* parent) : TReportFm(parent)
{
    setWindowTitle(QStringLiteral("错误报告列表"));
    TitleLabel->setText(QStringLiteral("错误报告列表"));
    RpGrid->setColCount(2);
    RpGrid->setColWidth(0, kDateWidth);
    RpGrid->setColWidth(1, kMessWidth);
    // The order matches the grid columns: date in column 0, message in column 1.
    FieldNames = {errrep::kErrDa, errrep::kErrMess};
    PageHeader->resize(PageHeader->width(), kHeaderHeight);
    lbCompany = AddLabel(PageHeader, QStringLiteral("lbCompany"), 8, kCompanyTop);
    lbRange = AddLabel(PageHeader, QStringLiteral("lbRange"), 8, kRangeTop);
    lbDateTitle = AddLabel(PageHeader, QStringLiteral("lbDateTitle"), 2, kTitlesTop, QStringLiteral("错误日期"));
    lbMessTitle =
        AddLabel(PageHeader, QStringLiteral("lbMessTitle"), kDateWidth + 2, kTitlesTop, QStringLiteral("错误描述"));
    shTitleRule = new TRpShape(PageHeader);
    shTitleRule->setObjectName(QStringLiteral("shTitleRule"));
    shTitleRule->setGeometry(0, kRuleTop, kDateWidth + kMessWidth, 1);
    Image1 = new TRpImage(PageHeader);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(600, 4, 64, 64);
}

void TErrRepRFm::FormCreate()
{
    // The page values are set before the base FormCreate() runs, so that it already finds them.
    PageParams.PaperSize = TPaperSize::Letter;
    PageParams.LeftMargin = 0;
    PageParams.TopMargin = 0;
    TReportFm::FormCreate();
}

void PrintErrorList(const QDate& from, const QDate& to)
{
    // False means there is nothing to preview, and no report is created.
    if (!PrepareErrorListWorkTable(from, to))
        return;
    Table work(TempDatabase().get(), ErrorListWorkTable);
    // The hook has to be in place before open(), because it sets the date format on the fields of
    // the opened table.
    work.afterOpen.add([](Table& t) {
        t.field(errrep::kErrDa).props().getText = [](const Field& f) {
            return FormatDateText(true, f.asDate());
        };
    });
    work.open();
    work.first();
    // Declared after the work table and therefore destroyed before it, so PrintTable never points
    // to a dead table.
    std::unique_ptr<TErrRepRFm> fm(CreateReport<TErrRepRFm>());
    ShowCompanyPicture(fm->Image1);
    fm->lbCompany->setText(CompanyName);
    fm->lbRange->setText(QStringLiteral("错误日期：%1 至 %2").arg(FormatDateText(true, from), FormatDateText(true, to)));
    fm->UserLabel->setText(CurrentUserName);
    fm->DateLabel->setText(FormatDateText(true, QDate::currentDate()));
    // These labels got their text after they were created, so their size is fitted to it now.
    for (QLabel* l : {fm->lbCompany, fm->lbRange, fm->UserLabel, fm->DateLabel})
        l->adjustSize();
    fm->PrintTable = &work;
    fm->Preview();
}

} // namespace qw
