/*
 * Supplies the helpers a voucher window calls while a line is typed, while the voucher is totalled
 * and after it is deleted. They are free functions that keep nothing between calls; what they look
 * up comes from the database DataDatabase() returns at that moment. AccountRefusal hands its
 * message back for the caller to show, whereas CheckAmountLimits shows its own and returns only
 * whether the line is refused. DeleteLinkedSubledger works from line summaries and recovers the
 * keys of the linked records from fixed positions in each description.
 */
#include "vouchers/VoucherSave.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <cmath>

namespace qw {

// The sign of amount picks the side, and sign = -1 takes a line out again: -300 without red ink
// adds 300 to credit, and the same call with -1 adds -300.
void AddToTotals(double& debit, double& credit, double amount, bool redInk, int sign)
{
    const double a = std::fabs(amount) * sign;
    if (amount > 0)
        debit += redInk ? -a : a;
    else
        credit += redInk ? -a : a;
}

bool TotalsBalance(double debit, double credit) { return RoundAmount(AmountDecimals, debit - credit) == 0; }

QString AccountRefusal(const QString& accountIn)
{
    const QString account = accountIn.trimmed();
    const auto db = DataDatabase().get();
    // An empty account gets the same refusal as an unknown one, without a query.
    if (account.isEmpty() || !Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exists())
        return QStringLiteral("会计科目 %1 不存在!").arg(FormatAccountNo(account));
    if (HasChildAccounts(account))
        return QStringLiteral("会计科目 %1 非明细科目!").arg(FormatAccountNo(account));
    if (RestrictedUser
        && !Query(db, acsbjr::kTable)
                .where(Cond::eq(acsbjr::kUserName, CurrentUserName) && Cond::eq(acsbjr::kSbjNo, account))
                .exists())
        return QStringLiteral("会计科目 %1 不在可使用之科目范围!").arg(FormatAccountNo(account));
    return {};
}

double GetMonthRate(const QString& currency, const QDate& date)
{
    if (currency.trimmed().isEmpty() || !date.isValid())
        return 1;
    // kRateN is indexed by month number, so July reads kRateN[7]; January has its own column. The
    // year of the date plays no part.
    const QString& field = date.month() == 1 ? acdol::kRate : acdol::kRateN[date.month()];
    const QVariant v = Query(DataDatabase().get(), acdol::kTable)
                           .select({field})
                           .where(Cond::eq(acdol::kDolNo, currency.trimmed()))
                           .scalar();
    // A currency without a row gives an invalid value, which becomes 0 and then 1, so callers can
    // multiply or divide by the result.
    const double rate = v.isValid() ? v.toDouble() : 0;
    return rate == 0 ? 1 : rate;
}

bool CheckAmountLimits(Table& line)
{
    const QString account = line.field(acjrm::kSbjNo).asString().trimmed();
    const double a = line.field(acjrm::kJramt).asFloat();
    if (a == 0)
        return false;
    const auto db = DataDatabase().get();
    const ResultSet lim = Query(db, acsbja::kTable)
                              .select({acsbja::kAmtOn, acsbja::kDAmt, acsbja::kCAmt, acsbja::kBAmt})
                              .where(Cond::eq(acsbja::kSbjNo, account))
                              .exec();
    if (lim.isEmpty() || !lim.value(0, acsbja::kAmtOn).toBool())
        return false;
    // The side follows the signed amount even for red ink; only e is reversed. With 800 already in
    // debit and a limit of 1000, a debit line of 300 gives 1100 and is refused, while a red-ink
    // 300 gives 500 and passes.
    const bool debitLine = a > 0;
    const double e = line.field(acjrm::kForceDc).asBoolean() ? -a : a;
    QStringList cols{acsbj::kIsDebit};
    // Index 0 is summed along with months 1 to 12, so the limits apply to the accumulated figures
    // and not to one month.
    for (int m = 0; m <= 12; ++m)
        cols << acsbj::kNdAmt[m] << acsbj::kNcAmt[m];
    const ResultSet row = Query(db, acsbj::kTable).select(cols).where(Cond::eq(acsbj::kSbjNo, account)).exec();
    double sumD = 0, sumC = 0;
    bool isDebit = true;
    if (!row.isEmpty()) {
        isDebit = row.value(0, acsbj::kIsDebit).toBool();
        for (int m = 0; m <= 12; ++m) {
            sumD += row.number(0, acsbj::kNdAmt[m]);
            sumC += row.number(0, acsbj::kNcAmt[m]);
        }
    }
    const double debitSum = e + sumD;
    const double creditSum = -e + sumC;
    const double balance = (isDebit ? sumD - sumC : sumC - sumD) + std::fabs(e);
    const double dLimit = lim.number(0, acsbja::kDAmt);
    const double cLimit = lim.number(0, acsbja::kCAmt);
    const double bLimit = lim.number(0, acsbja::kBAmt);
    auto text = [](double v) { return FormatAmount(AmountDecimals, true, false, v); };
    // A limit of 0 means no limit, and reaching a limit exactly is still allowed. The first limit
    // broken ends the check, so one message appears at most.
    if (debitLine && dLimit != 0 && dLimit < debitSum) {
        ShowMsg(QStringLiteral("错误: 借方金额累计超过上限 ") + text(dLimit), 2);
        return true;
    }
    if (!debitLine && cLimit != 0 && cLimit < creditSum) {
        ShowMsg(QStringLiteral("错误: 贷方金额累计超过上限 ") + text(cLimit), 2);
        return true;
    }
    if (bLimit != 0 && bLimit < balance) {
        ShowMsg(QStringLiteral("错误: 科目余额超过上限 ") + text(bLimit), 2);
        return true;
    }
    return false;
}

void DeleteLinkedSubledger(const std::vector<VoucherLineSummary>& lines)
{
    // Must come before the loop, which sorts accounts by these parameters.
    if (!ParamAccountsLoaded())
        LoadParamAccounts();
    const auto db = DataDatabase().get();
    // The values in key pair with fields by position. DeleteKeyRowsWithLog receives the values
    // alone, so their order matters there too.
    auto offer = [&](const QString& table, const QVariantList& key, const QStringList& fields, const QString& question) {
        if (!db->hasTable(table))
            return;
        Cond c;
        for (int i = 0; i < fields.size(); ++i)
            c &= Cond::eq(fields[i], key[i]);
        // Asks only when the record exists, so a line without one passes silently.
        if (!Query(db, table).where(c).exists())
            return;
        if (ShowMsg(question, 3) == 1)
            DeleteKeyRowsWithLog(table, key);
    };
    for (const VoucherLineSummary& l : lines) {
        const QString account = l.account.trimmed();
        const QString d = l.description;
        if (AssetClassAccounts().contains(account)) {
            if (l.amount > 0) {
                const QString fixNo = DbcsMid(d, 1, 11).trimmed();
                const QString fixEno = DbcsMid(d, 12, 2).trimmed();
                offer(fxfix::kTable, {fixNo, fixEno}, {fxfix::kFixNo, fxfix::kFixEno},
                      QStringLiteral("是否删除 %1 对应之固定资产明细?").arg(fixNo));
            }
            // Asset accounts stop here even on a credit line, so they are never tested for a tax
            // or note role.
            continue;
        }
        const LineRole role = ParamAccountKind(account, false);
        if ((role == RoleInputTax && l.amount >= 0) || (role == RoleOutputTax && l.amount <= 0)) {
            // The number fills positions 1 to 10 and the format position 13; the line's date
            // completes the key.
            const QString taxNo = DbcsMid(d, 1, 10).trimmed();
            const QString format = DbcsMid(d, 13, 1).trimmed();
            const bool input = role == RoleInputTax;
            offer(input ? taxin::kTable : taxou::kTable, {taxNo, format, l.date},
                  input ? QStringList{taxin::kTaxNo, taxin::kFormat, taxin::kTaxDa}
                        : QStringList{taxou::kTaxNo, taxou::kFormat, taxou::kTaxDa},
                  QStringLiteral("是否删除 %1 对应之发票明细?").arg(taxNo + format));
        } else if (role == RoleNotesReceivable || role == RoleNotesPayable) {
            // Only trailing blanks are cut, so leading ones stay part of the key; the question
            // shows the number fully trimmed.
            const QString ticket = TrimRight(DbcsMid(d, 9, 10));
            const bool receivable = role == RoleNotesReceivable;
            offer(receivable ? ckrec::kTable : ckpay::kTable, {ticket}, {receivable ? ckrec::kTicket : ckpay::kTicket},
                  QStringLiteral("是否删除 %1 对应之票据明细?").arg(ticket.trimmed()));
        }
    }
}

} // namespace qw
