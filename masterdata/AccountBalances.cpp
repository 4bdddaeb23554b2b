#include "masterdata/AccountBalances.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"

namespace qw {

AccountGroupFigures ReadAccountGroupFigures(const QString& account, int step)
{
    AccountGroupFigures g;
    TablePtr t = OpenTable(QStringLiteral("ACSBJ"));
    struct Closer {
        TablePtr& t;
        ~Closer() { CloseTable(t); }
    } closer{t};
    if (!t->findKey({account.trimmed()}))
        return g;
    if (step > 0) {
        t->next();
        if (t->eof())
            t->last();
    } else if (step < 0) {
        t->prior();
        if (t->bof())
            t->first();
    }
    g.found = true;
    g.group = t->field(QStringLiteral("SBJ_NO")).asString().trimmed();
    g.name = t->field(QStringLiteral("SBJ_NAME")).asString().trimmed();
    g.isDebit = t->field(QStringLiteral("IS_DEBIT")).asBoolean();
    for (; !t->eof() && t->hasRecord(); t->next()) {
        if (!t->field(QStringLiteral("SBJ_NO")).asString().startsWith(g.group))
            break;
        for (int m = 0; m <= 12; ++m) {
            const double d = t->field(MonthColumn("ND_AMT", m)).asFloat();
            const double c = t->field(MonthColumn("NC_AMT", m)).asFloat();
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
        b += g.isDebit ? g.debit[size_t(r)] - g.credit[size_t(r)] : g.credit[size_t(r)] - g.debit[size_t(r)];
        g.balance[size_t(r)] = b;
    }
    return g;
}

AccountBalancesView::AccountBalancesView()
{
    TablePtr src = OpenTable(QStringLiteral("ACSBJS"));
    m_work = std::make_unique<Table>(nullptr, QString());
    CopyToWorkTable(*src, *m_work, 2);
    CloseTable(src);
    for (const QString& f : {QStringLiteral("ND_AMT"), QStringLiteral("NC_AMT"), QStringLiteral("NB_AMT")})
        SetAmountFieldFormat(m_work->field(f), AmountDecimals);
    m_work->field(QStringLiteral("MONTH")).props().displayLabel = QStringLiteral("月  份");
    m_work->field(QStringLiteral("ND_AMT")).props().displayLabel = QStringLiteral("借方金额");
    m_work->field(QStringLiteral("NC_AMT")).props().displayLabel = QStringLiteral("贷方金额");
    m_work->field(QStringLiteral("NB_AMT")).props().displayLabel = QStringLiteral("科目余额");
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
    m_level = std::max(1, int(g.group.size()) - 3);
    Table& w = *m_work;
    auto db = w.databasePtr();
    Transaction tx(db);
    w.disableControls();
    try {
        int r = 0;
        for (w.first(); !w.eof() && w.hasRecord() && r < 14; w.next(), ++r) {
            w.edit();
            w.setValue(QStringLiteral("ND_AMT"), g.debit[size_t(r)]);
            w.setValue(QStringLiteral("NC_AMT"), g.credit[size_t(r)]);
            // The year's row shows activity only, no balance.
            if (r < 13)
                w.setValue(QStringLiteral("NB_AMT"), g.balance[size_t(r)]);
            w.post();
        }
        w.first();
    } catch (...) {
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
    if (level < 1 || level > 7 || m_group.size() < len)
        return false;
    return Show(m_group.left(len), 0);
}

} // namespace qw
