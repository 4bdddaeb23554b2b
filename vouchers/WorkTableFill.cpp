/*
 * Writes the accepted rows of a query into a work table inside one transaction and opens the table
 * only after the commit, so the rows are in place when it is set on the first one.
 */
#include "vouchers/WorkTableFill.h"

#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"

namespace qw {

int FillWorkTable(Table& work, const Query& q, const QString& name, const QStringList& columns,
                  const std::function<bool(const QVariantList& row)>& accept)
{
    const auto temp = TempDatabase().get();
    int rows = 0;
    {
        Transaction tx(temp);
        BulkInsert out(temp, name, columns);
        q.forEach([&](const QVariantList& r) {
            // Refused rows are not counted either.
            if (accept && !accept(r))
                return;
            out.insert(r);
            ++rows;
        });
        tx.commit();
    }
    work.setIndexName(QString());
    work.open();
    work.first();
    return rows;
}

} // namespace qw
