/*
 * Answers questions about the department tree by handing the table's name and its number and
 * superior fields to the general walks of ParentChain.h.
 */
#include "masterdata/DepartmentTree.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Table.h"
#include "masterdata/ParentChain.h"

namespace qw {

QStringList DepartmentAncestors(Table& departments, const QString& department)
{
    // Department numbers are stored trimmed.
    return ParentChain(departments.databasePtr(), departments.tableName(), depart::kDepNo, depart::kUpDep,
                       department.trimmed());
}

bool IsDeptUnder(const QString& ancestor, const QString& department, Table& departments)
{
    const QString a = ancestor.trimmed();
    // A department is not in its own list of superiors, so equality is tested apart. With 12 under
    // 1, ancestor 12 is answered here and ancestor 1 by the walk below.
    if (a.isEmpty() || a == department.trimmed())
        return true;
    return DepartmentAncestors(departments, department).contains(a);
}

bool SuperiorMakesLoop(Table& departments, const QString& department, const QString& upDep)
{
    return ParentMakesLoop(departments.databasePtr(), departments.tableName(), depart::kDepNo, depart::kUpDep,
                           department, upDep);
}

} // namespace qw
