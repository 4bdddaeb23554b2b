#include "periodend/SystemCheck.h"

#include "frame/Accounts.h"
#include "frame/Amounts.h"
#include "frame/Database.h"
#include "frame/Dates.h"
#include "frame/DbcsText.h"
#include "frame/Globals.h"
#include "frame/Logon.h"
#include "frame/Query.h"
#include "frame/RecordLocks.h"
#include "frame/SystemLogs.h"
#include "frame/TableAccess.h"
#include "frame/UiPort.h"
#include "vouchers/ledger/LedgerPosting.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <map>
#include <vector>

namespace qw {

namespace {

const QString kAcjrn = QStringLiteral("ACJRN");
const QString kAcjrm = QStringLiteral("ACJRM");
const QString kAcsbj = QStringLiteral("ACSBJ");
const QString kAcbgm = QStringLiteral("ACBGM");
const QString kJrnNo = QStringLiteral("JRN_NO");
const QString kJrnDa = QStringLiteral("JRN_DA");
const QString kItem = QStringLiteral("ITEM");
const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kDepNo = QStringLiteral("DEP_NO");
const QString kErr = QStringLiteral("错误：");

double round(double v) { return RoundAmount(AmountDecimals, v); }
QString mm(int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); }

// Writes in transactions of a bounded size; what is not committed when an
// error ends the work is undone together with its findings.
class Batch {
public:
    explicit Batch(std::shared_ptr<Database> db) : m_db(std::move(db)) { m_db->begin(); }
    ~Batch()
    {
        if (m_open)
            m_db->rollback();
    }
    void step()
    {
        if (++m_count < 2000)
            return;
        m_db->commit();
        m_count = 0;
        m_db->begin();
    }
    void finish()
    {
        m_open = false;
        m_db->commit();
    }

private:
    std::shared_ptr<Database> m_db;
    int m_count = 0;
    bool m_open = true;
};

// The monthly sums of one account (or department) by the posting rule.
struct Months {
    double debit[13] = {};
    double credit[13] = {};
    void add(int month, double amount, bool redInk)
    {
        if (month < 1 || month > 12)
            return;
        if (amount > 0)
            debit[month] += redInk ? -amount : amount;
        else
            credit[month] += redInk ? amount : -amount;
    }
};

QVariantMap rowMap(const ResultSet& rs, int i)
{
    QVariantMap m;
    for (int c = 0; c < rs.columns().size(); ++c)
        m.insert(rs.columns().at(c), rs.value(i, c));
    return m;
}

// Deletes the rows of a condition, each logged in its change log first.
void deleteLogged(const std::shared_ptr<Database>& db, const QString& table, const Cond& where)
{
    if (ChangeLogExists(table)) {
        const ResultSet rs = Query(db, table).where(where).exec();
        for (int i = 0; i < rs.size(); ++i)
            WriteChangeLog(table, rowMap(rs, i), true);
    }
    DeleteRows(db, table, where);
}

// Hides the progress window however the check ends.
struct ProgressScope {
    ProgressScope(const QString& title, bool cancel) { ShowProgress(title, cancel); }
    ~ProgressScope() { HideProgress(); }
};

} // namespace

QString SystemCheck::DateCode(const QDate& date)
{
    const QString text = FormatDateText(false, date);
    return UseRocYear ? text : text.right(6);
}

QString SystemCheck::AmountText(double v)
{
    return QString::number(v, 'g', 15);
}

void SystemCheck::finding(const QString& text, bool counted)
{
    LogError(text);
    if (counted)
        ++m_errors;
}

bool SystemCheck::CheckBalance()
{
    auto db = DataDatabase().get();
    ProgressScope progress(QStringLiteral("凭证检查中..."), true);
    // One walk over the lines in key order: each voucher's running sum,
    // rounded after every line.
    QHash<QString, double> sums;
    Query(db, kAcjrm)
        .select({kJrnNo, QStringLiteral("JRAMT"), QStringLiteral("FORCE_DC")})
        .orderBy(kJrnNo)
        .orderBy(kItem)
        .forEach([&](const QVariantList& r) {
            double& sum = sums[r.at(0).toString()];
            const double amount = r.at(1).toDouble();
            sum = round(r.at(2).toBool() ? sum - amount : sum + amount);
        });
    bool cancelled = false;
    Batch batch(db);
    Query(db, kAcjrn).select({kJrnNo}).orderBy(kJrnNo).forEach([&](const QVariantList& r) {
        if (cancelled)
            return;
        const QString no = r.at(0).toString();
        StepProgress(no + QStringLiteral(" 检查中..."));
        if (ProgressCancelled()) {
            cancelled = true;
            return;
        }
        bool numberOk = no.size() >= 9;
        for (int i = 0; numberOk && i < 9; ++i)
            numberOk = no.at(i) >= QLatin1Char('0') && no.at(i) <= QLatin1Char('9');
        if (!numberOk)
            finding(kErr + no + QStringLiteral(" 凭证编号错误!"));
        const auto it = sums.constFind(no);
        if (it == sums.constEnd())
            finding(kErr + no + QStringLiteral(" 没有分录存在!"));
        else if (it.value() != 0)
            finding(kErr + no + QStringLiteral(" 借贷不平衡 ") + AmountText(it.value()));
        batch.step();
    });
    batch.finish();
    return !cancelled;
}

