#include "support_ledgerfixture.h"

#include "frame/Query.h"
#include "vouchers/ledger/LedgerCheck.h"

using namespace qw;

namespace ledgertest {

void addAccount(const std::shared_ptr<Database>& db, const QString& no, const QString& mid, bool debitSide,
                const QString& currency, bool userItems)
{
    InsertRow(db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", QStringLiteral("科目") + no}, {"MID_NO", mid},
                            {"IS_DEBIT", debitSide}, {"IS_FOR", !currency.isEmpty()}, {"DOL_NO", currency},
                            {"IS_DEF", userItems}});
}

void makeChart(const std::shared_ptr<Database>& db)
{
    for (const auto& [mid, big] : QList<QPair<QString, QString>>{{"11", "1"}, {"21", "2"}, {"41", "4"}, {"61", "6"}})
        InsertRow(db, "ACMID", {{"MID_NO", mid}, {"BIG_NO", big}, {"MID_NAME", QStringLiteral("类") + mid}});
    addAccount(db, "1101", "11", true);
    addAccount(db, "110101", "11", true);
    addAccount(db, "110102", "11", true, QString(), true);
    addAccount(db, "1102", "11", true, "USD");
    addAccount(db, "1103", "11", true, "JPY");
    addAccount(db, "1144", "11", true);
    addAccount(db, "1201", "11", true);
    addAccount(db, "2101", "21", false);
    addAccount(db, "4101", "41", false);
    addAccount(db, "6101", "61", true);
    for (const auto& [d, up] : QList<QPair<QString, QString>>{{"A0", ""}, {"A1", "A0"}, {"B0", ""}})
        InsertRow(db, "DEPART", {{"DEP_NO", d}, {"UP_DEP", up}, {"DEP_NAME", QStringLiteral("部门") + d}});
}

VoucherData voucher(const QDate& date, const std::vector<L>& lines)
{
    VoucherData v;
    v.header = {{"JRN_DA", date}};
    for (const L& l : lines) {
        VoucherLineData d;
        d.fields = {{"SBJ_NO", l.account}, {"DEP_NO", l.dept}, {"JRAMT", l.amount}, {"FORCE_DC", l.red},
                    {"FOR_AMT", l.foreign}, {"RATE", l.foreign != 0 ? l.amount / l.foreign : 0.0}, {"DSP_NAME", l.dsp}};
        v.lines.push_back(d);
    }
    return v;
}

QString post(const QDate& date, const std::vector<L>& lines)
{
    VoucherData v = voucher(date, lines);
    return VoucherWriter().saveNew(v).number;
}

void setOpening(const std::shared_ptr<Database>& db, const QString& account, double debit, double credit,
                const QString& dept)
{
    if (dept.isNull()) {
        Update(db, "ACSBJ").set("ND_AMT00", debit).set("NC_AMT00", credit).where(Cond::eq("SBJ_NO", account)).exec();
        return;
    }
    if (Update(db, "ACBGM").set("TRU_D00", debit).set("TRU_C00", credit)
            .where(Cond::eq("SBJ_NO", account) && Cond::eq("DEP_NO", dept)).exec() == 0)
        InsertRow(db, "ACBGM", {{"SBJ_NO", account}, {"DEP_NO", dept}, {"TRU_D00", debit}, {"TRU_C00", credit}});
}

QString ledgerDifferences(const std::shared_ptr<Database>& db)
{
    QStringList out;
    for (const LedgerDifference& d : CheckLedgerTotals(db)) {
        out << d.describe();
        if (out.size() >= 5)
            break;
    }
    return out.join("; ");
}

} // namespace ledgertest
