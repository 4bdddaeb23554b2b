/*
 * Finds stored voucher lines and copies them into work tables, either by a search for an amount,
 * document, invoice or note, or by a book-style query. Both forms pair a database condition with
 * an optional test run on each row read, for what the condition alone does not decide. Book
 * queries take their rows from one shared builder, so filling the whole table and remaking the
 * rows of one voucher follow the same rule. Ledger totals are worked out apart from those rows,
 * from balances of the account or group. Correcting a description compares the stored values with
 * those shown before it writes, and raises the voucher's revision in the same transaction.
 */
#include "vouchers/VoucherLineSearch.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/ShownWrites.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/VoucherStatus.h"
#include "vouchers/WorkTableFill.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/PeriodAmounts.h"
#include "vouchers/ledger/VoucherPolicy.h"

#include <QDateTime>
#include <QSet>

namespace qw {

namespace {

// The voucher numbers of the dates: the first of the start day to the last of the end day.
Cond keyRange(const QString& field, const QDate& from, const QDate& to)
{
    // A voucher number is the day's prefix followed by a three-digit sequence, so this range on
    // the number covers whole days without looking at the date column. It depends on the sequence
    // staying three digits wide, zero-filled.
    return Cond::between(field, VoucherDayPrefix(from) + QStringLiteral("001"),
                         VoucherDayPrefix(to) + QStringLiteral("999"));
}

Cond dateRange(const QDate& from, const QDate& to) { return Cond::between(acjrm::kJrnDa, from, to); }

// Equal as stored; the same test without letter case lets the account indexes find it.
Cond sameText(const QString& field, const QString& v) { return Cond::eq(field, v) && Cond::eq(field, v).noCase(); }

// An amount as stored equals one typed at the amount decimals.
Cond amountBetween(double lo, double hi) { return Cond::between(acjrm::kJramt, lo - 0.0005, hi + 0.0005); }

// The account numbers with a special role are settings kept in the first row of the parameter
// table. The value is trimmed because it is compared with the account stored in the lines.
QString paramAccount(const QString& field)
{
    return Query(DataDatabase().get(), accpar::kTable).select({field}).limit(1).scalar().toString().trimmed();
}

// The description from column 9 on: the number after the partner's short
// name, which fills columns 1-8 whatever its characters.
QString fromColumn9(const QString& dsp) { return DbcsMid(dsp, 9, DbcsWidth(dsp)); }

// The debit side stays true when no account is found, so the ledger totals are then shown without
// turning any sign.
struct FirstAccount {
    QString no, name;
    bool debitSide = true;
};

// Takes the lowest account number not below the text, which need not begin with it. With accounts
// 1101, 1102 and 1301, the text "11" gives 1101 and the text "12" gives 1301. Beyond the last
// account, the number and name stay empty.
FirstAccount firstAccountFrom(const QString& text)
{
    FirstAccount a;
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select({acsbj::kSbjNo, acsbj::kSbjName, acsbj::kIsDebit})
                             .where(Cond::ge(acsbj::kSbjNo, text))
                             .orderBy(acsbj::kSbjNo)
                             .limit(1)
                             .exec();
    if (!rs.isEmpty()) {
        a.no = rs.text(0, acsbj::kSbjNo);
        a.name = rs.text(0, acsbj::kSbjName);
        a.debitSide = rs.value(0, acsbj::kIsDebit).toBool();
    }
    return a;
}

// The order here is a contract with the select list in ledgerLines: rows are inserted by position
// under these names. A column added, removed or moved in one place has to change in the other too,
// or values land in the wrong column.
QList<FieldDef> ledgerFields()
{
    using namespace ledgerqueryrows;
    return {{kJrnNo, FieldType::String, 9},    {kItem, FieldType::Float},
            {kJrnDa, FieldType::Date},         {kSbjNo, FieldType::String, 10},
            {kSbjName, FieldType::String, 60}, {kDspName, FieldType::String, 40},
            {kJramt, FieldType::Float},        {kPrjNo, FieldType::String, 8},
            {kDepNo, FieldType::String, 2},    {kPrjName, FieldType::String, 60},
            {kForceDc, FieldType::Boolean}};
}

QStringList namesOf(const QList<FieldDef>& fields)
{
    QStringList out;
    for (const FieldDef& f : fields)
        out << f.name;
    return out;
}

} // namespace

QString LineSearchWord(int kind)
{
    static const QStringList words = {QStringLiteral("金额"),     QStringLiteral("进销存单据"), QStringLiteral("科目金额"),
                                      QStringLiteral("进货发票"), QStringLiteral("销货发票"),   QStringLiteral("应收票据"),
                                      QStringLiteral("应付票据")};
    // The list follows the order of LineSearchKind, as the kind is the index. A kind outside the
    // list gives an empty word instead of failing.
    return words.value(kind);
}

int FindVoucherLines(Table& work, const LineSearch& s)
{
    const auto books = DataDatabase().get();
    // The fields of the staged lines' table serve three times: as layout of the work table, as
    // columns selected from the stored lines, and as insert order. Each of these names must
    // therefore also exist in the stored lines' table.
    QList<FieldDef> fields = books->tableDef(tacjrm::kTable).fields;
    PrepareWorkTable(work, LineSearchWorkTable, fields);
    const QStringList names = namesOf(fields);
    QStringList selected;
    for (const QString& n : names)
        selected << acjrm::kTable + QLatin1Char('.') + n;

    Cond where;
    // Left empty for the kinds whose condition decides alone; every row read is then taken.
    std::function<bool(const QString& dsp)> accept;
    const QString text = s.text.trimmed();
    bool byDate = true;
    switch (s.kind) {
    // Both bounds are the same amount, which amountBetween widens by 0.0005 each way: 100 finds
    // what is stored from 99.9995 to 100.0005. An exact comparison of floating-point values could
    // miss an equal amount. The sign counts, so 100 does not find -100.
    case SearchAmount:
        where = keyRange(acjrm::kJrnNo, s.from, s.to) && amountBetween(s.amount, s.amount);
        byDate = false;
        break;
    case SearchStockDocument:
        where = keyRange(acjrm::kJrnNo, s.from, s.to);
        // Compares as many columns as the text is wide, starting at column 9. For a text of four
        // columns, columns 9 to 12 of the description must equal it, and whatever follows is
        // ignored. The text is captured by value, so the test does not depend on the search
        // object.
        accept = [text](const QString& dsp) { return DbcsLeft(fromColumn9(dsp), DbcsWidth(text)) == text; };
        byDate = false;
        break;
    case SearchAccountAmount:
        where = sameText(acjrm::kSbjNo, text) && dateRange(s.from, s.to) && amountBetween(s.amount, s.upperAmount);
        break;
    case SearchPurchaseInvoice:
    case SearchSalesInvoice: {
        // Purchase and sales invoices differ in the parameter that names the tax account. The line
        // is compared through kSbj4No here, where the other kinds with an account compare kSbjNo.
        const QString main = paramAccount(s.kind == SearchPurchaseInvoice ? accpar::kSbj41273 : accpar::kSbj42264);
        where = sameText(acjrm::kSbj4No, main) && dateRange(s.from, s.to) && Cond::startsWith(acjrm::kDspName, text);
        break;
    }
    case SearchNoteReceivable:
    case SearchNotePayable: {
        const QString account =
            paramAccount(s.kind == SearchNoteReceivable ? accpar::kSbj1141 : accpar::kSbj2141);
        where = sameText(acjrm::kSbjNo, account) && dateRange(s.from, s.to);
        // The partner's name in columns 1-8 is dropped first, then the number is matched from its
        // beginning: "AB1" finds a note stored as "AB123".
        accept = [text](const QString& dsp) { return fromColumn9(dsp).startsWith(text); };
        break;
    }
    default:
        throw EAppErr(QStringLiteral("未知的查询种类 %1").arg(s.kind));
    }
    Query q(books, acjrm::kTable);
    q.select(selected).where(where);
    // The kinds found by date are sorted by date before number and line. The two kinds found by
    // number range need no date key, because the number itself begins with the day.
    if (byDate)
        q.orderBy(acjrm::kJrnDa);
    q.orderBy(acjrm::kJrnNo).orderBy(acjrm::kItem);
    // The position in the name list is also the position in each row read, since the selected
    // columns were built from that list in the same order.
    const int dspAt = names.indexOf(acjrm::kDspName);
    const int rows = FillWorkTable(work, q, LineSearchWorkTable, names,
                                   [&](const QVariantList& r) { return !accept || accept(r.at(dspAt).toString()); });
    SetAmountFieldFormat(work.field(tacjrm::kJramt));
    return rows;
}

namespace {

// The lines of the query's kind in voucher and line order, of one voucher
// when `voucherNo` is given; `accept` passes those of the cash book's
// vouchers (every line for the other kinds).
Query ledgerLines(const LedgerQuery& lq, const QString& voucherNo, std::function<bool(const QVariantList&)>& accept)
{
    const auto books = DataDatabase().get();
    const QString value = lq.value.trimmed();
    // Columns are written with their table name because the accounts and projects joined below
    // have columns of the same names.
    Cond where = keyRange(QStringLiteral("ACJRM.JRN_NO"), lq.from, lq.to);
    // A second form of the voucher restriction, for the cash book's query on the lines alone. It
    // stays empty when the whole period is wanted.
    Cond ofVoucher;
    if (!voucherNo.isEmpty()) {
        where &= Cond::eq(QStringLiteral("ACJRM.JRN_NO"), voucherNo);
        ofVoucher = Cond::eq(acjrm::kJrnNo, voucherNo);
    }
    // Clears whatever the caller's variable held; an empty test lets every row pass.
    accept = {};
    switch (lq.kind) {
    case BookJournal:
        break;
    // Works in two passes. The first collects the numbers of vouchers having a line on the cash
    // account; the main query then reads the lines on other accounts, and the test keeps those
    // whose voucher was collected. A voucher with 500 to an expense account and -500 on cash thus
    // shows its expense line, not the cash line.
    case BookCash: {
        const QString cash = paramAccount(accpar::kSbj1101);
        // Shared ownership, because the test handed back to the caller still uses the set after
        // this function has returned.
        auto vouchers = std::make_shared<QSet<QString>>();
        Query(books, acjrm::kTable)
            .select({acjrm::kJrnNo})
            .distinct()
            .where(sameText(acjrm::kSbjNo, cash) && dateRange(lq.from, lq.to) && ofVoucher)
            .forEach([&vouchers](const QVariantList& r) { vouchers->insert(r.at(0).toString()); });
        where &= Cond::ne(QStringLiteral("ACJRM.SBJ_NO"), cash);
        accept = [vouchers](const QVariantList& r) { return vouchers->contains(r.at(0).toString()); };
        break;
    }
    case BookDetail:
        where &= sameText(QStringLiteral("ACJRM.SBJ_NO"), value);
        break;
    // The value is the beginning of the account number here, so 1101 takes in 1101 and 110101,
    // whereas the detail ledger takes the one account.
    case BookGeneral:
        where &= Cond::startsWith(QStringLiteral("ACJRM.SBJ_NO"), value);
        break;
    case BookProject:
        // The project as stored: a leading blank is part of its number.
        where &= sameText(QStringLiteral("ACJRM.PRJ_NO"), TrimRight(lq.value));
        break;
    default:
        throw EAppErr(QStringLiteral("未知的查询种类 %1").arg(lq.kind));
    }
    Query q(books, acjrm::kTable);
    q.join(acsbj::kTable, QStringLiteral("ACJRM.SBJ_NO"), acsbj::kSbjNo, true)
        .join(acprj::kTable, QStringLiteral("ACJRM.PRJ_NO"), acprj::kPrjNo, true)
        .select({QStringLiteral("ACJRM.JRN_NO"), QStringLiteral("ACJRM.ITEM"), QStringLiteral("ACJRM.JRN_DA"),
                 QStringLiteral("ACJRM.SBJ_NO"), QStringLiteral("ACSBJ.SBJ_NAME"), QStringLiteral("ACJRM.DSP_NAME"),
                 QStringLiteral("ACJRM.JRAMT"), QStringLiteral("ACJRM.PRJ_NO"), QStringLiteral("ACJRM.DEP_NO"),
                 QStringLiteral("ACPRJ.PRJ_NAME"), QStringLiteral("ACJRM.FORCE_DC")})
        .where(where)
        .orderBy(QStringLiteral("ACJRM.JRN_NO"))
        .orderBy(QStringLiteral("ACJRM.ITEM"));
    return q;
}

} // namespace

int FindLedgerLines(Table& work, const LedgerQuery& lq)
{
    const QList<FieldDef> fields = ledgerFields();
    // Kept in voucher and line order, also where a voucher's rows are made again.
    PrepareWorkTable(work, LedgerQueryWorkTable, fields, {ledgerqueryrows::kJrnNo, ledgerqueryrows::kItem});
    std::function<bool(const QVariantList&)> accept;
    // An empty voucher number asks for all vouchers of the period.
    const Query q = ledgerLines(lq, QString(), accept);
    const int rows = FillWorkTable(work, q, LedgerQueryWorkTable, namesOf(fields), accept);
    SetAmountFieldFormat(work.field(ledgerqueryrows::kJramt));
    return rows;
}

void ShowLedgerVoucherAsStored(Table& work, const LedgerQuery& lq, const QString& voucherNo)
{
    std::function<bool(const QVariantList&)> accept;
    // Built from the same query as the full list, narrowed to one voucher, so the kind's rule is
    // applied afresh. If a cash-book voucher no longer has a cash line, no row passes and the
    // voucher leaves the list.
    const Query q = ledgerLines(lq, voucherNo, accept);
    const auto temp = work.databasePtr();
    {
        // Deleting and inserting form one transaction on the work table's own database, so a
        // failure between them does not leave the voucher missing from the list.
        Transaction tx(temp);
        DeleteRows(temp, LedgerQueryWorkTable, Cond::eq(ledgerqueryrows::kJrnNo, voucherNo));
        BulkInsert out(temp, LedgerQueryWorkTable, namesOf(ledgerFields()));
        q.forEach([&](const QVariantList& r) {
            if (!accept || accept(r))
                out.insert(r);
        });
        tx.commit();
    }
    // The rows were changed behind the open table, which must read them again to show them.
    work.refresh();
}

QString LedgerQueryCaption(const LedgerQuery& lq)
{
    switch (lq.kind) {
    case BookJournal: return QStringLiteral("日记帐");
    case BookCash: return QStringLiteral("现金簿");
    case BookDetail: return QStringLiteral("%1  明细分类帐").arg(firstAccountFrom(lq.value.trimmed()).name);
    case BookGeneral: return QStringLiteral("%1  总分类帐").arg(firstAccountFrom(lq.value.trimmed()).name);
    // Projects come here, and so would a kind that is not listed above.
    default: return QStringLiteral("专案");
    }
}

LedgerTotals LedgerQueryTotals(const LedgerQuery& lq)
{
    LedgerTotals t;
    const QString value = lq.value.trimmed();
    if (lq.kind == BookDetail) {
        // The detail ledger asks for the balance and turnover of one account, the general ledger
        // for those of the group the value stands for. Each branch must take opening and turnover
        // at the same level, or the balance would not add up.
        t.opening = GroupBalanceAt(value, false, true, QString(), lq.from);
        SbjTotAmt(value, lq.from, lq.to, t.debit, t.credit);
    } else if (lq.kind == BookGeneral) {
        t.opening = FirstGroupBalanceAt(value, false, true, lq.from);
        GroupTotAmt(value, lq.from, lq.to, t.debit, t.credit);
    } else {
        // Journal, cash book and project have no single account to total, so all four figures stay
        // zero.
        return t;
    }
    // Balances come in with debit as positive. On a debit account, opening 100, debit 50 and
    // credit 30 give 120. On a credit account an opening of -200 is turned to 200 first, and debit
    // 50 with credit 80 then gives 230. The opening must be turned before the balance is formed
    // from it.
    if (firstAccountFrom(value).debitSide) {
        t.balance = t.opening + t.debit - t.credit;
    } else {
        t.opening = -t.opening;
        t.balance = t.opening - t.debit + t.credit;
    }
    return t;
}

QString LedgerTotalsText(const LedgerTotals& t)
{
    const auto amt = [](double x, int width) { return PadLeft(FormatAmount(AmountDecimals, true, false, x), width); };
    // The last caption is two wide characters shorter than the others, four columns, so its amount
    // is padded to 23 instead of 19 and the right edges line up: 8 + 19 equals 4 + 23.
    return QStringLiteral("期初金额: %1\n\r借方金额: %2\n\r贷方金额: %3\n\r余额: %4")
        .arg(amt(t.opening, 19), amt(t.debit, 19), amt(t.credit, 19), amt(t.balance, 23));
}

void ChangeLineDescription(const QString& voucherNo, double item, const QString& shown, const QString& description)
{
    if (description == shown)
        return;
    const auto db = DataDatabase().get();
    // Table, key and the words by which a message names the record. The words are also used for
    // the error when the voucher is not found.
    const StoredRecord voucher{acjrn::kTable, {{acjrn::kJrnNo, voucherNo}}, QStringLiteral("凭证 %1").arg(voucherNo.trimmed())};
    const StoredRecord storedLine{acjrm::kTable,
                                  {{acjrm::kJrnNo, voucherNo}, {acjrm::kItem, item}},
                                  QStringLiteral("凭证 %1 分录 %2").arg(voucherNo.trimmed(), QString::number(item))};
    Table header(db, acjrn::kTable);
    header.open();
    if (!header.findKey({voucherNo}))
        throw ERecordGone(voucher.words, acjrn::kTable);
    // Refused before anything is written; checked again inside the write.
    const QVariant approval = header.field(acjrn::kClsfld).value();
    const QString refusal = VoucherRefusal(VoucherAlteration::Change, approval);
    if (!refusal.isEmpty())
        ShowMsg(refusal, 1);
    const QVariant date = header.field(acjrn::kJrnDa).value();
    CheckClosingDate(date.toDate());
    // The name is taken from the voucher's header and added to the logged copy of the line below.
    const QString logUser = header.field(acjrn::kUsername).asString();

    Table line(db, acjrm::kTable);
    line.open();
    if (!line.findKey({voucherNo, item}))
        throw ERecordGone(storedLine.words, acjrm::kTable);
    // The comparison, the log entry, the line and the revision belong to one transaction. An
    // exception from any of them leaves before the commit.
    Transaction tx(db);
    // Over the line as the list showed it, of a voucher still not approved
    // and of the date the closing date was checked against.
    RequireAsShown(db, voucher,
                   {{acjrn::kClsfld, approval, QStringLiteral("审核状态")}, {acjrn::kJrnDa, date, QStringLiteral("凭证日期")}});
    RequireAsShown(db, storedLine, {{acjrm::kDspName, shown, QStringLiteral("摘要")}});
    EditWithRetry(line);
    // The old row is gathered while the record still holds its stored values; taken after the new
    // description is set, the log would show the new text as the old one.
    QVariantMap old;
    for (int i = 0; i < line.fieldCount(); ++i)
        old.insert(line.field(i).fieldName(), line.field(i).value());
    old.insert(l_acjrm::kUsername, logUser);
    WriteChangeLog(acjrm::kTable, old, false);
    line.field(acjrm::kDspName).setValue(description);
    // Has to come after the description is set and before the post, so that the keys are made with
    // the new text in place and go out in the same write.
    SetOpenItemKeys(line, true);
    line.post();
    // The line belongs to the voucher, so the header's revision rises with it. Whoever holds the
    // header as read earlier, such as a printout waiting to be marked, can thereby tell that the
    // lines have changed.
    RaiseRevisions(db, acjrn::kTable, acjrn::kJrnNo, {voucherNo}, acjrn::kRevNo);
    tx.commit();
}

} // namespace qw
