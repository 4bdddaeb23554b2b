/*
 * Asks for the date range of the error-list print, both ends preset to today, and passes the two
 * dates to PrintErrorList() on OK.
 */
#include "frame/ui/TErrRepRDFm.h"

#include "frame/ui/TErrRepRFm.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

namespace qw {

TErrRepRDFm::TErrRepRDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("错误报告列表 -- 条件设定"));
    auto* lay = new QHBoxLayout(formArea());
    DTPicker1 = new QDateEdit(QDate::currentDate(), formArea());
    DTPicker2 = new QDateEdit(QDate::currentDate(), formArea());
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        d->setCalendarPopup(true);
    }
    lay->addWidget(new QLabel(QStringLiteral("错误日区间"), formArea()));
    lay->addWidget(DTPicker1);
    lay->addWidget(new QLabel(QStringLiteral("至"), formArea()));
    lay->addWidget(DTPicker2);
}

void TErrRepRDFm::bbtnOKClick()
{
    // The base handling of OK runs first; the pickers can still be read after it, since the dialog
    // object lives on in its caller.
    TRpDlgMFm::bbtnOKClick();
    PrintErrorList(DTPicker1->date(), DTPicker2->date());
}

} // namespace qw
