/*
 * Turns one foreign-currency register row and its lines into a staged voucher that books the
 * exchange gain or loss. GenerateForexVoucher drives it: it checks the row, reads lines and
 * accounts, has one of the two composers build the staged lines, and passes them to
 * WriteStagedForexVoucher, which stores the voucher and marks the row as posted. In the staged
 * lines a positive amount is a debit and a negative one a credit, and both composers bring the sum
 * to 0. The row travels as a snapshot, and writes to it first compare it with what is stored.
 */
#include "treasury/ForexVouchers.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/data/UseLocks.h"
#include "treasury/NoteVouchers.h"
#include "vouchers/StagedVoucherEntry.h"
#include "vouchers/StagedVoucherWriter.h"

#include <QList>
#include <QPair>

namespace qw {

namespace {

constexpr int kDescriptionWidth = 40;

double whole(double x) { return RoundAmount(0, x); }

// The pattern must hold exactly one conversion for a double; as it arrives in a variable, the
// compiler cannot check it against the argument.
QString fmt(const char* pattern, double x) { return QString::asprintf(pattern, x); }

QString description(const QString& text) { return DbcsLeft(text, kDescriptionWidth); }

// Takes the first row of a parameter table. A missing row or an unset field gives an empty
// account, which GenerateForexVoucher reports before anything is written.
QString paramAccount(const QString& table, const QString& field)
{
    return Query(DataDatabase().get(), table).select({field}).limit(1).scalar().toString().trimmed();
}

// The foreign sums per line rate, in the order the rates first appear.
QList<QPair<double, double>> sumsByRate(const std::vector<ForexLine>& lines, double* total)
{
    // Lines of 100 at 30, 50 at 31 and 20 at 30 give (30, 120) and (31, 50) with a total of 170.
    // Rates are matched exactly, so 30 and 30.0001 stay apart. The total is rounded to 2 decimals,
    // the sums per rate are not.
    QList<QPair<double, double>> out;
    double s = 0;
    for (const ForexLine& l : lines) {
        s += l.foreign;
        bool found = false;
        for (auto& p : out)
            if (p.first == l.rate) {
                p.second += l.foreign;
                found = true;
                break;
            }
        if (!found)
            out.append({l.rate, l.foreign});
    }
    if (total)
        *total = RoundAmount(2, s);
    return out;
}

// A line in base currency: rate and foreign amount are left unset, and WriteStagedForexVoucher
// passes them on for copied lines alone.
StagedForexLine plain(const QString& account, double amount, const QString& text, const QString& role)
{
    StagedForexLine l;
    l.account = account;
    l.amount = amount;
    l.description = description(text);
    l.role = role;
    return l;
}

// The sign turns base and foreign amount together: -1 credits the line on a receipt, 1 debits it
// on a payment.
StagedForexLine copiedLine(const ForexLine& f, int sign)
{
    StagedForexLine l;
    l.account = f.account;
    l.amount = sign * f.amount;
    l.description = description(f.description);
    l.copied = true;
    l.rate = f.rate;
    l.foreign = sign * f.foreign;
    l.role = QStringLiteral("凭证明细之会计科目");
    return l;
}

// Debits less credits; 0 means that the voucher balances.
double total(const std::vector<StagedForexLine>& lines)
{
    double s = 0;
    for (const StagedForexLine& l : lines)
        s += l.amount;
    return RoundAmount(AmountDecimals, s);
}

// The roles name the setting an account comes from, so that the message about an empty account
// tells the user where to fill it in.
const QString kGainRole = QStringLiteral("兑换收入科目 (外币传输科目设定)");
const QString kLossRole = QStringLiteral("兑换损失科目 (外币传输科目设定)");
const QString kChargesRole = QStringLiteral("手续费科目 (外币传输科目设定)");
const QString kInterestRole = QStringLiteral("利息支出科目 (会计参数)");
const QString kBankRole = QStringLiteral("银行科目 (外币期初建档)");

} // namespace

// Decides which line table is read, which rate applies and which composer runs. An amount that
// rounds to 0 does not make the row a payment.
bool ForexRegisterRow::isPayment() const { return RoundAmount(AmountDecimals, out) != 0; }

ForexRegisterRow ForexRegisterRow::read(const QString& account, const QDate& date, double item)
{
    ForexRegisterRow r;
    const ResultSet rs = Query(DataDatabase().get(), acfio::kTable)
                             .where(Cond::eq(acfio::kForNo, account) && Cond::eq(acfio::kFioDa, date)
                                    && Cond::eq(acfio::kItem, item))
                             .exec();
    // A row that is not there comes back with an empty account.
    if (rs.isEmpty())
        return r;
    const auto n = [&](const QString& f) { return rs.number(0, f); };
    const auto t = [&](const QString& f) { return rs.text(0, f).trimmed(); };
    // Its key and the key of its lines as stored: what writes find it by.
    r.account = rs.text(0, acfio::kForNo);
    r.date = rs.value(0, acfio::kFioDa).toDate();
    r.item = n(acfio::kItem);
    r.out = n(acfio::kOAmt);
    r.in = n(acfio::kIAmt);
    r.rate = n(acfio::kRate);
    r.avgRate = n(acfio::kERate);
    r.allowance = n(acfio::kDscAmt);
    r.deduction = n(acfio::kBnkAmt);
    r.charge = n(acfio::kNtAmt);
    r.allowanceText = t(acfio::kDscreason);
    r.deductionText = t(acfio::kBnkreason);
    r.chargeText = t(acfio::kNtreason);
    r.chargeBank = rs.text(0, acfio::kSbj1102);   // compared as stored when the voucher is written
    r.r1No = rs.text(0, acfio::kR1No);
    r.posted = rs.value(0, acfio::kAccpos).toBool();
    return r;
}

StoredRecord StoredForexRow(const ForexRegisterRow& row)
{
    return {acfio::kTable,
            {{acfio::kForNo, row.account}, {acfio::kFioDa, row.date}, {acfio::kItem, row.item}},
            QStringLiteral("外币收支 %1 %2").arg(row.account.trimmed(), FormatDateText(true, row.date))};
}

// Gives the key that ties the lines to the row, and stores a new one when the row has none. The
// passed row is not changed, so the caller has to use the returned key.
QString ForexLineKey(const ForexRegisterRow& row)
{
    if (!row.r1No.trimmed().isEmpty())
        return row.r1No;
    const QString key = NewUniqueKey();
    try {
        // Writes on condition that R1_NO is still empty in the table, so two workstations cannot
        // each give the row a different key.
        UpdateAsShown(DataDatabase().get(), StoredForexRow(row), {{acfio::kR1No, QString(), QStringLiteral("凭证明细")}},
                      {{acfio::kR1No, key}});
    } catch (const EEditConflict&) {
        // Another workstation gave the row its key first: its lines hang on that one.
        return ForexRegisterRow::read(row.account, row.date, row.item).r1No;
    }
    return key;
}

// Both tables are read through the ACFII column names, so the columns used here must be named
// alike in ACFIM. A blank key gives no lines, as it could match strangers.
std::vector<ForexLine> ReadForexLines(bool payment, const QString& r1No)
{
    std::vector<ForexLine> out;
    if (r1No.trimmed().isEmpty())
        return out;
    const ResultSet rs = Query(DataDatabase().get(), payment ? acfim::kTable : acfii::kTable)
                             .where(Cond::eq(acfii::kR1No, r1No))
                             .orderBy(acfii::kItem)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        ForexLine l;
        l.account = rs.text(i, acfii::kSbjNo).trimmed();
        l.partner = rs.text(i, acfii::kSbjAb);
        l.lcNo = rs.text(i, acfii::kLcNo);
        l.foreign = rs.number(i, acfii::kUsAmt);
        l.rate = rs.number(i, acfii::kRate);
        l.amount = rs.number(i, acfii::kJramt);
        l.description = rs.text(i, acfii::kDspName);
        out.push_back(l);
    }
    return out;
}

