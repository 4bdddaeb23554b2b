/*
 * Takes the month's rates from the currency table into a grid, works out for each qualifying
 * account how far its book balance is from its foreign balance at the closing rate, and turns the
 * differences into a balanced staged voucher. The computed Revaluation carries everything the
 * later steps need, so the voucher and the report do not query balances again. Differences are
 * debit minus credit throughout, and the total is their negated sum, which is what the gain and
 * loss line has to carry. Errors are shown through ShowMsg, which ends the operation.
 */
#include "periodend/Revaluation.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/AccountingParams.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "periodend/PeriodEndChecks.h"
#include "vouchers/ledger/BalanceQueries.h"

#include <cmath>

namespace qw {

namespace {
const QString kRevaluationText = QStringLiteral("期末调汇自动转入");
const QString kWork = QStringLiteral("_RateR");

// Hiding in the destructor takes the progress display down also when an exception leaves the
// block.
struct Progress {
    explicit Progress(const QString& title) { ShowProgress(title); }
    ~Progress() { HideProgress(); }
};

// The result points into the grid, so it holds only while the grid is not resized. The match is
// exact, hence the trimming of currency codes on both sides.
const RevaluationRate* findRate(const std::vector<RevaluationRate>& grid, const QString& currency)
{
    for (const RevaluationRate& r : grid)
        if (r.currency == currency)
            return &r;
    return nullptr;
}
} // namespace

// The array is indexed by the month itself, so month 5 takes kRateN[5]; month must not exceed 12.
QString BookingRateField(int month)
{
    return month <= 1 ? acdol::kRate : acdol::kRateN[month];
}

QString ClosingRateField(int month)
{
    return month <= 1 ? acdol::kErate : acdol::kErateN[month];
}

std::vector<RevaluationRate> LoadRevaluationRates(int month)
{
    std::vector<RevaluationRate> out;
    const ResultSet rs = Query(DataDatabase().get(), acdol::kTable)
                             .select({acdol::kDolNo, acdol::kDolName, acdol::kRate, BookingRateField(month),
                                      ClosingRateField(month)})
                             .orderBy(acdol::kDolNo)
                             .exec();
    // RATE decides which currency is the book currency, whatever month is asked for.
    for (int i = 0; i < rs.size(); ++i) {
        // The book currency is never revalued.
        if (rs.number(i, acdol::kRate) == 1)
            continue;
        // The two monthly rates are read by position, 3 and 4, because for January the booking
        // rate is RATE again and that name then stands twice in the select.
        out.push_back({rs.text(i, acdol::kDolNo).trimmed(), rs.text(i, acdol::kDolName).trimmed(),
                       rs.value(i, 3).toDouble(), rs.value(i, 4).toDouble()});
    }
    return out;
}

// Rows are neither added nor dropped: a grid currency no longer found in the table keeps the rates
// it has.
void RefreshRevaluationRates(std::vector<RevaluationRate>& grid, int month)
{
    const std::vector<RevaluationRate> fresh = LoadRevaluationRates(month);
    for (RevaluationRate& r : grid)
        if (const RevaluationRate* f = findRate(fresh, r.currency)) {
            r.rate = f->rate;
            r.closingRate = f->closingRate;
        }
}

Revaluation ComputeRevaluation(int month, const std::vector<RevaluationRate>& grid)
{
    if (grid.empty())
        ShowMsg(QStringLiteral("错误: 无任何外币可供结转."), 1);
    Revaluation out;
    out.month = month;
    out.date = EndOfMonth(QDate(CurrentYear, month, 1));
    const auto db = DataDatabase().get();
    // Account numbers are compared as text: "1002" and "3219" sort before "4", while "4001" sorts
    // after it.
    const ResultSet accounts = Query(db, acsbj::kTable)
                                   .select({acsbj::kSbjNo, acsbj::kIsDebit, acsbj::kDolNo})
                                   .where(Cond::lt(acsbj::kSbjNo, QStringLiteral("4")) && Cond::eq(acsbj::kIsFor, true)
                                          && Cond::eq(acsbj::kIsAdj, true))
                                   .orderBy(acsbj::kSbjNo)
                                   .exec();
    for (int i = 0; i < accounts.size(); ++i) {
        // Trimmed before the prefix search, since trailing blanks would keep "1002" from matching
        // a sub-account such as "100201".
        const QString account = accounts.text(i, acsbj::kSbjNo).trimmed();
        // A parent account's balance is its sub-accounts', which are revalued themselves.
        if (Query(db, acsbj::kTable)
                .where(Cond::startsWith(acsbj::kSbjNo, account) && Cond::ne(acsbj::kSbjNo, account))
                .exists())
            continue;
        const QString currency = accounts.text(i, acsbj::kDolNo).trimmed();
        const RevaluationRate* rate = findRate(grid, currency);
        // The lines below use `rate` without a further test; they rely on ShowMsg ending the
        // operation here.
        if (!rate)
            ShowMsg(QStringLiteral("错误: 外币不存在 ") + currency, 1);
        // Written as a negated comparison so that NaN is refused as well; the second test refuses
        // infinity.
        if (!(rate->closingRate > 0) || !std::isfinite(rate->closingRate))
            ShowMsg(QStringLiteral("错误: 外币 %1 未输入期末汇率!").arg(currency), 1);
        RevaluationRow row;
        row.account = account;
        row.currency = currency;
        row.currencyName = rate->name;
        row.debitSide = accounts.value(i, acsbj::kIsDebit).toBool();
        row.closingRate = rate->closingRate;
        // The two calls differ only in the argument that picks the foreign or the book amount, so
        // both balances cover the same account, currency and date.
        row.foreign = ForeignBalanceAt(account, true, true, QString(), true, currency, out.date);
        row.bookBefore = ForeignBalanceAt(account, true, true, QString(), false, currency, out.date);
        row.bookAfter = RoundAmount(AmountDecimals, rate->closingRate * row.foreign);
        const double diff = RoundAmount(AmountDecimals, row.bookAfter - row.bookBefore);
        // Tested after rounding, so a residue below the smallest amount unit makes no voucher
        // line. With a foreign balance of 1000, a closing rate of 7.1 and a book balance of 7000,
        // the new balance is 7100, diff is 100 and the total falls by 100.
        if (diff == 0)
            continue;
        out.total -= diff;
        out.rows.push_back(row);
    }
    // Adding many doubles can leave a tiny residue, which would otherwise reach the voucher.
    out.total = RoundAmount(AmountDecimals, out.total);
    if (out.rows.empty())
        ShowMsg(QStringLiteral("错误: 无汇兑损益科目要结转."), 1);
    return out;
}

// The lines cancel out. With an asset up by 100 and a liability whose debit-minus-credit balance
// moves by -30, the total is -70: a red debit of 70 on gain and loss, a debit of 100 and a credit
// of 30, so 100 - 30 - 70 = 0.
StagedVoucher RevaluationStagedVoucher(const Revaluation& r, const QString& gainLossAccount)
{
    StagedVoucher v;
    v.date = r.date;
    v.remark = kRevaluationText;
    v.userName = QStringLiteral("期末调汇转入");
    const QString department = DefaultDepartment();
    // A net loss is a plain debit of the gain and loss account, a net gain a red-ink debit.
    v.lines.push_back({gainLossAccount, department, kRevaluationText, std::abs(r.total), r.total < 0});
    for (const RevaluationRow& row : r.rows) {
        const double diff = RoundAmount(AmountDecimals, row.difference());
        // On the account's own side, so that the line moves its balance by exactly diff.
        StagedLine l{row.account, department, kRevaluationText, 0, false, row.closingRate, 0};
        // A positive amount is a debit and a negative one a credit; red ink reverses its effect. A
        // credit account with diff 30 thus gets a red credit of 30, which lowers its credit
        // balance.
        l.amount = row.debitSide ? std::abs(diff) : -std::abs(diff);
        l.redInk = row.debitSide ? diff < 0 : diff > 0;
        v.lines.push_back(l);
    }
    return v;
}

void CheckRevaluationVoucher(const QDate& date)
{
    // The account is named as the parameter window labels it: the user looks for it there.
    CheckGeneratorInput(date, ParamAccount(accpar::kSbj7301),
                        QStringLiteral("错误: 会计参数档未设定%1, 无法期末调汇!")
                            .arg(AccountingParamsWindow::RoleCaption(accpar::kSbj7301)));
}

QString RevaluationVoucher(const Revaluation& r)
{
    // Checked again here, so the rule holds even for a caller that did not run the check
    // beforehand.
    CheckRevaluationVoucher(r.date);
    const QString account = ParamAccount(accpar::kSbj7301);
    return WriteStagedVoucher(RevaluationStagedVoucher(r, account),
                              [&r](const std::shared_ptr<Database>& db, const QString&) {
                                  // The rates are written through the database handed to the
                                  // callback, as part of the voucher's own write. Only currencies
                                  // with a revalued row are stored; several accounts in one
                                  // currency just repeat the same rate.
                                  const QString field = ClosingRateField(r.month);
                                  for (const RevaluationRow& row : r.rows)
                                      Update(db, acdol::kTable)
                                          .set(field, row.closingRate)
                                          .where(Cond::eq(acdol::kDolNo, row.currency))
                                          .exec();
                              });
}

// This order must match the column definitions and the value list in BuildRevaluationReport, since
// rows are inserted by position.
QStringList RevaluationReportFields()
{
    return {raterows::kSbjName, raterows::kDolNo,  raterows::kErate, raterows::kUsAmt,
            raterows::kTwAmt1,  raterows::kTwAmt2, raterows::kTwDif};
}

void BuildRevaluationReport(Table& work, const std::vector<RevaluationRow>& rows)
{
    // The table may still be open from an earlier report, and it is about to be made afresh.
    work.close();
    PrepareWorkTable(work, kWork,
                     {FieldDef{raterows::kSbjName, FieldType::String, 24},
                      FieldDef{raterows::kDolNo, FieldType::String, 3},
                      FieldDef{raterows::kErate, FieldType::Float, 0, RateDecimals},
                      FieldDef{raterows::kUsAmt, FieldType::Float, 0, 2},
                      FieldDef{raterows::kTwAmt1, FieldType::Float, 0, AmountDecimals},
                      FieldDef{raterows::kTwAmt2, FieldType::Float, 0, AmountDecimals},
                      FieldDef{raterows::kTwDif, FieldType::Float, 0, AmountDecimals}});
    QStringList accounts;
    for (const RevaluationRow& r : rows)
        accounts << r.account;
    QHash<QString, QString> names;
    // Names are fetched in one query for all accounts; without rows there is no list to search
    // for, and the report is simply empty.
    if (!accounts.isEmpty()) {
        const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                                 .select({acsbj::kSbjNo, acsbj::kSbjName})
                                 .where(Cond::in(acsbj::kSbjNo, QVariantList(accounts.begin(), accounts.end())))
                                 .exec();
        for (int i = 0; i < rs.size(); ++i)
            names.insert(rs.text(i, acsbj::kSbjNo).trimmed(), rs.text(i, acsbj::kSbjName));
    }
    {
        // The block ends the transaction and the progress display before the table is opened
        // below.
        Progress progress(QStringLiteral("资料整理中．．．"));
        const auto temp = TempDatabase().get();
        Transaction tx(temp);
        BulkInsert out(temp, kWork, RevaluationReportFields());
        int c = 0;
        for (const RevaluationRow& r : rows) {
            StepProgress(QStringLiteral("整理中...[%1]").arg(++c));
            // An account without a name found gets an empty text. The difference is rounded again
            // because subtracting two rounded doubles can leave a residue.
            out.insert({names.value(r.account), r.currency, r.closingRate, r.foreign, r.bookBefore, r.bookAfter,
                        RoundAmount(AmountDecimals, r.bookAfter - r.bookBefore)});
        }
        tx.commit();
    }
    work.open();
    SetAmountFieldFormat(work.field(raterows::kErate), RateDecimals);
    work.field(raterows::kErate).props().displayWidth = 9;
    for (const QString& f : {raterows::kUsAmt, raterows::kTwAmt1, raterows::kTwAmt2, raterows::kTwDif}) {
        Field field = work.field(f);
        // Foreign amounts always with two decimals.
        SetAmountFieldFormat(field, f == raterows::kUsAmt ? 2 : AmountDecimals);
        field.props().displayWidth = 12;
    }
}

} // namespace qw
