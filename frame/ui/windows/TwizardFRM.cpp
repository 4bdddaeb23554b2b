/*
 * Builds a fixed-size guide panel, with a column of group labels on the left and a stack of pages
 * on the right, one page of pictures and captions per group. Mouse events on the labels reach one
 * event filter, which reads group, item and role from dynamic properties; keys go through the
 * navigator m_nav. Both routes end in LabelMNClick for groups and ItemClick for items, which runs
 * a command or opens a small menu. Commands are looked up by name as QActions, and their enabled
 * state is mirrored on the labels. OpenOperationGuide places the panel as a child window.
 */
#include "frame/ui/windows/TwizardFRM.h"

#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/ui/windows/CommandGlyphs.h"
#include "frame/ui/windows/MainFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qw {

namespace {

constexpr int kPicture = 64;
// Group and item numbers count from 1. A group label carries no item property, so reading it there
// gives 0.
const char* const kGroupProp = "qwGuideGroup";
const char* const kItemProp = "qwGuideItem";
const char* const kRoleProp = "qwGuideRole";   // "group", "picture", "caption"

const QColor CurrentGroupColor(255, 255, 138);
const QColor GroupColor(114, 158, 154);
const QColor GroupHoverColor(0, 255, 0);
const QColor CurrentCaptionColor(0, 0, 255);
const QColor CaptionColor(0, 128, 128);

const QColor DisabledColor(128, 128, 128);

// Replaces the label's whole style sheet, so each call has to state the full look. The unframed
// variant keeps a transparent border of the same 1px width; without it the text would shift when
// the hover frame comes and goes.
void setWizardTextColor(QLabel* l, const QColor& c, bool underline, bool framed = false)
{
    // A colour of its own would outdo the disabled look: that is set here too.
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; %2 %3 } QLabel:disabled { color: %4; }")
                         .arg(c.name(), underline ? QStringLiteral("text-decoration: underline;") : QString(),
                              framed ? QStringLiteral("border: 1px solid #9cc; border-radius: 6px;")
                                     : QStringLiteral("border: 1px solid transparent;"),
                              DisabledColor.name()));
}

} // namespace

TwizardFRM::TwizardFRM(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("wizardFRM"));
    setWindowTitle(QStringLiteral("操作向导"));
    // OpenOperationGuide gives the child window this same size; the pages get the 586 pixels left
    // beside the 132 of the column.
    setFixedSize(718, 475);
    // A plain widget takes no focus by default, and without focus keyPressEvent would get no arrow
    // or Return keys.
    setFocusPolicy(Qt::StrongFocus);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("GroupColumn"));
    column->setFixedWidth(132);
    column->setAutoFillBackground(true);
    QPalette pal = column->palette();
    pal.setColor(QPalette::Window, QColor(0, 72, 72));
    column->setPalette(pal);
    auto* groups = new QVBoxLayout(column);
    groups->setContentsMargins(8, 16, 8, 16);
    groups->setSpacing(4);
    QFont groupFont = font();
    groupFont.setPixelSize(15);
    groupFont.setBold(true);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    Notebook1->setAutoFillBackground(true);
    QPalette page = Notebook1->palette();
    page.setColor(QPalette::Window, QColor(246, 246, 238));
    Notebook1->setPalette(page);

    QFont captionFont = font();
    captionFont.setPixelSize(12);
    const QList<GuideGroup>& all = GuideGroups();
    // Hidden groups get a label and a page too. Label g, page g - 1 and the picture and caption
    // lists at g - 1 therefore belong together, which LabelMNClick and the lookups rely on;
    // skipping a group here would shift them.
    for (int g = 1; g <= all.size(); ++g) {
        const GuideGroup& group = all[g - 1];
        auto* label = new QLabel(group.label, column);
        label->setObjectName(QStringLiteral("LM%1").arg(g));
        label->setProperty(kGroupProp, g);
        label->setProperty(kRoleProp, QStringLiteral("group"));
        label->setFont(groupFont);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumHeight(30);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        groups->addWidget(label);
        m_groupLabels << label;

        auto* pageWidget = new QWidget(Notebook1);
        pageWidget->setObjectName(QStringLiteral("Page%1").arg(g));
        auto* grid = new QGridLayout(pageWidget);
        grid->setContentsMargins(24, 20, 24, 20);
        grid->setHorizontalSpacing(18);
        grid->setVerticalSpacing(8);
        QList<QLabel*> pics, caps;
        for (int i = 1; i <= group.items.size(); ++i) {
            const GuideItem& item = group.items[i - 1];
            auto* pic = new QLabel(pageWidget);
            pic->setObjectName(QStringLiteral("Image%1_%2").arg(g).arg(i));
            pic->setPixmap(GuidePicture(item.caption, g, kPicture, false));
            pic->setAlignment(Qt::AlignCenter);
            // The tip shows the function number; an item that opens a menu has number 0 and gets
            // no tip.
            pic->setToolTip(item.number ? QString::number(item.number) : QString());
            pic->setCursor(Qt::PointingHandCursor);
            auto* cap = new QLabel(item.caption, pageWidget);
            cap->setObjectName(QStringLiteral("Label%1_%2").arg(g).arg(i));
            cap->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            cap->setFont(captionFont);
            cap->setCursor(Qt::PointingHandCursor);
            cap->setToolTip(pic->toolTip());
            setWizardTextColor(cap, CaptionColor, false);
            // Picture and caption share group and item, so a click on either leads to the same
            // item. They differ in role because only the picture changes its image under the
            // pointer.
            for (QLabel* l : {pic, cap}) {
                l->setProperty(kGroupProp, g);
                l->setProperty(kItemProp, i);
                l->installEventFilter(this);
            }
            pic->setProperty(kRoleProp, QStringLiteral("picture"));
            cap->setProperty(kRoleProp, QStringLiteral("caption"));
            // Four items to a row, each row taking two grid rows: item 6 gives row 1, col 1, so
            // its picture goes to grid row 2 and its caption to grid row 3.
            const int row = (i - 1) / 4, col = (i - 1) % 4;
            grid->addWidget(pic, row * 2, col, Qt::AlignHCenter | Qt::AlignBottom);
            grid->addWidget(cap, row * 2 + 1, col, Qt::AlignHCenter | Qt::AlignTop);
            pics << pic;
            caps << cap;
        }
        // Twelve items fill grid rows 0 to 5. The stretch on row 6 takes the spare height, so
        // shorter pages stay packed at the top.
        grid->setRowStretch(6, 1);
        m_pictures << pics;
        m_captions << caps;
        Notebook1->addWidget(pageWidget);
    }
    groups->addStretch();
    outer->addWidget(column);
    outer->addWidget(Notebook1, 1);
    // Gives the group labels their first colours and visibility, so it has to come after the loop
    // has filled m_groupLabels.
    paintGroups();
}