bool SystemCheck::CheckConsistency()
{
    auto db = DataDatabase().get();
    ProgressScope progress(QStringLiteral("检查中... "), true);
    if (!ParamAccountsLoaded())
        LoadParamAccounts();
    bool cancelled = false;
    auto step = [&](const QString& text) {
        StepProgress(text);
        cancelled = ProgressCancelled();
        return !cancelled;
    };
    Batch batch(db);

    // Pass A: the headers' dates.
    QSet<QString> headers;
    Query(db, kAcjrn).select({kJrnNo, kJrnDa}).orderBy(kJrnNo).forEach([&](const QVariantList& r) {
        if (cancelled)
            return;
        const QString no = r.at(0).toString();
        headers.insert(no);
        if (!step(no + QStringLiteral(" 检查中...")))
            return;
        const QDate date = r.at(1).toDate();
        const QString code = DateCode(date);
        if (code.isEmpty() || no.left(code.size()) != code || date.year() != CurrentYear) {
            finding(kErr + no + QStringLiteral(" 日期不正确!"));
            batch.step();
        }
    });
    if (cancelled) {
        batch.finish();
        return false;
    }

    // Pass B: the lines. Repairs are gathered and written after the walk, so
    // the walk never meets a row it changed.
    struct Repair {
        QString no;
        int item;
        QVariantMap set;
        bool remove = false;
    };
    std::vector<Repair> repairs;
    Query(db, kAcjrm)
        .select({kJrnNo, kItem, kSbjNo, QStringLiteral("SBJ4_NO"), QStringLiteral("DSP_NAME"), QStringLiteral("JRAMT"),
                 QStringLiteral("KEY_RP"), QStringLiteral("KEY_PRD"), kJrnDa})
        .orderBy(kJrnNo)
        .orderBy(kItem)
        .forEach([&](const QVariantList& r) {
            if (cancelled)
                return;
            const QString no = r.at(0).toString();
            if (!step(no + QStringLiteral(" 检查中...")))
                return;
            Repair rep{no, r.at(1).toInt(), {}};
            const QString account = r.at(2).toString();
            const QString sbj4 = r.at(3).toString();
            if (sbj4 != account.left(4)) {
                if (sbj4.isEmpty()) {
                    finding(kErr + no + QStringLiteral(" 总帐明细帐科目不一致! 已订正"));
                    rep.set.insert(QStringLiteral("SBJ4_NO"), account.left(4));
                } else {
                    finding(kErr + no + QStringLiteral(" 总帐明细帐科目不一致! 不处理..."));
                }
            }
            const int kind = OpenItemKind(account, false, r.at(5).toDouble());
            const QString name = r.at(4).toString();
            if (kind == 66) {
                const QString key = DbcsLeft(name, 8).trimmed();
                if (r.at(6).toString() != key) {
                    finding(kErr + no + QStringLiteral(" 科目索引不一致A! 已订正"), false);
                    rep.set.insert(QStringLiteral("KEY_RP"), key);
                }
            } else if (kind == 77) {
                const QString key = DbcsLeft(name, 18).trimmed();
                if (r.at(7).toString() != key) {
                    finding(kErr + no + QStringLiteral(" 科目索引不一致B! 已订正"), false);
                    rep.set.insert(QStringLiteral("KEY_PRD"), key);
                }
            }
            const QString code = DateCode(r.at(8).toDate());
            if (code.isEmpty() || no.left(code.size()) != code) {
                // The date the number stands for, only when it can be read
                // and lies in the open year.
                QDate date;
                if (no.size() >= 6) {
                    QString text = no.mid(0, 2) + QLatin1Char('/') + no.mid(2, 2) + QLatin1Char('/') + no.mid(4, 2);
                    if (!UseRocYear)
                        text.prepend(QStringLiteral("20"));
                    date = ParseDateText(text, false);
                }
                if (date.isValid() && date.year() == CurrentYear) {
                    finding(kErr + no + QStringLiteral(" 日期不正确! 已订正."));
                    rep.set.insert(kJrnDa, date);
                } else {
                    finding(kErr + no + QStringLiteral(" 日期不正确! 不处理..."));
                }
            }
            if (!headers.contains(no)) {
                finding(kErr + no + QStringLiteral(" 有分录无单头! 删除..."));
                rep.remove = true;
            }
            if (rep.remove || !rep.set.isEmpty())
                repairs.push_back(std::move(rep));
        });
    for (const Repair& rep : repairs) {
        const Cond key = Cond::eq(kJrnNo, rep.no) && Cond::eq(kItem, rep.item);
        if (rep.remove) {
            deleteLogged(db, kAcjrm, key);
        } else {
            Update u(db, kAcjrm);
            for (auto it = rep.set.cbegin(); it != rep.set.cend(); ++it)
                u.set(it.key(), it.value());
            u.where(key).exec();
        }
        batch.step();
    }
    if (cancelled) {
        batch.finish();
        return false;
    }

    // Pass C: foreign-currency accounts.
    const ResultSet accounts = Query(db, kAcsbj)
                                   .select({kSbjNo, QStringLiteral("ND_AMT00"), QStringLiteral("NC_AMT00"),
                                            QStringLiteral("FD_AMT00"), QStringLiteral("FC_AMT00")})
                                   .where(Cond::eq(QStringLiteral("IS_FOR"), true))
                                   .orderBy(kSbjNo)
                                   .exec();
    for (int i = 0; i < accounts.size() && !cancelled; ++i) {
        const QString account = accounts.text(i, kSbjNo);
        if (!step(account + QStringLiteral(" 检查中...")))
            break;
        const double d = round(accounts.number(i, QStringLiteral("ND_AMT00")) + accounts.number(i, QStringLiteral("NC_AMT00")));
        const double f = round(accounts.number(i, QStringLiteral("FD_AMT00")) + accounts.number(i, QStringLiteral("FC_AMT00")));
        if ((d == 0) != (f == 0))
            finding(QStringLiteral("错误：外币期初") + account);
        Query(db, kAcjrm)
            .select({kJrnNo, QStringLiteral("JRAMT"), QStringLiteral("RATE"), QStringLiteral("FOR_AMT")})
            .where(Cond::eq(kSbjNo, account))
            .orderBy(kSbjNo)
            .orderBy(kJrnDa)
            .forEach([&](const QVariantList& r) {
                const double amount = r.at(1).toDouble();
                const double foreign = r.at(3).toDouble();
                if ((foreign == 0 && amount != 0) || round(r.at(2).toDouble() * foreign - amount) > 1)
                    finding(QStringLiteral("警告：外币金额") + r.at(0).toString());
            });
        batch.step();
    }
    batch.finish();
    return !cancelled;
}

