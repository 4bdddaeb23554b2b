/*
 * Adds foreign-currency accounts, currencies and a bank register to the note books, and gives
 * tests helpers to fill and read them. openForexBooks has to run first, since it opens the
 * database the others work on. addMovement returns the R1_NO of the ACFIO row it writes, and
 * addLine takes that key to attach lines to it. postVoucher saves through the voucher writer,
 * while stagedLines turns TACJRM rows into text for comparing.
 */
#include "support_forexfixture.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Numbering.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace forextest {

void ForexCase::openForexBooks()
{
    openBooks();
    // Group 73 is not here because openBooks has already added it, as it has group 11; 7302 and
    // 110203 below depend on them.
    for (const auto& [mid, big] : QList<QPair<QString, QString>>{{"71", "7"}, {"61", "6"}})
        InsertRow(db, "ACMID", {{"MID_NO", mid}, {"BIG_NO", big}, {"MID_NAME", QStringLiteral("类") + mid}});
    for (const auto& [no, mid] : QList<QPair<QString, QString>>{{"7102", "71"}, {"7302", "73"}, {"6149", "61"}, {"110203", "11"}})
        InsertRow(db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", QStringLiteral("科目") + no}, {"MID_NO", mid},
                                {"IS_DEBIT", no != "7102"}});
    // The table may already hold its parameter row; that one is then updated, so that a second is
    // not added.
    if (Query(db, "QE7PAR").exists())
        Update(db, "QE7PAR").set("SBJ_7102", "7102").set("SBJ_7302", "7302").set("SBJ_6149", "6149").exec();
    else
        InsertRow(db, "QE7PAR", {{"SBJ_7102", "7102"}, {"SBJ_7302", "7302"}, {"SBJ_6149", "6149"}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "NTD"}, {"DOL_NAME", QStringLiteral("新台币")}, {"RATE", 1.0}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", QStringLiteral("美元")}, {"RATE", 30.0}, {"ERATE", 30.5}});
    InsertRow(db, "ACFOR", {{"FOR_NO", "USD-01"}, {"FOR_NAME", QStringLiteral("台银美元户")}, {"DOL_NO", "USD"},
                            {"FOR_DA", QDate(2026, 1, 1)}, {"RATE", 30.0}, {"AMT", 1000.0}, {"SBJ_1102", "110203"}});
}

QString ForexCase::addMovement(const Movement& m, const QVariantMap& extra)
{
    // Numbers run per register account. With no rows yet the maximum reads as 0, so the first
    // movement gets 1.
    const double item = Query(db, "ACFIO").max("ITEM", "H").where(Cond::eq("FOR_NO", "USD-01")).scalar().toDouble() + 1;
    const QString r1 = NewUniqueKey();
    QVariantMap v{{"FOR_NO", "USD-01"}, {"FIO_DA", m.date}, {"ITEM", item}, {"O_AMT", m.out},
                  {"I_AMT", m.in},      {"RATE", m.rate},   {"R1_NO", r1}};
    // Comes after the defaults so that a field given in extra replaces the one set above.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        v.insert(it.key(), it.value());
    InsertRow(db, "ACFIO", v);
    return r1;
}

void ForexCase::addLine(bool payment, const QString& r1No, const QString& account, double foreign, double rate,
                        const QString& partner, const QString& dsp)
{
    // The payment flag picks the table, and numbering restarts at 1 for each R1_NO. JRAMT is
    // derived, not passed in: 100 at 30.125 gives 3012.50.
    const double item = Query(db, payment ? "ACFIM" : "ACFII").max("ITEM", "H").where(Cond::eq("R1_NO", r1No)).scalar().toDouble() + 1;
    InsertRow(db, payment ? "ACFIM" : "ACFII",
              {{"R1_NO", r1No}, {"ITEM", item}, {"FOR_NO", "USD-01"}, {"SBJ_NO", account}, {"SBJ_AB", partner},
               {"US_AMT", foreign}, {"RATE", rate}, {"JRAMT", RoundAmount(2, foreign * rate)},
               {"DSP_NAME", dsp.isEmpty() ? QStringLiteral("货款") : dsp}});
}

QString ForexCase::postVoucher(const QDate& date, const QList<std::tuple<QString, double, double, double>>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}});
    for (const auto& [account, amount, foreign, rate] : lines) {
        VoucherLineData d;
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", account}, {"DEP_NO", "A0"}, {"JRAMT", amount}, {"DSP_NAME", QStringLiteral("凭证") + account},
                    {"FOR_AMT", foreign}, {"RATE", rate}, {"KEY_RP", QStringLiteral("12:00:00")},
                    {"KEY_PRD", QStringLiteral("*stamp")}});
        v.lines.push_back(d);
    }
    // Held around the save and committed only once it has gone through; if saveNew throws, the
    // commit is not reached.
    SaveLock lock(db, "ACJRN");
    const QString n = VoucherWriter().saveNew(v).number;
    lock.commit();
    return n;
}

QStringList ForexCase::stagedLines(const QString& number)
{
    QStringList out;
    const ResultSet rs = Query(db, "TACJRM").where(Cond::eq("JRN_NO", number)).orderBy("ITEM").exec();
    for (int i = 0; i < rs.size(); ++i) {
        QString dsp = rs.text(i, "DSP_NAME");
        // Cuts trailing blanks only, so leading ones still show in the comparison. A line reads
        // like "1101|1050.00|货款|30.0000|35.00|0".
        while (dsp.endsWith(' '))
            dsp.chop(1);
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(rs.text(i, "SBJ_NO").trimmed())
                   .arg(rs.number(i, "JRAMT"), 0, 'f', 2)
                   .arg(dsp)
                   .arg(rs.number(i, "RATE"), 0, 'f', 4)
                   .arg(rs.number(i, "FOR_AMT"), 0, 'f', 2)
                   .arg(rs.value(i, "TO_FOR").toBool() ? 1 : 0);
    }
    return out;
}

} // namespace forextest