ForexVoucherAccounts ForexVoucherAccounts::read(const QString& account)
{
    ForexVoucherAccounts a;
    a.gain = paramAccount(qe7par::kTable, qe7par::kSbj7102);
    a.loss = paramAccount(qe7par::kTable, qe7par::kSbj7302);
    a.charges = paramAccount(qe7par::kTable, qe7par::kSbj6149);
    a.interest = paramAccount(accpar::kTable, accpar::kSbj7301);
    a.bank = Query(DataDatabase().get(), acfor::kTable)
                 .select({acfor::kSbj1102})
                 .where(Cond::eq(acfor::kForNo, account))
                 .scalar()
                 .toString()
                 .trimmed();
    return a;
}

// Up to 15 significant digits without trailing zeros: 1234.50 becomes 1234.5, and binary noise in
// the last places does not show.
QString ForexGeneralNumber(double x) { return QString::number(x, 'g', 15); }

// 1000, 31.5 and 31 give "1000.00      * ( 31.5000 - 31.0000 )". That is 36 characters, within the
// description width as long as the numbers fit their fields.
QString ForexExchangeText(double foreign, double rate, double lineRate)
{
    return fmt("%-13.2f", foreign) + QStringLiteral("* ( ") + fmt("%-8.4f", rate) + QStringLiteral("- ")
        + fmt("%-8.4f", lineRate) + QStringLiteral(")");
}

