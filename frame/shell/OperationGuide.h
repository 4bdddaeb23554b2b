#pragma once
// The operation guide's menu: twelve groups of pictures, each running a
// function by number or opening a small menu of commands, and the way the
// current group and item move with the arrow keys. Under the regional switch
// the tax and letter-of-credit groups are hidden.
#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

struct GuideItem {
    QString caption;
    int number = 0;       // function run; 0 for a pop-up item
    QStringList popup;    // command names of the pop-up menu
};

struct GuideGroup {
    QString label;
    QList<GuideItem> items;
};

constexpr int GuideGroupCount = 12;
constexpr int GuideTaxGroup = 10;
constexpr int GuideLetterOfCreditGroup = 11;

// Groups 1 to 12 at indexes 0 to 11.
const QList<GuideGroup>& GuideGroups();
const GuideGroup& GuideGroupAt(int group);
// Shown unless the regional switch hides it.
bool GuideGroupVisible(int group);

// Current group (1..12) and item (1..the group's item count).
class GuideNavigator {
public:
    int group() const { return m_group; }
    int item() const { return m_item; }
    const GuideItem& currentItem() const;

    // Every showing starts at group 1, item 1.
    void reset();
    // The current item stays unless the group has fewer items; then it is 1.
    // A hidden group is not selected.
    bool selectGroup(int group);
    bool setItem(int item);

    // Left and Right wrap within the group; Down and Up move to the next and
    // previous shown group, wrapping at the ends.
    void left();
    void right();
    void down();
    void up();

private:
    int m_group = 1;
    int m_item = 1;
};

} // namespace qw
