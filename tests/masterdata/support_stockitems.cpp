/*
 * Supplies the rows and tools for tests that run over product, material and budget books.
 * SetRoleAccounts, AddStockChart and AddLine prepare the data, and Dump turns a table into text
 * that can be compared before and after a run. FailingPort breaks a run off at a chosen progress
 * line while passing calls on to the port that was installed before it.
 */
#include "support_stockitems.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/shell/UiPort.h"

#include <algorithm>

using namespace qw;

namespace stocktest {

void SetRoleAccounts(const std::shared_ptr<Database>& db, const QVariantMap& changes)
{
    QVariantMap roles{{"SBJ4_5201", "5201"}, {"SBJ4_5203", "5203"}, {"SBJ4_5204", "5204"},
                      {"SBJ4_4101", "4101"}, {"SBJ4_4102", "4102"}, {"SBJ4_4104", "4104"},
                      {"SBJ_1200", "120101"}, {"SBJ4_5301", "5301"}, {"SBJ4_5303", "5303"},
                      {"SBJ4_5304", "5304"}, {"SBJ4_1301", "1301"}};
    // Laid over the defaults: {"SBJ_1200", "1201"} replaces 120101, and a field not listed above
    // is set as well.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        roles.insert(it.key(), it.value());
    Update u(db, "ACCPAR");
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        u.set(it.key(), it.value());
    u.exec();
}

void AddStockChart(const std::shared_ptr<Database>& db)
{
    for (const char* a : {"1144", "1201", "120101", "120102", "1301", "4101", "5201", "5202", "6101"})
        InsertRow(db, "ACSBJ", {{"SBJ_NO", QString::fromLatin1(a)}, {"SBJ_NAME", QStringLiteral("科目")}});
}

void AddLine(const std::shared_ptr<Database>& db, const QString& voucher, int item, const QString& account,
             const QString& description)
{
    // SBJ4_NO follows from the account, 120101 giving 1201, so the two cannot disagree.
    InsertRow(db, "ACJRM", {{"JRN_NO", voucher},
                            {"ITEM", item},
                            {"JRN_DA", QDate(2026, 3, 1)},
                            {"SBJ_NO", account},
                            {"SBJ4_NO", account.left(4)},
                            {"DSP_NAME", description},
                            {"JRAMT", 100.0},
                            {"KEY_PRD", DbcsLeft(description, 18)}});
}

// The rest begins at column 19, just past the part that AddLine copies into KEY_PRD.
QString Dsp(const QString& itemNo, const QString& rest) { return DbcsFit(itemNo, 18) + rest; }

QStringList Dump(const std::shared_ptr<Database>& db, const QString& table)
{
    const ResultSet rs = Query(db, table).exec();
    QStringList rows;
    for (int i = 0; i < rs.size(); ++i) {
        QStringList cells;
        for (const QVariant& v : rs.row(i))
            cells << v.toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorted so that a different row order does not count as a change; duplicate rows stay and do
    // count.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The installed port is remembered before this one replaces it, so several must be destroyed in
// reverse order of creation.
FailingPort::FailingPort(const QString& failOn) : m_failOn(failOn), m_prev(&Ui()) { SetUiPort(this); }

FailingPort::~FailingPort() { SetUiPort(m_prev); }

void FailingPort::progressLine(const QString& text)
{
    // The earlier port sees the line before the failure, and the failed flag shows a test that the
    // line was reached at all.
    m_prev->progressLine(text);
    if (text == m_failOn) {
        failed = true;
        throw EDbError(QStringLiteral("磁盘已满"));
    }
}

} // namespace stocktest
