/*
 * Takes a range of cheque numbers and a layout, and starts the matching print run. The caller can
 * fill in the range with setRange. OK wraps the range in a filter and passes it to one of three
 * print functions, which select the cheques with it. The dialog is not closed by OK, so the same
 * range can be printed again in another layout.
 */
#include "treasury/ui/TCkpayRDFm.h"

#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "treasury/ChequePrint.h"
#include "treasury/ui/TCkpayRFm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qw {

TCkpayRDFm::TCkpayRDFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCkpayRDFm"));
    setWindowTitle(QStringLiteral("票据批次列印"));
    auto* outer = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("设定条件"), this);
    auto* g = new QGridLayout(box);
    g->addWidget(new QLabel(QStringLiteral("票据区间"), box), 0, 0);
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SetDbcsMaxLength(Edit1, 10);
    Edit2 = new QLineEdit(box);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SetDbcsMaxLength(Edit2, 10);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("至"), box), 0, 2);
    g->addWidget(Edit2, 0, 3);
    auto* kinds = new QGroupBox(QStringLiteral("票据格式"), box);
    kinds->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kl = new QHBoxLayout(kinds);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList items{QStringLiteral("A 格式"), QStringLiteral("B 格式"), QStringLiteral("C 格式")};
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], kinds);
        kl->addWidget(r);
        // The id equals the position in the list, and bbtnOKClick switches on it, so a reordered
        // list needs its cases changed as well.
        RadioGroup1->addButton(r, i);
    }
    RadioGroup1->button(0)->setChecked(true);
    g->addWidget(kinds, 1, 0, 1, 4);
    outer->addWidget(box);
    auto* buttons = new QHBoxLayout;
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("离开"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    buttons->addStretch();
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    outer->addLayout(buttons);
    connect(bbtnOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { bbtnOKClick(); }); });
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TCkpayRDFm::setRange(const QString& from, const QString& to)
{
    Edit1->setText(from);
    Edit2->setText(to);
}

bool TCkpayRDFm::IsChequeInRange(const QString& ticket) const
{
    // The qualifier is needed: the member of the same name hides the namespace function that takes
    // the range.
    return qw::IsChequeInRange(ticket, Edit1->text(), Edit2->text());
}

void TCkpayRDFm::bbtnOKClick()
{
    // Both texts are copied when OK is clicked, so the filter keeps one fixed range for the whole
    // run, whatever the edits hold later.
    const auto accept = [from = Edit1->text(), to = Edit2->text()](const QString& t) {
        return qw::IsChequeInRange(t, from, to);
    };
    switch (RadioGroup1->checkedId()) {
    case 0:
        PrintChequesLayoutA(accept);
        break;
    case 1:
        PrintChequesLayoutB(accept);
        break;
    default:
        PrintChequesLayoutC(accept);
        break;
    }
    // With the focus on this button, pressing Enter after a print leaves the dialog instead of
    // printing again.
    bbtnCancel->setFocus();
}

} // namespace qw
