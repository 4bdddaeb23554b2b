/*
 * Sets up a small company in a test database for each tax test and reads results back with direct
 * queries. openBooks() must come first, since the other methods work through the database or the
 * message port it creates; closeBooks() releases both. Invoices are inserted as plain rows, while
 * vouchers go through VoucherWriter. The session globals outlive a single test, so they are set
 * afresh at opening.
 */
#include "support_taxbooks.h"

#include "frame/rules/Accounts.h"
#include "frame/session/Globals.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace taxtest {

void TaxCase::openBooks()
{
    root = std::make_unique<qwtest::TestDataRoot>(2026, QStringLiteral("CLERK"));
    port = std::make_unique<qwtest::TestPort>();
    db = root->yearDb();
    UseRocYear = false;
    ClosingDate = QDate();
    AmountDecimals = 2;
    // Each BIG_NO is the first digit of its MID_NO. The accounts below refer to these groups by
    // MID_NO.
    for (const auto& [mid, big] : QList<QPair<QString, QString>>{{"11", "1"}, {"12", "1"}, {"22", "2"}, {"41", "4"}})
        InsertRow(db, "ACMID", {{"MID_NO", mid}, {"BIG_NO", big}, {"MID_NAME", QStringLiteral("类") + mid}});
    const auto account = [this](const QString& no, const QString& mid, bool debit) {
        InsertRow(db, "ACSBJ",
                  {{"SBJ_NO", no}, {"SBJ_NAME", QStringLiteral("科目") + no}, {"MID_NO", mid}, {"IS_DEBIT", debit}});
    };
    account("1101", "11", true);
    account("1273", "12", true);
    account("2264", "22", false);
    account("4101", "41", false);
    const QVariantMap roles{{"SBJ4_2264", "2264"}, {"SBJ4_1273", "1273"}};
    // Updates the parameters if a record exists and inserts one otherwise, so no second record is
    // added beside it.
    if (Query(db, "ACCPAR").exists()) {
        Update u(db, "ACCPAR");
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            u.set(it.key(), it.value());
        u.exec();
    } else {
        InsertRow(db, "ACCPAR", roles);
    }
    // Must follow the write to ACCPAR, so that the two tax accounts are there to be loaded.
    LoadParamAccounts();
    InsertRow(db, "DEPART", {{"DEP_NO", "A0"}, {"DEP_NAME", QStringLiteral("总部")}});
    // The first customer and the vendor share one UNICODE on purpose of the data's shape: a lookup
    // by it can meet both tables, while C00002 has an empty one.
    InsertRow(db, "IVCUS", {{"CUS_NO", "C00001"}, {"CUS_AB", QStringLiteral("大同")}, {"UNICODE", "04595257"}});
    InsertRow(db, "IVCUS", {{"CUS_NO", "C00002"}, {"CUS_AB", QStringLiteral("声宝")}, {"UNICODE", ""}});
    InsertRow(db, "IVVDR", {{"VDR_NO", "V00001"}, {"VDR_AB", QStringLiteral("中钢")}, {"UNICODE", "04595257"}});
    const QString all(250, QLatin1Char('1'));
    const auto company = root->companyDb();
    // Deleting first keeps CLERK to one record, whether or not the test data already held one.
    DeleteRows(company, "VGPASS", Cond::eq("USER_NAME", "CLERK"));
    InsertRow(company, "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", all}, {"RIGHTS1", all}, {"RIGHTS2", all},
                                  {"RIGHTS3", all}});
}

void TaxCase::closeBooks()
{
    DiscardParamAccounts();
    ClosingDate = QDate();
    // The shared database handle came from root, so it is let go before root is destroyed.
    db.reset();
    port.reset();
    root.reset();
}

// The tax is 5% of stot, unrounded: 1000 gives 50.
void TaxCase::addInvoice(bool output, const QString& no, const QString& format, const QDate& date, double stot,
                         const QVariantMap& extra)
{
    QVariantMap m{{"TAX_NO", no},         {"FORMAT", format}, {"TAX_DA", date},     {"TAXTYPE", "1"},
                  {"SBJ_NO", "C00001"},   {"SBJ_AB", QStringLiteral("大同")},     {"UNICODE", "04595257"},
                  {"STOT", stot},         {"TAX", stot * 0.05}, {"ADD_FLAG", false}, {"TAX_NUM", 0}};
    if (!output) {
        m.insert("SBJ_NO", "V00001");
        m.insert("SBJ_AB", QStringLiteral("中钢"));
        m.insert("DISC_NO", "Y");
    }
    // Comes last, so a caller's value replaces the usual one, including the vendor fields just
    // set: {"TAX", 49} gives 49 even where 5% would be 50.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        m.insert(it.key(), it.value());
    InsertRow(db, output ? "TAXOU" : "TAXIN", m);
}

QVariantMap TaxCase::invoice(bool output, const QString& no, const QString& format)
{
    const ResultSet rs = Query(db, output ? "TAXOU" : "TAXIN")
                             .where(Cond::eq("TAX_NO", no) && Cond::eq("FORMAT", format))
                             .exec();
    QVariantMap row;
    // No match leaves the map empty; with several matches only the first row is taken.
    if (!rs.isEmpty())
        for (int c = 0; c < rs.columns().size(); ++c)
            row.insert(rs.columns()[c], rs.value(0, c));
    return row;
}

int TaxCase::count(const QString& table, const Cond& where)
{
    return Query(db, table).count().where(where).scalar().toInt();
}

QString TaxCase::addVoucher(const QDate& date, const QString& account, double amount, const QString& dsp)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"JRN_TYPE", 0}});
    // Only 1273 takes the amount as positive; other accounts take it negated, and cash takes the
    // opposite. For 50, 1273 gets 50 and 1101 gets -50, while 2264 gets -50 and 1101 gets 50, so
    // the lines sum to zero.
    const bool debit = account == QLatin1String("1273");
    v.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", "1101"}, {"JRAMT", debit ? -amount : amount}, {"DSP_NAME", QStringLiteral("现金")}}), {}});
    v.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", account}, {"JRAMT", debit ? amount : -amount}, {"DSP_NAME", dsp}}), {}});
    return VoucherWriter().saveNew(v).number;
}

QString TaxCase::lineDescription(const QString& voucher, const QString& account)
{
    return Query(db, "ACJRM")
        .select({"DSP_NAME"})
        .where(Cond::eq("JRN_NO", voucher) && Cond::eq("SBJ_NO", account))
        .scalar()
        .toString();
}

QString TaxCase::refusal(const std::function<void()>& action)
{
    // Messages from before the action are left out by this mark. After a silent abort the newest
    // later message whose second value is 1 is returned, or "(silent)" if there is none.
    // Exceptions of unrelated types pass through to the test.
    const int before = port->messages.size();
    try {
        action();
    } catch (const ESilentAbort&) {
        for (int i = port->messages.size() - 1; i >= before; --i)
            if (port->messages[i].second == 1)
                return port->messages[i].first;
        return QStringLiteral("(silent)");
    } catch (const EAppErr& e) {
        return e.message();
    }
    return QString();
}

} // namespace taxtest