std::vector<StagedForexLine> ComposeReceiptVoucher(const ForexRegisterRow& row, const std::vector<ForexLine>& lines,
                                                   const ForexVoucherAccounts& acc, int current)
{
    std::vector<StagedForexLine> out;
    // The current line lends its partner to the bank line's description; an index outside the
    // lines leaves that part empty.
    const QString partner = current >= 0 && current < int(lines.size()) ? lines[size_t(current)].partner : QString();
    out.push_back(plain(acc.bank, whole(row.in * row.rate),
                        partner + fmt("%11.2f", row.in) + fmt("%8.4f", row.rate), kBankRole));
    if (row.allowance != 0)
        out.push_back(plain(acc.charges, whole(row.allowance * row.rate), row.allowanceText, kChargesRole));
    if (row.deduction != 0)
        out.push_back(plain(acc.charges, whole(row.deduction * row.rate), row.deductionText, kChargesRole));
    for (const auto& [r, s] : sumsByRate(lines, nullptr)) {
        // A deposit rate above the line's rate is a gain, entered as a credit through -d; below
        // it, -d is positive and debits the loss account.
        const double d = whole((row.rate - r) * s);
        if (d == 0)
            continue;
        out.push_back(plain(d > 0 ? acc.gain : acc.loss, -d, ForexExchangeText(s, row.rate, r),
                            d > 0 ? kGainRole : kLossRole));
    }
    for (const ForexLine& l : lines)
        out.push_back(copiedLine(l, -1));
    // The rounding remainder goes into the last staged line, normally the last copied one, and
    // changes its base amount but not its foreign amount. The bank line is always there, so out is
    // not empty.
    const double diff = total(out);
    if (diff != 0)
        out.back().amount = RoundAmount(AmountDecimals, out.back().amount - diff);
    return out;
}

