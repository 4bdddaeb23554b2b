/*
 * Lets the user pick an accounting year from a list and closes as accepted only once that year has
 * been opened. The list row and the selection in m_years are kept in step by index: copied to the
 * list on showing, and back on confirming.
 */
#include "frame/ui/TSelAcYrFm.h"

#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/GridHelpers.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TSelAcYrFm::TSelAcYrFm(const QString& companyFolder, QWidget* parent)
    : QDialog(parent), m_years(companyFolder)
{
    setWindowTitle(QStringLiteral("选取会计年度"));
    auto* lay = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->addItems(m_years.entries());
    ListBox1->setCurrentRow(m_years.selected());
    KeepCurrentRowSelected(ListBox1);
    lay->addWidget(ListBox1);
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnOK->setDefault(true);
    lay->addLayout(RightButtonRow({BtnOK, BtnCancel}));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { BtnOKClick(); });
}

void TSelAcYrFm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_years.show();
    // Set again because show() may have changed the selection since the constructor filled the
    // list.
    ListBox1->setCurrentRow(m_years.selected());
}

// Shared by the OK button and a double click.
void TSelAcYrFm::BtnOKClick()
{
    m_years.setSelected(ListBox1->currentRow());
    // Stays false unless accept() reports success, so a failure leaves the dialog open for another
    // choice.
    bool opened = false;
    RunGuarded([&] { opened = m_years.accept(); });
    if (opened)
        accept();
}

bool ShowYearSwitch(QWidget* parent)
{
    TSelAcYrFm fm(QString(), parent);
    return fm.exec() == QDialog::Accepted;
}

} // namespace qw
