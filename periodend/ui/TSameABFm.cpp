/*
 * Lets the user pick a date range and what to copy into the second book, then runs the copy. The
 * start button first locates that book, then synchronises master data and vouchers as ticked,
 * adding up their errors. One error list is opened at the end if the sum is above zero.
 */
#include "periodend/ui/TSameABFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/ui/TErrRepFm.h"
#include "frame/ui/windows/MainFrame.h"
#include "periodend/SecondBook.h"
#include "periodend/SecondBookMasters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TSameABFm::TSameABFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SameABFm"));
    setWindowTitle(QStringLiteral("帐务同步作业"));
    // Leaves the title bar without a close button; the window is left by its own button or by
    // Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* lay = new QVBoxLayout(this);
    auto* range = new QHBoxLayout;
    // CurrentYear is zero or less when no year is set, and today's year stands in. The range
    // starts as January of that year, for example 2024/01/01 to 2024/01/31.
    const int year = CurrentYear > 0 ? CurrentYear : QDate::currentDate().year();
    DTPicker1 = new QDateEdit(QDate(year, 1, 1), this);
    DTPicker2 = new QDateEdit(QDate(year, 1, 31), this);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker2->setObjectName(QStringLiteral("DTPicker2"));
    for (QDateEdit* d : {DTPicker1, DTPicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        d->setCalendarPopup(true);
    }
    range->addWidget(new QLabel(QStringLiteral("同步日期区间"), this));
    range->addWidget(DTPicker1);
    range->addWidget(new QLabel(QStringLiteral("到"), this));
    range->addWidget(DTPicker2);
    lay->addLayout(range);

    GroupBox1 = new QGroupBox(QStringLiteral("同步作业"), this);
    auto* jobs = new QVBoxLayout(GroupBox1);
    CheckBox1 = new QCheckBox(QStringLiteral("凭证同步结转Ｂ帐"), GroupBox1);
    CheckBox2 = new QCheckBox(QStringLiteral("ＡＢ帐同步结转作业"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    jobs->addWidget(CheckBox1);
    jobs->addWidget(CheckBox2);
    lay->addWidget(GroupBox1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("开始同步"), this);
    BitBtn2 = new QPushButton(QStringLiteral("离开同步"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Enter must not start a synchronisation by accident: the start button gives up auto-default,
    // and the leave button is the default.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    lay->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // A silent abort ends the run here without a message, and the window stays open.
        try {
            BitBtn1Click();
        } catch (const ESilentAbort&) {
        }
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TSameABFm::BitBtn1Click()
{
    const QDate from = DTPicker1->date();
    const QDate to = DTPicker2->date();
    std::shared_ptr<Database> b;
    // A true result means the run cannot go on, so it stops before any data is synchronised.
    if (LocateBBook(b))
        return;
    int errors = 0;
    // Master data goes before the vouchers. The first argument is true when the voucher box is
    // unticked, which tells the master run that no voucher run follows it.
    if (CheckBox2->isChecked())
        errors += SyncMasterTables(!CheckBox1->isChecked(), from, to);
    if (CheckBox1->isChecked())
        errors += SyncVouchers(from, to).failed;
    // Both runs have finished by now, so their errors appear together in one list. With neither
    // box ticked the sum stays 0 and no list opens.
    if (errors > 0)
        ShowErrorList();
    BitBtn2->setFocus();
}

void ShowSameABForm()
{
    TSameABFm form(AppMainFrame() ? AppMainFrame()->frameWidget() : nullptr);
    form.exec();
}

} // namespace qw
