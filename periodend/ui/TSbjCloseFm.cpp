/*
 * Asks for a first and a last month and closes the income and expense accounts over them. Both
 * lists start at the month before today's. OK passes the two months to RunIncomeClosing and keeps
 * the voucher number it returns for lastVoucher.
 */
#include "periodend/ui/TSbjCloseFm.h"

#include "frame/ui/windows/ActionGuard.h"
#include "periodend/IncomeClosing.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {
// Lists "01" to "12" in order, so index + 1 is the month; bbtnOKClick relies on this when it reads
// the lists back.
QComboBox* monthList(QWidget* parent, const QString& name, int month)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    for (int m = 1; m <= 12; ++m)
        c->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    c->setCurrentIndex(month - 1);
    return c;
}
} // namespace

// A day in May gives 5 - 1 = 4. January stays at 1 instead of wrapping to December.
int TSbjCloseFm::DefaultMonth(const QDate& today)
{
    return today.month() == 1 ? 1 : today.month() - 1;
}

TSbjCloseFm::TSbjCloseFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SbjCloseFm"));
    setWindowTitle(QStringLiteral("结转损益"));
    auto* layout = new QVBoxLayout(this);
    auto* months = new QHBoxLayout();
    months->addWidget(new QLabel(QStringLiteral("请输入结转损益月份:"), this));
    const int start = DefaultMonth(QDate::currentDate());
    ComboBox1 = monthList(this, QStringLiteral("ComboBox1"), start);
    ComboBox2 = monthList(this, QStringLiteral("ComboBox2"), start);
    months->addWidget(ComboBox1);
    months->addWidget(new QLabel(QStringLiteral("至"), this));
    months->addWidget(ComboBox2);
    layout->addLayout(months);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("离开"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    layout->addLayout(buttons);
    connect(bbtnOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { bbtnOKClick(); }); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty number means that no voucher came out of the run, and the number of an earlier run is
// kept. An error skips both the assignment and the focus change and goes to the action guard.
// Afterwards the focus is on the leave button, so Enter does not repeat the closing.
void TSbjCloseFm::bbtnOKClick()
{
    const QString number = RunIncomeClosing(ComboBox1->currentIndex() + 1, ComboBox2->currentIndex() + 1);
    if (!number.isEmpty())
        m_voucher = number;
    bbtnCancel->setFocus();
}

} // namespace qw
