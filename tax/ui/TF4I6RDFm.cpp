/*
 * Prints a tax return onto a preprinted form after asking for the filing date. PrintTaxReturn
 * takes the current record, shows the dialog and picks the 401 or 403 layout. ReturnOverprintLines
 * drives the layout twice: the constructor uses it with an empty record to place one named label
 * per line, and BuildReturn calls it again with the real record and fills the labels by name.
 */
#include "tax/ui/TF4I6RDFm.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/print/PrintUnits.h"
#include "frame/ui/windows/QwApplication.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qw {

TF4I6RDFm::TF4I6RDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F4I6RDFm"));
    setWindowTitle(QStringLiteral("40x 套印作业 -- 条件设定"));
    auto* outer = new QVBoxLayout(formArea());
    auto* group = new QGroupBox(QStringLiteral("设定条件"), formArea());
    auto* g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("套印月份"), group), 0, 0);
    // Only a pattern; PrintTaxReturn replaces the whole text with the period of the record before
    // the dialog opens.
    lbDate = new QLabel(QStringLiteral("%s 年 %s 月 - %s 月"), group);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    g->addWidget(lbDate, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("日期区间"), group), 1, 0);
    DTPicker = new QDateEdit(QDate::currentDate(), group);
    DTPicker->setObjectName(QStringLiteral("DTPicker"));
    DTPicker->setCalendarPopup(true);
    DTPicker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    g->addWidget(DTPicker, 1, 1);
    outer->addWidget(group);
}

TReturnFormLayout::TReturnFormLayout(bool form401, QWidget* parent) : TTextLinesRFm(60, parent), m_401(form401)
{
    setWindowTitle(form401 ? QStringLiteral("套印 40x  申报书") : QStringLiteral("套印 403  申报书"));
    PageHeader->resize(PageHeader->width(), form401 ? 850 : 930);
    QFont font(QStringLiteral("标楷体"));
    font.setPixelSize(15);
    // Only names and positions matter in this pass. The line names must not depend on the record's
    // contents, or BuildReturn would not find the labels again.
    for (const OverprintLine& l : ReturnOverprintLines(form401, {}, QDate::currentDate())) {
        QLabel* lb = AddLabel(PageHeader, l.name, l.left, l.top);
        lb->setFont(font);
        // Every label ends at the same right edge, 1300: one that starts at 200 is 1100 wide.
        lb->resize(1300 - l.left, 19);
    }
}

TReturnFormLayout::~TReturnFormLayout() = default;

// The page settings are complete before the base FormCreate runs, and they are passed to the
// printer only when a usable one exists.
void TReturnFormLayout::FormCreate()
{
    PageParams.LeftMargin = 0.5;
    PageParams.TopMargin = 0.01;
    PageParams.RpHeight = 22.8;
    PageParams.PaperSize = TPaperSize::Custom;
    PageParams.PageHeight = 25;
    PageParams.PageWidth = 35;
    if (GetPrinter() && PrinterUsable(GetPrinter()))
        PageParams.ApplyToPrinter(GetPrinter());
    TReportFm::FormCreate();
    noLines();
}

QLabel* TReturnFormLayout::label(const QString& name) const { return PageHeader->findChild<QLabel*>(name); }

void TReturnFormLayout::BuildReturn(const QVariantMap& record, const QDate& filingDate)
{
    if (UserLabel)
        UserLabel->setText(CurrentUserName);
    if (DateLabel)
        DateLabel->setText(FormatDateText(true, QDate::currentDate()));
    for (const OverprintLine& l : ReturnOverprintLines(m_401, record, filingDate))
        if (QLabel* lb = label(l.name))
            lb->setText(l.text);
    prepareOverprintRow(m_401 ? QStringLiteral("_F4I63") : QStringLiteral("_F4I64"), 300);
}

void PrintTaxReturn(Table& returns)
{
    // The values are taken before the dialog opens, so the printout shows the record that was
    // current at the call.
    const QVariantMap record = returns.rowValues();
    TF4I6RDFm dlg(DialogOwner());
    dlg.lbDate->setText(ReturnPeriodText(record.value(tax40::kX40No).toString().trimmed()));
    if (dlg.exec() != QDialog::Accepted)
        return;
    std::unique_ptr<TReturnFormLayout> fm;
    // The form comes from UsesForm401, not from the page open in the editor.
    if (UsesForm401())
        fm.reset(CreateReport<TF4I6R3Fm>());
    else
        fm.reset(CreateReport<TF4I6R4Fm>());
    fm->BuildReturn(record, dlg.DTPicker->date());
    fm->Preview();
}

} // namespace qw
