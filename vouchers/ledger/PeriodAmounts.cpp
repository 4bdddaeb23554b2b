#include "vouchers/ledger/PeriodAmounts.h"

#include "frame/AppErrors.h"
#include "frame/CatalogueMasterData.h"
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/UiPort.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/LedgerSources.h"

namespace qw {

using namespace ledger;

namespace {

bool accountExists(const std::shared_ptr<Database>& db, const QString& account)
{
    return Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exists();
}

// Debit and credit amounts of the account's lines dated in [from, to] (to
// excluded unless inclusive).
void lineTotals(const std::shared_ptr<Database>& db, const QString& account, const QDate& from, const QDate& to,
                bool inclusive, double& debit, double& credit)
{
    // Lines on neither side (JRAMT 0) change nothing.
    const ResultSet rs = LineQuery(db, LineScope{account, true, false, QString()})
                             .sum(DebitExpr(), QStringLiteral("D"))
                             .sum(CreditExpr(), QStringLiteral("C"))
                             .where(DateWindow(from, to, inclusive))
                             .exec();
    debit = rs.number(0, QStringLiteral("D"));
    credit = rs.number(0, QStringLiteral("C"));
}

} // namespace

void SbjTotAmt(const QString& account, const QDate& start, const QDate& end, double& debit, double& credit)
{
    debit = credit = 0;
    if (!start.isValid() || !end.isValid() || start.year() != end.year() || start > end)
        throw EAppErr(QStringLiteral("函数 %1 参数错误!").arg(QStringLiteral("SbjTotAmt")));
    const auto db = YearDbOf(0);
    const ResultSet rs = Query(db, acsbj::kTable)
                             .sum(MonthColumns(QStringLiteral("ND_AMT%1"), QStringLiteral("NC_AMT%1"), start.month(),
                                               end.month(), 0),
                                  QStringLiteral("D"))
                             .sum(MonthColumns(QStringLiteral("ND_AMT%1"), QStringLiteral("NC_AMT%1"), start.month(),
                                               end.month(), 1),
                                  QStringLiteral("C"))
                             .where(Cond::eq(acsbj::kSbjNo, account))
                             .exec();
    debit = rs.number(0, QStringLiteral("D"));
    credit = rs.number(0, QStringLiteral("C"));
    if (debit == 0 && credit == 0 && !accountExists(db, account))
        return;
    if (start.day() > 1) {
        double d = 0, c = 0;
        AccountMonthTotalsBefore(account, start, d, c);
        debit -= d;
        credit -= c;
    }
    if (end.day() != end.daysInMonth()) {
        double d = 0, c = 0;
        AccountMonthTotalsAfter(account, end, d, c);
        debit -= d;
        credit -= c;
    }
}

void GroupTotAmt(const QString& prefix, const QDate& start, const QDate& end, double& debit, double& credit)
{
    debit = credit = 0;
    const ResultSet rs = Query(YearDbOf(0), acsbj::kTable)
                             .select({acsbj::kSbjNo})
                             .where(Cond::startsWith(acsbj::kSbjNo, prefix))
                             .orderBy(acsbj::kSbjNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        double d = 0, c = 0;
        SbjTotAmt(rs.text(i, acsbj::kSbjNo), start, end, d, c);
        debit += d;
        credit += c;
    }
}

void AccountMonthTotalsBefore(const QString& account, const QDate& date, double& debit, double& credit)
{
    lineTotals(YearDbOf(0), account, QDate(date.year(), date.month(), 1), date, false, debit, credit);
}

void AccountMonthTotalsAfter(const QString& account, const QDate& date, double& debit, double& credit)
{
    debit = credit = 0;
    const QDate last(date.year(), date.month(), date.daysInMonth());
    if (date >= last)
        return;
    lineTotals(YearDbOf(0), account, date.addDays(1), last, true, debit, credit);
}

double AccountAmountBetween(const QString& account, const QString& department, const QDate& date1,
                            const QDate& date2)
{
    const QDate from = std::min(date1, date2);
    const QDate to = std::max(date1, date2);
    const auto db = YearDbOf(0);
    if (!accountExists(db, account)) {
        ShowMsg(QStringLiteral("错误：%1 中不存在 %2").arg(acsbj::kTable, account), 2);
        return 0;
    }
    return LineQuery(db, LineScope{account, true, false, QString()})
        .sum(EffectExpr(), QStringLiteral("T"))
        .where(DateWindow(from, to, true) && DeptCond(department))
        .scalar()
        .toDouble();
}

double AccountAmountForMonths(const QString& account, int firstMonth, int lastMonth, int year, int type)
{
    if (type < 0 || type > 2 || lastMonth < firstMonth)
        return 0;
    const int side = type == 0 ? 2 : type - 1;
    return Query(YearDbOf(year), acsbj::kTable)
        .sum(MonthColumns(QStringLiteral("ND_AMT%1"), QStringLiteral("NC_AMT%1"), firstMonth, lastMonth, side),
             QStringLiteral("T"))
        .where(Cond::eq(acsbj::kSbjNo, account))
        .scalar()
        .toDouble();
}

double BudgetAmountForMonths(const QString& account, int firstMonth, int lastMonth, bool sideFlag,
                             const QString& department, int year, bool actual)
{
    if (lastMonth < firstMonth)
        return 0;
    const auto db = YearDbOf(year);
    const QVariant isDebit = Query(db, acsbj::kTable)
                                 .select({acsbj::kIsDebit})
                                 .where(Cond::eq(acsbj::kSbjNo, account))
                                 .scalar();
    if (!isDebit.isValid())
        return 0;
    Expr e;
    if (!actual) {
        QStringList cols;
        for (int k = std::max(firstMonth, 1); k <= std::min(lastMonth, 12); ++k)
            cols << QStringLiteral("BGR_AMT%1").arg(k, 2, 10, QLatin1Char('0'));
        e = Expr::fieldSum(cols);
    } else if (MainlandMode || sideFlag) {
        e = isDebit.toBool()
                ? MonthColumns(QStringLiteral("TRU_D%1"), QStringLiteral("TRU_C%1"), firstMonth, lastMonth, 0)
                : -MonthColumns(QStringLiteral("TRU_D%1"), QStringLiteral("TRU_C%1"), firstMonth, lastMonth, 1);
    } else {
        e = MonthColumns(QStringLiteral("TRU_D%1"), QStringLiteral("TRU_C%1"), firstMonth, lastMonth, 2);
    }
    return Query(db, acbgm::kTable)
        .sum(e, QStringLiteral("T"))
        .where(Cond::eq(acbgm::kSbjNo, account) && DeptCond(department))
        .scalar()
        .toDouble();
}

double ProfitAt(const QString& department, const QDate& date)
{
    ShowProgress(QStringLiteral("资料整理中．．．"));
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    const auto db = YearDbOf(0);
    const ResultSet cats = Query(db, acmid::kTable)
                               .select({acmid::kMidNo, acmid::kBigNo})
                               .where(Cond::between(acmid::kBigNo, QStringLiteral("4"), QStringLiteral("9")))
                               .orderBy(acmid::kBigNo)
                               .orderBy(acmid::kMidNo)
                               .exec();
    double byClass[10] = {};
    for (int i = 0; i < cats.size(); ++i) {
        const int cls = cats.text(i, acmid::kBigNo).trimmed().toInt();
        if (cls < 4 || cls > 9)
            continue;
        const ResultSet accounts = Query(db, acsbj::kTable)
                                       .select({acsbj::kSbjNo, acsbj::kSbjName})
                                       .where(Cond::eq(acsbj::kMidNo, cats.value(i, 0)))
                                       .orderBy(acsbj::kSbjNo)
                                       .exec();
        for (int a = 0; a < accounts.size(); ++a) {
            StepProgress(QStringLiteral("%1 整理中...").arg(accounts.text(a, acsbj::kSbjName)));
            byClass[cls] += AccountBalanceAt(accounts.text(a, acsbj::kSbjNo), true, false, department, date);
        }
    }
    double total = 0;
    for (int c = 4; c <= 9; ++c)
        total += byClass[c];
    return total;
}

} // namespace qw
