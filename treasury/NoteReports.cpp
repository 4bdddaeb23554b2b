/*
 * Fills the work tables behind two note reports, the tracking of due dates and the detail list,
 * and words the conditions printed with them. Both builders follow one path: a query on the note
 * table of a side, one work row per note, total rows marked "TOT" in the flag column, then a
 * finish that commits and opens the table. A shared writer holds the transaction and the progress
 * display. Rows are plain value lists, so their order must match the field lists defined here.
 * State and sort choices are numbers whose lists and conversions stand beside the builders.
 */
#include "treasury/NoteReports.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QHash>

namespace qw {

namespace {

// For types that need no length; the size is given as 0.
FieldDef typed(const QString& name, FieldType t) { return {name, t, 0}; }

// An invalid date becomes empty text, so a missing date leaves a blank in a row or condition.
QString isoDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QStringList noteWorkNames(const QList<FieldDef>& fields)
{
    QStringList out;
    for (const FieldDef& f : fields)
        out << f.name;
    return out;
}

// Progress and the work table's rows in one place: the rows go in one transaction.
class Writer {
public:
    // The table is closed before its work table is prepared anew, and the transaction starts
    // before the inserter so that the rows fall inside it.
    Writer(Table& work, const QString& name, const QList<FieldDef>& fields)
        : m_work(work), m_name(name)
    {
        work.close();
        PrepareWorkTable(work, name, fields);
        m_temp = TempDatabase().get();
        m_tx = std::make_unique<Transaction>(m_temp);
        m_out = std::make_unique<BulkInsert>(m_temp, name, noteWorkNames(fields));
        ShowProgress(QStringLiteral("资料整理中．．．"));
    }
    // Being in the destructor, this also takes the progress display away when a builder is left by
    // an exception.
    ~Writer() { HideProgress(); }
    // Values are matched to the fields by position, so the list needs one value per field, in
    // field order.
    void add(const QVariantList& values) { m_out->insert(values); ++m_rows; }
    int rows() const { return m_rows; }
    // To be called once, after the last add, since the inserter is gone afterwards. The inserter
    // is released before the commit so that anything it writes on release still belongs to the
    // transaction, and the table is opened after it to read the committed rows.
    void finish(const QStringList& amountFields)
    {
        m_out.reset();
        m_tx->commit();
        m_work.open();
        for (const QString& f : amountFields)
            SetAmountFieldFormat(m_work.field(f), AmountDecimals);
        m_work.first();
    }

private:
    Table& m_work;
    QString m_name;
    // Members are destroyed in reverse order: the inserter first, then the transaction, then this
    // handle on the database they work on. Keep the declarations in this order.
    std::shared_ptr<Database> m_temp;
    std::unique_ptr<Transaction> m_tx;
    std::unique_ptr<BulkInsert> m_out;
    int m_rows = 0;
};

// Reads the whole chart once, so the list needs no query per note. Numbers are trimmed here and
// must be trimmed for the lookup too.
QHash<QString, QString> accountNames()
{
    QHash<QString, QString> names;
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable).select({acsbj::kSbjNo, acsbj::kSbjName}).exec();
    for (int i = 0; i < rs.size(); ++i)
        names.insert(rs.text(i, acsbj::kSbjNo).trimmed(), rs.text(i, acsbj::kSbjName).trimmed());
    return names;
}

// The number is right-aligned in six columns so that counts line up: 12 gives four blanks, "12", a
// blank and then the unit.
QString countText(int n, const QString& unit) { return QString::asprintf("%6d ", n) + unit; }

} // namespace

// Receivable and payable amounts have a column each, so both kinds of note can stand in one list
// with separate totals.
QList<FieldDef> DueTrackingFields()
{
    using namespace duetrackingrows;
    return {TextField(kTicket, 10),          typed(kTicAmt1, FieldType::Float), typed(kTicAmt2, FieldType::Float),
            TextField(kSbjNo, 11),          typed(kRec0Da, FieldType::DateTime), typed(kDueDa, FieldType::DateTime),
            TextField(kRec0No, 9),          TextField(kCusAb, 14),                   TextField(kRecNo, 9),
            typed(kDlyDay, FieldType::Integer), TextField(kFlag, 10)};
}