std::vector<StagedForexLine> ComposePaymentVoucher(const ForexRegisterRow& row, const std::vector<ForexLine>& lines,
                                                   const ForexVoucherAccounts& acc, int current)
{
    std::vector<StagedForexLine> out;
    double s = 0;
    const auto byRate = sumsByRate(lines, &s);
    for (const ForexLine& l : lines)
        out.push_back(copiedLine(l, 1));
    // What was paid beyond the lines is booked as interest. Both sides are rounded to 2 decimals,
    // so the exact comparison holds.
    if (RoundAmount(2, row.out) != s) {
        QString text;
        if (!lines.empty()) {
            // ID1_NO of the first line's account tells how much of that line's description goes
            // before the interest mark. Without it the text shows the calculation, such as
            // (1000-950)*31.
            const int n = Query(DataDatabase().get(), acc12::kTable)
                              .select({acc12::kId1No})
                              .where(Cond::eq(acc12::kSbjNo, lines.front().account))
                              .scalar()
                              .toInt();
            if (n > 0)
                text = DbcsLeft(lines.front().description, n) + QStringLiteral(" 息");
        }
        if (text.isEmpty())
            text = QStringLiteral("(") + ForexGeneralNumber(row.out) + QStringLiteral("-") + ForexGeneralNumber(s)
                + QStringLiteral(")*") + ForexGeneralNumber(row.avgRate);
        out.push_back(plain(acc.interest, whole((row.out - s) * row.avgRate), DbcsPadRight(text, kDescriptionWidth),
                            kInterestRole));
    }
    // The charge is already in base currency, so no rate is applied. Its two lines cancel each
    // other and leave the balance of the voucher alone.
    if (row.charge != 0) {
        const QString text = DbcsPadRight(row.chargeText.isEmpty() ? QStringLiteral("手续费") : row.chargeText,
                                          kDescriptionWidth);
        out.push_back(plain(acc.charges, row.charge, text, kChargesRole));
        out.push_back(plain(row.chargeBank.trimmed(), -row.charge, text, QStringLiteral("本币银行 (银行手续费)")));
    }
    for (const auto& [r, sum] : byRate) {
        // The signs are the reverse of a receipt: settling at an average above the line's rate
        // costs more, so a positive d debits the loss account and a negative one credits the gain
        // account.
        const double d = whole((row.avgRate - r) * sum);
        if (d == 0)
            continue;
        out.push_back(plain(d > 0 ? acc.loss : acc.gain, d, ForexExchangeText(sum, row.avgRate, r),
                            d > 0 ? kLossRole : kGainRole));
    }
    const QString lcNo = current >= 0 && current < int(lines.size()) ? lines[size_t(current)].lcNo : QString();
    out.push_back(plain(acc.bank, -whole(row.out * row.avgRate),
                        lcNo + ForexGeneralNumber(row.out) + QStringLiteral("*") + ForexGeneralNumber(row.avgRate),
                        kBankRole));
    // What whole-unit rounding leaves goes to the exchange difference, so
    // that the staged posting takes the voucher.
    const double diff = total(out);
    // A sum of -1 means the debits fall short by 1, so a line of 1 goes to the loss account; a
    // positive sum is credited to the gain account. The copied lines keep their amounts, unlike on
    // a receipt.
    if (diff != 0)
        out.push_back(plain(diff < 0 ? acc.loss : acc.gain, -diff, QStringLiteral("汇兑尾差"),
                            diff < 0 ? kLossRole : kGainRole));
    return out;
}

