/*
 * Sets the conditions for printing vouchers in batches and can clear print marks afterwards. OK
 * turns the controls into a VoucherBatchFilter through filter() and hands it to
 * PrintVoucherBatchByFormat(). The reset button works apart from these conditions: it starts from
 * LastBatchVouchers(), lets the user choose among them in TMarkJrnDFm and passes the choice to
 * ResetPrintMarks().
 */
#include "vouchers/ui/TF3ARDFm.h"

#include "frame/session/Globals.h"
#include "vouchers/ui/TAcjrnRFm.h"
#include "vouchers/ui/TMarkJrnDFm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace qw {

TF3ARDFm::TF3ARDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F3ARDFm"));
    setWindowTitle(QStringLiteral("凭证批次列印 -- 条件设定"));
    StayOpen = true;
    auto* outer = new QVBoxLayout(formArea());
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    outer->addWidget(box);
    auto* grid = new QGridLayout(box);
    const auto picker = [box](const char* name, const QDate& d) {
        auto* p = new QDateEdit(d, box);
        p->setObjectName(QString::fromLatin1(name));
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        return p;
    };
    // Without a current year set, the computer's year is used. The range starts as the whole year:
    // for 2024 it runs from 2024/01/01 to 2024/12/31.
    const int year = CurrentYear > 0 ? CurrentYear : QDate::currentDate().year();
    DTPicker1 = picker("DTPicker1", QDate(year, 1, 1));
    DTPicker2 = picker("DTPicker2", QDate(year, 12, 31));
    grid->addWidget(new QLabel(QStringLiteral("日期区间"), box), 0, 0);
    auto* range = new QHBoxLayout();
    range->addWidget(DTPicker1);
    range->addWidget(new QLabel(QStringLiteral("至"), box));
    range->addWidget(DTPicker2);
    grid->addLayout(range, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("列印方式"), box), 1, 0);
    rbJrnDa = new QRadioButton(QStringLiteral("凭证日期"), box);
    rbJrnDa->setObjectName(QStringLiteral("rbJrnDa"));
    // Both radio buttons have the group box as parent, so Qt keeps them exclusive. One is checked
    // from the start, and filter() therefore needs to read just rbCreDa.
    rbJrnDa->setChecked(true);
    rbCreDa = new QRadioButton(QStringLiteral("建档日期"), box);
    rbCreDa->setObjectName(QStringLiteral("rbCreDa"));
    auto* kinds = new QHBoxLayout();
    kinds->addWidget(rbJrnDa);
    kinds->addWidget(rbCreDa);
    grid->addLayout(kinds, 1, 1);
    ckbPrinted = new QCheckBox(QStringLiteral("列印标示已列印过之凭证"), box);
    ckbPrinted->setObjectName(QStringLiteral("ckbPrinted"));
    grid->addWidget(ckbPrinted, 2, 0, 1, 2);
    bbtn01 = new QPushButton(QStringLiteral("还原成未列印"), formArea());
    bbtn01->setObjectName(QStringLiteral("bbtn01"));
    outer->addWidget(bbtn01, 0, Qt::AlignLeft);
    connect(bbtn01, &QPushButton::clicked, this, [this] { bbtn01Click(); });
}

// Reads the controls at the moment of the call, so with the dialog staying open each run takes the
// conditions then shown.
VoucherBatchFilter TF3ARDFm::filter() const
{
    VoucherBatchFilter f;
    f.from = DTPicker1->date();
    f.to = DTPicker2->date();
    f.byCreationDate = rbCreDa->isChecked();
    f.includePrinted = ckbPrinted->isChecked();
    return f;
}

void TF3ARDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    PrintVoucherBatchByFormat(filter(), this);
}

void TF3ARDFm::bbtn01Click()
{
    // The list is fetched on each click, so it follows the runs made while the dialog is open.
    // With an empty list the choice dialog does not appear.
    const QStringList vouchers = LastBatchVouchers();
    if (vouchers.isEmpty())
        return;
    TMarkJrnDFm dlg(vouchers, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Marks are cleared just for the vouchers selected in the dialog, and cancelling it leaves
    // them all alone.
    ResetPrintMarks(dlg.selectedVouchers());
}

} // namespace qw