QString DueTrackingCondition(const QDate& from, const QDate& to)
{
    return QStringLiteral("票到期日:%1 至 %2").arg(isoDate(from), isoDate(to));
}

void BuildDueDateTracking(Table& work, const DueTrackingOptions& o)
{
    using namespace duetrackingrows;
    Writer w(work, QStringLiteral("_F4J2"), DueTrackingFields());
    double sums[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        // Kind 1 keeps only receivable notes and kind 2 only payable ones; any other value takes
        // both, receivable first.
        if ((side == 0 && o.kind == 2) || (side == 1 && o.kind == 1))
            continue;
        const NoteTables& k = NoteTables::of(side == 0 ? NoteSide::Receivable : NoteSide::Payable);
        // Only notes still in status 0 and not voided are tracked. The range includes both end
        // dates.
        Cond where = Cond::eq(ckrec::kStatus, 0) && Cond::eq(ckrec::kDelFlag, false)
                     && Cond::between(ckrec::kDueDa, o.from, o.to);
        if (!o.bank.isEmpty())
            where = where && Cond::eq(ckrec::kSbjNo, o.bank);
        const ResultSet rs = Query(DataDatabase().get(), k.table).where(where).orderBy(ckrec::kDueDa)
                                 .orderBy(ckrec::kTicket).exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString ticket = rs.text(i, ckrec::kTicket).trimmed();
            StepProgress(QStringLiteral("%1 整理中...").arg(ticket));
            const double amt = rs.number(i, ckrec::kTicAmt);
            const QDate due = rs.value(i, ckrec::kDueDa).toDate();
            sums[side] += amt;
            // The amount goes into the column of its side and the other stays null. The age counts
            // from the due date to today: due on the 10th and seen on the 15th gives 5, while a
            // note not yet due gives a negative number.
            w.add({ticket, side == 0 ? QVariant(amt) : QVariant(), side == 1 ? QVariant(amt) : QVariant(),
                   rs.text(i, ckrec::kSbjNo).trimmed(), rs.value(i, k.dateField(0)), due,
                   rs.text(i, k.voucherField(0)).trimmed(), rs.text(i, k.partnerAb).trimmed(),
                   rs.text(i, k.slipNo).trimmed(), qlonglong(due.daysTo(o.today)), QString()});
        }
    }
    // An empty selection gets no total row, so the table stays empty. Sums are rounded once here,
    // not note by note.
    if (w.rows() > 0)
        w.add({QString(), RoundAmount(AmountDecimals, sums[0]), RoundAmount(AmountDecimals, sums[1]), QString(),
               QVariant(), QVariant(), QString(), QStringLiteral("【合 计】"), QString(), QVariant(),
               QStringLiteral("TOT")});
    // Comes before the display handlers below: it opens the table whose fields they are set on,
    // and it formats the same amount fields.
    w.finish({kTicAmt1, kTicAmt2});
    // The total row shows its amounts even when zero and no age; a note row
    // hides a zero amount and shows its age even when zero.
    const auto isTotal = [](const Field& f) {
        // Goes by the flag of the row the table stands on, so the handlers give the right text as
        // the table moves.
        return f.table()->field(kFlag).asString().trimmed() == QLatin1String("TOT");
    };
    // The handlers outlive this function, so they hold their own copy of the test and no reference
    // to a local.
    for (const QString& name : {kTicAmt1, kTicAmt2})
        work.field(name).props().getText = [isTotal](const Field& f) {
            const double v = f.asFloat();
            return !isTotal(f) && v == 0 ? QString() : FormatAmount(AmountDecimals, true, false, v);
        };
    work.field(kDlyDay).props().getText = [isTotal](const Field& f) {
        return isTotal(f) ? QString() : QString::number(f.asInteger());
    };
}

// Dates are text columns here because the total rows write captions into them. For payable notes
// the kPayNo column takes a voucher number, not the payment slip.
QList<FieldDef> NoteDetailFields(NoteSide side)
{
    using namespace notedetailrows;
    if (side == NoteSide::Receivable)
        return {TextField(kTicket, 14), typed(kTicAmt, FieldType::Float), TextField(kSbjNo, 30), TextField(kRec0Da, 14),
                TextField(kDueDa, 16), TextField(kCusAb, 14), TextField(kFlag, 10)};
    return {TextField(kTicket, 14), typed(kTicAmt, FieldType::Float), TextField(kSbjNo, 30), TextField(kPay0Da, 14),
            TextField(kDueDa, 16), TextField(kVdrAb, 14), TextField(kPayNo, 12), TextField(kStatus, 10), TextField(kFlag, 10)};
}