void SystemCheck::RecomputeTotals()
{
    auto db = DataDatabase().get();
    ProgressScope progress(QStringLiteral("核算中, 请稍待..."), false);
    Batch batch(db);

    QSet<QString> departments;
    Query(db, QStringLiteral("DEPART")).select({kDepNo}).forEach([&](const QVariantList& r) {
        departments.insert(r.at(0).toString());
    });
    QHash<QString, QString> accountNames;   // the chart: number → name
    Query(db, kAcsbj).select({kSbjNo, QStringLiteral("SBJ_NAME")}).forEach([&](const QVariantList& r) {
        accountNames.insert(r.at(0).toString(), r.at(1).toString());
    });

    // Steps 1 and 2: budget rows of a missing department or account.
    auto budgetRows = [&] {
        return Query(db, kAcbgm).select({kSbjNo, kDepNo}).orderBy(kSbjNo).orderBy(kDepNo).exec();
    };
    {
        const ResultSet rows = budgetRows();
        for (int i = 0; i < rows.size(); ++i) {
            const QString dep = rows.text(i, kDepNo);
            if (departments.contains(dep))
                continue;
            finding(QStringLiteral("错误：预算部门 ") + dep + QStringLiteral(" 不存在"));
            deleteLogged(db, kAcbgm, Cond::eq(kSbjNo, rows.text(i, kSbjNo)) && Cond::eq(kDepNo, dep));
            batch.step();
        }
    }
    {
        const ResultSet rows = budgetRows();
        for (int i = 0; i < rows.size(); ++i) {
            const QString account = rows.text(i, kSbjNo);
            if (accountNames.contains(account))
                continue;
            finding(QStringLiteral("错误：预算科目 ") + account + QStringLiteral(" 不存在"));
            deleteLogged(db, kAcbgm, Cond::eq(kSbjNo, account) && Cond::eq(kDepNo, rows.text(i, kDepNo)));
            batch.step();
        }
    }

    // The lines through ACJRM2, one account at a time.
    auto walkAccounts = [&](const std::function<void(const QString&, const Months&, const std::map<QString, Months>&)>& onAccount,
                            bool reportMissing) {
        QString current;
        Months sums;
        std::map<QString, Months> byDept;
        bool have = false;
        auto flush = [&] {
            if (have && accountNames.contains(current))
                onAccount(current, sums, byDept);
            sums = Months();
            byDept.clear();
            have = false;
        };
        Query(db, kAcjrm)
            .select({kSbjNo, kJrnDa, kDepNo, QStringLiteral("JRAMT"), QStringLiteral("FORCE_DC")})
            .orderBy(kSbjNo)
            .orderBy(kJrnDa)
            .forEach([&](const QVariantList& r) {
                const QString account = r.at(0).toString();
                if (!have || account != current) {
                    flush();
                    current = account;
                    have = true;
                }
                if (!accountNames.contains(account)) {
                    if (reportMissing) {
                        finding(kErr + account + QStringLiteral(" 不存在会计科目档"));
                        batch.step();
                    }
                    return;
                }
                const int month = r.at(1).toDate().month();
                const double amount = r.at(3).toDouble();
                const bool red = r.at(4).toBool();
                sums.add(month, amount, red);
                byDept[r.at(2).toString()].add(month, amount, red);
            });
        flush();
    };

    // Step 3: the account totals.
    QSet<QString> withLines;
    walkAccounts(
        [&](const QString& account, const Months& sums, const std::map<QString, Months>&) {
            withLines.insert(account);
            StepProgress(accountNames.value(account) + QStringLiteral("核算中..."));
            const ResultSet row = Query(db, kAcsbj).where(Cond::eq(kSbjNo, account)).exec();
            Update u(db, kAcsbj);
            bool changed = false;
            for (int m = 1; m <= 12; ++m) {
                const double oldD = row.number(0, AccountDebitColumn(m));
                if (round(oldD) != round(sums.debit[m])) {
                    finding(kErr + mm(m) + QStringLiteral(" 月份 ") + account + QStringLiteral(" 借方") + AmountText(oldD)
                            + QStringLiteral(" 错误更正为 ") + AmountText(sums.debit[m]));
                    u.set(AccountDebitColumn(m), sums.debit[m]);
                    changed = true;
                }
                const double oldC = row.number(0, AccountCreditColumn(m));
                if (round(oldC) != round(sums.credit[m])) {
                    finding(kErr + mm(m) + QStringLiteral(" 月份 ") + account + QStringLiteral(" 贷方") + AmountText(oldC)
                            + QStringLiteral(" 错误更正为 ") + AmountText(sums.credit[m]));
                    u.set(AccountCreditColumn(m), sums.credit[m]);
                    changed = true;
                }
            }
            if (changed) {
                u.where(Cond::eq(kSbjNo, account)).exec();
                batch.step();
            }
        },
        true);

    // Step 4: accounts without lines hold no movement.
    {
        const ResultSet rows = Query(db, kAcsbj).orderBy(kSbjNo).exec();
        for (int i = 0; i < rows.size(); ++i) {
            const QString account = rows.text(i, kSbjNo);
            StepProgress(account + QStringLiteral(" 反推中..."));
            if (withLines.contains(account))
                continue;
            Update u(db, kAcsbj);
            bool changed = false;
            for (int m = 1; m <= 12; ++m) {
                for (bool debit : {true, false}) {
                    const QString column = debit ? AccountDebitColumn(m) : AccountCreditColumn(m);
                    const double old = rows.number(i, column);
                    if (old == 0)
                        continue;
                    finding(kErr + mm(m) + QStringLiteral(" 月份 ") + account
                            + (debit ? QStringLiteral(" 借方") : QStringLiteral(" 贷方")) + AmountText(old)
                            + QStringLiteral(" 错误更正为 0"));
                    u.set(column, 0.0);
                    changed = true;
                }
            }
            if (changed) {
                u.where(Cond::eq(kSbjNo, account)).exec();
                batch.step();
            }
        }
    }

    // Step 5: the department totals; every department met in an account's
    // lines gets its row.
    walkAccounts(
        [&](const QString& account, const Months&, const std::map<QString, Months>& byDept) {
            const ResultSet have = Query(db, kAcbgm).select({kDepNo}).where(Cond::eq(kSbjNo, account)).exec();
            QSet<QString> existing;
            for (int i = 0; i < have.size(); ++i)
                existing.insert(have.text(i, kDepNo));
            for (const auto& [dep, unused] : byDept)
                if (!existing.contains(dep)) {
                    InsertRow(db, kAcbgm, {{kSbjNo, account}, {kDepNo, dep}});
                    batch.step();
                }
            StepProgress(accountNames.value(account) + QStringLiteral(" 核算中..."));
            const ResultSet rows = Query(db, kAcbgm).where(Cond::eq(kSbjNo, account)).orderBy(kDepNo).exec();
            for (int i = 0; i < rows.size(); ++i) {
                const QString dep = rows.text(i, kDepNo);
                const auto it = byDept.find(dep);
                const Months expected = it == byDept.end() ? Months() : it->second;
                Update u(db, kAcbgm);
                bool changed = false;
                for (int m = 1; m <= 12; ++m) {
                    for (bool debit : {true, false}) {
                        const QString column = debit ? DeptDebitColumn(m) : DeptCreditColumn(m);
                        const double old = rows.number(i, column);
                        const double want = debit ? expected.debit[m] : expected.credit[m];
                        if (round(old) == round(want))
                            continue;
                        finding(kErr + mm(m) + QStringLiteral(" 月份 ") + account + dep + QStringLiteral(" 金额 ")
                                + AmountText(old) + (debit ? QStringLiteral(" 错误D更正为 ") : QStringLiteral(" 错误C更正为 "))
                                + AmountText(want));
                        u.set(column, want);
                        changed = true;
                    }
                }
                if (changed) {
                    u.where(Cond::eq(kSbjNo, account) && Cond::eq(kDepNo, dep)).exec();
                    batch.step();
                }
            }
        },
        false);

    // Step 6: department rows of accounts without lines.
    {
        const ResultSet rows = Query(db, kAcbgm).orderBy(kSbjNo).orderBy(kDepNo).exec();
        for (int i = 0; i < rows.size(); ++i) {
            const QString account = rows.text(i, kSbjNo);
            const QString dep = rows.text(i, kDepNo);
            StepProgress(account + QStringLiteral(" 反推中..."));
            if (withLines.contains(account))
                continue;
            Update u(db, kAcbgm);
            bool changed = false;
            for (int m = 1; m <= 12; ++m) {
                for (bool debit : {true, false}) {
                    const QString column = debit ? DeptDebitColumn(m) : DeptCreditColumn(m);
                    const double old = rows.number(i, column);
                    if (old == 0)
                        continue;
                    finding(kErr + mm(m) + QStringLiteral(" 月份 ") + account + dep + QStringLiteral(" 金额") + AmountText(old)
                            + (debit ? QStringLiteral(" 错误D更正成 0") : QStringLiteral(" 错误C更正成 0")));
                    u.set(column, 0.0);
                    changed = true;
                }
            }
            if (changed) {
                u.where(Cond::eq(kSbjNo, account) && Cond::eq(kDepNo, dep)).exec();
                batch.step();
            }
        }
    }
    batch.finish();
}

int RunSystemCheck(const std::array<bool, 5>& boxes)
{
    SystemCheck check;
    // The window's exclusive start already holds the mark for its life.
    const bool takeMark = !HoldsMaintenanceMode(CompanyCode);
    if (takeMark)
        SetMaintenanceMode(CompanyCode, true);
    {
        struct MarkOff {
            bool on;
            ~MarkOff()
            {
                if (on)
                    SetMaintenanceMode(CompanyCode, false);
            }
        } markOff{takeMark};
        if (boxes[0])
            check.CheckBalance();
        if (boxes[1])
            check.CheckConsistency();
        if (boxes[2])
            check.RecomputeTotals();
    }
    const int n = check.errors();
    if (n > 0)
        ShowMsg(QStringLiteral("凭证检查完毕, 共 %1 笔错误!").arg(n), 2);
    else
        ShowMsg(QStringLiteral("凭证检查完毕, 无错误!"), 2);
    return n;
}

} // namespace qw
