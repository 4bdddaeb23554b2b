/*
 * Values the register of the foreign bank accounts and fills it from vouchers.
 * ForexAccountMovements loads an account's rows in key order with its opening position and hands
 * them to ComputeMovingAverage, which works in memory; UpdateMovingAverage then stores the
 * averages that changed. ExtractForexLines adds register rows without an average rate, so the
 * average update has to run after it. The two Run functions wrap this work in a question, a
 * progress window and a result message.
 */
#include "treasury/ForexRegister.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

// Rounding the running balance to 8 decimals clears binary noise, so a balance paid down to
// nothing compares equal to 0.
double r8(double x) { return RoundAmount(8, x); }

} // namespace

// Opening 1000 at 30 gives a base of 30000. A deposit of 500 at 33 adds 16500, so the average
// becomes 46500 / 1500 = 31; a payment of 600 then takes out 18600 and leaves 900 units worth
// 27900, still at 31.
void ComputeMovingAverage(const ForexOpening& opening, std::vector<ForexMovement>& rows)
{
    // f and l are the running foreign and base balances, c the average in use and g the last valid
    // average.
    double f = opening.amount;
    double l = RoundAmount(2, opening.amount * opening.rate);
    double c = opening.rate;
    double g = opening.rate;
    for (ForexMovement& r : rows) {
        const double f2 = r8(f - r.out + r.in);
        r.outBase = 0;
        r.inBase = 0;
        if (r.out != 0) {
            // A payment leaves at the average reached so far and does not move it.
            r.outBase = r8(r.out * c);
        } else {
            r.inBase = r8(r.in * r.rate);
            const double units = r.in + f;
            if (units != 0) {
                c = r8((r.inBase + l) / units);
                // An overdrawn account can give a negative average: -100 units worth -3000 plus
                // 150 at 10 makes -1500 / 50 = -30. The last valid rate is used instead.
                if (c < 0)
                    c = g;
                else
                    g = c;
            } else {
                c = g;
            }
        }
        // With no units left the base balance restarts at 0, or rounding remainders would flow
        // into the next deposit's average.
        const double l2 = f2 != 0 ? l - r.outBase + r.inBase : 0;
        r.balance = f2;
        // The caps touch the row's results alone: the walk goes on with the uncapped c and l2, so
        // they do not distort later rows.
        r.avgRate = c < 999.9999 ? c : ForexRateCap;
        r.baseBalance = (l2 > -99999999.99 && l2 <= 999999999.99) ? l2 : ForexBalanceCap;
        f = f2;
        l = l2;
    }
}

ForexOpening ReadForexOpening(const QString& account)
{
    ForexOpening o;
    const ResultSet rs = Query(DataDatabase().get(), acfor::kTable)
                             .select({acfor::kAmt, acfor::kRate})
                             .where(Cond::eq(acfor::kForNo, account))
                             .exec();
    if (rs.isEmpty())
        return o;
    o.found = true;
    o.amount = rs.number(0, acfor::kAmt);
    o.rate = rs.number(0, acfor::kRate);
    return o;
}

std::vector<ForexMovement> ForexAccountMovements(const QString& account)
{
    std::vector<ForexMovement> rows;
    int n = 0;
    Query(DataDatabase().get(), acfio::kTable)
        .select({acfio::kFioDa, acfio::kItem, acfio::kOAmt, acfio::kIAmt, acfio::kRate, acfio::kRemark, acfio::kERate})
        .where(Cond::eq(acfio::kForNo, account))
        .orderBy(acfio::kFioDa)
        .orderBy(acfio::kItem)
        .forEach([&](const QVariantList& v) {
            ForexMovement m;
            m.date = v[0].toDate();
            m.item = v[1].toDouble();
            m.out = v[2].toDouble();
            m.in = v[3].toDouble();
            m.rate = v[4].toDouble();
            m.remark = v[5].toString();
            // Kept beside the computed avgRate so that UpdateMovingAverage can tell which rows
            // need writing.
            m.storedAvgRate = v[6].toDouble();
            rows.push_back(std::move(m));
            if (++n % 1000 == 0)
                StepProgress(QStringLiteral("%1 整理中...").arg(n));
        });
    const ForexOpening opening = ReadForexOpening(account);
    if (!opening.found)
        ShowMsg(QStringLiteral("ACFOR NOT FOUND: ") + account, 2);
    ComputeMovingAverage(opening, rows);
    return rows;
}

int UpdateMovingAverage(const QString& account)
{
    const std::vector<ForexMovement> rows = ForexAccountMovements(account);
    auto d = DataDatabase().get();
    int count = 0;
    Transaction tx(d);
    for (const ForexMovement& r : rows) {
        // Both sides are rounded to the 6 decimals that get written; the computed rate carries 8,
        // and comparing it as it is would rewrite unchanged rows.
        const double value = RoundAmount(6, r.avgRate);
        if (RoundAmount(6, r.storedAvgRate) == value)
            continue;
        Update(d, acfio::kTable)
            .set(acfio::kERate, value)
            .where(Cond::eq(acfio::kForNo, account) && Cond::eq(acfio::kFioDa, r.date) && Cond::eq(acfio::kItem, r.item))
            .exec();
        ++count;
    }
    tx.commit();
    return count;
}

int RunMovingAverageUpdate(const QString& account)
{
    if (ShowMsg(QStringLiteral("是否确定计算帐号 %1 之移动平均汇率?").arg(account), 3) != 1)
        return -1;
    int count = 0;
    {
        // The inner block ends the progress object's life before the result message is shown.
        ProgressShown progress(QStringLiteral("资料整理中．．．"));
        count = UpdateMovingAverage(account);
    }
    ShowMsg(QStringLiteral("更新 %1 笔移动平均汇率").arg(count), 2);
    return count;
}

