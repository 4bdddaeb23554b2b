/*
 * Cross-checks one year's vouchers, account totals and the note and invoice registers, logs each
 * mismatch and repairs some kinds of it. RunSystemCheck sets the maintenance mark and runs the
 * chosen checks on one SystemCheck, whose error count they share through finding(). Writes go
 * through Batch, which commits in portions. The register checks group the ledger lines by the
 * columns of their description, compare them with the register in both directions and hand back a
 * register total, which reportRegisters sets against the account totals. Those account totals are
 * the stored monthly columns that RecomputeTotals corrects, so its place before the register
 * checks matters.
 */
#include "periodend/SystemCheck.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/data/ShownWrites.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "tax/TaxCodes.h"
#include "vouchers/ledger/LedgerPosting.h"
#include "vouchers/ledger/UnapprovedTotals.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <map>
#include <vector>

namespace qw {

namespace {

const QString kErr = QStringLiteral("错误：");

// Inside this namespace the name hides the C library's round, so a plain round(x) here keeps
// AmountDecimals places instead of going to a whole number.
double round(double v) { return RoundAmount(AmountDecimals, v); }
// Two digits with a leading zero: 3 gives "03".
QString mm(int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); }

// Writes in transactions of a bounded size; what is not committed when an
// error ends the work is undone together with its findings.
class Batch {
public:
    // The transaction opens at construction, so a Batch has to exist before the first write it
    // should cover.
    explicit Batch(std::shared_ptr<Database> db) : m_db(std::move(db)) { m_db->begin(); }
    // Without finish(), as when an exception passes through, the open portion is rolled back.
    // Portions that step() has already committed stay in the database.
    ~Batch()
    {
        if (m_open)
            m_db->rollback();
    }
    // Call it once a unit of repair is complete, because the commit may fall on this very call. It
    // counts calls, not rows: 4500 calls commit at 2000 and at 4000 and leave 500 for finish().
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
        // From here on the destructor no longer rolls back.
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
    // Indexed by month 1 to 12; element 0 stays zero.
    double debit[13] = {};
    double credit[13] = {};
    // The sign picks the side and red ink turns the amount negative on that same side. 100 adds
    // 100 to debit and -100 adds 100 to credit; in red ink, 100 takes 100 off debit and -100 takes
    // 100 off credit.
    void add(int month, double amount, bool redInk)
    {
        // An invalid QDate has month 0, so a line without a usable date enters no month and stays
        // within the array bounds.
        if (month < 1 || month > 12)
            return;
        if (amount > 0)
            debit[month] += redInk ? -amount : amount;
        else
            credit[month] += redInk ? amount : -amount;
    }
};

// Turns one row into a map of column name to value, the form WriteChangeLog is given.
QVariantMap loggedRow(const ResultSet& rs, int i)
{
    QVariantMap m;
    for (int c = 0; c < rs.columns().size(); ++c)
        m.insert(rs.columns().at(c), rs.value(i, c));
    return m;
}

// Deletes the rows of a condition, each logged in its change log first.
void deleteLogged(const std::shared_ptr<Database>& db, const QString& table, const Cond& where)
{
    // The rows have to be read and logged before the delete, since afterwards their values are
    // gone. A table without a change log goes straight to the delete.
    if (ChangeLogExists(table)) {
        const ResultSet rs = Query(db, table).where(where).exec();
        for (int i = 0; i < rs.size(); ++i)
            WriteChangeLog(table, loggedRow(rs, i), true);
    }
    DeleteRows(db, table, where);
}

// Hides the progress window however the check ends.
struct ProgressScope {
    ProgressScope(const QString& title, bool cancel) { ShowProgress(title, cancel); }
    // The checks declare this scope ahead of their Batch, so when an error unwinds them the
    // transaction ends first and the window is hidden after it.
    ~ProgressScope() { HideProgress(); }
};

} // namespace

// Gives the text a voucher number must begin with for this date. Outside ROC years only the last
// six characters count, so a text ending in 240315 gives "240315" and the century is lost. Callers
// test for an empty result, because an empty prefix would match any number.
QString SystemCheck::DateCode(const QDate& date)
{
    const QString text = FormatDateText(false, date);
    return UseRocYear ? text : text.right(6);
}

QString SystemCheck::AmountText(double v)
{
    return QString::number(v, 'g', 15);
}

// With counted false the text is logged but does not raise the number RunSystemCheck shows and
// returns; the all-clear lines and the corrected index keys use this.
void SystemCheck::finding(const QString& text, bool counted)
{
    LogError(text);
    if (counted)
        ++m_errors;
}

// Sums the lines first and then walks the headers against those sums. A line whose header is
// missing is not noticed here but in pass B of CheckConsistency. The result is false only after a
// cancel; unbalanced vouchers do not change it.
bool SystemCheck::CheckBalance()
{
    auto db = DataDatabase().get();
    ProgressScope progress(QStringLiteral("凭证检查中..."), true);
    // One walk over the lines in key order: each voucher's running sum,
    // rounded after every line.
    QHash<QString, double> sums;
    Query(db, acjrm::kTable)
        .select({acjrm::kJrnNo, acjrm::kJramt, acjrm::kForceDc})
        .orderBy(acjrm::kJrnNo)
        .orderBy(acjrm::kItem)
        .forEach([&](const QVariantList& r) {
            // The hash starts a new voucher at 0. The entry exists as soon as one line is met,
            // which keeps "no lines" apart from "lines that add up to zero".
            double& sum = sums[r.at(0).toString()];
            const double amount = r.at(1).toDouble();
            // Debits are positive and credits negative, and red ink reverses the sign, in
            // agreement with Months::add. Lines of 100 and -100 give 0; a red 100 counts as -100.
            sum = round(r.at(2).toBool() ? sum - amount : sum + amount);
        });
    bool cancelled = false;
    Batch batch(db);
    Query(db, acjrn::kTable).select({acjrn::kJrnNo}).orderBy(acjrn::kJrnNo).forEach([&](const QVariantList& r) {
        // The callback cannot stop the walk, so after a cancel the remaining rows pass through
        // without work.
        if (cancelled)
            return;
        const QString no = r.at(0).toString();
        StepProgress(no + QStringLiteral(" 检查中..."));
        if (ProgressCancelled()) {
            cancelled = true;
            return;
        }
        // At least nine characters, the first nine being ASCII digits; what follows the ninth is
        // not looked at. "240315001A" passes, "24031500A" does not.
        bool numberOk = no.size() >= 9;
        for (int i = 0; numberOk && i < 9; ++i)
            numberOk = no.at(i) >= QLatin1Char('0') && no.at(i) <= QLatin1Char('9');
        if (!numberOk)
            finding(kErr + no + QStringLiteral(" 凭证编号错误!"));
        // Looked up without inserting, so that a voucher with no lines is reported as such instead
        // of appearing with a sum of 0.
        const auto it = sums.constFind(no);
        // An exact comparison with 0 works because the sum was rounded after each line.
        if (it == sums.constEnd())
            finding(kErr + no + QStringLiteral(" 没有分录存在!"));
        else if (it.value() != 0)
            finding(kErr + no + QStringLiteral(" 借贷不平衡 ") + AmountText(it.value()));
        batch.step();
    });
    batch.finish();
    return !cancelled;
}

