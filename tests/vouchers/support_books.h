#pragma once
// What the voucher and ledger test fixtures share (header only: each test
// folder builds its own support files): a fresh data root for a test case,
// the chart both fixtures start from, and the ledger recomputation check.
#include "frame/Database.h"
#include "frame/Query.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "vouchers/ledger/LedgerCheck.h"

#include <QObject>
#include <QPair>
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

// "" when the stored totals equal their recomputation, else the first differences.
inline QString ledgerDifferences(const std::shared_ptr<qw::Database>& db)
{
    QStringList out;
    for (const qw::LedgerDifference& d : qw::CheckLedgerTotals(db)) {
        out << d.describe();
        if (out.size() >= 5)
            break;
    }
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