TwizardFRM::~TwizardFRM() = default;

QLabel* TwizardFRM::groupLabel(int group) const { return m_groupLabels.value(group - 1); }

// A group or item out of range yields null instead of a failed index, since value() falls back to
// an empty list and then to a null pointer. Callers have to check the result.
QLabel* TwizardFRM::picture(int group, int item) const { return m_pictures.value(group - 1).value(item - 1); }

QLabel* TwizardFRM::caption(int group, int item) const { return m_captions.value(group - 1).value(item - 1); }

// A commandAction that is set decides alone: when it returns null, the main window is not
// searched. Otherwise only direct children of the frame widget count, so an action of the same
// name deeper down is not found.
QAction* TwizardFRM::findCommand(const QString& name) const
{
    if (commandAction)
        return commandAction(name);
    if (MainFrame* f = AppMainFrame())
        return f->frameWidget()->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    return nullptr;
}

// A numbered item yields at most one command, a menu item one for each popup name that has an
// action. Names without one are left out, so the list may be empty.
QList<QAction*> TwizardFRM::itemCommands(const GuideItem& item) const
{
    QList<QAction*> out;
    if (item.number) {
        if (const CommandRow* row = FunctionCommand(item.number))
            if (QAction* a = findCommand(CommandName(*row)))
                out << a;
    } else {
        for (const QString& name : item.popup)
            if (QAction* a = findCommand(name))
                out << a;
    }
    return out;
}

bool TwizardFRM::itemEnabled(const GuideItem& item) const
{
    const QList<QAction*> commands = itemCommands(item);
    // Without a command of the main window the launcher decides.
    if (commands.isEmpty())
        return true;
    // One enabled command is enough: a menu item with three commands, two of them disabled, can
    // still be opened.
    return std::any_of(commands.begin(), commands.end(), [](const QAction* a) { return a->isEnabled(); });
}

