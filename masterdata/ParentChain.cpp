/*
 * Walks from a row up through its parents, reading one row per query, and uses that walk to test
 * whether a new parent would close a loop. Trailing blanks are cut before numbers are compared,
 * because the comparisons are exact.
 */
#include "masterdata/ParentChain.h"

#include "frame/data/Query.h"
#include "frame/rules/DbcsText.h"

#include <QSet>

namespace qw {

namespace {

// The parent of one row; false when the row is missing.
bool parentOf(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
              const QString& upField, const QString& number, QString& parent)
{
    const ResultSet rs = Query(db, table).select({upField}).where(Cond::eq(keyField, number)).limit(1).exec();
    if (rs.isEmpty())
        return false;
    parent = TrimRight(rs.text(0, upField));
    return true;
}

} // namespace

QStringList ParentChain(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
                        const QString& upField, const QString& start)
{
    // Numbers as stored: a leading blank is part of one.
    QStringList chain;
    QString current = TrimRight(start);
    // Seeding the set with the start keeps the start out of its own chain: with A under B and B
    // under A, the walk from A gives B and stops.
    QSet<QString> seen{current};
    QString up;
    while (!current.trimmed().isEmpty() && parentOf(db, table, keyField, upField, current, up)
           && !up.trimmed().isEmpty() && !seen.contains(up)) {
        chain.append(up);
        seen.insert(up);
        current = up;
    }
    return chain;
}

bool ParentMakesLoop(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
                     const QString& upField, const QString& number, const QString& parent)
{
    const QString n = TrimRight(number);
    const QString p = TrimRight(parent);
    if (p.trimmed().isEmpty() || n.trimmed().isEmpty())
        return false;
    if (p == n)
        return true;
    // With C under B and B under A, giving A the parent C walks up from C through B to A, so the
    // result is true.
    return ParentChain(db, table, keyField, upField, p).contains(n);
}

} // namespace qw
