/*
 * Answers questions about stored projects and runs the batch work on their bills, going to the
 * tables directly and not through a window's record. The parent and delete rules only read and
 * leave acting on the answer to the caller. The bill check reads and logs what it finds, while the
 * bill copy writes inside a transaction of its own. Deleting hours opens no transaction here, so
 * it belongs inside the one that deletes the project.
 */
#include "masterdata/Projects.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/SystemLogs.h"
#include "frame/shell/UiPort.h"
#include "masterdata/BatchProgress.h"
#include "masterdata/ParentChain.h"

#include <QDate>
#include <QSet>

namespace qw {

namespace {

bool hasRows(const std::shared_ptr<Database>& db, const QString& table, const QString& projectField,
             const QString& project)
{
    return Query(db, table).where(Cond::eq(projectField, project)).exists();
}

} // namespace

QStringList ProjectAncestors(const std::shared_ptr<Database>& db, const QString& project)
{
    return ParentChain(db, acprj::kTable, acprj::kPrjNo, acprj::kUpPrj, project);
}

// With P3 under P2 under P1, giving P1 the parent P3 would make a loop, and so would giving P1
// itself as parent.
bool ProjectParentMakesLoop(const std::shared_ptr<Database>& db, const QString& project, const QString& parent)
{
    return ParentMakesLoop(db, acprj::kTable, acprj::kPrjNo, acprj::kUpPrj, project, parent);
}

// The first hit decides, so a project with both bill rows and budget lines is refused with the
// bill message. Hours rows are not asked about, because they are deleted along with the project.
QString ProjectDeleteRefusal(const std::shared_ptr<Database>& db, const QString& project)
{
    if (hasRows(db, amatm::kTable, amatm::kPrjNo, project))
        return QStringLiteral("此专案尚有料表存在，不可删除!");
    if (hasRows(db, aprjm::kTable, aprjm::kPrjNo, project))
        return QStringLiteral("此专案尚有期初资料存在，不可删除!");
    if (hasRows(db, aprem::kTable, aprem::kPrjNo, project))
        return QStringLiteral("此专案尚有预算资料存在，不可删除!");
    return QString();
}

int DeleteProjectHours(const QString& project)
{
    return DeleteKeyRowsWithLog(acprjh::kTable, {project});
}

int CheckProjectBoms(const std::shared_ptr<Database>& db)
{
    BatchProgress progress(QStringLiteral("检查中..., 请稍待"));
    int errors = 0;
    // Logging and counting sit together so that the number returned equals the error rows written.
    auto fault = [&errors](const QString& message) {
        LogError(message);
        ++errors;
    };
    // Loaded once, so that checking a bill row costs a set lookup and not a query. The comparison
    // is exact: a number differing in case counts as missing.
    QSet<QString> materials;
    const ResultSet mat = Query(db, acmat::kTable).select({acmat::kMatNo}).exec();
    for (int i = 0; i < mat.size(); ++i)
        materials.insert(mat.text(i, acmat::kMatNo));

    const ResultSet prj = Query(db, acprj::kTable)
                              .select({acprj::kPrjNo, acprj::kPrdNo})
                              .where(Cond::eq(acprj::kIsPrd, true))
                              .orderBy(acprj::kPrjNo)
                              .exec();
    for (int i = 0; i < prj.size(); ++i) {
        const QString no = prj.text(i, acprj::kPrjNo);
        StepProgress(QStringLiteral("%1 检查中...").arg(prj.text(i, acprj::kPrdNo)));
        const ResultSet bom = Query(db, amatm::kTable)
                                  .select({amatm::kMatNo})
                                  .where(Cond::eq(amatm::kPrjNo, no))
                                  .orderBy(amatm::kMatNo)
                                  .exec();
        // A project without rows counts as one error and has nothing further to check. If P1 has
        // no rows and P2 has three, two of them with unknown materials, the result is 1 + 2 = 3.
        if (bom.isEmpty()) {
            fault(QStringLiteral("错误：%1 没有结构").arg(no));
            continue;
        }
        for (int j = 0; j < bom.size(); ++j)
            if (!materials.contains(bom.text(j, amatm::kMatNo)))
                fault(QStringLiteral("错误：%1 %2 不存在料品档").arg(no, bom.text(j, amatm::kMatNo)));
    }
    return errors;
}

bool ProjectBomCopyTargetValid(const std::shared_ptr<Database>& db, const QString& source, const QString& target)
{
    // The typed text is turned into the stored key before the comparison, so the source is
    // recognised even when typed differently. The source must therefore come in its stored form.
    const QString t = StoredKeyOf(target, acprj::kTable, acprj::kPrjNo, db);
    if (t.isEmpty() || t == source)
        return false;
    return Query(db, acprj::kTable).where(Cond::eq(acprj::kPrjNo, t) && Cond::eq(acprj::kIsPrd, true)).exists();
}

StoredRecord StoredProject(const QString& project)
{
    return {acprj::kTable, {{acprj::kPrjNo, project}}, QStringLiteral("专案 %1").arg(project.trimmed())};
}

int CopyProjectBom(const std::shared_ptr<Database>& db, const QString& source, const QString& target)
{
    BatchProgress progress(QStringLiteral("拷贝中..., 请稍待"));
    Transaction tx(db);
    // As the dialog accepted them: no bill rows under a project gone meanwhile.
    RequireStored(db, StoredProject(source));
    // The product flag is checked again inside the transaction, since the project may have changed
    // after the dialog accepted it.
    RequireAsShown(db, StoredProject(target), {{acprj::kIsPrd, true, QStringLiteral("制成品否")}});
    const ResultSet rs = Query(db, amatm::kTable)
                             .select({amatm::kMatNo, amatm::kBomQty})
                             .where(Cond::eq(amatm::kPrjNo, source))
                             .orderBy(amatm::kMatNo)
                             .exec();
    const QDate today = QDate::currentDate();
    // If the source lists M1 x 2 and M2 x 5 and the target M1 x 1 and M3 x 4, the target ends with
    // M1 x 2, M2 x 5 and M3 x 4, and the result is 2.
    for (int i = 0; i < rs.size(); ++i) {
        const QString material = rs.text(i, amatm::kMatNo);
        StepProgress(QStringLiteral("%1 拷贝中...").arg(source + QLatin1Char(' ') + material));
        const Cond row = Cond::eq(amatm::kMatNo, material) && Cond::eq(amatm::kPrjNo, target);
        if (Query(db, amatm::kTable).where(row).exists()) {
            // An existing row takes the usage and today's date but keeps its user name; the copy's
            // mark goes on inserted rows alone.
            Update(db, amatm::kTable)
                .set(amatm::kBomQty, rs.value(i, amatm::kBomQty))
                .set(amatm::kCreDa, today)
                .where(row)
                .exec();
        } else {
            InsertRow(db, amatm::kTable,
                      {{amatm::kMatNo, material},
                       {amatm::kPrjNo, target},
                       {amatm::kBomQty, rs.value(i, amatm::kBomQty)},
                       {amatm::kCreDa, today},
                       {amatm::kUsername, QStringLiteral("拷贝料表")}});
        }
    }
    // Reached after the last row, so an exception on the way leaves the copy uncommitted.
    tx.commit();
    return rs.size();
}

// The year matters for February: "02" gives 29 in 2024 and 28 in 2023. "13" and "ab" give 0, while
// "2" without the zero is accepted.
int ProjectMonthDays(int year, const QString& month)
{
    bool ok = false;
    const int m = month.trimmed().toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return 0;
    return QDate(year, m, 1).daysInMonth();
}

} // namespace qw
