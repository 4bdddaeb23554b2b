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

TErrRepRFm::TErrRepRFm(QWidget* parent) : TReportFm(parent)
{
    setWindowTitle(QStringLiteral("错误报告列表"));
    TitleLabel->setText(QStringLiteral("错误报告列表"));
    RpGrid->setColCount(2);
    RpGrid->setColWidth(0, 100);
    RpGrid->setColWidth(1, 560);
    FieldNames = {errrep::kErrDa, errrep::kErrMess};
    lbCompany = AddLabel(PageHeader, QStringLiteral("lbCompany"), 8, 46);
    lbRange = AddLabel(PageHeader, QStringLiteral("lbRange"), 8, 66);
    Image1 = new TRpImage(PageHeader);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(600, 4, 64, 64);
}

void TErrRepRFm::FormCreate()
{
    PageParams.PaperSize = TPaperSize::Letter;
    PageParams.LeftMargin = 0;
    PageParams.TopMargin = 0;
    TReportFm::FormCreate();
}

void PrintErrorList(const QDate& from, const QDate& to)
{
    if (!PrepareErrorListWorkTable(from, to))
        return;
    Table work(TempDatabase().get(), ErrorListWorkTable);
    work.afterOpen.add([](Table& t) {
        t.field(errrep::kErrDa).props().getText = [](const Field& f) {
            return FormatDateText(true, f.asDate());
        };
    });
    work.open();
    work.first();
    std::unique_ptr<TErrRepRFm> fm(CreateReport<TErrRepRFm>());
    ShowCompanyPicture(fm->Image1);
    fm->lbCompany->setText(CompanyName);
    fm->lbRange->setText(QStringLiteral("错误日期：%1 至 %2").arg(FormatDateText(true, from), FormatDateText(true, to)));
    fm->UserLabel->setText(CurrentUserName);
    fm->DateLabel->setText(FormatDateText(true, QDate::currentDate()));
    for (QLabel* l : {fm->lbCompany, fm->lbRange, fm->UserLabel, fm->DateLabel})
        l->adjustSize();
    fm->PrintTable = &work;
    fm->Preview();
}

} // namespace qw
