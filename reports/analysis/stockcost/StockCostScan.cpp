/*
 * Supplies the steps that the goods and materials cost runs share. The accounting parameters give
 * the account text of a role, and that text selects the voucher lines to walk; each line is split
 * into item, quantity and amount and handed to the caller one at a time. The rest turns a period
 * into months of the open year and shows progress.
 */
#include "reports/analysis/stockcost/StockCostScan.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <cmath>

namespace qw {

QVariantMap ReadAccountingParams()
{
    const ResultSet rs = Query(DataDatabase().get(), accpar::kTable).limit(1).exec();
    QVariantMap m;
    if (rs.isEmpty())
        return m;
    // Upper-case keys match the upper-cased lookup in RoleMatchText.
    for (int c = 0; c < rs.columns().size(); ++c)
        m.insert(rs.columns().at(c).toUpper(), rs.value(0, c));
    return m;
}

QString RoleMatchText(const QVariantMap& params, const QString& field, bool mainOnly)
{
    const QString v = params.value(field.toUpper()).toString().trimmed();
    if (v.isEmpty())
        return NoRoleAccount;
    return mainOnly ? v.left(4) : v;
}

// Only trailing blanks go; leading ones stay part of the item number.
QString StockLineItem(const QString& description)
{
    QString s = DbcsLeft(description, 18);
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

double StockLineQuantity(const QString& description)
{
    return StrToFloatDef(DbcsMid(description, 19, 10).trimmed(), 0);
}

// A text longer than four characters is narrowed in the loop: "114101" reads main account "1141"
// and skips a line on "114102".
void ForEachRoleLine(const std::shared_ptr<Database>& yearDb, const QString& matchText, const QDate& from,
                     const QDate& to, const std::function<void(const StockLine&)>& onLine)
{
    if (matchText == NoRoleAccount || matchText.isEmpty() || from > to)
        return;
    const QString main = matchText.left(4);
    Query q(yearDb, acjrm::kTable);
    // The exact comparison beside the case-blind one drops accounts that differ in case alone.
    q.select({acjrm::kJrnDa, acjrm::kJrnNo, acjrm::kSbjNo, acjrm::kDspName,
              acjrm::kJramt, acjrm::kForceDc, acjrm::kPrjNo, acjrm::kDepNo})
        .where(Cond::eq(acjrm::kSbj4No, main).noCase() && Cond::eq(acjrm::kSbj4No, main) &&
               Cond::between(acjrm::kJrnDa, from, to).noCase())
        .orderBy(acjrm::kJrnDa);
    // One object is refilled for every line, so a callback must copy what it wants to keep.
    StockLine l;
    q.forEach([&](const QVariantList& r) {
        l.sbjNo = r.at(2).toString();
        if (!l.sbjNo.startsWith(matchText))
            return;
        l.date = r.at(0).toDate();
        l.jrnNo = r.at(1).toString();
        const QString dsp = r.at(3).toString();
        l.item = StockLineItem(dsp);
        l.qty = StockLineQuantity(dsp);
        l.jramt = r.at(4).toDouble();
        l.forceDc = r.at(5).toBool();
        l.prjNo = r.at(6).toString();
        l.depNo = r.at(7).toString();
        onLine(l);
    });
}

StockCostProgress::StockCostProgress() { ShowProgress(QStringLiteral("资料整理中．．．")); }

StockCostProgress::~StockCostProgress() { HideProgress(); }

void StockCostProgress::step(const QString& text, bool now)
{
    // Calls 1, 501, 1001 and so on reach the window; a call with `now` always does and isn't
    // counted.
    if (now || ++m_count % 500 == 1)
        StepProgress(text);
}

QDate MonthStart(int month) { return QDate(CurrentYear, month, 1); }

// The day count comes from the date itself, so February ends on the 29th in a leap year.
QDate MonthEnd(int month)
{
    const QDate d(CurrentYear, month, 1);
    return QDate(CurrentYear, month, d.daysInMonth());
}

// 10 March to 5 May gives months 3 to 5.
RunMonths CheckRunPeriod(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid())
        throw EAppErr(QStringLiteral("请输入日期期间!"));
    RunMonths m{from.month(), to.month()};
    if (m.from > m.to)
        throw EAppErr(QStringLiteral("起始月份 %1 不可大于截止月份 %2!").arg(m.from).arg(m.to));
    return m;
}

// With two decimals 0.004 counts as zero, 0.01 does not.
bool IsZeroAt(int decimals, double x) { return RoundAmount(decimals, x) == 0; }

} // namespace qw
