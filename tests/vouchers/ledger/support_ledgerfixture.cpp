/*
 * Builds the chart, vouchers and openings that ledger tests start from, and dumps tables for
 * comparison. post turns short line descriptions into voucher data and saves them through
 * VoucherWriter, while setOpening writes balances straight into the tables.
 */
#include "support_ledgerfixture.h"

#include "frame/data/Query.h"

using namespace qw;

namespace ledgertest {

void makeChart(const std::shared_ptr<Database>& db)
{
    bookstest::addCommonChart(db);
    addAccount(db, "1103", "11", true, "JPY");
    addAccount(db, "1144", "11", true);
}

VoucherData voucher(const QDate& date, const std::vector<L>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}});
    for (const L& l : lines) {
        VoucherLineData d;
        // The rate is derived from the amounts: 3000 over 100 foreign gives 30. A line without
        // foreign amount gets 0, which avoids dividing by zero.
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"DEP_NO", l.dept}, {"JRAMT", l.amount}, {"FORCE_DC", l.red},
                    {"FOR_AMT", l.foreign}, {"RATE", l.foreign != 0 ? l.amount / l.foreign : 0.0}, {"DSP_NAME", l.dsp}});
        v.lines.push_back(d);
    }
    return v;
}

QString tableRows(const std::shared_ptr<qw::Database>& db, const std::vector<const char*>& tables)
{
    QStringList parts;
    for (const char* t : tables) {
        const qw::ResultSet rs = qw::Query(db, t).exec();
        for (int i = 0; i < rs.size(); ++i) {
            QStringList vals;
            for (const QVariant& v : rs.row(i))
                vals << v.toString();
            parts << QString::fromLatin1(t) + ":" + vals.join("|");
        }
    }
    // The queries set no order, so sorting makes two dumps comparable.
    parts.sort();
    return parts.join("\n");
}

QString post(const QDate& date, const std::vector<L>& lines)
{
    VoucherData v = voucher(date, lines);
    return VoucherWriter().saveNew(v).number;
}

void setOpening(const std::shared_ptr<Database>& db, const QString& account, double debit, double credit,
                const QString& dept)
{
    // Null, not merely empty, selects the account's own row, which must already exist.
    if (dept.isNull()) {
        Update(db, "ACSBJ").set("ND_AMT00", debit).set("NC_AMT00", credit).where(Cond::eq("SBJ_NO", account)).exec();
        return;
    }
    // No row changed means the department has none yet, so one is inserted; a repeated call
    // overwrites it.
    if (Update(db, "ACBGM").set("TRU_D00", debit).set("TRU_C00", credit)
            .where(Cond::eq("SBJ_NO", account) && Cond::eq("DEP_NO", dept)).exec() == 0)
        InsertRow(db, "ACBGM", {{"SBJ_NO", account}, {"DEP_NO", dept}, {"TRU_D00", debit}, {"TRU_C00", credit}});
}

} // namespace ledgertest
