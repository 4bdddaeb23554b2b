/*
 * Lets the user edit four page measures in a modal dialog, each held as text in its own edit.
 * EditMargins is the way in: it hands over the defaults, fills the edits, runs the dialog and
 * copies the edits back only after OK, so cancelling leaves the caller's values untouched. The
 * reset button refills the edits from Defaults and keeps the dialog open.
 */
#include "frame/ui/print/TPrnMrgFm.h"

#include "frame/ui/windows/ControlHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qw {

std::function<bool(const MarginValues&, MarginValues&)> EditMargins = [](const MarginValues& defaults,
                                                                         MarginValues& values) {
    TPrnMrgFm dlg;
    dlg.Defaults = defaults;
    dlg.SetValues(values);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    values = dlg.Values();
    return true;
};

TPrnMrgFm::TPrnMrgFm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("调整边界"));
    auto* top = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("列印边界"), this);
    auto* grid = new QGridLayout(group);
    // The digit count sets both the length and the upper limit, 999 for 3 and 9999 for 4. StepEdit
    // derives its limit from the length again, so the two places must be changed together.
    auto add = [&](int row, const QString& label, int digits) {
        auto* e = new QLineEdit(group);
        e->setMaxLength(digits);
        SetIntegerEdit(e, 0, digits == 3 ? 999 : 9999);
        auto* up = new QToolButton(group);
        up->setArrowType(Qt::UpArrow);
        auto* down = new QToolButton(group);
        down->setArrowType(Qt::DownArrow);
        // The edit is captured by value, because the local variable of add is gone by the time a
        // button is clicked.
        connect(up, &QToolButton::clicked, e, [e] { StepEdit(e, 1); });
        connect(down, &QToolButton::clicked, e, [e] { StepEdit(e, -1); });
        grid->addWidget(new QLabel(label, group), row, 0);
        grid->addWidget(e, row, 1);
        grid->addWidget(up, row, 2);
        grid->addWidget(down, row, 3);
        return e;
    };
    mkedLeftMargin = add(0, QStringLiteral("左空白:"), 3);
    mkedTopMargin = add(1, QStringLiteral("上空白:"), 3);
    mkedRightMargin = add(2, QStringLiteral("报表宽度:"), 4);
    mkedBottomMargin = add(3, QStringLiteral("报表高度:"), 4);
    auto* unit = new QLabel(QStringLiteral("单位：0.1MM"), group);
    unit->setStyleSheet(QStringLiteral("color: blue"));
    grid->addWidget(unit, 4, 1);
    top->addWidget(group);
    auto* buttons = new QHBoxLayout;
    BitBtnOk = new QPushButton(QStringLiteral("确定"), this);
    BitBtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BitBtnDefault = new QPushButton(QStringLiteral("还原预设值"), this);
    BitBtnOk->setDefault(true);
    buttons->addWidget(BitBtnOk);
    buttons->addWidget(BitBtnCancel);
    buttons->addWidget(BitBtnDefault);
    top->addLayout(buttons);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnDefault, &QPushButton::clicked, this, [this] { BitBtnDefaultClick(); });
    // Comes last, since the size hint is only right once all the widgets are in the layout.
    setFixedSize(sizeHint());
}

void TPrnMrgFm::SetValues(const MarginValues& v)
{
    mkedLeftMargin->setText(QString::number(v.left));
    mkedTopMargin->setText(QString::number(v.top));
    mkedRightMargin->setText(QString::number(v.width));
    mkedBottomMargin->setText(QString::number(v.height));
}

MarginValues TPrnMrgFm::Values() const
{
    // The order must follow the fields of MarginValues; the right and bottom edits hold the width
    // and the height, not margins.
    return MarginValues{IntegerEditValue(mkedLeftMargin), IntegerEditValue(mkedTopMargin),
                        IntegerEditValue(mkedRightMargin), IntegerEditValue(mkedBottomMargin)};
}

void TPrnMrgFm::StepEdit(QLineEdit* edit, int delta)
{
    // Within what the edit can hold, so a width of 2000 steps to 2001, not to a cap of 500.
    const int max = edit->maxLength() <= 3 ? 999 : 9999;
    // A blank edit counts as 0, so a step up gives 1 and a step down stays at 0.
    const int v = qBound(0, IntegerEditValue(edit) + delta, max);
    edit->setText(QString::number(v));
}

void TPrnMrgFm::BitBtnDefaultClick() { SetValues(Defaults); }

} // namespace qw
