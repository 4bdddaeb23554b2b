/*
 * Carries out the maintenance tools on vouchers: listing unused numbers, renumbering, moving to
 * another date, exchanging an account and deleting by kind. The gap list passes through three
 * steps, from a scan of the numbers to rows of five and then to a work table. The changing tools
 * check their input here and leave the writing to VoucherWriter. The batch deletion alone adds its
 * own transaction for each voucher, to compare it with the list read at the start before removing
 * it.
 */
#include "vouchers/VoucherMaintenance.h"

#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/ShownWrites.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/VoucherPolicy.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QFileInfo>

namespace qw {

namespace {

// Covers three cases alike: an invalid date, the date the voucher already has, and a year without
// a database.
const QString kDateWrong = QStringLiteral("更正后之凭证日期不正确或未开帐  ");

// The sequence is filled to three digits: "130105" and 7 give "130105007".
QString gapNumber(const QString& datePart, int seq) { return datePart + QString::asprintf("%.3d", seq); }

// Ties the progress window to a scope, so it is hidden on an early return or an exception as well.
struct ProgressWindow {
    ProgressWindow(const QString& title, bool cancel) { ShowProgress(title, cancel); }
    ~ProgressWindow() { HideProgress(); }
};

// The open year needs no look at the disk. Another year counts when the company folder can be told
// from the open database's folder and the year's folder in it holds a database.
bool yearFolderExists(int year)
{
    if (year == CurrentYear)
        return true;
    const QString company = CompanyFolderOf(DataDatabase().dir());
    return !company.isEmpty() && Database::folderHasDatabase(YearDataDir(company, year));
}

} // namespace

QStringList FindVoucherGaps()
{
    QStringList gaps;
    ProgressWindow progress(QStringLiteral("资料整理中．．．"), false);
    // The scan depends on number order: each voucher is compared just with the one before it.
    // Numbers after the last voucher of a day are not gaps, and a day without vouchers yields
    // none.
    QString prevDate;
    int prevSeq = 0;
    int n = 0;
    Query(DataDatabase().get(), acjrn::kTable)
        .select({acjrn::kJrnNo})
        .orderBy(acjrn::kJrnNo)
        .forEach([&](const QVariantList& row) {
            const QString no = row.value(0).toString();
            const QString date = no.left(6);
            const int seq = no.mid(6, 3).toInt();
            if (n > 0)
                StepProgress(QStringLiteral("整理第 %1 笔资料").arg(n));
            ++n;
            // The first voucher of a day is measured from 1, later ones from their predecessor.
            // Sequences 003, 004 and 007 on one day give the gaps 001, 002, 005 and 006.
            if (n == 1 || date != prevDate) {
                for (int s = 1; s < seq; ++s)
                    gaps << gapNumber(date, s);
            } else {
                for (int s = prevSeq + 1; s < seq; ++s)
                    gaps << gapNumber(date, s);
            }
            prevDate = date;
            prevSeq = seq;
        });
    return gaps;
}

QList<QStringList> VoucherGapRows(const QStringList& gaps)
{
    // Starts with one empty row, so rows.last() is valid from the first number on and an empty gap
    // list still gives a row.
    QList<QStringList> rows{QStringList()};
    QString prev;
    for (const QString& g : gaps) {
        // Year code and month are the first four characters. Seven gaps in one month and two in
        // the next make rows of 5, 2 and 2 numbers.
        if (rows.last().size() == 5 || (!prev.isEmpty() && g.left(4) != prev.left(4)))
            rows.append(QStringList());
        rows.last() << g;
        prev = g;
    }
    return rows;
}

int BuildVoucherGapTable(Table& work, const QList<QStringList>& rows)
{
    work.close();
    const QString& name = gaprows::kTable;
    QList<FieldDef> fields;
    const QStringList& names = gaprows::kNo;
    for (const QString& n : names)
        fields << FieldDef{n, FieldType::String, 9};
    fields << FieldDef{gaprows::kRemark, FieldType::String, 40};
    PrepareWorkTable(work, name, fields);
    const auto temp = TempDatabase().get();
    {
        Transaction tx(temp);
        // The remark column is left out of the insert and so stays unfilled. A row shorter than
        // five gives empty strings for the missing places.
        BulkInsert out(temp, name, names);
        for (const QStringList& r : rows) {
            QVariantList values;
            for (int i = 0; i < names.size(); ++i)
                values << r.value(i);
            out.insert(values);
        }
        tx.commit();
    }
    work.open();
    work.first();
    return int(rows.size());
}

QString RenumberVoucher(const QString& number, const QString& newSequence)
{
    const QString no = number.trimmed();
    const QString seq = newSequence.trimmed();
    // The first six characters hold the date and stay as they are, so the voucher keeps its day.
    // An unchanged number returns empty before a writer is made.
    const QString target = no.left(6) + seq;
    if (target == no)
        return {};
    VoucherWriter().renumber(no, target);
    return target;
}

DateCorrection CorrectVoucherDate(const QString& number, const QDate& newDate)
{
    const QString no = number.trimmed();
    // The old date is read from the number itself: two characters each for year code, month and
    // day. The year code is interpreted by the calendar in use.
    const int year = ParseYearCode(no.left(2), CurrentCalendar());
    const QDate old(year, no.mid(2, 2).toInt(), no.mid(4, 2).toInt());
    if (!newDate.isValid() || newDate == old)
        throw EAppErr(kDateWrong);
    if (!Query(DataDatabase().get(), acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, no)).exists())
        throw EAppErr(QStringLiteral("欲更正之凭证号码不存在  "));
    DateCorrection out;
    out.oldNumber = no;
    // Measured against the open year, not against the year in the number, because it decides
    // whether a second database is needed.
    out.acrossYears = newDate.year() != CurrentYear;
    VoucherWriter here;
    if (out.acrossYears) {
        if (!yearFolderExists(newDate.year()))
            throw EAppErr(kDateWrong);
        // The writer for the other year is made after the check that this year has a database. It
        // must live until the move is done, as the move works with both writers.
        VoucherWriter there(newDate.year());
        out.newNumber = here.moveToYear(no, newDate, there).number;
    } else {
        out.newNumber = here.moveToDate(no, newDate).number;
    }
    return out;
}

