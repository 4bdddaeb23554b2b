/*
 * Asks for a report kind and an end date, then builds the forecast and previews it. OK turns the
 * checked radio button into a kind number and passes it with the date to onReport, or to
 * RunFundsForecast if no callback is set. RunFundsForecast creates the report window, has build
 * fill its work table and the report's variables, and opens the preview only if there are rows.
 */
#include "treasury/ui/TACPRRDFm.h"

#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TRepPreviewFm.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {

const QList<WorkColumn> kForecastColumns = {
    {forecastprintrows::kDate, QStringLiteral("预估日期"), 90},
    {forecastprintrows::kSource, QStringLiteral("来源"), 140},
    {forecastprintrows::kDspName, QStringLiteral("摘要／科目名称"), 220},
    {forecastprintrows::kAjramt, QStringLiteral("增减金额"), 110},
    {forecastprintrows::kPjramt, QStringLiteral("预估余额"), 110},
};

} // namespace

TACPRRDFm::TACPRRDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("ACPRRDFm"));
    setWindowTitle(QStringLiteral("短期资金预估 -- 条件设定"));
    auto* outer = new QVBoxLayout(formArea());
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    outer->addWidget(box);
    auto* g = new QGridLayout(box);
    g->addWidget(new QLabel(QStringLiteral("报表种类"), box), 0, 0);
    auto* kinds = new QWidget(box);
    auto* kl = new QHBoxLayout(kinds);
    kl->setContentsMargins(0, 0, 0, 0);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList items{QStringLiteral("总帐"), QStringLiteral("明细帐")};
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], kinds);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        kl->addWidget(r);
        RadioGroup1->addButton(r, i);
    }
    RadioGroup1->button(0)->setChecked(true);
    g->addWidget(kinds, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("预估终止日期"), box), 1, 0);
    // The end date starts 100 days ahead: opened on 2024/01/01, the dialog proposes 2024/04/10.
    DTPicker1 = new QDateEdit(QDate::currentDate().addDays(100), box);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    g->addWidget(DTPicker1, 1, 1);
}

void TACPRRDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // Button ids start at 0 and kinds at 1: id 0 gives kind 1 and id 1 gives kind 2.
    const int kind = RadioGroup1->checkedId() == 1 ? 2 : 1;
    if (onReport)
        onReport(DTPicker1->date(), kind);
    else
        RunFundsForecast(DTPicker1->date(), kind);
}

// ------------------------------------------------------------- report window

TACPRRFm::TACPRRFm(QWidget* parent)
    : TWorkListRFm(QStringLiteral("TACPRRFm"), QStringLiteral("短期资金预估"), QStringLiteral("_ACPRE"),
                   QStringLiteral("短期资金预估表"), kForecastColumns, {QStringLiteral("JRN_Data")}, parent)
{
}

int TACPRRFm::build(const FundsForecastOptions& o)
{
    // The title and the period line both use o.today, the date the rows were built with, so a run
    // across midnight stays consistent.
    const int n = BuildFundsForecast(*work(), o);
    setUpReport(QStringLiteral("短期资金预估表"), o.today);
    report().setVariable(QStringLiteral("JRN_Data"), ForecastPeriodLine(o.today, o.end));
    return n;
}

void RunFundsForecast(const QDate& end, int kind)
{
    TACPRRFm fm;
    if (fm.build({end, kind, QDate::currentDate()}) == 0) {
        ShowMsg(QStringLiteral("无任何资料可供列印!"), 2);
        return;
    }
    // The export callback refers to the local window, so the preview has to be closed before this
    // function returns.
    TRepPreviewFm::ShowModal(&fm.report(), QStringLiteral("短期资金预估"), [&fm] { fm.exportXlsxAsked(); });
}

} // namespace qw
