#include "masterdata/DepartmentTree.h"

#include "frame/Query.h"
#include "frame/Table.h"

#include <QSet>

namespace qw {

namespace {

const QString kNo = QStringLiteral("DEP_NO");
const QString kUp = QStringLiteral("UP_DEP");

// The superior of one department; nothing when the department is missing.
bool superiorOf(Table& depart, const QString& department, QString& upDep)
{
    const ResultSet rs = Query(depart.databasePtr(), depart.tableName())
                             .select({kUp})
                             .where(Cond::eq(kNo, department))
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return false;
    upDep = rs.text(0, kUp).trimmed();
    return true;
}

} // namespace

QStringList DepartmentAncestors(Table& depart, const QString& department)
{
    QStringList chain;
    QSet<QString> seen{department.trimmed()};
    QString current = department.trimmed();
    QString up;
    while (!current.isEmpty() && superiorOf(depart, current, up) && !up.isEmpty() && !seen.contains(up)) {
        chain.append(up);
        seen.insert(up);
        current = up;
    }
    return chain;
}

bool IsDeptUnder(const QString& ancestor, const QString& department, Table& depart)
{
    const QString a = ancestor.trimmed();
    if (a.isEmpty() || a == department.trimmed())
        return true;
    return DepartmentAncestors(depart, department).contains(a);
}

bool SuperiorMakesLoop(Table& depart, const QString& department, const QString& upDep)
{
    const QString d = department.trimmed();
    const QString u = upDep.trimmed();
    if (u.isEmpty() || d.isEmpty())
        return false;
    if (u == d)
        return true;
    return DepartmentAncestors(depart, u).contains(d);
}

} // namespace qw
