#pragma once
// A code list a window holds from another table for its choices (the
// categories and currencies of the chart-of-accounts window, the
// departments of a project line): items "code name<TAB>code" as the loaders
// of SharedLists.h give them, shown in combo boxes.
//
// The list is read when it is made and again each time its window becomes
// the active one after something was written to the open year's data, so a
// row another window added is there without reopening the window. While
// nothing was written, activating the window reads nothing.
//
//   m_categories = new HeldCodeList(this, LoadMidClassItems);
//   m_categories->fill(wwDBComboBox1);
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;
class QWidget;

namespace qw {

class Database;

class HeldCodeList : public QObject {
    Q_OBJECT
public:
    using Loader = std::function<void(QStringList&)>;
    // Belongs to the window (and goes with it); reads the list at once.
    HeldCodeList(QWidget* window, Loader loader);

    const QStringList& items() const { return m_items; }
    // The combo box shows the list, now and after every new reading. A
    // condition list (firstWhenGone) goes back to its first item, "all",
    // when the row it showed is gone, as it starts on it.
    void fill(QComboBox* combo, bool firstWhenGone = false);
    // Reads the list again when the year's data was written since the last
    // reading; true when the items changed.
    bool refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void show(QComboBox* combo, bool firstWhenGone) const;

    Loader m_load;
    QStringList m_items;
    struct Shown {
        QPointer<QComboBox> combo;
        bool firstWhenGone;
    };
    QList<Shown> m_combos;
    const Database* m_db = nullptr;
    quint64 m_version = 0;
};

// A report's condition list of currencies ("(综合本位币)" first) or of
// departments ("(所有部门)" first), held by its window.
void HoldCurrencyCombo(QWidget* window, QComboBox* combo);
void HoldDepartmentCombo(QWidget* window, QComboBox* combo);

// Refreshes every list the window holds (the main window runs it when a
// child window becomes the active one).
void RefreshHeldLists(QWidget* window);

} // namespace qw
