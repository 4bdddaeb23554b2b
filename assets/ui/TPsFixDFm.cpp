/*
 * Asks for the month and method of a depreciation run, and holds the month edit and check that the
 * transfer dialog shares. The caller reads month() and simple() for the run, whereas clearing a
 * month goes straight from the dialog to the controller given in the constructor. That pointer is
 * neither tested nor deleted here, so the controller must outlive the dialog.
 */
#include "assets/ui/TPsFixDFm.h"

#include "assets/AssetEntry.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditMasks.h"
#include "frame/ui/windows/ActionGuard.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qw {

QLineEdit* AddMonthEdit(QWidget* form, const QString& label, QGridLayout* grid, int row)
{
    auto* edit = new QLineEdit(form);
    edit->setObjectName(QStringLiteral("mked01"));
    SetEditMask(*edit, QStringLiteral("99"));
    edit->setText(QStringLiteral("%1").arg(QDate::currentDate().month(), 2, 10, QLatin1Char('0')));
    edit->setMaximumWidth(48);
    grid->addWidget(new QLabel(label, form), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

void CheckMonthEdit(QLineEdit* edit)
{
    bool ok = false;
    const int m = EditMaskText(*edit).trimmed().toInt(&ok);
    if (ok && m >= 1 && m <= 12)
        return;
    QApplication::beep();
    edit->setFocus();
    // Callers take the month as good once this function returns, so Abort must not return: BitBtn1
    // would otherwise go on to clear a month such as 13.
    Abort();
}

TPsFixDFm::TPsFixDFm(AssetEntryController* entry, QWidget* parent) : TRpDlgMFm(parent), m_entry(entry)
{
    setObjectName(QStringLiteral("PsFixDFm"));
    setWindowTitle(QStringLiteral("提列折旧 - 设定条件"));
    auto* grid = new QGridLayout(formArea());
    mked01 = AddMonthEdit(formArea(), QStringLiteral("请输入提列月份："), grid, 0);
    setExitCheck(mked01, [](QLineEdit* e) { CheckMonthEdit(e); });
    grid->addWidget(new QLabel(QStringLiteral("提列方法："), formArea()), 1, 0);
    rbNormal = new QRadioButton(QStringLiteral("正常"), formArea());
    rbNormal->setObjectName(QStringLiteral("rbNormal"));
    rbSimple = new QRadioButton(QStringLiteral("简易"), formArea());
    rbSimple->setObjectName(QStringLiteral("rbSimple"));
    rbNormal->setChecked(true);
    grid->addWidget(rbNormal, 1, 1);
    grid->addWidget(rbSimple, 1, 2);
    BitBtn1 = new QPushButton(QStringLiteral("清除当月折旧"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the dialog must not press the clearing button, which a push button in a QDialog
    // would otherwise allow.
    BitBtn1->setAutoDefault(false);
    static_cast<QBoxLayout*>(Panel1->layout())->addWidget(BitBtn1);
    // The clearing keeps the dialog open.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            CheckMonthEdit(mked01);
            m_entry->ClearMonth(month());
        });
    });
}

int TPsFixDFm::month() const
{
    return EditMaskText(*mked01).trimmed().toInt();
}

bool TPsFixDFm::simple() const
{
    // The two radio buttons share one parent, so Qt keeps them exclusive and testing rbNormal is
    // enough.
    return !rbNormal->isChecked();
}

void TPsFixDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    CheckMonthEdit(mked01);
}

} // namespace qw
