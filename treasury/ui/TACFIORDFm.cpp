/*
 * Asks for a foreign-currency bank account and a period, then shows the account's detail report.
 * The account is checked against ACFOR, with a pick list as the fallback, and its currency is kept
 * in a label beside the edit. OK checks the account again and passes account, dates and currency
 * to onReport, or to ShowForexAccountReport when no hook is set. That function fills a work table
 * through TACFIORFm::build and previews it, with an .xlsx export on request. The title line of the
 * export reads the variables set by build, so build has to come first.
 */
#include "treasury/ui/TACFIORDFm.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/TRepPreviewFm.h"
#include "treasury/ForexDetailReport.h"

#include <QAction>
#include <QDateEdit>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {

// Paid out, paid in and balance each have a foreign and a local amount; only the paid-in side
// carries a rate. The order here is the column order handed to TWorkListRFm.
const QList<WorkColumn> kDetailColumns = {
    {forexdetailrows::kDate, QStringLiteral("日  期"), 80}, {forexdetailrows::kOAmt1, QStringLiteral("支出外币"), 90},
    {forexdetailrows::kOAmt2, QStringLiteral("支出台币"), 90},
    {forexdetailrows::kIAmt1, QStringLiteral("存入外币"), 90},
    {forexdetailrows::kIRate, QStringLiteral("NT$汇率"), 70},
    {forexdetailrows::kIAmt2, QStringLiteral("存入台币"), 90},
    {forexdetailrows::kEAmt1, QStringLiteral("结存外币"), 90},
    {forexdetailrows::kEAmt2, QStringLiteral("结存台币"), 90},
    {forexdetailrows::kRemark, QStringLiteral("备  注"), 160}};

// Reads the currency by account number without checking that the row exists; setAccount calls it
// only after accountExists has succeeded.
QString currencyOf(const QString& account)
{
    return Query(DataDatabase().get(), acfor::kTable)
        .select({acfor::kDolNo})
        .where(Cond::eq(acfor::kForNo, account))
        .scalar()
        .toString()
        .trimmed();
}

// An empty account is refused before a query is run, so leaving the edit blank counts as unknown.
bool accountExists(const QString& account)
{
    return !account.isEmpty()
        && Query(DataDatabase().get(), acfor::kTable).where(Cond::eq(acfor::kForNo, account)).exists();
}

QDateEdit* periodDateEdit(QWidget* parent, const char* name, const QDate& d)
{
    auto* e = new QDateEdit(d, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    return e;
}

} // namespace

TACFIORDFm::TACFIORDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("ACFIORDFm"));
    setWindowTitle(QStringLiteral("外币帐号明细表 -- 条件设定"));
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    auto* outer = new QVBoxLayout(formArea());
    outer->addWidget(box);
    auto* g = new QGridLayout(box);
    g->addWidget(new QLabel(QStringLiteral("帐    号"), box), 0, 0);
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SetDbcsMaxLength(Edit1, 20);
    g->addWidget(Edit1, 0, 1, 1, 2);
    DolLabel = new QLabel(box);
    DolLabel->setObjectName(QStringLiteral("DolLabel"));
    g->addWidget(DolLabel, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("日期区间"), box), 1, 0);
    // Without a working year the system clock's year is used. A CurrentYear of 2024 gives
    // 2024/01/01 to 2024/12/31, one of 0 gives the whole of the present year.
    const int year = CurrentYear > 0 ? CurrentYear : QDate::currentDate().year();
    DTPicker1 = periodDateEdit(box, "DTPicker1", QDate(year, 1, 1));
    DTPicker2 = periodDateEdit(box, "DTPicker2", QDate(year, 12, 31));
    g->addWidget(DTPicker1, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("到"), box), 1, 2);
    g->addWidget(DTPicker2, 1, 3);
    setExitCheck(Edit1, [this](QLineEdit* e) { checkAccount(e); });
}

bool TACFIORDFm::setAccount(const QString& account)
{
    // An unknown account leaves both the edit and the currency label as they were, so the caller
    // can go on to the pick list with the text typed.
    if (!accountExists(account.trimmed()))
        return false;
    Edit1->setText(account.trimmed());
    DolLabel->setText(currencyOf(account.trimmed()));
    return true;
}

// Accepts a typed account at once; otherwise it offers the pick list. Abort is called when nothing
// is picked or when the result is still not in ACFOR.
void TACFIORDFm::checkAccount(QLineEdit* edit)
{
    if (setAccount(edit->text()))
        return;
    if (!PickByField(edit, acfor::kTable, true) || !accountExists(edit->text().trimmed()))
        Abort();
    // The picked text goes through setAccount as well, because that is what trims it and fills in
    // the currency label.
    setAccount(edit->text());
}

void TACFIORDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // An edit that is empty or holds an unknown account goes through the pick list here, before
    // the report can start with it.
    if (!accountExists(Edit1->text().trimmed()))
        checkAccount(Edit1);
    // Read only after the check, since checkAccount may have replaced the text.
    const QString account = Edit1->text().trimmed();
    if (onReport)
        onReport(account, DTPicker1->date(), DTPicker2->date(), DolLabel->text());
    else
        ShowForexAccountReport(account, DTPicker1->date(), DTPicker2->date(), DolLabel->text());
}

// ------------------------------------------------------------- report window

TACFIORFm::TACFIORFm(QWidget* parent)
    : TWorkListRFm(QStringLiteral("TACFIORFm"), QStringLiteral("外币帐号明细表"), QStringLiteral("_ACFIOR"),
                   QStringLiteral("外币帐号明细表"), kDetailColumns, {QStringLiteral("JRN_Data"), QStringLiteral("Other")}, parent)
{
}

void TACFIORFm::build(const QString& account, const QDate& from, const QDate& to, const QString& currency)
{
    // The rows are built for the account and period only. The currency does not select anything;
    // it goes into the account line of the heading.
    BuildForexDetail(*work(), account, from, to);
    setUpReport(QStringLiteral("外币明细表"), QDate::currentDate());
    report().setVariable(QStringLiteral("Other"), ForexDetailAccountLine(account, currency));
    report().setVariable(QStringLiteral("JRN_Data"), ForexDetailPeriodLine(from, to));
}

// The account line comes before the period on the sheet.
QString TACFIORFm::sheetTitleLine() const
{
    // Both parts are read back from the report variables, so the sheet carries the same account
    // and period as the printed report.
    return QStringLiteral("外币帐号明细表  ") + report().variable(QStringLiteral("Other")).toString() + QStringLiteral("  ")
           + report().variable(QStringLiteral("JRN_Data")).toString();
}

void ShowForexAccountReport(const QString& account, const QDate& from, const QDate& to, const QString& currency)
{
    // The window object is never shown itself; it owns the report and the work table. It has to
    // outlive the preview, as the export callback holds it by reference.
    TACFIORFm fm;
    fm.build(account, from, to, currency);
    TRepPreviewFm::ShowModal(&fm.report(), QStringLiteral("外币帐号明细表"), [&fm] { fm.exportXlsxAsked(); });
}

} // namespace qw
