/*
 * Lays out the voucher gap report and previews it: five number columns and a remark column under a
 * company header. PrintVoucherGapReport creates the form, has BuildTable turn the rows into a work
 * table, and opens the preview only if that gave any lines.
 */
#include "vouchers/ui/TF1C1RFm.h"

#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "vouchers/VoucherMaintenance.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>

namespace qw {

TF1C1RFm::TF1C1RFm(QWidget* parent) : TReportFm(parent)
{
    setWindowTitle(QStringLiteral("凭证跳号报告"));
    TitleLabel->setText(QStringLiteral("凭证跳号报告"));
    RpGrid->setColCount(6);
    for (int c = 0; c < 5; ++c)
        RpGrid->setColWidth(c, 90);
    RpGrid->setColWidth(5, 200);
    // The field order follows the grid columns, so the remark comes last.
    FieldNames = gaprows::kNo;
    FieldNames << gaprows::kRemark;
    PageHeader->resize(PageHeader->width(), 96);
    ImgComp = new TRpImage(PageHeader);
    ImgComp->setObjectName(QStringLiteral("ImgComp"));
    ImgComp->setGeometry(4, 4, 48, 48);
    lbComp = AddLabel(PageHeader, QStringLiteral("lbComp"), 8, 40);
    AddLabel(PageHeader, QStringLiteral("Label3"), 400, 40, QStringLiteral("制表时间："));
    lbTrxDatetime = AddLabel(PageHeader, QStringLiteral("lbTrxDatetime"), 480, 40);
    // The headings repeat the grid widths by hand: the remark starts at 5 * 90 = 450 and is 200
    // wide. Change both together.
    for (int c = 0; c < 6; ++c) {
        QLabel* l = AddLabel(PageHeader, QStringLiteral("Label%1").arg(10 + c), c * 90, 74,
                             c < 5 ? QStringLiteral("凭证号码") : QStringLiteral("备    注"));
        l->setGeometry(c * 90, 74, c < 5 ? 90 : 200, 16);
        l->setAlignment(Qt::AlignCenter);
    }
}

// PrintTable points at the table m_work owns, so it is cleared before that table goes.
TF1C1RFm::~TF1C1RFm() { PrintTable = nullptr; }

void TF1C1RFm::FormCreate()
{
    PageParams.PaperSize = TPaperSize::Letter;
    PageParams.LeftMargin = 0;
    PageParams.TopMargin = 0;
    TReportFm::FormCreate();
    lbComp->setText(CompanyName);
    lbComp->adjustSize();
    // One reading of the clock serves both date labels, so they agree even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    lbTrxDatetime->setText(FormatLongDate(false, now.date()) + QLatin1Char(' ') + FormatTimeText(now.time()));
    lbTrxDatetime->adjustSize();
    ShowCompanyPicture(ImgComp);
    UserLabel->setText(CurrentUserName);
    DateLabel->setText(FormatDateText(true, now.date()));
}

int TF1C1RFm::BuildTable(const QList<QStringList>& rows)
{
    if (!m_work)
        m_work = std::make_unique<Table>(nullptr, QString());
    // The old pointer and page ends belong to the previous rows and are dropped before the table
    // is rebuilt.
    PrintTable = nullptr;
    PageEnds.clear();
    const int n = BuildVoucherGapTable(*m_work, rows);
    PrintTable = m_work.get();
    return n;
}

void PrintVoucherGapReport(const QList<QStringList>& rows)
{
    // The form lives until this function returns, which is after Preview has come back.
    std::unique_ptr<TF1C1RFm> fm(CreateReport<TF1C1RFm>());
    if (fm->BuildTable(rows) == 0) {
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
        return;
    }
    fm->Preview();
}

} // namespace qw
