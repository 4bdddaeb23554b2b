/*
 * Decides whether one department lies under another by climbing parent codes. One walk,
 * underChain, serves both functions: IsDeptUnder looks each parent up in the open table, while
 * DepartmentsUnder reads codes and parents once and walks in memory.
 */
#include "frame/Departments.h"

#include "frame/Database.h"
#include "frame/Query.h"

#include <QHash>
#include <QSet>

namespace qw {

namespace {

// The walk of IsDeptUnder over a parent lookup.
template <typename ParentOf>
bool underChain(const QString& ancestor, const QString& department, ParentOf parentOf)
{
    const QString anc = ancestor.trimmed();
    if (anc.isEmpty())
        return true;
    QString dep = department.trimmed();
    QSet<QString> seen;
    while (!seen.contains(dep)) {
        seen.insert(dep);
        const QString up = parentOf(dep).trimmed();
        // Tested before the empty parent, so a department without a parent still counts as under
        // itself. With A12 under A1 under A, the first pass compares A1 and the second finds A.
        if (up == anc || dep == anc)
            return true;
        if (up.isEmpty())
            return false;
        dep = up;
    }
    return false;
}

} // namespace

bool IsDeptUnder(const QString& ancestor, const QString& department, Table& depart)
{
    if (ancestor.trimmed().isEmpty())
        return true;
    // findKey moves the table's position, so the caller's row is remembered before the walk.
    const Table::Bookmark here = depart.bookmark();
    const bool result = underChain(ancestor, department, [&depart](const QString& dep) {
        return depart.findKey({dep}) ? depart.field(QStringLiteral("UP_DEP")).asString() : QString();
    });
    if (here.valid()) {
        try {
            depart.gotoBookmark(here);
        } catch (const std::exception&) {
            depart.first();   // the row went meanwhile
        }
    }
    return result;
}

QStringList DepartmentsUnder(const QString& ancestor, const std::shared_ptr<Database>& db)
{
    const QString anc = ancestor.trimmed();
    if (anc.isEmpty())
        return {};
    QHash<QString, QString> parent;
    const ResultSet rs = Query(db, QStringLiteral("DEPART")).select({QStringLiteral("DEP_NO"), QStringLiteral("UP_DEP")}).exec();
    for (int i = 0; i < rs.size(); ++i)
        parent.insert(rs.text(i, QStringLiteral("DEP_NO")).trimmed(), rs.text(i, QStringLiteral("UP_DEP")));
    QStringList out{anc};
    // The ancestor already heads the list, so its own row is skipped; hash order leaves the rest
    // unsorted.
    for (auto it = parent.cbegin(); it != parent.cend(); ++it)
        if (it.key() != anc && underChain(anc, it.key(), [&parent](const QString& d) { return parent.value(d); }))
            out << it.key();
    return out;
}

} // namespace qw
