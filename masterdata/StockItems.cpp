#include "masterdata/StockItems.h"

#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kDsp = QStringLiteral("DSP_NAME");

} // namespace

QString BuiltInItemNo() { return QStringLiteral("YEAR-CLOSED"); }
QString BuiltInItemRefusal() { return QStringLiteral("系统内建单品，不得更改  "); }
bool IsBuiltInItem(const QString& itemNo) { return TrimRight(itemNo) == BuiltInItemNo(); }

QString ItemNoOfDescription(const QString& description)
{
    return DbcsLeft(description, ItemNoColumns).trimmed();
}

bool DescriptionNamesItem(const QString& description, const QString& itemNo)
{
    const QString head = DbcsLeft(description, ItemNoColumns);
    if (DbcsWidth(head) < ItemNoColumns && head.size() < description.size())
        return false;
    return DbcsPadRight(head, ItemNoColumns) == DbcsFit(itemNo, ItemNoColumns);
}

QString ReplaceDescriptionItemNo(const QString& description, const QString& newNo)
{
    const QString head = DbcsLeft(description, ItemNoColumns);
    return DbcsFit(newNo, ItemNoColumns) + description.mid(head.size());
}

QStringList RoleAccountsOf(const std::shared_ptr<Database>& db, const QStringList& fields)
{
    QStringList out;
    const ResultSet rs = Query(db, QStringLiteral("ACCPAR")).select(fields).limit(1).exec();
    if (rs.isEmpty())
        return out;
    for (const QString& f : fields) {
        const QString a = rs.text(0, f).trimmed();
        if (!a.isEmpty())
            out << a;
    }
    return out;
}

QString TopAccountPrefix(const std::shared_ptr<Database>& db, const QString& account)
{
    QString top = account;
    QString at = account;
    for (;;) {
        const QVariant prior =
            Query(db, QStringLiteral("ACSBJ")).max(kSbjNo, QStringLiteral("M")).where(Cond::lt(kSbjNo, at)).scalar();
        const QString p = prior.toString();
        if (p.isEmpty() || !StartsWith(p, account))
            return top;
        top = p;
        at = p;
    }
}

int RenameItemInVouchers(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo,
                         const QStringList& prefixes)
{
    const QString newKey = DbcsFit(newNo, ItemNoColumns);
    // Only lines that begin with the number can name it; the account index
    // does the seeking, the description test runs on the range it gives.
    const QString oldHead = TrimRight(DbcsLeft(oldNo, ItemNoColumns));
    int count = 0;
    for (const QString& prefix : prefixes) {
        StepProgress(QStringLiteral("凭证科目 ") + prefix + QStringLiteral(" 更新中..."));
        const ResultSet rs = Query(db, QStringLiteral("ACJRM"))
                                 .select({QStringLiteral("JRN_NO"), QStringLiteral("ITEM"), kDsp})
                                 .where(Cond::startsWith(kSbjNo, prefix) && Cond::startsWith(kDsp, oldHead))
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString dsp = rs.text(i, kDsp);
            if (!DescriptionNamesItem(dsp, oldNo))
                continue;
            Update(db, QStringLiteral("ACJRM"))
                .set(kDsp, ReplaceDescriptionItemNo(dsp, newNo))
                .set(QStringLiteral("KEY_PRD"), newKey)
                .where(Cond::eq(QStringLiteral("JRN_NO"), rs.value(i, QStringLiteral("JRN_NO")))
                       && Cond::eq(QStringLiteral("ITEM"), rs.value(i, QStringLiteral("ITEM"))))
                .exec();
            ++count;
        }
    }
    return count;
}

} // namespace qw
