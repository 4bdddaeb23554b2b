/*
 * Copies a stored voucher, header and lines, into the common-entry tables as a pattern that can be
 * used again. The check of the code, the check that the voucher still exists and all inserts share
 * one transaction, and the commit comes last. A failure at any step therefore leaves before the
 * commit.
 */
#include "vouchers/CommonEntries.h"

#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/ShownWrites.h"
#include "frame/data/TableAccess.h"

#include <QDate>
#include <QStringList>

namespace qw {


bool CommonEntryCodeFree(const QString& code)
{
    return !Query(DataDatabase().get(), acmon::kTable).where(Cond::eq(acmon::kJrnNo, code)).exists();
}

void SaveVoucherAsCommonEntry(const QString& jrnNo, const QString& code, const QString& name)
{
    auto db = DataDatabase().get();
    Transaction tx(db);
    // Checked again inside the write: another workstation may have taken it.
    if (!CommonEntryCodeFree(code))
        throw EAppErr(QStringLiteral("%1 已经存在, 不能重复! ").arg(QStringLiteral("分录编号 ") + code));
    // The voucher the window showed, not an empty entry once another user deleted it.
    RequireStored(db, {acjrn::kTable, {{acjrn::kJrnNo, jrnNo}}, QStringLiteral("凭证 %1").arg(jrnNo.trimmed())});
    // Row 0 is read below without a test, because RequireStored has already thrown if the voucher
    // was gone.
    const ResultSet head = Query(db, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, jrnNo)).exec();
    InsertRow(db, acmon::kTable,
              {{acmon::kJrnNo, code}, {acmon::kRemark, name},
               {acmon::kPieces, head.value(0, acmon::kPieces)},
               {acmon::kCreDa, QDate::currentDate()}});
    // Each name is used both to read ACJRM and to write ACMOM, so a field added here has to exist
    // in both tables.
    const QStringList fields{acjrm::kSbjNo, acjrm::kJramt, acjrm::kDepNo,  acjrm::kDspName, acjrm::kPrjNo,
                             acjrm::kRemark, acjrm::kRate,  acjrm::kForAmt, acjrm::kForceDc, acjrm::kToFor};
    const ResultSet lines =
        Query(db, acjrm::kTable).where(Cond::eq(acjrm::kJrnNo, jrnNo)).orderBy(acjrm::kItem).exec();
    for (int i = 0; i < lines.size(); ++i) {
        QVariantMap row{{acmom::kJrnNo, code}, {acmom::kItem, (i + 1) * 10}};
        for (const QString& f : fields)
            row.insert(f, lines.value(i, f));
        InsertRow(db, acmom::kTable, row);
    }
    tx.commit();
}

} // namespace qw
