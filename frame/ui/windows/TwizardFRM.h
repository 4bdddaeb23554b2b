#pragma once
// The operation guide "操作向导": a child window open for the whole run with a
// picture menu of the program's functions in twelve groups. Clicking a
// picture or its caption runs its function by number (through the command, so
// rights, confirmations and exclusive runs apply as from the menu) or opens a
// small menu of commands; the arrow keys and Enter work it as well. Under the
// regional switch its tax and letter-of-credit groups are hidden.
#include "frame/shell/OperationGuide.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QStackedWidget;

namespace qw {

class TwizardFRM : public QWidget {
    Q_OBJECT
public:
    explicit TwizardFRM(QWidget* parent = nullptr);
    ~TwizardFRM() override;

    // The main window's command of that name (null: none); by default the
    // main window's own actions.
    std::function<QAction*(const QString& name)> commandAction;

    const GuideNavigator& navigator() const { return m_nav; }
    QLabel* groupLabel(int group) const;
    QLabel* picture(int group, int item) const;
    QLabel* caption(int group, int item) const;
    QStackedWidget* Notebook1 = nullptr;
    // The pop-up menu opened last (it stays open until used or dismissed).
    QMenu* popupMenu() const { return m_popup; }

    // Every showing starts at group 1, item 1.
    void FormShow();
    void LabelMNClick(int group);
    // A picture or caption clicked: its function, or its pop-up menu.
    void ItemClick(int group, int item);
    void RunGuideCommand(int number);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void paintGroups();
    void setCurrentCaption(int item);
    void hoverPicture(QLabel* pic, bool on);
    QAction* findCommand(const QString& name) const;
    // The commands behind an item: its function's, or those of its pop-up menu.
    QList<QAction*> itemCommands(const GuideItem& item) const;
    // An item whose commands are all disabled looks disabled and does nothing.
    bool itemEnabled(const GuideItem& item) const;
    void followCommands();
    void showItemStates();

    GuideNavigator m_nav;
    QList<QLabel*> m_groupLabels;
    QList<QList<QLabel*>> m_pictures;
    QList<QList<QLabel*>> m_captions;
    QPointer<QMenu> m_popup;
    QLabel* m_currentCaption = nullptr;
    int m_hoverGroup = 0;
    QList<QPointer<QAction>> m_followed;
};

// Makes the guide, shows it as a child window of the main window without a
// caption bar, centred, and gives it.
TwizardFRM* OpenOperationGuide();

} // namespace qw
