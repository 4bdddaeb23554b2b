#include "masterdata/ParentChain.h"

#include "frame/data/Query.h"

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
    parent = rs.text(0, upField).trimmed();
    return true;
}

} // namespace

QStringList ParentChain(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
                        const QString& upField, const QString& start)
{
    QStringList chain;
    QSet<QString> seen{start.trimmed()};
    QString current = start.trimmed();
    QString up;
    while (!current.isEmpty() && parentOf(db, table, keyField, upField, current, up) && !up.isEmpty()
           && !seen.contains(up)) {
        chain.append(up);
        seen.insert(up);
        current = up;
    }
    return chain;
}

bool ParentMakesLoop(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
                     const QString& upField, const QString& number, const QString& parent)
{
    const QString n = number.trimmed();
    const QString p = parent.trimmed();
    if (p.isEmpty() || n.isEmpty())
        return false;
    if (p == n)
        return true;
    return ParentChain(db, table, keyField, upField, p).contains(n);
}

} // namespace qw