// Pass A collects the header numbers, pass B checks the lines against them and pass C looks at the
// foreign-currency accounts. False means cancelled; findings and repairs do not affect the result.
bool SystemCheck::CheckConsistency()
{
    auto db = DataDatabase().get();
    ProgressScope progress(QStringLiteral("检查中... "), true);
    if (!ParamAccountsLoaded())
        LoadParamAccounts();
    bool cancelled = false;
    // Returns false once the user has cancelled and leaves the flag set, so that the row callbacks
    // and the code after each walk can see it.
    auto step = [&](const QString& text) {
        StepProgress(text);
        cancelled = ProgressCancelled();
        return !cancelled;
    };
    Batch batch(db);

    // Pass A: the headers' dates.
    QSet<QString> headers;
    Query(db, acjrn::kTable)
        .select({acjrn::kJrnNo, acjrn::kJrnDa})
        .orderBy(acjrn::kJrnNo)
        .forEach([&](const QVariantList& r) {
            if (cancelled)
                return;
            const QString no = r.at(0).toString();
            headers.insert(no);
            if (!step(no + QStringLiteral(" 检查中...")))
                return;
            const QDate date = r.at(1).toDate();
            const QString code = DateCode(date);
            // The year needs its own test because a six-digit code carries no century: 1924-03-15
            // and 2024-03-15 both give 240315.
            if (code.isEmpty() || no.left(code.size()) != code || date.year() != CurrentYear) {
                finding(kErr + no + QStringLiteral(" 日期不正确!"));
                batch.step();
            }
        });
    // Pass B must not start with a partial header set, or it would take lines of unread headers
    // for orphans and delete them.
    if (cancelled) {
        batch.finish();
        return false;
    }

    // Pass B: the lines. Repairs are gathered and written after the walk, so
    // the walk never meets a row it changed.
    struct Repair {
        // Voucher number and item together address one line. The map holds the new values by
        // column; remove outweighs it, and then the values in the map are not written.
        QString no;
        int item;
        QVariantMap set;
        bool remove = false;
    };
    std::vector<Repair> repairs;
    // The callback reads the columns by position, so this list and the r.at() numbers below have
    // to change together.
    Query(db, acjrm::kTable)
        .select({acjrm::kJrnNo, acjrm::kItem, acjrm::kSbjNo, acjrm::kSbj4No, acjrm::kDspName, acjrm::kJramt,
                 acjrm::kKeyRp, acjrm::kKeyPrd, acjrm::kJrnDa})
        .orderBy(acjrm::kJrnNo)
        .orderBy(acjrm::kItem)
        .forEach([&](const QVariantList& r) {
            if (cancelled)
                return;
            const QString no = r.at(0).toString();
            if (!step(no + QStringLiteral(" 检查中...")))
                return;
            Repair rep{no, r.at(1).toInt(), {}};
            const QString account = r.at(2).toString();
            const QString sbj4 = r.at(3).toString();
            // The main account is the first four characters of the account, "1141" for "1141001".
            // Only an empty one is filled in; where another value stands, the line does not show
            // which of the two fields is right, so it is only reported.
            if (sbj4 != account.left(4)) {
                if (sbj4.isEmpty()) {
                    finding(kErr + no + QStringLiteral(" 总帐明细帐科目不一致! 已订正"));
                    rep.set.insert(acjrm::kSbj4No, account.left(4));
                } else {
                    finding(kErr + no + QStringLiteral(" 总帐明细帐科目不一致! 不处理..."));
                }
            }
            const OpenItemClass kind = OpenItemKind(account, false, r.at(5).toDouble());
            const QString name = r.at(4).toString();
            if (kind == OpenItemPartner) {
                // The partner key is the first eight columns of the description, where a
                // double-byte character takes two: room for four Chinese characters or eight Latin
                // ones.
                const QString key = DbcsLeft(name, 8).trimmed();
                if (r.at(6).toString() != key) {
                    finding(kErr + no + QStringLiteral(" 科目索引不一致A! 已订正"), false);
                    rep.set.insert(acjrm::kKeyRp, key);
                }
            } else if (kind == OpenItemStock) {
                // The same rule with the first 18 columns and the other key field. Both
                // corrections are logged without being counted as errors.
                const QString key = DbcsLeft(name, 18).trimmed();
                if (r.at(7).toString() != key) {
                    finding(kErr + no + QStringLiteral(" 科目索引不一致B! 已订正"), false);
                    rep.set.insert(acjrm::kKeyPrd, key);
                }
            }
            // Here the voucher number is taken as right and the line's date as the value to
            // correct.
            const QString code = DateCode(r.at(8).toDate());
            if (code.isEmpty() || no.left(code.size()) != code) {
                // The date the number stands for, only when it can be read
                // and lies in the open year.
                QDate date;
                if (no.size() >= 6) {
                    // Number 240315001 is cut into "24/03/15" and, outside ROC years, becomes
                    // "2024/03/15". Letters or an impossible day in these places are left to the
                    // validity test after parsing.
                    QString text = no.mid(0, 2) + QLatin1Char('/') + no.mid(2, 2) + QLatin1Char('/') + no.mid(4, 2);
                    if (!UseRocYear)
                        text.prepend(QStringLiteral("20"));
                    date = ParseDateText(text, false);
                }
                // The year test keeps a wrong number from moving a line out of the open year; such
                // a line keeps its date and is only reported.
                if (date.isValid() && date.year() == CurrentYear) {
                    finding(kErr + no + QStringLiteral(" 日期不正确! 已订正."));
                    rep.set.insert(acjrm::kJrnDa, date);
                } else {
                    finding(kErr + no + QStringLiteral(" 日期不正确! 不处理..."));
                }
            }
            if (!headers.contains(no)) {
                finding(kErr + no + QStringLiteral(" 有分录无单头! 删除..."));
                rep.remove = true;
            }
            // Lines with report-only findings are not queued, so they cause neither a write nor a
            // new revision.
            if (rep.remove || !rep.set.isEmpty())
                repairs.push_back(std::move(rep));
        });
    QStringList repaired;   // vouchers whose lines changed
    // Runs after a cancel as well: the repairs found up to that point were already logged as done,
    // and the header set they rely on was complete.
    for (const Repair& rep : repairs) {
        const Cond key = Cond::eq(acjrm::kJrnNo, rep.no) && Cond::eq(acjrm::kItem, rep.item);
        if (rep.remove) {
            // Removal goes through the change log, so the deleted line's values stay on record
            // where the table has such a log.
            deleteLogged(db, acjrm::kTable, key);
        } else {
            Update u(db, acjrm::kTable);
            for (auto it = rep.set.cbegin(); it != rep.set.cend(); ++it)
                u.set(it.key(), it.value());
            u.where(key).exec();
        }
        // The repairs arrive in voucher order, so comparing with the last entry is enough to list
        // each voucher once.
        if (repaired.isEmpty() || repaired.back() != rep.no)
            repaired << rep.no;
        batch.step();
    }
    // Done after the line writes and once per voucher, however many of its lines were repaired. It
    // has to come before the return on cancel, because those repairs have been written too.
    RaiseRevisions(db, acjrn::kTable, acjrn::kJrnNo, repaired, acjrn::kRevNo);
    if (cancelled) {
        batch.finish();
        return false;
    }

    // Pass C: foreign-currency accounts.
    const ResultSet accounts = Query(db, acsbj::kTable)
                                   .select({acsbj::kSbjNo, acsbj::kNdAmt[0], acsbj::kNcAmt[0],
                                            acsbj::kFdAmt00, acsbj::kFcAmt00})
                                   .where(Cond::eq(acsbj::kIsFor, true))
                                   .orderBy(acsbj::kSbjNo)
                                   .exec();
    for (int i = 0; i < accounts.size() && !cancelled; ++i) {
        const QString account = accounts.text(i, acsbj::kSbjNo);
        if (!step(account + QStringLiteral(" 检查中...")))
            break;
        // The opening balance is tested for presence only: local and foreign amount must both be
        // zero or both be non-zero. 3000 in local currency with 0 in foreign is reported; 3000
        // with 100 is not, whatever the rate.
        const double d = round(accounts.number(i, acsbj::kNdAmt[0]) + accounts.number(i, acsbj::kNcAmt[0]));
        const double f = round(accounts.number(i, acsbj::kFdAmt00) + accounts.number(i, acsbj::kFcAmt00));
        if ((d == 0) != (f == 0))
            finding(QStringLiteral("错误：外币期初") + account);
        Query(db, acjrm::kTable)
            .select({acjrm::kJrnNo, acjrm::kJramt, acjrm::kRate, acjrm::kForAmt})
            .where(Cond::eq(acjrm::kSbjNo, account))
            .orderBy(acjrm::kSbjNo)
            .orderBy(acjrm::kJrnDa)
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

// Seven steps that depend on their order: budget rows without a valid key go first, step 3 fills
// withLines for steps 4 and 6, and step 5 adds missing department rows before comparing. The
// ledger lines are taken as right and the stored totals are corrected to them. There is no cancel,
// so the steps run to the end unless an error stops them.
void SystemCheck::RecomputeTotals()
{
    auto db = DataDatabase().get();
    ProgressScope progress(QStringLiteral("核算中, 请稍待..."), false);
    Batch batch(db);

    QSet<QString> departments;
    Query(db, depart::kTable).select({depart::kDepNo}).forEach([&](const QVariantList& r) {
        departments.insert(r.at(0).toString());
    });
    QHash<QString, QString> accountNames;   // the chart: number → name
    Query(db, acsbj::kTable).select({acsbj::kSbjNo, acsbj::kSbjName}).forEach([&](const QVariantList& r) {
        accountNames.insert(r.at(0).toString(), r.at(1).toString());
    });

    // Steps 1 and 2: budget rows of a missing department or account.
    auto budgetRows = [&] {
        // Reads the rows into a result set, so the loops can delete from the table while they go
        // through it.
        return Query(db, acbgm::kTable)
            .select({acbgm::kSbjNo, acbgm::kDepNo})
            .orderBy(acbgm::kSbjNo)
            .orderBy(acbgm::kDepNo)
            .exec();
    };
    {
        const ResultSet rows = budgetRows();
        for (int i = 0; i < rows.size(); ++i) {
            const QString dep = rows.text(i, acbgm::kDepNo);
            if (departments.contains(dep))
                continue;
            finding(QStringLiteral("错误：预算部门 ") + dep + QStringLiteral(" 不存在"));
            deleteLogged(db, acbgm::kTable,
                         Cond::eq(acbgm::kSbjNo, rows.text(i, acbgm::kSbjNo)) && Cond::eq(acbgm::kDepNo, dep));
            batch.step();
        }
    }
    {
        // Read again, because rows deleted for a missing department would otherwise be reported
        // and deleted a second time for a missing account.
        const ResultSet rows = budgetRows();
        for (int i = 0; i < rows.size(); ++i) {
            const QString account = rows.text(i, acbgm::kSbjNo);
            if (accountNames.contains(account))
                continue;
            finding(QStringLiteral("错误：预算科目 ") + account + QStringLiteral(" 不存在"));
            deleteLogged(db, acbgm::kTable,
                         Cond::eq(acbgm::kSbjNo, account) && Cond::eq(acbgm::kDepNo, rows.text(i, acbgm::kDepNo)));
            batch.step();
        }
    }

    // The lines through ACJRM2, one account at a time.
    auto walkAccounts = [&](const std::function<void(const QString&, const Months&, const std::map<QString, Months>&)>& onAccount,
                            bool reportMissing) {
        // Lines arrive sorted by account, so a change of number means the previous account is
        // complete. Its sums then go to the callback and start again from zero. The callback runs
        // in the middle of the walk and must therefore not write to the lines table.
        QString current;
        Months sums;
        std::map<QString, Months> byDept;
        bool have = false;
        auto flush = [&] {
            // An account missing from the chart reaches no callback, so callbacks can rely on its
            // row and its name being there.
            if (have && accountNames.contains(current))
                onAccount(current, sums, byDept);
            sums = Months();
            byDept.clear();
            have = false;
        };
        Query(db, acjrm::kTable)
            .select({acjrm::kSbjNo, acjrm::kJrnDa, acjrm::kDepNo, acjrm::kJramt, acjrm::kForceDc})
            .orderBy(acjrm::kSbjNo)
            .orderBy(acjrm::kJrnDa)
            .forEach([&](const QVariantList& r) {
                const QString account = r.at(0).toString();
                // The have test matters for a first line with an empty account number, which would
                // equal the initial value of current and never open a group.
                if (!have || account != current) {
                    flush();
                    current = account;
                    have = true;
                }
                if (!accountNames.contains(account)) {
                    // Reported for each line, so an account missing under three lines gives three
                    // findings. Step 5 passes false to keep its second walk from repeating them.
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
                // A line without a department is summed under the empty string like any other
                // department.
                byDept[r.at(2).toString()].add(month, amount, red);
            });
        // No further change of account follows the last line, so the last group has to be handed
        // over here.
        flush();
    };

    // Step 3: the account totals.
    QSet<QString> withLines;
    walkAccounts(
        [&](const QString& account, const Months& sums, const std::map<QString, Months>&) {
            // Recorded even when the totals turn out to be right, since steps 4 and 6 clear the
            // accounts that are not in this set.
            withLines.insert(account);
            StepProgress(accountNames.value(account) + QStringLiteral("核算中..."));
            const ResultSet row = Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exec();
            Update u(db, acsbj::kTable);
            bool changed = false;
            for (int m = 1; m <= 12; ++m) {
                const double oldD = row.number(0, AccountDebitColumn(m));
                // Both sides are rounded so that binary residue does not count as a difference.
                // With 500 stored for March and lines that add up to 620, the finding names month
                // 03, 500 and 620, and the column is set to 620.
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
            // Up to 24 corrected columns go out in one update, which counts as one step of the
            // batch.
            if (changed) {
                u.where(Cond::eq(acsbj::kSbjNo, account)).exec();
                batch.step();
            }
        },
        true);

    // Step 4: accounts without lines hold no movement.
    {
        // A full read taken after step 3, so it shows that step's corrections, and the updates
        // below do not disturb the loop.
        const ResultSet rows = Query(db, acsbj::kTable).orderBy(acsbj::kSbjNo).exec();
        for (int i = 0; i < rows.size(); ++i) {
            const QString account = rows.text(i, acsbj::kSbjNo);
            StepProgress(account + QStringLiteral(" 反推中..."));
            if (withLines.contains(account))
                continue;
            Update u(db, acsbj::kTable);
            bool changed = false;
            for (int m = 1; m <= 12; ++m) {
                for (bool debit : {true, false}) {
                    const QString column = debit ? AccountDebitColumn(m) : AccountCreditColumn(m);
                    const double old = rows.number(i, column);
                    // No rounding here, unlike step 3: the expected value is exactly 0, so even a
                    // tiny residue is reported and cleared.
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
                u.where(Cond::eq(acsbj::kSbjNo, account)).exec();
                batch.step();
            }
        }
    }

    // Step 5: the department totals; every department met in an account's
    // lines gets its row.
    walkAccounts(
        [&](const QString& account, const Months&, const std::map<QString, Months>& byDept) {
            const ResultSet have =
                Query(db, acbgm::kTable).select({acbgm::kDepNo}).where(Cond::eq(acbgm::kSbjNo, account)).exec();
            QSet<QString> existing;
            for (int i = 0; i < have.size(); ++i)
                existing.insert(have.text(i, acbgm::kDepNo));
            // A new row gets only its two keys; the comparison below then finds its months
            // differing from the lines and fills them.
            for (const auto& [dep, unused] : byDept)
                if (!existing.contains(dep)) {
                    InsertRow(db, acbgm::kTable, {{acbgm::kSbjNo, account}, {acbgm::kDepNo, dep}});
                    batch.step();
                }
            StepProgress(accountNames.value(account) + QStringLiteral(" 核算中..."));
            // Read after the inserts, so that the new rows go through the same comparison as the
            // old ones.
            const ResultSet rows =
                Query(db, acbgm::kTable).where(Cond::eq(acbgm::kSbjNo, account)).orderBy(acbgm::kDepNo).exec();
            for (int i = 0; i < rows.size(); ++i) {
                const QString dep = rows.text(i, acbgm::kDepNo);
                const auto it = byDept.find(dep);
                // A department that has a row but no lines for this account is expected to be zero
                // throughout, so old amounts in it are cleared.
                const Months expected = it == byDept.end() ? Months() : it->second;
                Update u(db, acbgm::kTable);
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
                    u.where(Cond::eq(acbgm::kSbjNo, account) && Cond::eq(acbgm::kDepNo, dep)).exec();
                    batch.step();
                }
            }
        },
        false);

    // Step 6: department rows of accounts without lines.
    {
        const ResultSet rows = Query(db, acbgm::kTable).orderBy(acbgm::kSbjNo).orderBy(acbgm::kDepNo).exec();
        for (int i = 0; i < rows.size(); ++i) {
            const QString account = rows.text(i, acbgm::kSbjNo);
            const QString dep = rows.text(i, acbgm::kDepNo);
            StepProgress(account + QStringLiteral(" 反推中..."));
            // Accounts with lines were settled department by department in step 5; what is left
            // here should hold no movement and is set to 0.
            if (withLines.contains(account))
                continue;
            Update u(db, acbgm::kTable);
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
                u.where(Cond::eq(acbgm::kSbjNo, account) && Cond::eq(acbgm::kDepNo, dep)).exec();
                batch.step();
            }
        }
    }

    // Step 7: the unapproved totals, made again from the lines.
    StepProgress(QStringLiteral("未审核凭证合计核算中..."));
    // Rebuilt without a comparison first, so this step adds no finding of its own here.
    RebuildUnapprovedTotals(db);
    batch.finish();
}

// ---- checks 4 and 5: the notes and invoice registers

namespace {

const QString kWarn = QStringLiteral("警告：");

// The main account of a parameter account field ("" when not set).
QString paramMain(const std::shared_ptr<Database>& db, const QString& field)
{
    // Trimmed and cut to four characters: "1141001" gives "1141". An empty result is a valid
    // answer, and the two helpers below then visit nothing.
    return Query(db, accpar::kTable).select({field}).scalar().toString().trimmed().left(4);
}

// The lines of a main account in ACJRM3 order.
void forEachLine(const std::shared_ptr<Database>& db, const QString& main, const QStringList& columns,
                 const std::function<void(const QVariantList&)>& onRow)
{
    // Without this test an unset parameter would select the lines whose main account is empty.
    if (main.isEmpty())
        return;
    Query(db, acjrm::kTable)
        .select(columns)
        .where(Cond::eq(acjrm::kSbj4No, main))
        .orderBy(acjrm::kSbj4No)
        .orderBy(acjrm::kJrnDa)
        .orderBy(acjrm::kJrnNo)
        .orderBy(acjrm::kItem)
        .forEach(onRow);
}

// The accounts of a main account, each row given to onAccount.
void forEachAccountOf(const std::shared_ptr<Database>& db, const QString& main, const QStringList& columns,
                      const std::function<void(const ResultSet&, int)>& onAccount)
{
    // An empty prefix would match the whole chart of accounts.
    if (main.isEmpty())
        return;
    const ResultSet rs = Query(db, acsbj::kTable)
                             .select(columns)
                             .where(Cond::startsWith(acsbj::kSbjNo, main))
                             .orderBy(acsbj::kSbjNo)
                             .exec();
    // The prefix alone is too wide when the parameter is shorter than four characters: "114" would
    // take in "1141", which the equality test refuses.
    for (int i = 0; i < rs.size(); ++i)
        if (rs.text(i, acsbj::kSbjNo).left(4) == main)
            onAccount(rs, i);
}

// ---- notes

struct NoteLine {
    QString partner;   // columns 1-8 of the description
    QString jrnNo;
    double amount = 0;
};
// By note number; each note's lines in line order.
using NoteLines = std::map<QString, std::vector<NoteLine>>;

NoteLines BuildNoteLines(const std::shared_ptr<Database>& db, const QString& main)
{
    NoteLines out;
    forEachLine(db, main, {acjrm::kDspName, acjrm::kJrnNo, acjrm::kJramt}, [&](const QVariantList& r) {
        const QString dsp = r.at(0).toString();
        // Columns 1-8 of the description hold the partner and columns 9-18 the note number. The
        // number is trimmed like the register's, or the two would not meet. Lines without a number
        // gather under an empty key.
        out[DbcsMid(dsp, 9, 10).trimmed()].push_back({DbcsMid(dsp, 1, 8).trimmed(), r.at(1).toString(), r.at(2).toDouble()});
    });
    return out;
}

// One row of CKREC or CKPAY in the fields both checks use.
struct NoteRow {
    // The texts are stored trimmed. no3 and date1 are filled for issued notes only and stay empty
    // for received ones.
    QString ticket;
    double amount = 0;
    int status = 0;
    bool deleted = false;
    QString partner;         // CUS_AB / VDR_AB
    QString no0, no1, no3;   // REC0_NO, REC1_NO / PAY0_NO, PAY1_NO, PAY3_NO
    QDate date0, date1;      // REC0_DA / PAY0_DA, PAY1_DA
};

struct NoteRegister {
    // The table and field names let one repair routine serve both registers. index holds positions
    // in rows, so rows must not be reordered or removed once loaded.
    QString table;
    QString ticketField, no0Field, no1Field;
    std::vector<NoteRow> rows;   // key order
    QHash<QString, int> index;
    double balance = 0;          // open notes
};

// Both column lists agree in their first seven places. From place 7 on they part: an issued note
// has a third number and two dates there, a received note just its one date.
NoteRegister LoadNoteRegister(const std::shared_ptr<Database>& db, bool payable)
{
    NoteRegister reg;
    reg.table = payable ? ckpay::kTable : ckrec::kTable;
    reg.ticketField = payable ? ckpay::kTicket : ckrec::kTicket;
    reg.no0Field = payable ? ckpay::kPay0No : ckrec::kRec0No;
    reg.no1Field = payable ? ckpay::kPay1No : ckrec::kRec1No;
    const QStringList columns = payable
        ? QStringList{ckpay::kTicket, ckpay::kTicAmt, ckpay::kStatus, ckpay::kDelFlag, ckpay::kVdrAb,
                      ckpay::kPay0No, ckpay::kPay1No, ckpay::kPay3No, ckpay::kPay0Da, ckpay::kPay1Da}
        : QStringList{ckrec::kTicket, ckrec::kTicAmt, ckrec::kStatus, ckrec::kDelFlag, ckrec::kCusAb,
                      ckrec::kRec0No, ckrec::kRec1No, ckrec::kRec0Da};
    Query(db, reg.table).select(columns).orderBy(reg.ticketField).forEach([&](const QVariantList& r) {
        NoteRow row;
        row.ticket = r.at(0).toString().trimmed();
        row.amount = r.at(1).toDouble();
        row.status = r.at(2).toInt();
        row.deleted = r.at(3).toBool();
        row.partner = r.at(4).toString().trimmed();
        row.no0 = r.at(5).toString().trimmed();
        row.no1 = r.at(6).toString().trimmed();
        if (payable) {
            row.no3 = r.at(7).toString().trimmed();
            row.date0 = r.at(8).toDate();
            row.date1 = r.at(9).toDate();
        } else {
            row.date0 = r.at(7).toDate();
        }
        StepProgress(row.ticket + QStringLiteral(" 检查中..."));
        // Status 0 marks a note as open; deleted notes are left out whatever their status.
        if (row.status == 0 && !row.deleted)
            reg.balance += row.amount;
        // If two rows have the same number after trimming, the later one replaces the earlier in
        // the index, though both stay in rows.
        reg.index.insert(row.ticket, int(reg.rows.size()));
        reg.rows.push_back(std::move(row));
    });
    return reg;
}

// ---- invoices

struct InvoiceKey {
    QString no;
    QString format;
    QDate date;
    // The date is compared last on purpose: the dates of one number and format lie side by side,
    // and a null QDate sorts ahead of them. The search for "any date" in checkInvoiceRegister
    // depends on this.
    bool operator<(const InvoiceKey& o) const
    {
        if (no != o.no)
            return no < o.no;
        if (format != o.format)
            return format < o.format;
        return date < o.date;
    }
};

struct TaxLine {
    QString word;      // the tax-kind word, columns 11-12
    QString partner;   // columns 14-21
    QString unicode;   // columns 22-29: unified number, or the total in formats 2 and 7
    QString deduction;
    QString jrnNo;
    double amount = 0;
};
// By invoice (number, format, line date); each invoice's lines in line order.
using TaxLines = std::map<InvoiceKey, std::vector<TaxLine>>;

// A single-byte character of the description; "?" (and a message) where the
// column falls on half of a double-byte one.
QString singleColumn(const QString& padded, int column)
{
    // The caller pads the text to 30 columns, so an empty result does not come from a short
    // description. A blank column comes back as an empty string, which differs from the "?" for a
    // split character.
    const QString c = DbcsMid(padded, column, 1);
    if (!c.isEmpty())
        return c.trimmed();
    ShowMsg(QStringLiteral("格式错误: ") + padded + QStringLiteral(" - ") + QString::number(column), 2);
    return QStringLiteral("?");
}

TaxLines BuildInvoiceLines(const std::shared_ptr<Database>& db, const QString& main)
{
    TaxLines out;
    forEachLine(db, main, {acjrm::kDspName, acjrm::kJrnNo, acjrm::kJramt, acjrm::kJrnDa}, [&](const QVariantList& r) {
        // Columns 1-10 hold the invoice number, 11-12 the tax word, 13 the format, 14-21 the
        // partner, 22-29 a number or total and 30 one more single character. The padding gives
        // short descriptions all of these columns.
        const QString dsp = DbcsPadRight(r.at(0).toString(), 30);
        TaxLine line;
        line.word = DbcsMid(dsp, 11, 2).trimmed();
        const QString format = singleColumn(dsp, 13);
        line.partner = DbcsMid(dsp, 14, 8).trimmed();
        line.unicode = DbcsMid(dsp, 22, 8).trimmed();
        line.deduction = singleColumn(dsp, 30);
        line.jrnNo = r.at(1).toString();
        line.amount = r.at(2).toDouble();
        // The line's own date is part of the key, so one invoice booked on two dates forms two
        // groups.
        out[{DbcsMid(dsp, 1, 10).trimmed(), format, r.at(3).toDate()}].push_back(std::move(line));
    });
    return out;
}

struct TaxRow {
    InvoiceKey key;
    QString taxType, partner, unicode, jrnNo;
    double tax = 0, stot = 0;
};

struct TaxRegister {
    QString table;
    std::vector<TaxRow> rows;   // key order
    std::map<InvoiceKey, int> index;
    double total = 0;           // taxable, zero-rated and exempt sales, returns left out
};

// Formats 3 and 4 count as returns: they are kept out of the register total and are not required
// to have a ledger line.
bool isReturn(const QString& format)
{
    return format == QLatin1String("3") || format == QLatin1String("4");
}

TaxRegister LoadTaxRegister(const std::shared_ptr<Database>& db, bool output)
{
    TaxRegister reg;
    reg.table = output ? taxou::kTable : taxin::kTable;
    // The output register names the fields read here as the input one does.
    Query(db, reg.table)
        .select({taxin::kTaxNo, taxin::kFormat, taxin::kTaxDa, taxin::kTaxtype, taxin::kSbjAb, taxin::kUnicode,
                 taxin::kJrnNo, taxin::kTax, taxin::kStot})
        .orderBy(taxin::kTaxNo)
        .orderBy(taxin::kFormat)
        .orderBy(taxin::kTaxDa)
        .forEach([&](const QVariantList& r) {
            TaxRow row;
            row.key = {r.at(0).toString().trimmed(), r.at(1).toString().trimmed(), r.at(2).toDate()};
            row.taxType = r.at(3).toString().trimmed();
            row.partner = r.at(4).toString().trimmed();
            row.unicode = r.at(5).toString().trimmed();
            row.jrnNo = r.at(6).toString().trimmed();
            row.tax = r.at(7).toDouble();
            row.stot = r.at(8).toDouble();
            StepProgress(row.key.no + QStringLiteral(" 检查中..."));
            const QString& type = row.taxType;
            if ((type == QLatin1String("1") || type == QLatin1String("2") || type == QLatin1String("3"))
                && !isReturn(row.key.format))
                reg.total += row.tax;
            // emplace keeps the first of several equal keys, unlike the note index. The repeated
            // rows stay in rows, where the second loop of checkInvoiceRegister reports them.
            reg.index.emplace(row.key, int(reg.rows.size()));
            reg.rows.push_back(std::move(row));
        });
    return reg;
}

// 1 to 5 for the words 应 零 免 废 空, 0 for any other.
int taxKind(const QString& word)
{
    // Searches backwards through TaxKindWord, so the words are defined in one place. The test for
    // an empty word keeps a blank column from matching a kind and leaves it at 0.
    for (int k = 1; k <= 5; ++k)
        if (!word.isEmpty() && TaxKindWord(QString::number(k)) == word)
            return k;
    return 0;
}

QChar fullWidth(char letter, bool lower)
{
    // Takes a capital from A to Z. 'D' becomes U+FF24 as a capital and U+FF44 in lower case.
    // Capitals mark received notes and input invoices, small letters issued notes and output
    // invoices.
    const char c = lower ? char(letter - 'A' + 'a') : letter;
    return QChar(c >= 'a' ? 0xFF41 + (c - 'a') : 0xFF21 + (c - 'A'));
}

} // namespace

// Compares without rounding, so both amounts must come in already rounded. One differing side is
// enough to withhold the all-clear text, but only the sides that differ are listed: 5000 against
// 4800 on one side gives a single finding.
void SystemCheck::reportRegisters(const QString& allClear, const QString& registerWord,
                                  std::initializer_list<RegisterSide> sides)
{
    bool clear = true;
    for (const RegisterSide& s : sides)
        clear = clear && s.ledger == s.registered;
    if (clear) {
        finding(allClear, false);
        return;
    }
    const QString year = QString::number(CurrentYear);
    for (const RegisterSide& s : sides) {
        if (s.ledger != s.registered)
            finding(kErr + year + s.what + QStringLiteral(" 凭证: ") + AmountText(s.ledger) + registerWord
                    + AmountText(s.registered));
    }
}

void SystemCheck::CheckNotes()
{
    auto db = DataDatabase().get();
    ProgressScope progress(QStringLiteral("检查票据..."), false);
    const QString r = paramMain(db, accpar::kSbj1141);
    const QString p = paramMain(db, accpar::kSbj2141);
    // Balance at year end from the stored columns, where month 0 is the opening balance. The
    // account's own side counts as positive: for a debit account, 1000 opening and 500 debit less
    // 300 credit give 1200.
    auto ledger = [&](const QString& main) {
        QStringList columns{acsbj::kSbjNo, acsbj::kIsDebit};
        for (int m = 0; m <= 12; ++m)
            columns << AccountDebitColumn(m) << AccountCreditColumn(m);
        double sum = 0;
        forEachAccountOf(db, main, columns, [&](const ResultSet& rs, int i) {
            const bool debit = rs.value(i, 1).toBool();
            for (int m = 0; m <= 12; ++m) {
                const double d = rs.number(i, AccountDebitColumn(m));
                const double c = rs.number(i, AccountCreditColumn(m));
                sum += debit ? d - c : c - d;
            }
        });
        return round(sum);
    };
    const double ledgerR = ledger(r);
    const double ledgerP = ledger(p);
    // Called for its findings and repairs as much as for the balance of open notes it returns.
    const double regR = round(CheckNotesReceivable(r));
    const double regP = round(CheckNotesPayable(p));
    reportRegisters(QStringLiteral("票据核算完毕, 无错误!"), QStringLiteral(" 票据档: "),
                    {{QStringLiteral(" 应收票据"), ledgerR, regR}, {QStringLiteral(" 应付票据"), ledgerP, regP}});
}

double SystemCheck::CheckNotesReceivable(const QString& account) { return checkNoteRegister(false, account); }
double SystemCheck::CheckNotesPayable(const QString& account) { return checkNoteRegister(true, account); }

// First goes from the ledger lines to the register, then from the register back to the lines. The
// voucher numbers it repairs come from the ledger; amounts, partners and states are only reported.
// The result is the unrounded sum of open notes, taken while loading.
double SystemCheck::checkNoteRegister(bool payable, const QString& account)
{
    auto db = DataDatabase().get();
    const NoteLines notes = BuildNoteLines(db, account);
    NoteRegister reg = LoadNoteRegister(db, payable);
    auto letter = [&](char c) { return QString(fullWidth(c, payable)) + QLatin1Char(' '); };
    Batch batch(db);
    // Changes the row in memory along with the table, so later lines of the note and the second
    // loop see the new number. No finding is written for it.
    auto repair = [&](NoteRow& row, QString NoteRow::*member, const QString& field, const QString& value) {
        row.*member = value;
        Update(db, reg.table).set(field, value).where(Cond::eq(reg.ticketField, row.ticket)).exec();
        batch.step();
    };

    for (const auto& [ticket, lines] : notes) {
        StepProgress(ticket + QStringLiteral(" 检查中..."));
        // Stays null when the note has no live register row; the tests on the number of lines need
        // the row's status and date and are skipped then.
        const NoteRow* found = nullptr;
        double s = 0;
        for (const NoteLine& line : lines) {
            s += line.amount;
            const auto it = reg.index.constFind(ticket);
            NoteRow* row = it == reg.index.constEnd() ? nullptr : &reg.rows[size_t(it.value())];
            // A deleted note is treated like a missing one: a ledger line must not refer to it.
            if (!row || row->deleted) {
                finding(kErr + letter('D') + line.jrnNo + QLatin1Char(' ') + ticket);
                continue;
            }
            found = row;
            const double a = round(line.amount);
            // A note's first line is on its own side: a debit for a received
            // note, a credit for an issued one.
            const double first = payable ? -a : a;
            // A line on the opposite side settles the note, so a register that still shows it as
            // open contradicts the ledger.
            if (first < 0 && row->status == 0)
                finding(kErr + letter('F') + line.jrnNo + QLatin1Char(' ') + ticket + QStringLiteral(" 状态有误"));
            // The opening line supplies the first voucher number. The second comes from a settling
            // line, and only while the status is 1; in other states it is left as it stands.
            if (first > 0 && row->no0 != line.jrnNo)
                repair(*row, &NoteRow::no0, reg.no0Field, line.jrnNo);
            if (first < 0 && row->status == 1 && row->no1 != line.jrnNo)
                repair(*row, &NoteRow::no1, reg.no1Field, line.jrnNo);
            // Compared without sign, because the opening and the settling line carry the same
            // amount on opposite sides.
            if (round(qAbs(line.amount)) != round(row->amount))
                finding(kErr + letter('B') + line.jrnNo + QLatin1Char(' ') + ticket + QLatin1Char(' ')
                        + AmountText(line.amount) + QLatin1Char(' ') + AmountText(row->amount));
            if (row->partner != line.partner)
                finding(kErr + letter('C') + line.jrnNo + QLatin1Char(' ') + ticket + QLatin1Char(' ') + line.partner
                        + QLatin1Char(' ') + row->partner);
        }
        const int n = int(lines.size());
        const QString count = QStringLiteral(" 在凭证档有 %1 分录").arg(n);
        if (!payable) {
            if (found) {
                const bool thisYear = found->date0.year() == CurrentYear;
                // A note of this year that is no longer open needs its settling line as well, so
                // one line is too few. A note from another year has its opening line outside this
                // book, so two lines are one too many.
                if ((n == 1 && found->status != 0 && thisYear) || (n == 2 && !thisYear))
                    finding(kErr + letter('H') + ticket + QStringLiteral(" 分录数有误"));
            }
            // Opening and settlement have to cancel out: 5000 and -5000 pass, 5000 and -4900 leave
            // 100 and are reported.
            if (n == 2 && round(s) != 0)
                finding(kErr + letter('L') + ticket + QStringLiteral(" 金额错误"));
            if (n >= 3)
                finding(kWarn + letter('G') + ticket + count);
        } else {
            if (found) {
                const bool issuedThisYear = found->date0.year() == CurrentYear;
                // For an issued note the second date has to lie in this year too before a single
                // line is wrong; a note settled in another year has just its opening line here.
                if ((n == 1 && found->status != 0 && issuedThisYear && found->date1.year() == CurrentYear)
                    || (n == 2 && !issuedThisYear))
                    finding(kErr + letter('H') + ticket + QStringLiteral(" 分录数有误"));
            }
            // Two openings or two settlements in a row are suspicious even when there are only two
            // lines.
            const bool sameSide = n >= 2
                && ((lines[0].amount > 0 && lines[1].amount > 0) || (lines[0].amount < 0 && lines[1].amount < 0));
            if (n >= 3 || sameSide)
                finding(kWarn + letter('G') + ticket + count);
            // The capital Ｉ here is a different mark from the small ｉ that letter('I') gives in
            // the second loop.
            if (n == 2 && round(s) != 0)
                finding(kErr + QStringLiteral("Ｉ ") + ticket + QStringLiteral(" 金额错误"));
        }
    }

    for (const NoteRow& row : reg.rows) {
        StepProgress(row.ticket + QStringLiteral(" 检查中..."));
        if (row.deleted)
            continue;
        // Notes dated in another year are passed over, as their opening line need not be in this
        // book.
        if (notes.find(row.ticket) == notes.end() && row.date0.year() == CurrentYear)
            finding(kErr + letter('E') + row.ticket + QStringLiteral(" 不存在凭证档"));
        // Has to follow the first loop, which may just have filled no1 from a settling line;
        // tested earlier, such a note would be reported without cause.
        if (payable && row.status != 0 && row.no1.isEmpty() && row.no3.isEmpty())
            finding(kErr + letter('I') + row.ticket + QStringLiteral(" 状态有误"));
    }
    batch.finish();
    return reg.balance;
}

void SystemCheck::CheckInvoices()
{
    auto db = DataDatabase().get();
    ProgressScope progress(QStringLiteral("进销项税额检查中..."), false);
    const QString in = paramMain(db, accpar::kSbj41273);
    const QString out = paramMain(db, accpar::kSbj42264);
    // Every account of the main account on both sides.
    auto ledger = [&](const QString& main, bool debit) {
        // Sums one side over months 1 to 12 and leaves out the opening balance. The account number
        // takes position 0, so month m is read at position m.
        QStringList columns{acsbj::kSbjNo};
        for (int m = 1; m <= 12; ++m)
            columns << (debit ? AccountDebitColumn(m) : AccountCreditColumn(m));
        double sum = 0;
        forEachAccountOf(db, main, columns, [&](const ResultSet& rs, int i) {
            for (int m = 1; m <= 12; ++m)
                sum += rs.value(i, m).toDouble();
        });
        return round(sum);
    };
    const double ledgerIn = ledger(in, true);
    const double ledgerOut = ledger(out, false);
    const double regIn = round(CheckInputInvoices(in));
    const double regOut = round(CheckOutputInvoices(out));
    reportRegisters(QStringLiteral("发票核算完毕, 无错误!"), QStringLiteral(" 发票档: "),
                    {{QStringLiteral(" 进项发票"), ledgerIn, regIn}, {QStringLiteral(" 销项发票"), ledgerOut, regOut}});
}

double SystemCheck::CheckInputInvoices(const QString& account) { return checkInvoiceRegister(false, account); }
double SystemCheck::CheckOutputInvoices(const QString& account) { return checkInvoiceRegister(true, account); }

// Matches lines and register rows by number, format and date. The ledger's voucher number is
// copied into the register; other differences are only reported. Returns the tax total gathered
// while loading, which does not depend on the matches.
double SystemCheck::checkInvoiceRegister(bool output, const QString& account)
{
    auto db = DataDatabase().get();
    const TaxLines invoices = BuildInvoiceLines(db, account);
    TaxRegister reg = LoadTaxRegister(db, output);
    auto letter = [&](char c) { return QString(fullWidth(c, output)) + QLatin1Char(' '); };
    auto sp = [](const QString& a, const QString& b) { return a + QLatin1Char(' ') + b; };
    Batch batch(db);

    for (const auto& [key, lines] : invoices) {
        StepProgress(key.no + QStringLiteral(" 检查中..."));
        const auto it = reg.index.find(key);
        TaxRow* row = it == reg.index.end() ? nullptr : &reg.rows[size_t(it->second)];
        // In these two formats columns 22-29 hold the invoice total in place of a unified number.
        const bool totalInText = key.format == QLatin1String("2") || key.format == QLatin1String("7");
        int n = 0;
        for (const TaxLine& line : lines) {
            const double a = round(line.amount);
            // Input tax is a debit, output tax a credit.
            const bool ownSide = output ? a <= 0 : a >= 0;
            // Output tax is a credit and thus negative in the ledger: -50 is shown as 50 and meets
            // a register tax of 50. Input amounts keep their sign, so an input line of -50 does
            // not match a tax of 50.
            const double shown = output ? qAbs(line.amount) : line.amount;
            bool ok = false;
            // Text that is not a number leaves ok false and the total at 0, so the comparison
            // below reports it unless the register's sum is 0 too.
            double t = totalInText ? line.unicode.toDouble(&ok) : 0;
            if (!ok)
                t = 0;
            const int kind = taxKind(line.word);
            // A known word becomes its code, 应 turning into "1"; an unknown word stays as it is so
            // that the finding can show it.
            const QString code = kind > 0 ? QString::number(kind) : line.word;
            // Unknown words and kinds 4 and 5, 废 and 空, should not carry tax on the normal side.
            // An amount of zero counts as the normal side here.
            if ((kind == 0 || kind >= 4) && ownSide)
                finding(kErr + letter('B') + sp(sp(line.jrnNo, key.no), code));
            if (row) {
                if (round(shown) != round(row->tax))
                    finding(kErr + letter('A') + sp(sp(sp(line.jrnNo, key.no), AmountText(shown)), AmountText(row->tax)));
                if (row->taxType != code)
                    finding(kErr + letter('B') + sp(sp(sp(line.jrnNo, key.no), code), row->taxType));
                if (row->jrnNo != line.jrnNo) {
                    row->jrnNo = line.jrnNo;
                    Update(db, reg.table)
                        .set(taxin::kJrnNo, line.jrnNo)
                        .where(Cond::eq(taxin::kTaxNo, key.no) && Cond::eq(taxin::kFormat, key.format)
                               && Cond::eq(taxin::kTaxDa, key.date))
                        .exec();
                    batch.step();
                }
                if (row->partner != line.partner)
                    finding(kErr + letter('D') + sp(sp(sp(line.jrnNo, key.no), line.partner), row->partner));
                if ((key.format == QLatin1String("3") || key.format == QLatin1String("6")) && row->unicode != line.unicode)
                    finding(kErr + letter('E') + sp(sp(sp(line.jrnNo, key.no), line.unicode), row->unicode));
                // Tax and sales must add up to the total in the description: 50 and 1000 call for
                // 1050.
                if (totalInText && round(row->tax + row->stot) != round(t))
                    finding(kErr + letter('F')
                            + sp(sp(sp(line.jrnNo, key.no), AmountText(round(row->tax + row->stot))), AmountText(t)));
            } else {
                // All lines of the group share the same row or lack of one. Without a row, a line
                // on the normal side nets to 0 and another to -1, so n cannot reach 2 and only
                // registered invoices are reported as booked twice.
                --n;
            }
            if (ownSide)
                ++n;
        }
        if (n >= 2)
            finding(kErr + letter('H') + key.no + QStringLiteral(" 在凭证档有 %1 分录").arg(n));
    }

    for (size_t i = 0; i < reg.rows.size(); ++i) {
        const TaxRow& row = reg.rows[i];
        if (isReturn(row.key.format))
            continue;
        StepProgress(row.key.no + QStringLiteral(" 检查中..."));
        // A null date sorts first, so this lands on the earliest entry of the number and format,
        // if there is one. That separates three cases: no ledger line at all, a line with another
        // date, which gives an uncounted warning, and an exact match.
        const auto near = invoices.lower_bound({row.key.no, row.key.format, QDate()});
        const bool anyDate = near != invoices.end() && near->first.no == row.key.no && near->first.format == row.key.format;
        if (!anyDate) {
            finding(kErr + letter('I') + row.key.no + QStringLiteral(" 不存在凭证档"));
        } else if (invoices.find(row.key) == invoices.end()) {
            finding(kWarn + letter('I') + row.key.no + QStringLiteral(" 与凭证日期不一致"), false);
        } else {
            const QString& f = row.key.format;
            const bool rated = f == QLatin1String("1") || f == QLatin1String("2") || f == QLatin1String("5");
            const double tax = round(row.tax);
            // The expected tax is 5 percent rounded to whole units: sales of 1000 call for 50, and
            // a tax of 49 gives a warning. A tax of zero is accepted.
            if (rated && tax != 0 && tax != RoundAmount(0, row.stot * 0.05))
                finding(kWarn + letter('J') + sp(sp(row.key.no, AmountText(row.tax)), AmountText(row.stot)));
        }
        // The rows are sorted by number and format, so duplicates are neighbours, whatever their
        // dates. Three equal rows give two findings.
        if (i + 1 < reg.rows.size() && reg.rows[i + 1].key.no == row.key.no && reg.rows[i + 1].key.format == row.key.format)
            finding(kErr + letter('L') + row.key.no + row.key.format + QStringLiteral(" 重覆"));
    }
    batch.finish();
    return reg.total;
}

// The boxes switch on the five checks in the order in which they run. The number returned includes
// errors that were repaired on the way.
int RunSystemCheck(const std::array<bool, 5>& boxes)
{
    SystemCheck check;
    // The window's exclusive start already holds the mark for its life.
    const bool takeMark = !HoldsMaintenanceMode(CompanyCode);
    // A mark that is already held is neither set nor cleared here, because its holder still needs
    // it after the check.
    if (takeMark)
        SetMaintenanceMode(CompanyCode, true);
    {
        // Clears the mark when the block ends, also when a check throws. The block closes before
        // the closing message, so the mark is not held while the user reads it.
        struct MarkOff {
            bool on;
            ~MarkOff()
            {
                if (on)
                    SetMaintenanceMode(CompanyCode, false);
            }
        } markOff{takeMark};
        // The order carries results forward: lines without a header are deleted before the totals
        // are summed, and the totals are corrected before the register checks read them. A
        // cancelled check does not stop the ones after it.
        if (boxes[0])
            check.CheckBalance();
        if (boxes[1])
            check.CheckConsistency();
        if (boxes[2])
            check.RecomputeTotals();
        if (boxes[3])
            check.CheckNotes();
        if (boxes[4])
            check.CheckInvoices();
    }
    const int n = check.errors();
    if (n > 0)
        ShowMsg(QStringLiteral("凭证检查完毕, 共 %1 笔错误!").arg(n), 2);
    else
        ShowMsg(QStringLiteral("凭证检查完毕, 无错误!"), 2);
    return n;
}

} // namespace qw
