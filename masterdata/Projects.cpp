#include "masterdata/Projects.h"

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

const QString kAcprj = QStringLiteral("ACPRJ");
const QString kAmatm = QStringLiteral("AMATM");
const QString kPrjNo = QStringLiteral("PRJ_NO");
const QString kMatNo = QStringLiteral("MAT_NO");
const QString kIsPrd = QStringLiteral("IS_PRD");
const QString kBomQty = QStringLiteral("BOM_QTY");

bool hasRows(const std::shared_ptr<Database>& db, const QString& table, const QString& project)
{
    return Query(db, table).where(Cond::eq(kPrjNo, project)).exists();
}

} // namespace

QStringList ProjectAncestors(const std::shared_ptr<Database>& db, const QString& project)
{
    return ParentChain(db, kAcprj, kPrjNo, QStringLiteral("UP_PRJ"), project);
}

bool ProjectParentMakesLoop(const std::shared_ptr<Database>& db, const QString& project, const QString& parent)
{
    return ParentMakesLoop(db, kAcprj, kPrjNo, QStringLiteral("UP_PRJ"), project, parent);
}

QString ProjectDeleteRefusal(const std::shared_ptr<Database>& db, const QString& project)
{
    if (hasRows(db, kAmatm, project))
        return QStringLiteral("此专案尚有料表存在，不可删除!");
    if (hasRows(db, QStringLiteral("APRJM"), project))
        return QStringLiteral("此专案尚有期初资料存在，不可删除!");
    if (hasRows(db, QStringLiteral("APREM"), project))
        return QStringLiteral("此专案尚有预算资料存在，不可删除!");
    return QString();
}

int DeleteProjectHours(const QString& project)
{
    return DeleteKeyRowsWithLog(QStringLiteral("ACPRJH"), {project});
}

int CheckProjectBoms(const std::shared_ptr<Database>& db)
{
    BatchProgress progress(QStringLiteral("检查中..., 请稍待"));
    int errors = 0;
    auto fault = [&errors](const QString& message) {
        LogError(message);
        ++errors;
    };
    QSet<QString> materials;
    const ResultSet mat = Query(db, QStringLiteral("ACMAT")).select({kMatNo}).exec();
    for (int i = 0; i < mat.size(); ++i)
        materials.insert(mat.text(i, kMatNo));

    const ResultSet prj = Query(db, kAcprj)
                              .select({kPrjNo, QStringLiteral("PRD_NO")})
                              .where(Cond::eq(kIsPrd, true))
                              .orderBy(kPrjNo)
                              .exec();
    for (int i = 0; i < prj.size(); ++i) {
        const QString no = prj.text(i, kPrjNo);
        StepProgress(QStringLiteral("%1 检查中...").arg(prj.text(i, QStringLiteral("PRD_NO"))));
        const ResultSet bom = Query(db, kAmatm).select({kMatNo}).where(Cond::eq(kPrjNo, no)).orderBy(kMatNo).exec();
        if (bom.isEmpty()) {
            fault(QStringLiteral("错误：%1 没有结构").arg(no));
            continue;
        }
        for (int j = 0; j < bom.size(); ++j)
            if (!materials.contains(bom.text(j, kMatNo)))
                fault(QStringLiteral("错误：%1 %2 不存在料品档").arg(no, bom.text(j, kMatNo)));
    }
    return errors;
}

bool ProjectBomCopyTargetValid(const std::shared_ptr<Database>& db, const QString& source, const QString& target)
{
    const QString t = target.trimmed();
    if (t.isEmpty() || t == source.trimmed())
        return false;
    return Query(db, kAcprj).where(Cond::eq(kPrjNo, t) && Cond::eq(kIsPrd, true)).exists();
}

int CopyProjectBom(const std::shared_ptr<Database>& db, const QString& source, const QString& target)
{
    BatchProgress progress(QStringLiteral("拷贝中..., 请稍待"));
    Transaction tx(db);
    const ResultSet rs = Query(db, kAmatm).select({kMatNo, kBomQty}).where(Cond::eq(kPrjNo, source)).orderBy(kMatNo).exec();
    const QDate today = QDate::currentDate();
    for (int i = 0; i < rs.size(); ++i) {
        const QString material = rs.text(i, kMatNo);
        StepProgress(QStringLiteral("%1 拷贝中...").arg(source + QLatin1Char(' ') + material));
        const Cond row = Cond::eq(kMatNo, material) && Cond::eq(kPrjNo, target);
        if (Query(db, kAmatm).where(row).exists()) {
            Update(db, kAmatm).set(kBomQty, rs.value(i, kBomQty)).set(QStringLiteral("CRE_DA"), today).where(row).exec();
        } else {
            InsertRow(db, kAmatm,
                      {{kMatNo, material},
                       {kPrjNo, target},
                       {kBomQty, rs.value(i, kBomQty)},
                       {QStringLiteral("CRE_DA"), today},
                       {QStringLiteral("USERNAME"), QStringLiteral("拷贝料表")}});
        }
    }
    tx.commit();
    return rs.size();
}

int ProjectMonthDays(int year, const QString& month)
{
    bool ok = false;
    const int m = month.trimmed().toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return 0;
    return QDate(year, m, 1).daysInMonth();
}

} // namespace qw
