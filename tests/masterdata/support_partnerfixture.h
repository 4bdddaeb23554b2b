#pragma once
// The pieces the department, description, employee, customer and vendor
// tests share: a data root whose clerk holds every right (or all but some),
// the message port, and a pick dialog answered from a script.
#include "masterdata/PickingEntry.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QList>
#include <functional>
#include <QString>
#include <memory>
#include <optional>

namespace partnertest {

// The clerk's row in the users table: every right, except the item positions listed.
void GrantRights(const QList<int>& deniedPositions = {});

// Runs the entry action New, Edit, Delete or Find (the list) of a window.
bool RunEntryAction(qw::PickingEntryController& entry, int action);
// Rows "new", "edit", "delete" and "find" of a rights table (columns
// "position" and "action"): the four right positions from `first` on.
void AddEntryRightsRows(int first);

// Answers lookups from a queue (nothing chosen once it is empty) and keeps
// every request. A choice in a dataset's list also moves the dataset there.
class ScriptedPicker {
public:
    void choose(const QString& key) { m_answers.append(key); }
    void leave() { m_answers.append(std::nullopt); }
    QList<qw::LookupRequest> requests;
    qw::KeyPicker picker();
    // Starts afresh (no answers, no requests) as the picker of an entry.
    void attach(qw::PickingEntryController& entry)
    {
        *this = {};
        entry.Picker = picker();
    }

private:
    QList<std::optional<QString>> m_answers;
};

// A message port that can act when a given message comes up (another
// workstation doing something while this one is asked to confirm).
class HookedPort : public qwtest::TestPort {
public:
    QString onText;
    std::function<void()> action;
    int showMultiAsk(const QString& text, int kind) override;
};

// Made once per test class; reset() empties the tables a test writes (and
// their change logs) and gives the clerk every right again.
struct Fixture {
    Fixture();
    ~Fixture();
    void reset(const QStringList& tables);
    // The text of the error that ended an action (it aborts after showing),
    // "(silent)" for an abort without a message, empty when nothing stopped it.
    QString refusal(const std::function<void()>& action);
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<HookedPort> port;
    std::shared_ptr<qw::Database> db;   // the year folder
};

} // namespace partnertest