// Runs at each show and so picks up commands that have appeared since. m_followed keeps an action
// from being connected again, be it on a later show or because two items share it; otherwise one
// change would run showItemStates several times.
void TwizardFRM::followCommands()
{
    const QList<GuideGroup>& all = GuideGroups();
    for (const GuideGroup& g : all)
        for (const GuideItem& item : g.items)
            for (QAction* a : itemCommands(item))
                if (!m_followed.contains(a)) {
                    m_followed << a;
                    connect(a, &QAction::changed, this, &TwizardFRM::showItemStates);
                }
    showItemStates();
}

// Rechecks the items of all groups whichever action changed, because an item may depend on several
// commands. Labels already in the right state are left alone.
void TwizardFRM::showItemStates()
{
    const QList<GuideGroup>& all = GuideGroups();
    for (int g = 1; g <= all.size(); ++g)
        for (int i = 1; i <= all[g - 1].items.size(); ++i) {
            const bool on = itemEnabled(all[g - 1].items[i - 1]);
            for (QLabel* l : {picture(g, i), caption(g, i)})
                if (l && l->isEnabled() != on)
                    l->setEnabled(on);
        }
}

void TwizardFRM::paintGroups()
{
    for (int g = 1; g <= m_groupLabels.size(); ++g) {
        QLabel* l = m_groupLabels[g - 1];
        // The tax and letter-of-credit groups are hidden under the regional switch;
        // the labels below move up into their place.
        l->setVisible(GuideGroupVisible(g));
        // Hover wins over current: the current group's label turns green and framed while the
        // pointer is on it, and goes back to yellow afterwards.
        const bool hover = g == m_hoverGroup;
        setWizardTextColor(l, hover ? GroupHoverColor : (g == m_nav.group() ? CurrentGroupColor : GroupColor), false, hover);
    }
}

// The old caption loses its mark before the new one is looked up. The lookup uses the group held
// by m_nav, so a change of group has to be made there first. With no such caption, none is marked.
void TwizardFRM::setCurrentCaption(int item)
{
    if (m_currentCaption)
        setWizardTextColor(m_currentCaption, CaptionColor, false);
    m_nav.setItem(item);
    m_currentCaption = caption(m_nav.group(), m_nav.item());
    if (m_currentCaption)
        setWizardTextColor(m_currentCaption, CurrentCaptionColor, true);
}

// Each show starts over at group 1; an earlier selection is not kept.
void TwizardFRM::FormShow()
{
    followCommands();
    m_nav.reset();
    LabelMNClick(1);
}

// A group the navigator refuses leaves page, colours and caption as they are. Otherwise m_nav has
// to change first, since paintGroups and setCurrentCaption read the group from it.
void TwizardFRM::LabelMNClick(int group)
{
    if (!m_nav.selectGroup(group))
        return;
    // Drops the hover look, so the clicked label shows at once in the colour of the current group
    // although the pointer is still on it.
    m_hoverGroup = 0;
    paintGroups();
    Notebook1->setCurrentIndex(group - 1);
    setCurrentCaption(m_nav.item());
}

void TwizardFRM::ItemClick(int group, int item)
{
    const GuideGroup& g = GuideGroupAt(group);
    if (item < 1 || item > g.items.size())
        return;
    const GuideItem& it = g.items[item - 1];
    // Asked here and not left to the disabled labels, because the Return key comes this way
    // without touching a label.
    if (!itemEnabled(it))
        return;
    if (it.number) {
        RunGuideCommand(it.number);
        return;
    }
    // A small menu of the main window's own commands below the picture.
    if (m_popup)
        m_popup->deleteLater();
    // popup() returns at once, so the menu has to outlive this call; it stays until the next menu
    // item is opened. The menu does not own the actions added to it, so deleting it leaves the
    // commands intact.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("GuidePopup"));
    for (const QString& name : it.popup)
        if (QAction* a = findCommand(name))
            m_popup->addAction(a);
    QLabel* pic = picture(group, item);
    m_popup->popup(pic ? pic->mapToGlobal(QPoint(0, pic->height())) : QCursor::pos());
}

// The launcher serves only commands without an action. Where there is one, trigger() is used,
// which does nothing while the action is disabled. An unknown number is ignored.
void TwizardFRM::RunGuideCommand(int number)
{
    const CommandRow* row = FunctionCommand(number);
    if (!row)
        return;
    if (QAction* a = findCommand(CommandName(*row)))
        a->trigger();
    else
        ExecuteCommand(*row);
}

void TwizardFRM::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, for instance when a minimised window is
    // restored; they must not throw the user back to group 1.
    if (!e->spontaneous())
        FormShow();
}

void TwizardFRM::closeEvent(QCloseEvent* e)
{
    // Open for the whole run.
    e->ignore();
}

