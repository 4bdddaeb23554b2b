#include "frame/ui/windows/HeldCodeList.h"

#include "frame/data/Database.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/SharedLists.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"

#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QWidget>

namespace qw {

HeldCodeList::HeldCodeList(QWidget* window, Loader loader) : QObject(window), m_load(std::move(loader))
{
    // A window of its own (a modal one) is activated as a window; a child
    // window is refreshed by the main window.
    if (window)
        window->installEventFilter(this);
    load();
}

void HeldCodeList::load()
{
    // The version is noted before the reading (a write meanwhile is read
    // next time) and kept only once the list was read: a reading that
    // failed leaves the list as it was, to be read again.
    const Database* db = nullptr;
    quint64 version = 0;
    if (DataDatabase().isSet()) {
        const auto d = DataDatabase().get();
        db = d.get();
        version = d->dataVersion();
    }
    QStringList items;
    m_load(items);
    m_items = std::move(items);
    m_db = db;
    m_version = version;
}

bool HeldCodeList::refresh()
{
    if (!DataDatabase().isSet())
        return false;
    const auto db = DataDatabase().get();
    if (db.get() == m_db && db->dataVersion() == m_version)
        return false;
    const QStringList before = m_items;
    load();
    if (m_items == before)
        return false;
    for (const Shown& c : std::as_const(m_combos))
        if (c.combo)
            show(c.combo, c.firstWhenGone);
    return true;
}

void HeldCodeList::fill(QComboBox* combo, bool firstWhenGone)
{
    if (!combo)
        return;
    m_combos << Shown{combo, firstWhenGone};
    show(combo, firstWhenGone);
}

void HeldCodeList::show(QComboBox* combo, bool firstWhenGone) const
{
    // What the combo box shows stays shown: a choice not yet given to the
    // field is kept, and a data control shows its field's value again.
    const QString shown = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    for (const QString& item : m_items)
        combo->addItem(ShownListItem(item));
    if (combo->isEditable())
        combo->setEditText(shown);
    else {
        const int at = combo->findText(shown);
        combo->setCurrentIndex(at < 0 && firstWhenGone ? 0 : at);
    }
}

bool HeldCodeList::eventFilter(QObject* watched, QEvent* event)
{
    // A child window gets the main window's activations too, whichever
    // child is the active one: the main window refreshes it when it is.
    // Never read while work is in front: the window is activated again
    // once it has ended. Nor while the server is given up on: the
    // activation as a box about it closes would start a wait of its own.
    if (event->type() == QEvent::WindowActivate && watched == parent() && static_cast<QWidget*>(watched)->isWindow()
        && !TurningBehindWork() && !Database::serverGivenUp())
        RunGuarded([this] { refresh(); });
    return QObject::eventFilter(watched, event);
}

void HoldCurrencyCombo(QWidget* window, QComboBox* combo)
{
    (new HeldCodeList(window, [](QStringList& items) { items = CurrencyComboItems(); }))->fill(combo, true);
}

void HoldDepartmentCombo(QWidget* window, QComboBox* combo)
{
    (new HeldCodeList(window, [](QStringList& items) { items = DepartmentComboItems(); }))->fill(combo, true);
}

void RefreshHeldLists(QWidget* window)
{
    if (!window)
        return;
    const auto lists = window->findChildren<HeldCodeList*>(Qt::FindDirectChildrenOnly);
    // Each list asks only while the server is not given up on: one that
    // could not reach it stops the others' waits too.
    for (HeldCodeList* l : lists)
        if (!Database::serverGivenUp())
            RunGuarded([l] { l->refresh(); });
}

} // namespace qw
