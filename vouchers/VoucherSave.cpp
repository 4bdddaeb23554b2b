#include "vouchers/VoucherSave.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/LedgerPosting.h"

#include <cmath>

namespace qw {

namespace {

const QString kSbjNo = QStringLiteral("SBJ_NO");

std::shared_ptr<Database> yearDb() { return DataDatabase().get(); }

} // namespace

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
    const auto db = yearDb();
    if (account.isEmpty() || !Query(db, QStringLiteral("ACSBJ")).where(Cond::eq(kSbjNo, account)).exists())
        return QStringLiteral("会计科目 %1 不存在!").arg(FormatAccountNo(account));
    if (HasChildAccounts(account))
        return QStringLiteral("会计科目 %1 非明细科目!").arg(FormatAccountNo(account));
    if (RestrictedUser
        && !Query(db, QStringLiteral("ACSBJR"))
                .where(Cond::eq(QStringLiteral("USER_NAME"), CurrentUserName) && Cond::eq(kSbjNo, account))
                .exists())
        return QStringLiteral("会计科目 %1 不在可使用之科目范围!").arg(FormatAccountNo(account));
    return {};
}

double GetMonthRate(const QString& currency, const QDate& date)
{
    if (currency.trimmed().isEmpty() || !date.isValid())
        return 1;
    const QString field = date.month() == 1 ? QStringLiteral("RATE") : QStringLiteral("RATE%1").arg(date.month());
    const QVariant v = Query(yearDb(), QStringLiteral("ACDOL"))
                           .select({field})
                           .where(Cond::eq(QStringLiteral("DOL_NO"), currency.trimmed()))
                           .scalar();
    const double rate = v.isValid() ? v.toDouble() : 0;
    return rate == 0 ? 1 : rate;
}

bool CheckAmountLimits(Table& line)
{
    const QString account = line.field(kSbjNo).asString().trimmed();
    const double a = line.field(QStringLiteral("JRAMT")).asFloat();
    if (a == 0)
        return false;
    const auto db = yearDb();
    const ResultSet lim = Query(db, QStringLiteral("ACSBJA"))
                              .select({QStringLiteral("AMT_ON"), QStringLiteral("D_AMT"), QStringLiteral("C_AMT"),
                                       QStringLiteral("B_AMT")})
                              .where(Cond::eq(kSbjNo, account))
                              .exec();
    if (lim.isEmpty() || !lim.value(0, QStringLiteral("AMT_ON")).toBool())
        return false;
    const bool debitLine = a > 0;
    const double e = line.field(QStringLiteral("FORCE_DC")).asBoolean() ? -a : a;
    QStringList cols{QStringLiteral("IS_DEBIT")};
    for (int m = 0; m <= 12; ++m)
        cols << AccountDebitColumn(m) << AccountCreditColumn(m);
    const ResultSet row = Query(db, QStringLiteral("ACSBJ")).select(cols).where(Cond::eq(kSbjNo, account)).exec();
    double sumD = 0, sumC = 0;
    bool isDebit = true;
    if (!row.isEmpty()) {
        isDebit = row.value(0, QStringLiteral("IS_DEBIT")).toBool();
        for (int m = 0; m <= 12; ++m) {
            sumD += row.number(0, AccountDebitColumn(m));
            sumC += row.number(0, AccountCreditColumn(m));
        }
    }
    const double debitSum = e + sumD;
    const double creditSum = -e + sumC;
    const double balance = (isDebit ? sumD - sumC : sumC - sumD) + std::fabs(e);
    const double dLimit = lim.number(0, QStringLiteral("D_AMT"));
    const double cLimit = lim.number(0, QStringLiteral("C_AMT"));
    const double bLimit = lim.number(0, QStringLiteral("B_AMT"));
    auto text = [](double v) { return FormatAmount(AmountDecimals, true, false, v); };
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
    if (!ParamAccountsLoaded())
        LoadParamAccounts();
    const auto db = yearDb();
    auto offer = [&](const QString& table, const QVariantList& key, const QStringList& fields, const QString& question) {
        if (!db->hasTable(table))
            return;
        Cond c;
        for (int i = 0; i < fields.size(); ++i)
            c &= Cond::eq(fields[i], key[i]);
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
                offer(QStringLiteral("FXFIX"), {fixNo, fixEno}, {QStringLiteral("FIX_NO"), QStringLiteral("FIX_ENO")},
                      QStringLiteral("是否删除 %1 对应之固定资产明细?").arg(fixNo));
            }
            continue;
        }
        const LineRole role = ParamAccountKind(account, false);
        if ((role == RoleInputTax && l.amount >= 0) || (role == RoleOutputTax && l.amount <= 0)) {
            const QString taxNo = DbcsMid(d, 1, 10).trimmed();
            const QString format = DbcsMid(d, 13, 1).trimmed();
            offer(role == RoleInputTax ? QStringLiteral("TAXIN") : QStringLiteral("TAXOU"), {taxNo, format, l.date},
                  {QStringLiteral("TAX_NO"), QStringLiteral("FORMAT"), QStringLiteral("TAX_DA")},
                  QStringLiteral("是否删除 %1 对应之发票明细?").arg(taxNo + format));
        } else if (role == RoleNotesReceivable || role == RoleNotesPayable) {
            const QString ticket = DbcsMid(d, 9, 10).trimmed();
            offer(role == RoleNotesReceivable ? QStringLiteral("CKREC") : QStringLiteral("CKPAY"), {ticket},
                  {QStringLiteral("TICKET")}, QStringLiteral("是否删除 %1 对应之票据明细?").arg(ticket));
        }
    }
}

} // namespace qw
