/*
 * Shows the system error list in the grid of the base class and adds a row of buttons to print or
 * leave. Key and print button share one action, which opens the date-range dialog; that dialog
 * starts the print itself. The window lives either as a child window that deletes itself on
 * closing or on the stack of ShowErrorList(), and the modal flag must match.
 */
#include "frame/ui/TErrRepFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/ui/TErrRepRDFm.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/QwApplication.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TErrRepFm::TErrRepFm(bool modal, QWidget* parent)
    : TLogListFm(QStringLiteral("系统错误列表"), DataDatabase(), errrep::kTable,
                 {errrep::kErrDa, errrep::kErrMess},
                 {QStringLiteral("错误发生日期"), QStringLiteral("错误描述")}, parent)
{
    // ShowErrorList() keeps its window on the stack, so deleting that one on close would free it
    // twice.
    if (!modal)
        setAttribute(Qt::WA_DeleteOnClose);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnPrint = new QPushButton(QStringLiteral("列印(F6)"), this);
    BtnClose = new QPushButton(QStringLiteral("离开"), this);
    buttons->addWidget(BtnPrint);
    buttons->addWidget(BtnClose);
    m_layout->addLayout(buttons);
    PreViewAc = new QAction(QStringLiteral("列印(F6)"), this);
    PreViewAc->setShortcut(QKeySequence(Qt::Key_F6));
    PreViewAc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    CloseAc = new QAction(QStringLiteral("关闭视窗"), this);
    CloseAc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    CloseAc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(PreViewAc);
    addAction(CloseAc);
    connect(PreViewAc, &QAction::triggered, this, [this] { RunGuarded([this] { PreViewAcExecute(); }); });
    // The button only triggers the action, so click and F6 both run inside RunGuarded().
    connect(BtnPrint, &QPushButton::clicked, PreViewAc, &QAction::trigger);
    connect(CloseAc, &QAction::triggered, this, [this] { CloseChildWindow(this); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
}

void TErrRepFm::PreViewAcExecute()
{
    TErrRepRDFm dlg(this);
    dlg.exec();
}

void ShowErrorList()
{
    TErrRepFm fm(true, DialogOwner());
    fm.execModal();
}

} // namespace qw
