/*
 * Builds a dialog with two date fields and, on OK, generates the tax return for the range they
 * hold. The constructor proposes one whole month; the OK handler runs the base handling first and
 * then passes on both dates as they stand at that moment.
 */
#include "tax/TF4I5RDFm.h"

#include "frame/Globals.h"
#include "tax/TaxReturn.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qw {

TF4I5RDFm::TF4I5RDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F4I5RDFm"));
    setWindowTitle(QStringLiteral("产生税额申报书 -- 条件设定"));
    StayOpen = true;
    auto* outer = new QVBoxLayout(formArea());
    auto* group = new QGroupBox(QStringLiteral("设定条件"), formArea());
    auto* g = new QGridLayout(group);
    DTPicker1 = new QDateEdit(group);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker2 = new QDateEdit(group);
    DTPicker2->setObjectName(QStringLiteral("DTPicker2"));
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    g->addWidget(new QLabel(QStringLiteral("日期区间"), group), 0, 0);
    g->addWidget(DTPicker1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("至"), group), 0, 2);
    g->addWidget(DTPicker2, 0, 3);
    outer->addWidget(group);
    const QDate today = QDate::currentDate();
    // The proposed month is today's month in the working year, or in the calendar year when no
    // working year is set.
    const QDate first(CurrentYear > 0 ? CurrentYear : today.year(), today.month(), 1);
    DTPicker1->setDate(first);
    // One month on and one day back gives the last day of any month: 1 February 2009 goes to 1
    // March and back to 28 February.
    DTPicker2->setDate(first.addMonths(1).addDays(-1));
}

void TF4I5RDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    GenerateTaxReturn(DTPicker1->date(), DTPicker2->date());
}

} // namespace qw
