#include "vouchers/CommonEntries.h"

#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/Query.h"
#include "frame/TableAccess.h"

#include <QDate>
#include <QStringList>

namespace qw {

namespace {

const QString kJrnNo = QStringLiteral("JRN_NO");

} // namespace

bool CommonEntryCodeFree(const QString& code)
{
    return !Query(DataDatabase().get(), QStringLiteral("ACMON")).where(Cond::eq(kJrnNo, code)).exists();
}

void SaveVoucherAsCommonEntry(const QString& jrnNo, const QString& code, const QString& name)
{
    auto db = DataDatabase().get();
    Transaction tx(db);
    // Checked again inside the write: another workstation may have taken it.
    if (!CommonEntryCodeFree(code))
        throw EAppErr(QStringLiteral("%1 已经存在, 不能重复! ").arg(QStringLiteral("分录编号 ") + code));
    const ResultSet head = Query(db, QStringLiteral("ACJRN")).where(Cond::eq(kJrnNo, jrnNo)).exec();
    InsertRow(db, QStringLiteral("ACMON"),
              {{kJrnNo, code}, {QStringLiteral("REMARK"), name},
               {QStringLiteral("PIECES"), head.isEmpty() ? QVariant(0) : head.value(0, QStringLiteral("PIECES"))},
               {QStringLiteral("CRE_DA"), QDate::currentDate()}});
    const QStringList fields{QStringLiteral("SBJ_NO"), QStringLiteral("JRAMT"),  QStringLiteral("DEP_NO"),
                             QStringLiteral("DSP_NAME"), QStringLiteral("PRJ_NO"), QStringLiteral("REMARK"),
                             QStringLiteral("RATE"),   QStringLiteral("FOR_AMT"), QStringLiteral("FORCE_DC"),
                             QStringLiteral("TO_FOR")};
    const ResultSet lines =
        Query(db, QStringLiteral("ACJRM")).where(Cond::eq(kJrnNo, jrnNo)).orderBy(QStringLiteral("ITEM")).exec();
    for (int i = 0; i < lines.size(); ++i) {
        QVariantMap row{{kJrnNo, code}, {QStringLiteral("ITEM"), (i + 1) * 10}};
        for (const QString& f : fields)
            row.insert(f, lines.value(i, f));
        InsertRow(db, QStringLiteral("ACMOM"), row);
    }
    tx.commit();
}

} // namespace qw