int ExtractForexLines()
{
    auto d = DataDatabase().get();
    const ResultSet accounts = Query(d, acfor::kTable)
                                   .select({acfor::kForNo, acfor::kSbj1102})
                                   .orderBy(acfor::kForNo)
                                   .exec();
    int extracted = 0;
    for (int a = 0; a < accounts.size(); ++a) {
        const QString account = accounts.text(a, acfor::kForNo).trimmed();
        const QString chart = accounts.text(a, acfor::kSbj1102).trimmed();
        if (chart.isEmpty())
            continue;
        const QString name = Query(d, acsbj::kTable)
                                 .select({acsbj::kSbjName})
                                 .where(Cond::eq(acsbj::kSbjNo, chart))
                                 .scalar()
                                 .toString()
                                 .trimmed();
        StepProgress(QStringLiteral("%1 撷取中..., 请稍待.").arg(name));
        // Numbered after the account's highest ITEM, which typed rows use
        // too: a number taken on another date would clash with the key.
        double h = Query(d, acfio::kTable)
                       .max(acfio::kItem, QStringLiteral("H"))
                       .where(Cond::eq(acfio::kForNo, account))
                       .scalar()
                       .toDouble();

        struct Line {
            QString jrnNo;
            double item;
            QDate date;
            double amount, foreign, rate;
            QString dsp;
        };
        std::vector<Line> lines;
        Query(d, acjrm::kTable)
            .select({acjrm::kJrnNo, acjrm::kItem, acjrm::kJrnDa, acjrm::kJramt, acjrm::kForAmt, acjrm::kRate,
                     acjrm::kDspName, acjrm::kToFor})
            .where(Cond::eq(acjrm::kSbjNo, chart).noCase())
            .orderBy(acjrm::kJrnDa)
            .orderBy(acjrm::kJrnNo)
            .orderBy(acjrm::kItem)
            .forEach([&](const QVariantList& v) {
                // Flagged lines and lines whose amount rounds to 0 are passed over. A zero line is
                // not flagged here, so a later run meets it again.
                if (v[7].toBool() || RoundAmount(AmountDecimals, v[3].toDouble()) == 0)
                    return;
                lines.push_back({v[0].toString(), v[1].toDouble(), v[2].toDate(), v[3].toDouble(), v[4].toDouble(),
                                 v[5].toDouble(), v[6].toString()});
            });

        // Each register row is written together with its line's flag; the
        // rows go in batches so that a long run does not wait on every one.
        constexpr int kBatch = 500;
        // 1200 lines make batches of 500, 500 and 200. Batches already committed stay when a later
        // one fails, and a new run skips their lines by the flag.
        for (size_t start = 0; start < lines.size(); start += kBatch) {
            Transaction tx(d);
            const size_t end = std::min(lines.size(), start + kBatch);
            int done = 0;
            for (size_t i = start; i < end; ++i) {
                const Line& l = lines[i];
                // Another workstation may have taken the line meanwhile.
                const int marked = Update(d, acjrm::kTable)
                                       .set(acjrm::kToFor, true)
                                       .where(Cond::eq(acjrm::kJrnNo, l.jrnNo) && Cond::eq(acjrm::kItem, l.item)
                                              && Cond::eq(acjrm::kToFor, false))
                                       .exec();
                // A line skipped here uses up no number, since h is raised at the insert.
                if (marked != 1)
                    continue;
                const double amount = RoundAmount(AmountDecimals, l.amount);
                // The sign of the base amount picks the column and the foreign amount goes in
                // unsigned: -3100 with -100 foreign becomes a payment of 100.
                const double foreign = std::abs(l.foreign);
                // The row enters as already posted, since it comes from a voucher;
                // GenerateForexVoucher therefore asks before making another one.
                InsertRow(d, acfio::kTable,
                          {{acfio::kForNo, account},
                           {acfio::kFioDa, l.date},
                           {acfio::kItem, ++h},
                           {acfio::kOAmt, amount < 0 ? foreign : 0.0},
                           {acfio::kIAmt, amount > 0 ? foreign : 0.0},
                           {acfio::kRate, l.rate},
                           {acfio::kRemark, l.dsp},
                           {acfio::kSbj1102, chart},
                           {acfio::kNt1102, chart},
                           {acfio::kAccpos, true},
                           {acfio::kUsername, CurrentUserName}});
                ++done;
            }
            tx.commit();
            // Added after the commit, so the result counts stored rows.
            extracted += done;
            Ui().processEvents();
        }
    }
    return extracted;
}

int RunForexExtraction()
{
    if (ShowMsg(QStringLiteral("确认: 是否确定撷取凭证之外币科目至外币收支档?"), 3) != 1)
        return -1;
    int count = 0;
    {
        ProgressShown progress(QStringLiteral("科目撷取中..., 请稍待."));
        count = ExtractForexLines();
    }
    if (count > 0)
        ShowMsg(QStringLiteral("共计撷取 %1 笔至外币进出档.").arg(count), 2);
    else
        ShowMsg(QStringLiteral("没有尚未撷取的外币帐号凭证资料."), 2);
    return count;
}

bool ForexRowHasLines(const QString& r1No)
{
    // A blank key would match lines whose own key is blank, so such a row counts as having none.
    if (r1No.trimmed().isEmpty())
        return false;
    return Query(DataDatabase().get(), acfii::kTable).where(Cond::eq(acfii::kR1No, r1No)).exists()
        || Query(DataDatabase().get(), acfim::kTable).where(Cond::eq(acfim::kR1No, r1No)).exists();
}

} // namespace qw
