/*
 * Moves the balances of the profit and loss accounts for a range of months to the profit account
 * by means of one staged voucher. IncomeClosingList reads the balances, IncomeClosingVoucher turns
 * them into lines, and CloseProfitAndLoss checks the input and writes the voucher.
 * RunIncomeClosing links these steps with the user's confirmation.
 */
#include "periodend/IncomeClosing.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "periodend/PeriodEndChecks.h"
#include "vouchers/StagedVoucherWriter.h"
#include "vouchers/ledger/LedgerPosting.h"

namespace qw {

namespace {
const QString kIncomeClosingText = QStringLiteral("结转损益自动转入");
} // namespace

QDate IncomeClosingDate(int last)
{
    // last must be 1 to 12; month 3 of 2024 gives 2024-03-31.
    return EndOfMonth(QDate(CurrentYear, last, 1));
}

std::vector<IncomeClosingLine> IncomeClosingList(int first, int last)
{
    std::vector<IncomeClosingLine> out;
    if (first < 1 || last > 12 || first > last)
        return out;
    // From the monthly totals only: one row per account, never a line.
    Expr m;
    // Months 1 to 3 add up three differences of debit less credit, so M is positive for a net
    // debit balance and negative for a net credit one.
    for (int month = first; month <= last; ++month)
        m += Expr::field(AccountDebitColumn(month)) - Expr::field(AccountCreditColumn(month));
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select({acsbj::kSbjNo, acsbj::kIsDebit})
                             .select(m, QStringLiteral("M"))
                             .where(Cond::ge(acsbj::kSbjNo, QStringLiteral("4")))
                             .orderBy(acsbj::kSbjNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        // Rounding comes before the test for zero, so tiny remainders of the sums make no voucher
        // line.
        const double amount = RoundAmount(AmountDecimals, rs.number(i, QStringLiteral("M")));
        if (amount != 0)
            out.push_back({rs.text(i, acsbj::kSbjNo).trimmed(), amount, rs.value(i, acsbj::kIsDebit).toBool()});
    }
    return out;
}

StagedVoucher IncomeClosingVoucher(const QDate& date, const std::vector<IncomeClosingLine>& list,
                                   const QString& profitAccount)
{
    StagedVoucher v;
    v.date = date;
    v.remark = kIncomeClosingText;
    v.userName = QStringLiteral("结转损益转入");
    const QString department = DefaultDepartment();
    double sum = 0;
    for (const IncomeClosingLine& l : list) {
        // A balance on the account's unusual side is taken out in red ink on the account's own side.
        const bool unusual = l.debitSide ? l.amount < 0 : l.amount > 0;
        // A debit-side account with 500 gives -500, and a credit-side one with -1000 gives 1000,
        // both unflagged. A debit-side account with -80 keeps -80 and is flagged.
        v.lines.push_back({l.account, department, kIncomeClosingText, unusual ? l.amount : -l.amount, unusual});
        sum += l.amount;
    }
    // The counter line: balances of 500 and -1000 give -500 here, and with their lines of -500 and
    // 1000 the voucher adds up to zero.
    v.lines.push_back({profitAccount, department, kIncomeClosingText, RoundAmount(AmountDecimals, sum), false});
    return v;
}

QString CloseProfitAndLoss(const QDate& date, const std::vector<IncomeClosingLine>& list)
{
    const QString profit = ParamAccount(accpar::kSbj3219);
    CheckGeneratorInput(date, profit, QStringLiteral("错误: 会计参数档未设定本期损益科目, 无法结转损益!"));
    return WriteStagedVoucher(IncomeClosingVoucher(date, list, profit));
}

QString RunIncomeClosing(int first, int last)
{
    const QDate date = IncomeClosingDate(last);
    const std::vector<IncomeClosingLine> list = IncomeClosingList(first, last);
    if (list.empty())
        ShowMsg(QStringLiteral("错误: 无损益类科目要结转."), 1);
    // Checked before the question is asked; CloseProfitAndLoss checks again because it can be
    // called by itself.
    CheckGeneratorInput(date, ParamAccount(accpar::kSbj3219),
                        QStringLiteral("错误: 会计参数档未设定本期损益科目, 无法结转损益!"));
    if (ShowMsg(QStringLiteral("是否确定传输至暂存凭证?"), 0) != 1)
        return {};
    const QString number = CloseProfitAndLoss(date, list);
    ShowMsg(QStringLiteral("产生暂存凭证 ") + number + QStringLiteral(" 成功"), 2);
    return number;
}

} // namespace qw
