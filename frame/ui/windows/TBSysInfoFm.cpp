/*
 * Shows a modal dialog with a list of text lines over a centred confirm button. ShowSystemInfo
 * fills the list before exec() starts, and the dialog, a local object, goes when the function
 * returns.
 */
#include "frame/ui/windows/TBSysInfoFm.h"

#include "frame/session/SystemInfo.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TBSysInfoFm::TBSysInfoFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BSysInfoFm"));
    setWindowTitle(QStringLiteral("系统信息"));
    resize(341, 297);
    auto* layout = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(ListBox1, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As the default button it also answers the Enter key, so the dialog can be closed without the
    // mouse.
    BitBtn1->setDefault(true);
    row->addWidget(BitBtn1);
    row->addStretch();
    layout->addLayout(row);
    connect(BitBtn1, &QPushButton::clicked, this, &TBSysInfoFm::BitBtn1Click);
}

void TBSysInfoFm::BitBtn1Click() { accept(); }

void ShowSystemInfo()
{
    TBSysInfoFm dlg;
    dlg.ListBox1->addItems(SystemInfoLines());
    dlg.exec();
}

} // namespace qw
