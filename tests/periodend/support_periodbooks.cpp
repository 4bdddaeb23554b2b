/*
 * Builds a filled company year for period-end tests and gives them short ways to post vouchers and
 * look at the outcome. openBooks() has to run first, since it opens the year behind db and makes
 * CLERK the current user. Vouchers then go in through post(), or through postStaged() once a
 * period-end step has staged them, and count() and currencyValue() read back what the books hold.
 * refusal() wraps an action and turns whatever stopped it into text.
 */
#include "support_periodbooks.h"

#include "frame/rules/Accounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/StagedPosting.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace periodtest {

void PeriodCase::openBooks()
{
    openYear();
    bookstest::addCommonChart(db);
    for (const auto& [mid, big] : QList<QPair<QString, QString>>{{"31", "3"}, {"71", "7"}})
        InsertRow(db, "ACMID", {{"MID_NO", mid}, {"BIG_NO", big}, {"MID_NAME", QStringLiteral("类") + mid}});
    bookstest::addAccount(db, "3219", "31", false);
    bookstest::addAccount(db, "4102", "41", false);
    bookstest::addAccount(db, "6102", "61", true);
    bookstest::addAccount(db, "7301", "71", true);
    bookstest::addAccount(db, "1103", "11", true, "USD");
    bookstest::addAccount(db, "2102", "21", false, "USD");
    // Account 1102 comes from the common chart, 2102 from the lines above. 1103 is in USD as well
    // but stays unmarked, so a test can tell the mark from the currency.
    Update(db, "ACSBJ").set("IS_ADJ", true).where(Cond::in("SBJ_NO", {"1102", "2102"})).exec();
    // The update reports how many rows it changed; 0 means that ACCPAR has no row yet, and one is
    // inserted.
    if (Update(db, "ACCPAR").set("SBJ_3219", "3219").set("SBJ_7301", "7301").exec() == 0)
        InsertRow(db, "ACCPAR", {{"SBJ_3219", "3219"}, {"SBJ_7301", "7301"}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "NTD"}, {"DOL_NAME", QStringLiteral("新台币")}, {"RATE", 1.0}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", QStringLiteral("美元")}, {"RATE", 30.0}, {"RATE3", 30.0},
                            {"ERATE2", 30.5}, {"ERATE3", 31.0}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "EUR"}, {"DOL_NAME", QStringLiteral("欧元")}, {"RATE", 35.0}, {"RATE3", 34.0},
                            {"ERATE3", 36.0}});
    QString items(750, QLatin1Char('1'));
    DeleteRows(root->companyDb(), "VGPASS", Cond::eq("USER_NAME", "CLERK"));
    InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, QLatin1Char('1'))},
                                            {"RIGHTS1", items.mid(0, 250)}, {"RIGHTS2", items.mid(250, 250)},
                                            {"RIGHTS3", items.mid(500, 250)}});
    AmountDecimals = 2;
    ClosingDate = QDate();
    UseRocYear = false;
    RestrictedUser = false;
    CurrentUserName = "CLERK";
    DiscardParamAccounts();
}

QString PeriodCase::post(const QDate& date, const std::vector<Line>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}});
    for (const Line& l : lines) {
        VoucherLineData d;
        // The rate is derived from the two amounts: 3000 against 100 foreign gives 30. A line
        // without a foreign amount gets 0, which also avoids dividing by zero.
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"DEP_NO", "A0"}, {"JRAMT", l.amount}, {"FORCE_DC", l.red},
                    {"FOR_AMT", l.foreign}, {"RATE", l.foreign != 0 ? l.amount / l.foreign : 0.0}});
        v.lines.push_back(d);
    }
    return VoucherWriter().saveNew(v).number;
}

int PeriodCase::postStaged()
{
    return PostTransferVouchers([](bool, bool* printed) {
               *printed = false;
               return true;
           })
        .written;
}

int PeriodCase::count(const QString& table)
{
    return Query(db, table).count().scalar().toInt();
}

QVariant PeriodCase::currencyValue(const QString& currency, const QString& field)
{
    return Query(db, "ACDOL").select({field}).where(Cond::eq("DOL_NO", currency)).scalar();
}

QString PeriodCase::refusal(const std::function<void()>& action)
{
    // Messages from before the action must not count, so the search below runs from the newest
    // back to this mark. An abort with no message of kind 1 gives "(silent)"; exceptions of other
    // types pass through to the test.
    const int before = int(port->messages.size());
    try {
        action();
    } catch (const ESilentAbort&) {
        for (int i = int(port->messages.size()) - 1; i >= before; --i)
            if (port->messages.at(i).second == 1)
                return port->messages.at(i).first;
        return QStringLiteral("(silent)");
    } catch (const QwError& e) {
        return e.message();
    }
    return {};
}

} // namespace periodtest
