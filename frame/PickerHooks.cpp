/*
 * Looks up account numbers in table ACSBJ and picks out the ones without sub-accounts. Both public
 * functions rest on one prefix query whose result is sorted, which lets isLeaf decide by looking
 * at the next number alone.
 */
#include "frame/PickerHooks.h"

#include "frame/DbcsText.h"
#include "frame/Query.h"
#include "frame/TableAccess.h"

namespace qw {

namespace {
QStringList accountsFrom(const QString& prefix)
{
    const ResultSet rs = Query(DataDatabase().get(), QStringLiteral("ACSBJ"))
                             .select({QStringLiteral("SBJ_NO")})
                             .where(Cond::startsWith(QStringLiteral("SBJ_NO"), prefix))
                             .orderBy(QStringLiteral("SBJ_NO"))
                             .exec();
    QStringList l;
    for (int i = 0; i < rs.size(); ++i)
        l << rs.text(i, QStringLiteral("SBJ_NO"));
    return l;
}

bool isLeaf(const QStringList& sorted, int i)
{
    // Sub-accounts sort right after their parent.
    return i + 1 >= sorted.size() || !StartsWith(sorted[i], sorted[i + 1]);
}
} // namespace

QStringList LeafAccountsStartingWith(const QString& prefix)
{
    const QStringList all = accountsFrom(prefix);
    QStringList leaves;
    for (int i = 0; i < all.size(); ++i)
        if (isLeaf(all, i))
            leaves << all[i];
    return leaves;
}

bool AccountInChart(const QString& account, bool leafOnly)
{
    if (account.isEmpty())
        return false;
    // With the account itself as prefix, the list also holds its sub-accounts, which isLeaf needs:
    // for 1101 with a child 110101, the next entry starts with 1101, so 1101 is no leaf.
    const QStringList all = accountsFrom(account);
    const int i = int(all.indexOf(account));
    return i >= 0 && (!leafOnly || isLeaf(all, i));
}

} // namespace qw
