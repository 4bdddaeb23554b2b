#include "masterdata/DepartmentTree.h"

#include "frame/data/Table.h"
#include "masterdata/ParentChain.h"

namespace qw {

namespace {
const QString kNo = QStringLiteral("DEP_NO");
const QString kUp = QStringLiteral("UP_DEP");
} // namespace

QStringList DepartmentAncestors(Table& depart, const QString& department)
{
    return ParentChain(depart.databasePtr(), depart.tableName(), kNo, kUp, department);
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
    return ParentMakesLoop(depart.databasePtr(), depart.tableName(), kNo, kUp, department, upDep);
}

} // namespace qw