int ReplaceVoucherAccount(const QString& oldAccount, const QString& newAccount, int month1, int month2)
{
    const QString from = oldAccount.trimmed(), to = newAccount.trimmed();
    // Equal accounts end here, before the progress window appears.
    if (from == to)
        return 0;
    ProgressWindow progress(QStringLiteral("替换凭证科目"), false);
    return VoucherWriter().replaceAccount(from, to, month1, month2, [&](int n) {
        StepProgress(QStringLiteral(" %1 替换中... 第 %2 笔").arg(from).arg(n));
    });
}

int DeleteVouchersByKind(const QString& kind)
{
    const QString k = kind.trimmed();
    // The list is read once, with the approval of each voucher. That value is compared again right
    // before its deletion, since the run can last long enough for others to save in between.
    const ResultSet vouchers = Query(DataDatabase().get(), acjrn::kTable)
                                   .select({acjrn::kJrnNo, acjrn::kClsfld})
                                   .where(Cond::eq(acjrn::kAdjust, k))
                                   .orderBy(acjrn::kJrnNo)
                                   .exec();
    QStringList passedOver;   // changed or deleted by another user since the list was read
    int n = 0;
    {
        // The inner scope closes the progress window before the closing message is shown.
        ProgressWindow progress(QStringLiteral("集体删除凭证中...可按 Esc 键中途放弃删除"), true);
        VoucherWriter writer;
        // The transaction runs on the writer's own database, so that comparison and removal stand
        // or fall together.
        const auto db = writer.database();
        for (int i = 0; i < vouchers.size(); ++i) {
            if (ProgressCancelled())
                break;
            // A voucher that may not be deleted (approved) is passed over without a word.
            const QVariant approval = vouchers.value(i, acjrn::kClsfld);
            if (!VoucherRefusal(VoucherAlteration::Delete, approval).isEmpty())
                continue;
            const QString no = vouchers.text(i, acjrn::kJrnNo);
            // Counts deletions, not places in the list; vouchers passed over do not advance the
            // number.
            StepProgress(QStringLiteral("凭证删除中... 第 %1 笔").arg(n + 1));
            // A conflict costs just the voucher concerned, and the run goes on. Any other error
            // ends the run, while the vouchers deleted so far stay deleted, each having its own
            // commit.
            try {
                // Still of the kind, and still not approved, as the list read it.
                Transaction tx(db);
                RequireAsShown(db, {acjrn::kTable, {{acjrn::kJrnNo, no}}, QStringLiteral("凭证 %1").arg(no.trimmed())},
                               {{acjrn::kAdjust, k, QStringLiteral("凭证性质")},
                                {acjrn::kClsfld, approval, QStringLiteral("审核状态")}});
                writer.remove(no);
                tx.commit();
            } catch (const ERecordGone& e) {
                passedOver << e.words() + QStringLiteral(" 已被其它使用者删除");
                continue;
            } catch (const EEditConflict& e) {
                passedOver << QStringLiteral("凭证 %1 的 %2 已被其它使用者修改, 未删除")
                                  .arg(no.trimmed(), e.field() == acjrn::kAdjust ? QStringLiteral("凭证性质")
                                                                                 : QStringLiteral("审核状态"));
                continue;
            }
            ++n;
            // Lets waiting input be handled, so that a cancel can be noticed at the top of the
            // loop.
            Ui().processEvents();
        }
    }
    if (!passedOver.isEmpty())
        ShowMsg(passedOver.join(QLatin1Char('\n')), 2);
    return n;
}

} // namespace qw