// The receivable names are indexed by the stored status. The payable list has no gap for status 2,
// so its index has to go through the conversions below.
QStringList NoteDetailStateNames(NoteSide side)
{
    if (side == NoteSide::Receivable)
        return {QStringLiteral("未兑"), QStringLiteral("托收兑"), QStringLiteral("现金兑"), QStringLiteral("退票"),
                QStringLiteral("贴现")};
    return {QStringLiteral("未兑"), QStringLiteral("已兑"), QStringLiteral("退票")};
}

// Sort choices count from 1, so the name of choice n is at index n - 1.
QStringList NoteDetailSortNames(NoteSide side)
{
    if (side == NoteSide::Receivable)
        return {QStringLiteral("票据号码"), QStringLiteral("票到期日"), QStringLiteral("客户简称"),
                QStringLiteral("托收银行"), QStringLiteral("收票日期")};
    return {QStringLiteral("票据号码"), QStringLiteral("票到期日"), QStringLiteral("厂商简称"),
            QStringLiteral("开票银行"), QStringLiteral("开票日期")};
}

// Turns a position in the payable list into the stored status: 0 and 1 stay, 2 becomes 3.
// Receivable positions are the status already.
int NoteDetailStateOfItem(NoteSide side, int item)
{
    return side == NoteSide::Payable && item >= 2 ? 3 : item;
}

// The way back: payable status 3 is found at position 2. Both functions must follow any change to
// the payable state names.
int NoteDetailItemOfState(NoteSide side, int state)
{
    return side == NoteSide::Payable && state >= 2 ? 2 : state;
}

QString NoteDetailCondition(const NoteDetailOptions& o)
{
    // The options hold the stored status, so it is converted to a list position before the name is
    // read.
    const QString state = NoteDetailStateNames(o.side).value(NoteDetailItemOfState(o.side, o.state));
    const QString sort = NoteDetailSortNames(o.side).value(o.sort - 1);
    if (o.sort == 2)
        return QStringLiteral("票到期日:%1至%2    票据状态:%3    排序方式:%4")
            .arg(isoDate(o.dueFrom), isoDate(o.dueTo), state, sort);
    const QString head = o.side == NoteSide::Receivable ? QStringLiteral("收票日期") : QStringLiteral("开票日期");
    return QStringLiteral("%1:%2至%3    票据状态:%4    排序方式:%5")
        .arg(head, isoDate(o.dateFrom), isoDate(o.dateTo), state, sort);
}

