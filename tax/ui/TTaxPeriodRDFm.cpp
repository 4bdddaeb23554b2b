/*
 * Builds the frame of a date-range condition dialog and fills in its default period. The
 * constructor prepares an empty grid inside a group box, and a derived dialog then calls
 * addPeriodRow() at the point where the range belongs among its inputs.
 */
#include "tax/ui/TTaxPeriodRDFm.h"

#include "frame/session/Globals.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qw {

TTaxPeriodRDFm::TTaxPeriodRDFm(const QString& name, const QString& caption, QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    StayOpen = true;
    m_outer = new QVBoxLayout(formArea());
    m_group = new QGroupBox(QStringLiteral("设定条件"), formArea());
    m_grid = new QGridLayout(m_group);
    m_outer->addWidget(m_group);
}

void TTaxPeriodRDFm::addPeriodRow(int row, int firstSpan)
{
    DTPicker1 = new QDateEdit(m_group);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker2 = new QDateEdit(m_group);
    DTPicker2->setObjectName(QStringLiteral("DTPicker2"));
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    }
    m_grid->addWidget(new QLabel(QStringLiteral("日期区间"), m_group), row, 0);
    m_grid->addWidget(DTPicker1, row, 1, 1, firstSpan);
    // The columns after the first date shift with its span: with firstSpan 2 the date covers
    // columns 1 and 2, 至 sits in 3 and the second date in 4.
    m_grid->addWidget(new QLabel(QStringLiteral("至"), m_group), row, 1 + firstSpan);
    m_grid->addWidget(DTPicker2, row, 2 + firstSpan);
    const QDate today = QDate::currentDate();
    // The open year is joined to today's month: with CurrentYear 2023 on 2024/03/15 the range is
    // 2023/03/01 to 2023/03/31. Without an open year, today's year is used.
    const QDate first(CurrentYear > 0 ? CurrentYear : today.year(), today.month(), 1);
    DTPicker1->setDate(first);
    // Going back a day from the next month's first gives the right month end, leap years included:
    // 2024/02/01 leads to 2024/02/29.
    DTPicker2->setDate(first.addMonths(1).addDays(-1));
}

} // namespace qw
