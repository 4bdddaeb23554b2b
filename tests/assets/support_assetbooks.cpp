/*
 * Fills a fresh company year with accounts, two asset classes, a user's rights and fixed settings,
 * then gives the tests short ways to change and read it. openBooks runs first, since the other
 * helpers use the database it opens. Assets are written and read directly in FXFIX, past the
 * program's own checks, so a test can compare what the program did with the stored row.
 */
#include "support_assetbooks.h"

#include "frame/rules/Accounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"

using namespace qw;

namespace assettest {

void AssetCase::openBooks()
{
    openYear();
    bookstest::addCommonChart(db);
    bookstest::addAccount(db, "1401", "11", true);
    bookstest::addAccount(db, "1402", "11", true);
    bookstest::addAccount(db, "1409", "11", false);
    bookstest::addAccount(db, "6110", "61", true);
    InsertRow(db, "FXCLA", {{"SBJ_NO1", "1401"}, {"SBJ_NO2", "1409"}, {"SBJ_NO3", "6110"}});
    InsertRow(db, "FXCLA", {{"SBJ_NO1", "1402"}});
    grant();
    AmountDecimals = 2;
    QuantityDecimals = 0;
    ClosingDate = QDate();
    UseRocYear = false;
    RestrictedUser = false;
    CurrentUserName = "CLERK";
    setParams(1, false);
    DiscardParamAccounts();
}

void AssetCase::grant(const QList<int>& denied, const QString& user)
{
    // Positions count from 1 over three columns of 250: 115 clears items[114] in RIGHTS1, 251
    // would be the first character of RIGHTS2. A position must lie in 1 to 750.
    QString items(750, QLatin1Char('1'));
    for (int p : denied)
        items[p - 1] = QLatin1Char('0');
    const auto company = root->companyDb();
    // The old row goes first, so a test can call this again for the same user.
    DeleteRows(company, "VGPASS", Cond::eq("USER_NAME", user));
    InsertRow(company, "VGPASS", {{"USER_NAME", user}, {"PRIGHTS", QString(250, QLatin1Char('1'))},
                                  {"RIGHTS1", items.mid(0, 250)}, {"RIGHTS2", items.mid(250, 250)},
                                  {"RIGHTS3", items.mid(500, 250)}});
}

void AssetCase::setParams(int method, bool skipAcquisitionMonth)
{
    Update(db, "ACCPAR").set("DISC_TYPE", method).set("FIX_TL", skipAcquisitionMonth).exec();
}

void AssetCase::addAsset(const QString& fixNo, const QVariantMap& fields)
{
    QVariantMap row{{"FIX_NO", fixNo},   {"FIX_ENO", "00"},  {"FIX_NAME", "资产" + fixNo}, {"SBJ_NO", "1401"},
                    {"DEP_NO", "A0"},    {"QTY", 1},         {"STATUS", "0"},              {"GAIN_DA", QDate(2026, 1, 10)},
                    {"C_YEAR", 1},       {"O_AMT", 1200.0},  {"P_AMT", 120.0},             {"USERNAME", "BOSS"}};
    // A given field replaces the default of the same name, and one without a default is added.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        row.insert(it.key(), it.value());
    InsertRow(db, "FXFIX", row);
}

QVariant AssetCase::assetValue(const QString& fixNo, const QString& field, const QString& fixEno)
{
    return Query(db, "FXFIX").select({field}).where(Cond::eq("FIX_NO", fixNo) && Cond::eq("FIX_ENO", fixEno)).scalar();
}

double AssetCase::month(const QString& fixNo, int m, const QString& fixEno)
{
    // The month is padded to two digits, so 3 reads D_AMT03. A null amount comes back as 0.0, the
    // same as a stored zero.
    return assetValue(fixNo, QStringLiteral("D_AMT%1").arg(m, 2, 10, QLatin1Char('0')), fixEno).toDouble();
}

QString AssetCase::voucherOf(const QString& fixNo, int m, const QString& fixEno)
{
    return assetValue(fixNo, QStringLiteral("JRN_NO%1").arg(m, 2, 10, QLatin1Char('0')), fixEno).toString();
}

int AssetCase::count(const QString& table)
{
    return Query(db, table).count().scalar().toInt();
}

QString AssetCase::refusal(const std::function<void()>& action)
{
    // Messages shown before the action are left out of the search; among the new ones the latest
    // marked 1 wins.
    const int before = int(port->messages.size());
    try {
        action();
    } catch (const ESilentAbort&) {
        for (int i = int(port->messages.size()) - 1; i >= before; --i)
            if (port->messages[i].second == 1)
                return port->messages[i].first;
        return QStringLiteral("(silent)");
    } catch (const EAppErr& e) {
        return e.message();
    }
    return QString();
}

} // namespace assettest