QString WriteStagedForexVoucher(const ForexRegisterRow& row, const std::vector<StagedForexLine>& lines)
{
    StagedVoucher v;
    v.date = row.date;
    v.userName = QStringLiteral("外币汇率转入");
    const QString dept = DefaultDepartment();
    for (const StagedForexLine& l : lines) {
        StagedLine s;
        s.account = l.account;
        s.department = dept;
        s.description = l.description;
        s.amount = l.amount;
        // The foreign amount and rate go along for the lines copied from the row; the bank, charge
        // and difference lines carry base currency alone.
        if (l.copied) {
            s.rate = l.rate;
            s.foreignAmount = l.foreign;
            s.toForeign = true;
        }
        v.lines.push_back(s);
    }
    // What the voucher was made of, as read before the questions.
    const ShownFields shown{{acfio::kAccpos, row.posted, QStringLiteral("已转凭证")},
                            {acfio::kOAmt, row.out, QStringLiteral("支出金额")},
                            {acfio::kIAmt, row.in, QStringLiteral("存入金额")},
                            {acfio::kRate, row.rate, QStringLiteral("水单汇率")},
                            {acfio::kERate, row.avgRate, QStringLiteral("加权汇率")},
                            {acfio::kDscAmt, row.allowance, QStringLiteral("折让金额")},
                            {acfio::kBnkAmt, row.deduction, QStringLiteral("银行扣款")},
                            {acfio::kNtAmt, row.charge, QStringLiteral("本币手续费")},
                            {acfio::kSbj1102, row.chargeBank, QStringLiteral("本币银行")},
                            {acfio::kR1No, row.r1No, QStringLiteral("凭证明细")}};
    // The callback marks the row through the database it is handed and fails with a conflict when
    // a listed field has changed. A further register amount used by the composers belongs in that
    // list too. It holds row and shown by reference, so it must run before this function returns.
    return WriteStagedVoucher(v, [&row, &shown](const std::shared_ptr<Database>& db, const QString&) {
        UpdateAsShown(db, StoredForexRow(row), shown, {{acfio::kAccpos, true}});
    });
}

// Gives the staged number, or an empty string when a check or the user stops it. The current line
// index affects descriptions, not amounts.
QString GenerateForexVoucher(const ForexRegisterRow& row, int current)
{
    const bool payment = row.isPayment();
    if (!payment && row.in == 0)
        ShowMsg(QStringLiteral("错误：存入不可为０"), 1);
    if (payment && row.avgRate == 0)
        ShowMsg(QStringLiteral("错误：条件不符 (例如未计算移动平均汇率)"), 1);
    if (!CheckClosingDate(row.date))
        return {};
    // Rows made by ExtractForexLines arrive with this flag set, so the question comes up for them
    // as well.
    if (row.posted && ShowMsg(QStringLiteral("警告：已传输过, 是否仍要再产生一张暂存凭证?"), 3) != 1)
        return {};
    const std::vector<ForexLine> lines = ReadForexLines(payment, row.r1No);
    double s = 0;
    sumsByRate(lines, &s);
    if (!payment) {
        // The lines of a receipt must add up to the deposit plus what was held back: 980 + 15 + 5
        // settles 1000. A payment needs no such match, as its difference becomes interest.
        const double paid = RoundAmount(2, row.in + row.allowance + row.deduction);
        if (paid != s)
            ShowMsg(QStringLiteral("错误：应收金额 ") + ForexGeneralNumber(s) + QStringLiteral(" ")
                        + ForexGeneralNumber(paid),
                    1);
    }
    if (ShowMsg(QStringLiteral("是否确定产生暂存汇兑损益凭证?"), 3) != 1)
        return {};
    const ForexVoucherAccounts acc = ForexVoucherAccounts::read(row.account);
    const std::vector<StagedForexLine> staged = payment ? ComposePaymentVoucher(row, lines, acc, current)
                                                        : ComposeReceiptVoucher(row, lines, acc, current);
    // Checked on the composed lines rather than on the settings, so an unset account matters only
    // when this voucher uses it.
    for (const StagedForexLine& l : staged)
        if (l.account.isEmpty())
            ShowMsg(QStringLiteral("错误: 尚未设定%1, 无法产生凭证!").arg(l.role), 1);
    // A posting run holds the staged tables alone.
    const std::unique_ptr<TableUseLock> use = StagedVoucherEntry::TakeUse();
    if (!use)
        return {};
    // The use lock was taken after the questions, so it is not held while the user decides; it
    // lasts until the function returns.
    const QString number = WriteStagedForexVoucher(row, staged);
    ShowMsg(QStringLiteral("产生凭证 ") + number + QStringLiteral(" 成功"), 2);
    return number;
}

} // namespace qw
