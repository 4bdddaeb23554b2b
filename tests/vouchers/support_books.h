#pragma once
// What the voucher and ledger test fixtures share (header only: each test
// folder builds its own support files): a fresh data root for a test case,
// the chart both fixtures start from, and the ledger recomputation check.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "vouchers/ledger/LedgerCheck.h"

#include <QObject>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <memory>

namespace bookstest {

inline void addAccount(const std::shared_ptr<qw::Database>& db, const QString& no, const QString& mid,
                       bool debitSide, const QString& currency = QString(), bool userItems = false)
{
    qw::InsertRow(db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", QStringLiteral("科目") + no}, {"MID_NO", mid},
                                {"IS_DEBIT", debitSide}, {"IS_FOR", !currency.isEmpty()}, {"DOL_NO", currency},
                                {"IS_DEF", userItems}});
}

// Classes 11, 21, 41, 61; accounts 1101 (parent) with 110101 and 110102
// (user items), 1102 (USD), 1201 stock, 2101 payable, 4101 revenue (credit
// side), 6101 expenses; departments A0, A1 (below A0), B0.
inline void addCommonChart(const std::shared_ptr<qw::Database>& db)
{
    for (const auto& [mid, big] : QList<QPair<QString, QString>>{{"11", "1"}, {"21", "2"}, {"41", "4"}, {"61", "6"}})
        qw::InsertRow(db, "ACMID", {{"MID_NO", mid}, {"BIG_NO", big}, {"MID_NAME", QStringLiteral("类") + mid}});
    addAccount(db, "1101", "11", true);
    addAccount(db, "110101", "11", true);
    addAccount(db, "110102", "11", true, QString(), true);
    addAccount(db, "1102", "11", true, "USD");
    addAccount(db, "1201", "11", true);
    addAccount(db, "2101", "21", false);
    addAccount(db, "4101", "41", false);
    addAccount(db, "6101", "61", true);
    for (const auto& [d, up] : QList<QPair<QString, QString>>{{"A0", ""}, {"A1", "A0"}, {"B0", ""}})
        qw::InsertRow(db, "DEPART", {{"DEP_NO", d}, {"UP_DEP", up}, {"DEP_NAME", QStringLiteral("部门") + d}});
}

// "" when the kept unapproved month totals (ACJRU) equal the sums of the
// lines of the unapproved vouchers, computed here from the lines alone; else
// the first differences, as "ACJRU account/department month D|C kept≠lines".
inline QString unapprovedDifferences(const std::shared_ptr<qw::Database>& db)
{
    if (!db->hasTable("ACJRU"))
        return "ACJRU missing";
    QSet<QString> unapproved;
    qw::Query(db, "ACJRN").select({"JRN_NO", "CLSFLD"}).forEach([&](const QVariantList& r) {
        if (!r.at(1).toBool())
            unapproved.insert(r.at(0).toString());
    });
    // account/department/month/side -> amount
    QMap<QString, double> lines, kept;
    const auto key = [](const QString& acc, const QString& dep, int m, bool debit) {
        return QStringLiteral("%1/%2 %3 %4").arg(acc, dep).arg(m, 2, 10, QLatin1Char('0')).arg(debit ? "D" : "C");
    };
    qw::Query(db, "ACJRM")
        .select({"JRN_NO", "SBJ_NO", "DEP_NO", "JRN_DA", "JRAMT", "FORCE_DC"})
        .forEach([&](const QVariantList& r) {
            if (!unapproved.contains(r.at(0).toString()))
                return;
            const double a = r.at(4).toDouble();
            const bool red = r.at(5).toBool();
            const bool debit = a > 0;
            // A credit line counts its magnitude; red ink with the opposite sign.
            const double v = (debit ? a : -a) * (red ? -1 : 1);
            lines[key(r.at(1).toString(), r.at(2).toString(), r.at(3).toDate().month(), debit)] += v;
        });
    const qw::ResultSet rs = qw::Query(db, "ACJRU").exec();
    for (int i = 0; i < rs.size(); ++i)
        for (int m = 1; m <= 12; ++m)
            for (bool debit : {true, false}) {
                const QString c = QStringLiteral("UN_%1%2").arg(debit ? "D" : "C").arg(m, 2, 10, QLatin1Char('0'));
                kept[key(rs.text(i, "SBJ_NO"), rs.text(i, "DEP_NO"), m, debit)] += rs.number(i, c);
            }
    QStringList out;
    QSet<QString> keys;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        keys.insert(it.key());
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        keys.insert(it.key());
    QStringList sorted = keys.values();
    sorted.sort();
    for (const QString& k : sorted) {
        const double a = kept.value(k), b = lines.value(k);
        if (qRound64(a * 100) != qRound64(b * 100))
            out << QStringLiteral("ACJRU %1 %2≠%3").arg(k).arg(a).arg(b);
        if (out.size() >= 5)
            break;
    }
    return out.join("; ");
}

// "" when the stored totals equal their recomputation, else the first differences.
inline QString ledgerDifferences(const std::shared_ptr<qw::Database>& db)
{
    QStringList out;
    for (const qw::LedgerDifference& d : qw::CheckLedgerTotals(db)) {
        out << d.describe();
        if (out.size() >= 5)
            break;
    }
    if (const QString u = unapprovedDifferences(db); !u.isEmpty())
        out << u;
    return out.join("; ");
}

// A test case over a fresh data root (company CO000001, year 2026, user
// CLERK): openYear() in init or initTestCase, closeYear() in the matching
// cleanup.
class YearCase : public QObject {
protected:
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<qw::Database> db;

    void openYear()
    {
        root = std::make_unique<qwtest::TestDataRoot>(2026, QStringLiteral("CLERK"));
        port = std::make_unique<qwtest::TestPort>();
        db = root->yearDb();
    }
    void closeYear()
    {
        db.reset();
        port.reset();
        root.reset();
    }
};

} // namespace bookstest
