/*
 * Sums the monthly totals of an account and its sub-accounts, turns them into running balances and
 * puts them in a work table for display. ReadAccountGroupFigures reads the chart afresh on each
 * call, and Show copies its result into rows 0 to 13 in array order. The group last shown is kept
 * as the starting point for stepping and for SetLevel, which shortens it and goes through Show
 * again.
 */
#include "masterdata/AccountBalances.h"

#include "frame/rules/DbcsText.h"
#include "frame/rules/Amounts.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"

namespace qw {

AccountGroupFigures ReadAccountGroupFigures(const QString& account, int step)
{
    AccountGroupFigures g;
    TablePtr t = OpenTable(acsbj::kTable);
    // Closes the table on every way out, the early return and exceptions included.
    struct Closer {
        TablePtr& t;
        ~Closer() { CloseTable(t); }
    } closer{t};
    if (!t->findKey({account.trimmed()}))
        return g;
    if (step > 0) {
        // Only the sign of step counts, so a move is one record. Stepping beyond either end comes
        // back to the last or first account.
        t->next();
        if (t->eof())
            t->last();
    } else if (step < 0) {
        t->prior();
        if (t->bof())
            t->first();
    }
    g.found = true;
    g.group = t->field(acsbj::kSbjNo).asString().trimmed();
    g.name = t->field(acsbj::kSbjName).asString().trimmed();
    g.isDebit = t->field(acsbj::kIsDebit).asBoolean();
    for (; !t->eof() && t->hasRecord(); t->next()) {
        // The scan starts on the group's own row and relies on key order: sub-accounts follow it
        // directly, so the first number without the prefix ends the group.
        if (!t->field(acsbj::kSbjNo).asString().startsWith(g.group))
            break;
        for (int m = 0; m <= 12; ++m) {
            const double d = t->field(acsbj::kNdAmt[m]).asFloat();
            const double c = t->field(acsbj::kNcAmt[m]).asFloat();
            g.debit[size_t(m)] += d;
            g.credit[size_t(m)] += c;
            if (m > 0) {
                g.debit[13] += d;
                g.credit[13] += c;
            }
        }
    }
    double b = 0;
    for (int r = 0; r <= 12; ++r) {
        // A debit account with opening 100, then 50 debit and 20 credit in month 1, gets balances
        // 100 and 130.
        b += g.isDebit ? g.debit[size_t(r)] - g.credit[size_t(r)] : g.credit[size_t(r)] - g.debit[size_t(r)];
        g.balance[size_t(r)] = b;
    }
    return g;
}

AccountBalancesView::AccountBalancesView()
{
    TablePtr src = OpenTable(acsbjs::kTable);
    m_work = std::make_unique<Table>(nullptr, QString());
    CopyToWorkTable(*src, *m_work, 2);
    CloseTable(src);
    for (const QString& f : {acsbjs::kNdAmt, acsbjs::kNcAmt, acsbjs::kNbAmt})
        SetAmountFieldFormat(m_work->field(f), AmountDecimals);
    m_work->field(acsbjs::kMonth).props().displayLabel = QStringLiteral("月  份");
    m_work->field(acsbjs::kNdAmt).props().displayLabel = QStringLiteral("借方金额");
    m_work->field(acsbjs::kNcAmt).props().displayLabel = QStringLiteral("贷方金额");
    m_work->field(acsbjs::kNbAmt).props().displayLabel = QStringLiteral("科目余额");
}

AccountBalancesView::~AccountBalancesView()
{
    try {
        if (m_work && m_work->isOpen())
            m_work->close();
    } catch (...) {
    }
}

bool AccountBalancesView::Show(const QString& account, int step)
{
    const AccountGroupFigures g = ReadAccountGroupFigures(account, step);
    if (!g.found)
        return false;
    m_group = g.group;
    // A number 4 columns wide is level 1, one of 10 columns level 7; the inverse of the length in
    // SetLevel.
    m_level = std::max(1, DbcsWidth(g.group) - 3);
    Table& w = *m_work;
    auto db = w.databasePtr();
    Transaction tx(db);
    w.disableControls();
    try {
        int r = 0;
        for (w.first(); !w.eof() && w.hasRecord() && r < 14; w.next(), ++r) {
            w.edit();
            w.setValue(acsbjs::kNdAmt, g.debit[size_t(r)]);
            w.setValue(acsbjs::kNcAmt, g.credit[size_t(r)]);
            // The year's row shows activity only, no balance.
            if (r < 13)
                w.setValue(acsbjs::kNbAmt, g.balance[size_t(r)]);
            w.post();
        }
        w.first();
    } catch (...) {
        // An open edit is dropped before the controls come back on and the error passes on.
        if (w.isEditing())
            w.cancel();
        w.enableControls();
        throw;
    }
    tx.commit();
    w.enableControls();
    m_caption = QStringLiteral("%1科目余额").arg(g.group + QLatin1Char(' ') + g.name);
    return true;
}

bool AccountBalancesView::SetLevel(int level)
{
    const int len = level + 3;
    // Levels count the columns of the number: its sub-account part may be Chinese.
    if (level < 1 || level > 7 || DbcsWidth(m_group) < len)
        return false;
    return Show(DbcsLeft(m_group, len), 0);
}

} // namespace qw