// Selects notes of one status and writes them in the chosen order. The sort choice also decides
// which filter applies; limits that belong to another choice are ignored.
void BuildNoteDetailList(Table& work, const NoteDetailOptions& o)
{
    const bool rec = o.side == NoteSide::Receivable;
    const NoteTables& k = NoteTables::of(o.side);
    const QString dateField = k.dateField(0);
    Cond where = Cond::eq(ckrec::kStatus, o.state) && Cond::eq(ckrec::kDelFlag, false);
    if (o.sort == 2)
        where = where && Cond::between(ckrec::kDueDa, o.dueFrom, o.dueTo);
    if (o.sort == 5)
        where = where && Cond::between(dateField, o.dateFrom, o.dateTo);
    // The two number limits work separately: with one left empty the range is open on that side.
    if (o.sort == 1 && !o.ticketFrom.isEmpty())
        where = where && Cond::ge(ckrec::kTicket, o.ticketFrom);
    if (o.sort == 1 && !o.ticketTo.isEmpty())
        where = where && Cond::le(ckrec::kTicket, o.ticketTo);
    if (o.sort == 3 && !o.partner.isEmpty())
        where = where && Cond::eq(k.partnerNo, o.partner);
    if (o.sort == 4 && !o.bank.isEmpty())
        where = where && Cond::eq(ckrec::kSbjNo, o.bank);
    Query q(DataDatabase().get(), k.table);
    q.where(where);
    // By note number, due date, partner, bank or the issue voucher.
    const QStringList order{ckrec::kTicket, ckrec::kDueDa, k.partnerNo, ckrec::kSbjNo, k.voucherField(0)};
    // Keeps the index into the order list valid: 0 is treated as 1 and 9 as 5.
    const int s = qBound(1, o.sort, 5);
    // The due date is the leading key here, so it isn't added again as the second one.
    if (s == 2) {
        q.orderBy(ckrec::kDueDa).orderBy(dateField);
    } else {
        q.orderBy(order[s - 1]).orderBy(ckrec::kDueDa).orderBy(dateField);
    }
    // The note number settles the order of notes that agree in the keys before it.
    q.orderBy(ckrec::kTicket);
    const ResultSet rs = q.exec();
    // A note whose bank account is not in the chart stays, with an empty name.
    const QHash<QString, QString> names = accountNames();
    const QString unit = rec ? QStringLiteral(" 张") : QStringLiteral("张");
    const QString dayCount = QStringLiteral("本日票数：");
    const QString allCount = rec ? QStringLiteral("总票数：") : QStringLiteral("总共票数：");
    // Indexed by the stored status; the empty text holds the place of 2, which payable notes don't
    // have.
    static const char* const payStates[] = {"未  兑", "已  兑", "", "退  票"};
    // The voucher shown is the one of the listed status: cashed, returned, or otherwise the issue
    // voucher.
    const QString payNoField = o.state == 1 ? ckpay::kPay1No : o.state == 3 ? ckpay::kPay3No : ckpay::kPay0No;

    Writer w(work, rec ? QStringLiteral("_F4J3") : QStringLiteral("_F4J4"), NoteDetailFields(o.side));
    int dayN = 0, allN = 0;
    double daySum = 0, allSum = 0;
    // A total row borrows the note columns: the count stands under the note number, its caption
    // under the issue date, the day under the due date and the sum's caption under the partner.
    // The payable row needs two more empty values to bring "TOT" to the flag column.
    const auto total = [&](const QString& countCaption, int n, double sum, const QString& day,
                           const QString& sumCaption) {
        if (rec)
            w.add({countText(n, unit), RoundAmount(AmountDecimals, sum), QString(), countCaption, day, sumCaption,
                   QStringLiteral("TOT")});
        else
            w.add({countText(n, unit), RoundAmount(AmountDecimals, sum), QString(), countCaption, day, sumCaption,
                   QString(), QString(), QStringLiteral("TOT")});
    };
    for (int i = 0; i < rs.size(); ++i) {
        const QString ticket = rs.text(i, ckrec::kTicket).trimmed();
        StepProgress(QStringLiteral("%1 整理中...").arg(ticket));
        const double amt = rs.number(i, ckrec::kTicAmt);
        const QDate due = rs.value(i, ckrec::kDueDa).toDate();
        const QString bankName = names.value(rs.text(i, ckrec::kSbjNo).trimmed());
        const QString date = isoDate(rs.value(i, dateField).toDate());
        if (rec)
            w.add({ticket, amt, bankName, date, isoDate(due), rs.text(i, ckrec::kCusAb).trimmed(),
                   QString()});
        else
            w.add({ticket, amt, bankName, date, isoDate(due), rs.text(i, ckpay::kVdrAb).trimmed(),
                   rs.text(i, payNoField).trimmed(),
                   QString::fromUtf8(payStates[qBound(0, o.state, 3)]), QString()});
        daySum += amt;
        allSum += amt;
        ++dayN;
        ++allN;
        // Day totals are possible only in this order, because notes due on the same day then stand
        // together.
        if (s == 2) {
            // Looks one row ahead. With due dates 5, 5 and 6, totals follow the second and the
            // third note; the end of the list closes the last day.
            const bool last = i + 1 >= rs.size() || rs.value(i + 1, ckrec::kDueDa).toDate() != due;
            if (last) {
                total(dayCount, dayN, daySum, isoDate(due), QStringLiteral("本日合计："));
                // Only the day's figures start again; the overall ones run on to the final row.
                dayN = 0;
                daySum = 0;
            }
        }
    }
    // Written in every sort order, but not for an empty result, which leaves the table without
    // rows.
    if (allN > 0)
        total(allCount, allN, allSum, QString(), QStringLiteral("票面总金额："));
    w.finish({notedetailrows::kTicAmt});
}

} // namespace qw