void TwizardFRM::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Left:
        m_nav.left();
        setCurrentCaption(m_nav.item());
        break;
    case Qt::Key_Right:
        m_nav.right();
        setCurrentCaption(m_nav.item());
        break;
    case Qt::Key_Down: {
        // The step is worked out on a copy, so that m_nav itself changes group only inside
        // LabelMNClick, together with the page and the colours.
        GuideNavigator n = m_nav;
        n.down();
        LabelMNClick(n.group());
        break;
    }
    case Qt::Key_Up: {
        GuideNavigator n = m_nav;
        n.up();
        LabelMNClick(n.group());
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ItemClick(m_nav.group(), m_nav.item());
        break;
    default:
        // The base class ignores the key, which lets it travel on to the parent widget.
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void TwizardFRM::hoverPicture(QLabel* pic, bool on)
{
    const int g = pic->property(kGroupProp).toInt();
    const int i = pic->property(kItemProp).toInt();
    pic->setPixmap(GuidePicture(GuideGroupAt(g).items.value(i - 1).caption, g, kPicture, on));
}

// Watches the labels on which the constructor installed it. Objects without a role property go
// straight to the base class. Apart from a left release, events are passed on to the label after
// the reaction here.
bool TwizardFRM::eventFilter(QObject* o, QEvent* e)
{
    auto* l = qobject_cast<QLabel*>(o);
    if (!l || !l->property(kRoleProp).isValid())
        return QWidget::eventFilter(o, e);
    const QString role = l->property(kRoleProp).toString();
    const int g = l->property(kGroupProp).toInt();
    const int i = l->property(kItemProp).toInt();
    switch (e->type()) {
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            break;
        if (role == QLatin1String("group"))
            LabelMNClick(g);
        else
            ItemClick(g, i);
        return true;
    case QEvent::MouseButtonPress:
        // The picture drops its hover look while the button is down; it regains it the next time
        // the pointer enters.
        if (role == QLatin1String("picture"))
            hoverPicture(l, false);
        break;
    case QEvent::Enter:
        if (role == QLatin1String("group")) {
            m_hoverGroup = g;
            paintGroups();
        } else {
            // Pointing at an item makes it current, so Return then acts on the item last pointed
            // at. The group need not be passed, as only the current group's page is on view.
            setCurrentCaption(i);
            if (role == QLatin1String("picture"))
                hoverPicture(l, true);
        }
        break;
    case QEvent::Leave:
        if (role == QLatin1String("group")) {
            m_hoverGroup = 0;
            paintGroups();
        } else if (role == QLatin1String("picture")) {
            hoverPicture(l, false);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}

// Without a child window to hold it, the guide is shown as a window of its own; the caller gets a
// valid pointer either way.
TwizardFRM* OpenOperationGuide()
{
    auto* guide = new TwizardFRM;
    QMdiSubWindow* sub = AddChildWindow(guide);
    if (!sub) {
        guide->show();
        return guide;
    }
    // No caption bar, no close box; it stays for the whole run.
    sub->setWindowFlags(Qt::FramelessWindowHint);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // Its own size also when the area maximizes it, as it does with the
    // window it activates after a maximized one: stretched, the pages stood
    // in the middle of the area.
    sub->setFixedSize(guide->size());
    // Nor does it stay maximized in name: the area maximizes every window
    // it activates after one that is, so each window opened later would
    // fill the area though none stands maximized any more.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub, [sub](Qt::WindowStates, Qt::WindowStates now) {
        // Deferred to the event loop so that the state is not changed again from within its own
        // change signal. It is checked once more then, as the window may have left the maximized
        // state meanwhile.
        if (now & Qt::WindowMaximized)
            QTimer::singleShot(0, sub, [sub] {
                if (sub->isMaximized())
                    sub->showNormal();
            });
    });
    if (QMdiArea* area = sub->mdiArea()) {
        const QSize avail = area->viewport()->size();
        // Centres the window, which needs the size fixed above: in an area of 1000 by 700 it
        // stands at 141, 112. In an area smaller than the window, qMax keeps the top left corner
        // in sight.
        sub->move(qMax(0, (avail.width() - sub->width()) / 2), qMax(0, (avail.height() - sub->height()) / 2));
        // Without a title bar there is no restore button, so activating a minimised guide brings
        // it back.
        QObject::connect(sub, &QMdiSubWindow::aboutToActivate, sub, [sub] {
            if (sub->isMinimized())
                sub->showNormal();
        });
    }
    sub->show();
    return guide;
}

} // namespace qw
