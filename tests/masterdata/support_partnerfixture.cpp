/*
 * Gives entry-window tests a clerk with known rights, scripted answers to lookups and a way to
 * read why an action was refused. Fixture opens the data root, installs the port and grants the
 * rights; its reset brings tables, rights and port back to the start between tests. ScriptedPicker
 * and HookedPort stand in for the user and for something happening while a message is up.
 */
#include "support_partnerfixture.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"

#include <QtTest>

using namespace qw;

namespace partnertest {

void GrantRights(const QList<int>& deniedPositions)
{
    // Positions count from 1 and run to 750 across the three RIGHTS fields: position 251 is
    // items[250], the first character of RIGHTS2.
    QString items(750, QLatin1Char('1'));
    for (int p : deniedPositions)
        items[p - 1] = QLatin1Char('0');
    auto db = Database::open(SysDatabase().dir());
    // The old row goes first, so repeated calls leave one row for the user.
    DeleteRows(db, QStringLiteral("VGPASS"), Cond::eq(QStringLiteral("USER_NAME"), CurrentUserName));
    InsertRow(db, QStringLiteral("VGPASS"),
              {{QStringLiteral("USER_NAME"), CurrentUserName},
               {QStringLiteral("PRIGHTS"), QString(250, QLatin1Char('1'))},
               {QStringLiteral("RIGHTS1"), items.mid(0, 250)},
               {QStringLiteral("RIGHTS2"), items.mid(250, 250)},
               {QStringLiteral("RIGHTS3"), items.mid(500, 250)}});
}

bool RunEntryAction(PickingEntryController& entry, int action)
{
    switch (action) {
    case ActNew: return entry.New();
    case ActEdit: return entry.Edit();
    case ActDelete: return entry.Delete();
    case ActFind: return entry.FindRecord();
    }
    qFatal("RunEntryAction: no such action %d", action);
}

void AddEntryRightsRows(int first)
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("action");
    QTest::newRow("new") << first << int(ActNew);
    QTest::newRow("edit") << first + 1 << int(ActEdit);
    QTest::newRow("delete") << first + 2 << int(ActDelete);
    QTest::newRow("find") << first + 3 << int(ActFind);
}

KeyPicker ScriptedPicker::picker()
{
    // The function holds a pointer to this object, which must therefore outlive the entry it is
    // attached to.
    return [this](const LookupRequest& r) -> std::optional<QString> {
        requests.append(r);
        if (m_answers.isEmpty())
            return std::nullopt;
        // A queued leave() is used up here like any answer, and it moves no dataset.
        const std::optional<QString> a = m_answers.takeFirst();
        if (a && r.dataset)
            r.dataset->locate(r.keyField, *a);
        return a;
    };
}

int HookedPort::showMultiAsk(const QString& text, int kind)
{
    if (action && text == onText) {
        // Taken out before it runs, so it fires once, even if the action brings up the same
        // message again.
        auto a = std::move(action);
        action = nullptr;
        a();
    }
    return TestPort::showMultiAsk(text, kind);
}

Fixture::Fixture()
{
    root = std::make_unique<qwtest::TestDataRoot>();
    port = std::make_unique<HookedPort>();
    db = root->yearDb();
    GrantRights();
}

void Fixture::reset(const QStringList& tables)
{
    for (const QString& t : tables) {
        DeleteRows(db, t, Cond());
        if (db->hasTable(QStringLiteral("L_") + t))
            DeleteRows(db, QStringLiteral("L_") + t, Cond());
    }
    GrantRights();
    port->clear();
    port->onText.clear();
    port->action = nullptr;
}

QString Fixture::refusal(const std::function<void()>& action)
{
    // Old messages are dropped first, so the text returned below comes from this action.
    port->clear();
    try {
        action();
    } catch (const ESilentAbort&) {
        return port->messages.isEmpty() ? QStringLiteral("(silent)") : port->lastMessage();
    } catch (const EAppErr& e) {
        return e.message();   // a refusal found inside a save, told once it is undone
    }
    return QString();
}

Fixture::~Fixture()
{
    db.reset();
    port.reset();
    root.reset();
}

} // namespace partnertest
