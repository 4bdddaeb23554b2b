/*
 * Prepares vouchers for printing and keeps their printed marks. Lines are read from the books and
 * copied into a work table whose columns depend on the layout: below 4 a line fills one row, from
 * 4 on it spreads over several, its description cut into captioned parts by the role of its
 * account. While copying, the table builder can note where each voucher ends and the header as it
 * stood before its lines were read. Page totals are worked out from the finished table and the
 * page ends. The headers kept are later compared when the mark is set, so a voucher changed after
 * printing is not marked.
 */
#include "vouchers/VoucherPrint.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/ShownWrites.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QSet>

namespace qw {

namespace {

QVariant accountingParam(const QString& field)
{
    return Query(DataDatabase().get(), accpar::kTable).select({field}).limit(1).scalar();
}

// A count taken exactly: a wide character cut by the edge goes along whole
// (a stored key never starts with half a character).
QString cutExact(QString& text, int n)
{
    if (n <= 0)
        return {};
    // The taken part is removed from the text, so successive cuts walk through it. With two narrow
    // characters followed by a wide one, an exact cut of 3 takes all four columns, whereas cutDbcs
    // takes two and leaves the wide character for the next part.
    return CutLeft(text, IsDbcsSplitAt(text, n) ? n + 1 : n);
}
// A count under the double-byte rule: n columns, n - 1 when a wide character
// would be split.
QString cutDbcs(QString& text, int n) { return n <= 0 ? QString() : CutLeft(text, n); }

bool restBlank(const QString& text) { return text.trimmed().isEmpty(); }

struct AccountInfo {
    QString name;
    QString currency;
};

// Remembers each account's name and currency for one run, since the same accounts recur from line
// to line.
class AccountCache {
public:
    explicit AccountCache(std::shared_ptr<Database> db) : m_db(std::move(db)) {}
    // An unknown account is remembered with empty texts and so is not looked up again. The
    // reference points into the hash: use it before asking for another account, as an insertion
    // may move the entries.
    const AccountInfo& get(const QString& account)
    {
        auto it = m_cache.find(account);
        if (it != m_cache.end())
            return *it;
        AccountInfo info;
        const ResultSet rs = Query(m_db, acsbj::kTable)
                                 .select({acsbj::kSbjName, acsbj::kDolNo})
                                 .where(Cond::eq(acsbj::kSbjNo, account))
                                 .exec();
        if (!rs.isEmpty()) {
            info.name = rs.text(0, acsbj::kSbjName);
            info.currency = rs.text(0, acsbj::kDolNo);
        }
        return *m_cache.insert(account, info);
    }

private:
    std::shared_ptr<Database> m_db;
    QHash<QString, AccountInfo> m_cache;
};

// Copies the lines of one voucher into the print table.
class RowWriter {
public:
    // The roles and the base currency are read once per run, and just for the wide layouts that
    // use them. The insert is held by reference and has to outlive this object. The database
    // member is declared before the account cache because the cache is initialised from it.
    RowWriter(int layout, BulkInsert& out) : m_layout(layout), m_out(out), m_db(DataDatabase().get()), m_accounts(m_db)
    {
        if (m_layout >= 4) {
            m_roles.load();
            m_base = GetBaseCurrency();
        }
    }

    // Gives the rows written.
    int copyVoucher(const QString& number)
    {
        const ResultSet lines = Query(m_db, acjrm::kTable)
                                    .where(Cond::eq(acjrm::kJrnNo, number))
                                    .orderBy(acjrm::kItem)
                                    .exec();
        int rows = 0;
        for (int i = 0; i < lines.size(); ++i) {
            // Tells whether another line of the same voucher follows; the wide layouts flag the
            // last row of a line with it. The printed item number is the position counted from 1,
            // not the stored one.
            const bool more = i + 1 < lines.size();
            rows += m_layout >= 4 ? wideRows(lines, i, i + 1, more) : narrowRow(lines, i);
        }
        return rows;
    }

private:
    // The values must stand in the order of the short list in insertFields, since they are
    // inserted by position.
    int narrowRow(const ResultSet& l, int i)
    {
        const QString account = l.text(i, acjrm::kSbjNo);
        m_out.insert({l.text(i, acjrm::kJrnNo), m_accounts.get(account).name, l.text(i, acjrm::kDspName),
                      l.number(i, acjrm::kJramt), l.text(i, acjrm::kDepNo), l.text(i, acjrm::kPrjNo),
                      l.value(i, acjrm::kForceDc).toBool()});
        return 1;
    }

    // The single place where the wide rows are inserted, in the order of the long list in
    // insertFields.
    void row(const QString& no, const QString& itemNo, const QString& sbj, const QString& dsp, const QVariant& amount,
             const QString& dep, const QString& prj, bool red, const QString& dol, const QVariant& rate,
             const QString& flag)
    {
        m_out.insert({no, itemNo, sbj, dsp, amount, dep, prj, red, dol, rate, flag});
    }

    // Makes at least two rows of a line. The first carries the item number, department, project
    // and foreign amount, the second the amount in the books; further rows carry text that is left
    // over.
    int wideRows(const ResultSet& l, int i, int counter, bool more)
    {
        const QString no = l.text(i, acjrm::kJrnNo);
        const QString account = l.text(i, acjrm::kSbjNo);
        const AccountInfo& info = m_accounts.get(account);
        // Description and remark are cut as one continuous text. Just the end of the description
        // is trimmed, because its leading columns are counted from the left when the parts are
        // cut.
        const QString text = TrimRight(l.text(i, acjrm::kDspName)) + l.text(i, acjrm::kRemark).trimmed();
        ControlCodes codes;
        const VoucherLineRole role = m_roles.roleOf(account, &codes);
        const bool red = l.value(i, acjrm::kForceDc).toBool();
        const double rate = l.number(i, acjrm::kRate);
        const double foreign = l.number(i, acjrm::kForAmt);
        // Layout 4 prints the account number and name in the account column and has up to four
        // text parts. Layout 5 prints the name joined with the first key there, over two rows, and
        // has up to three.
        const LineTexts t = m_layout == 4 ? SplitLineText(role, codes, text) : SplitLineTextR5(role, codes, text, info.name);
        struct Row {
            QString itemNo, sbj, dsp, dep, prj, dol, flag;
            QVariant amount, rate;
        };
        std::vector<Row> rows;
        Row r1;
        r1.itemNo = QString::number(counter);
        r1.sbj = m_layout == 4 ? FormatAccountNo(account) : t.account1;
        r1.dsp = t.part[0];
        r1.dep = l.text(i, acjrm::kDepNo);
        r1.prj = l.text(i, acjrm::kPrjNo);
        r1.amount = foreign;
        // A rate other than zero marks a line in the account's own currency. With zero the base
        // currency is shown, the first row has no rate and the second says "1.0000".
        if (rate != 0) {
            r1.dol = info.currency;
            r1.rate = 1.0;
        } else {
            r1.dol = m_base;
        }
        // Flag "2" makes VoucherDebitText leave the amount blank instead of printing a zero.
        if (foreign == 0)
            r1.flag = QStringLiteral("2");
        rows.push_back(r1);
        Row r2;
        r2.sbj = m_layout == 4 ? info.name : t.account2;
        r2.dsp = t.part[1];
        // On the second row the currency column holds the rate as text: 6.5 becomes "6.5000".
        r2.dol = rate != 0 ? QString::asprintf("%.4f", rate) : QStringLiteral("1.0000");
        // This amount counts in the page totals. The row has no item number, and that is how
        // CalcVoucherPageTotals tells it from the foreign amount above it.
        r2.amount = l.number(i, acjrm::kJramt);
        rows.push_back(r2);
        const int extra = m_layout == 4 ? 4 : 3;
        // The first two rows exist even when their text is empty; from the third part on, a blank
        // part makes no row. A line therefore takes two to four rows in layout 4 and two or three
        // in layout 5.
        for (int p = 2; p < extra; ++p)
            if (!restBlank(t.part[p])) {
                Row r;
                r.dsp = t.part[p];
                rows.push_back(r);
            }
        // Marks the end of a line that has another after it. The last row is at least the second
        // one, so flag "2" on the first row is not overwritten.
        if (more)
            rows.back().flag = QStringLiteral("1");
        // Voucher number and red mark are repeated on every row, because the totals read both from
        // the row at hand.
        for (const Row& r : rows)
            row(no, r.itemNo, r.sbj, r.dsp, r.amount, r.dep, r.prj, red, r.dol, r.rate, r.flag);
        return int(rows.size());
    }

    static QString TrimRight(QString s)
    {
        while (!s.isEmpty() && s.back().isSpace())
            s.chop(1);
        return s;
    }

    int m_layout;
    BulkInsert& m_out;
    std::shared_ptr<Database> m_db;
    AccountCache m_accounts;
    VoucherRoles m_roles;
    QString m_base;
};

// Below layout 4 the item number, currency, rate and flag do not exist in the table and must not
// be named in the insert.
QStringList insertFields(int layout)
{
    using namespace voucherprintrows;
    if (layout >= 4)
        return {kJrnNo, kItemno, kSbjName, kDspName, kJramt, kDepNo, kPrjNo, kForceDc, kDolNo, kRate, kFlag};
    return {kJrnNo, kSbjName, kDspName, kJramt, kDepNo, kPrjNo, kForceDc};
}

// The stored header rows of the vouchers numbered from `first` to `last`, by
// number, in one read.
QHash<QString, QVariantMap> headersBetween(const std::shared_ptr<Database>& db, const QString& first,
                                           const QString& last)
{
    QHash<QString, QVariantMap> out;
    // The range can include vouchers the caller did not choose. They do no harm, as headers are
    // looked up by number.
    const ResultSet rs = Query(db, acjrn::kTable).where(Cond::between(acjrn::kJrnNo, first, last)).exec();
    for (int i = 0; i < rs.size(); ++i)
        out.insert(rs.text(i, acjrn::kJrnNo), rs.rowMap(i));
    return out;
}

// Builds a print table: `each` hands the vouchers in order to the copy, which
// notes the record number of each voucher's last row. `printed` gets the
// header of each voucher copied from `headers`, read before its lines: one
// saved in between is refused its mark, never marked unprinted.
template <class Each>
int buildTable(Table& work, int layout, bool batch, Each each, QList<int>* voucherEnds, PrintedVouchers* printed,
               const QHash<QString, QVariantMap>& headers)
{
    work.close();
    const QString name = VoucherPrintTableName(batch, layout);
    PrepareWorkTable(work, name, VoucherPrintFields(layout));
    const auto temp = TempDatabase().get();
    int rows = 0;
    {
        Transaction tx(temp);
        BulkInsert out(temp, name, insertFields(layout));
        RowWriter writer(layout, out);
        // The caller decides which vouchers come and in what order; this callback copies one of
        // them. The header is noted before the lines are read, so the two cannot be mistaken for
        // one later state.
        each([&](const QString& number) {
            if (printed) {
                if (const auto h = headers.constFind(number); h != headers.constEnd())
                    printed->insert(number, *h);
            }
            const int n = writer.copyVoucher(number);
            rows += n;
            // Record numbers count from 1 over the whole table: vouchers of 4 and 6 rows give the
            // ends 4 and 10. A voucher without lines adds no end, which would otherwise repeat the
            // one before.
            if (n > 0 && voucherEnds)
                voucherEnds->append(rows);
        });
        tx.commit();
    }
    work.open();
    work.first();
    return rows;
}

} // namespace

// Translates the stored setting into the layout number used throughout: 1, 2 and 3 become 3, 4 and
// 5, and any other value, 0 included, becomes 2.
int VoucherLayoutOf(int jrnPrn)
{
    switch (jrnPrn) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    default: return 2;
    }
}

int VoucherPrintFormat() { return accountingParam(accpar::kJrnPrn).toInt(); }
bool VoucherPreprintedForm() { return accountingParam(accpar::kLineon).toBool(); }

// A single print has one table for each layout, such as "_JrmPrn4". All batches share one table,
// so the last batch is found again without knowing its layout.
QString VoucherPrintTableName(bool batch, int layout)
{
    return batch ? QStringLiteral("_JrmPrn") : QStringLiteral("_JrmPrn%1").arg(layout);
}

QList<FieldDef> VoucherPrintFields(int layout)
{
    using namespace voucherprintrows;
    QList<FieldDef> f;
    f << FieldDef{kJrnNo, FieldType::String, 9};
    if (layout >= 4)
        f << FieldDef{kItemno, FieldType::String, 4};
    // The 22 columns of layout 5 are the width to which SplitLineTextR5 cuts each half of the
    // account text.
    f << FieldDef{kSbjName, FieldType::String, layout == 5 ? 22 : 24};
    f << FieldDef{kDspName, FieldType::String, layout == 4 ? 32 : 40};
    f << FieldDef{kJramt, FieldType::Float, 0, 2};
    f << FieldDef{kDepNo, FieldType::String, 2};
    f << FieldDef{kPrjNo, FieldType::String, 8};
    f << FieldDef{kForceDc, FieldType::Boolean};
    if (layout >= 4) {
        f << FieldDef{kDolNo, FieldType::String, 12};
        f << FieldDef{kRate, FieldType::Float, 0, 4};
        f << FieldDef{kFlag, FieldType::String, 1};
    }
    return f;
}

// ---------------------------------------------------------------- roles

void VoucherRoles::load()
{
    const auto db = DataDatabase().get();
    const ResultSet p = Query(db, accpar::kTable).limit(1).exec();
    const auto param = [&](const QString& f) {
        // A missing parameter row or column gives an empty text, which roleOf treats as a role not
        // in use.
        return p.isEmpty() || p.columnIndex(f) < 0 ? QString() : p.text(0, f).trimmed();
    };
    receivable = param(accpar::kSbj1144);
    payable = param(accpar::kSbj2143);
    notesReceivable = param(accpar::kSbj1141);
    notesPayable = param(accpar::kSbj2141);
    products.clear();
    materials.clear();
    // Empty settings are left out of both lists. They are used as beginnings of account numbers,
    // and an empty beginning would match every account.
    for (const QString& f : {accpar::kSbj45201, accpar::kSbj45203, accpar::kSbj45204, accpar::kSbj44101,
                             accpar::kSbj44102, accpar::kSbj44104, accpar::kSbj1200, accpar::kSbj41221,
                             accpar::kSbj1299, accpar::kSbj1288, accpar::kSbj1399, accpar::kSbj1388})
        if (const QString v = param(f); !v.isEmpty())
            products << v;
    for (const QString& f : {accpar::kSbj45301, accpar::kSbj45303, accpar::kSbj45304, accpar::kSbj41301})
        if (const QString v = param(f); !v.isEmpty())
            materials << v;
    // Cleared like the two lists above, so that loading again replaces the roles instead of adding
    // to them.
    controls.clear();
    const ResultSet c = Query(db, acc12::kTable).exec();
    for (int i = 0; i < c.size(); ++i) {
        ControlCodes k;
        k.id1 = c.value(i, acc12::kId1No).toInt();
        k.id2 = c.value(i, acc12::kId2No).toInt();
        k.id3 = c.value(i, acc12::kId3No).toInt();
        k.name1 = c.text(i, acc12::kId1Name).trimmed();
        k.name2 = c.text(i, acc12::kId2Name).trimmed();
        k.name3 = c.text(i, acc12::kId3Name).trimmed();
        controls.insert(c.text(i, acc12::kSbjNo), k);
    }
}

// The first match wins, so the order of the tests decides when an account fits several roles.
// Receivable and payable compare the first four characters, notes and control accounts the whole
// number, products and materials a beginning. With 1144 as the receivable setting, 1144001 is
// Receivable. The codes are filled in for a control account and otherwise left untouched.
VoucherLineRole VoucherRoles::roleOf(const QString& account, ControlCodes* codes) const
{
    const auto sameFour = [&](const QString& param) { return !param.isEmpty() && account.left(4) == param.left(4); };
    if (sameFour(receivable))
        return VoucherLineRole::Receivable;
    if (sameFour(payable))
        return VoucherLineRole::Payable;
    if (!notesReceivable.isEmpty() && account == notesReceivable)
        return VoucherLineRole::NotesReceivable;
    if (!notesPayable.isEmpty() && account == notesPayable)
        return VoucherLineRole::NotesPayable;
    if (auto it = controls.constFind(account); it != controls.constEnd()) {
        if (codes)
            *codes = *it;
        return VoucherLineRole::Control;
    }
    for (const QString& p : products)
        if (account.startsWith(p))
            return VoucherLineRole::Product;
    for (const QString& p : materials)
        if (account.startsWith(p))
            return VoucherLineRole::Material;
    return VoucherLineRole::Ordinary;
}

// ---------------------------------------------------------------- line texts

LineTexts SplitLineText(VoucherLineRole role, const ControlCodes& codes, const QString& text)
{
    LineTexts t;
    // A working copy that every cut shortens from the left. The statements below must therefore
    // stay in the order of the fields in the text; exchanging two of them would put each caption
    // on the other's data.
    QString s = text;
    switch (role) {
    case VoucherLineRole::Receivable:
    case VoucherLineRole::Payable: {
        const bool rec = role == VoucherLineRole::Receivable;
        // Takes columns 1-8 as the partner, then 9 as the document number, and the rest as remark.
        // "ABCD    K00000012late" gives "ABCD    ", "K00000012" and "late". The remark's caption
        // takes 5 columns and its text 22, together 27.
        t.part[0] = (rec ? QStringLiteral("客户简称:") : QStringLiteral("厂商简称:")) + cutExact(s, 8);
        t.part[1] = QStringLiteral("单据号码:") + cutExact(s, 9);
        if (!restBlank(s))
            t.part[2] = QStringLiteral("备注:") + cutDbcs(s, 22);
        break;
    }
    case VoucherLineRole::NotesReceivable:
    case VoucherLineRole::NotesPayable: {
        const bool rec = role == VoucherLineRole::NotesReceivable;
        t.part[0] = (rec ? QStringLiteral("客户简称:") : QStringLiteral("厂商简称:")) + cutExact(s, 8);
        t.part[1] = QStringLiteral("票据号码:") + cutExact(s, 10);
        // The caption is 9 columns wide, so 18 are left of the 27.
        if (!restBlank(s))
            t.part[2] = QStringLiteral("票到期日:") + cutDbcs(s, 18);
        break;
    }
    case VoucherLineRole::Control:
        // Captions and lengths come from the control account's own definition. A third length
        // above zero means three keys. Otherwise there are two, and the second takes the rest of
        // its row instead of its defined length.
        t.part[0] = codes.name1 + QLatin1Char(':') + cutExact(s, codes.id1);
        if (codes.id3 > 0) {
            t.part[1] = codes.name2 + QLatin1Char(':') + cutDbcs(s, codes.id2);
            // The caption's width is taken off the 27: a name of 4 columns leaves 23 for the text,
            // with the colon in between.
            if (!restBlank(s))
                t.part[2] = codes.name3 + QLatin1Char(':') + cutDbcs(s, 27 - DbcsWidth(codes.name3));
        } else {
            t.part[1] = codes.name2 + QLatin1Char(':') + cutDbcs(s, 27 - DbcsWidth(codes.name2));
            if (!restBlank(s))
                t.part[2] = cutDbcs(s, 27);
        }
        break;
    case VoucherLineRole::Product:
    case VoucherLineRole::Material:
        // Three fields of fixed length, 18, 10 and 12 columns. Their captions appear even when the
        // text has run out.
        t.part[0] = (role == VoucherLineRole::Product ? QStringLiteral("单品编号:") : QStringLiteral("料品编号:"))
                  + cutExact(s, 18);
        t.part[1] = QStringLiteral("数量:  ") + cutExact(s, 10);
        t.part[2] = QStringLiteral("单价:") + cutExact(s, 12);
        break;
    case VoucherLineRole::Ordinary:
        // Without a known structure the text is simply folded into pieces of up to 27 columns.
        t.part[0] = cutDbcs(s, 27);
        if (!restBlank(s)) {
            t.part[1] = cutDbcs(s, 27);
            t.part[2] = cutDbcs(s, 27);
        }
        break;
    }
    // Whatever the role has left over goes into the fourth part, up to 27 columns; text beyond
    // that is not printed.
    if (!restBlank(s))
        t.part[3] = cutDbcs(s, 27);
    return t;
}

LineTexts SplitLineTextR5(VoucherLineRole role, const ControlCodes& codes, const QString& text,
                          const QString& accountName)
{
    LineTexts t;
    QString s = text;
    QString account = accountName;
    // Takes the first field off the text and joins it to the account name with a hyphen, so it is
    // printed in the account column. It has to run before the parts are cut, because they start
    // where it stops.
    const auto key = [&](int n) { account += QLatin1Char('-') + cutExact(s, n); };
    switch (role) {
    case VoucherLineRole::Receivable:
    case VoucherLineRole::Payable:
        key(8);
        t.part[0] = QStringLiteral("单据号码:") + cutExact(s, 9);
        // The text widths fill 32 columns with their captions: 5 + 27 for the remark here, 9 + 23
        // for the due date below.
        if (!restBlank(s))
            t.part[1] = QStringLiteral("备注:") + cutDbcs(s, 27);
        break;
    case VoucherLineRole::NotesReceivable:
    case VoucherLineRole::NotesPayable:
        key(8);
        t.part[0] = QStringLiteral("单据号码:") + cutExact(s, 10);
        if (!restBlank(s))
            t.part[1] = QStringLiteral("票到期日:") + cutDbcs(s, 23);
        break;
    case VoucherLineRole::Control:
        key(codes.id1);
        // With a third key, the second is cut to its defined length and the third takes the rest.
        // Without one, the second key fills the row and the overflow goes to the next; if no text
        // is left, both parts stay empty, without a caption.
        if (codes.id3 > 0) {
            t.part[0] = codes.name2 + QLatin1Char(':') + cutExact(s, codes.id2);
            if (!restBlank(s))
                t.part[1] = codes.name3 + QLatin1Char(':') + cutDbcs(s, 31 - DbcsWidth(codes.name3));
        } else if (!restBlank(s)) {
            t.part[0] = codes.name2 + QLatin1Char(':') + cutDbcs(s, 31 - DbcsWidth(codes.name2));
            t.part[1] = cutDbcs(s, 32);
        }
        break;
    case VoucherLineRole::Product:
    case VoucherLineRole::Material:
        key(18);
        t.part[0] = QStringLiteral("数量:  ") + cutExact(s, 10);
        t.part[1] = QStringLiteral("单价:") + cutExact(s, 12);
        break;
    case VoucherLineRole::Ordinary:
        t.part[0] = cutDbcs(s, 32);
        if (!restBlank(s))
            t.part[1] = cutDbcs(s, 32);
        break;
    }
    // This layout has three parts; the fourth stays empty, and wideRows does not read it here.
    t.part[2] = restBlank(s) ? QString() : cutDbcs(s, 32);
    // Splits the account text into two halves of up to 22 columns. If a wide character lies on
    // columns 22 and 23, the first half ends at 21 and the character opens the second. The final
    // DbcsLeft holds the second half to 22 columns even after the longer cut of 23.
    t.account1 = CutLeft(account, 22);
    QString second = CutLeft(account, DbcsWidth(t.account1) == 21 ? 23 : 22);
    t.account2 = DbcsLeft(second, 22);
    return t;
}

// ---------------------------------------------------------------- work tables

int BuildVoucherPrintTable(Table& work, int layout, const QString& number, QList<int>* voucherEnds,
                           PrintedVouchers* printed)
{
    // The header is read before the lines are copied, and not at all when the caller does not want
    // to mark the voucher later.
    const QHash<QString, QVariantMap> headers =
        printed ? headersBetween(DataDatabase().get(), number, number) : QHash<QString, QVariantMap>();
    return buildTable(work, layout, false, [&](const auto& copy) { copy(number); }, voucherEnds, printed, headers);
}

int BuildVoucherBatchTable(Table& work, int layout, const VoucherBatchFilter& filter, QList<int>* voucherEnds,
                           PrintedVouchers* printed)
{
    const auto db = DataDatabase().get();
    QStringList numbers;
    QHash<QString, QVariantMap> headers;
    if (filter.byCreationDate) {
        // Here the headers are the selection itself, so the print mark is tested in the condition
        // and the rows read serve as the kept headers.
        Cond where = Cond::between(acjrn::kCreDa, filter.from, filter.to);
        if (!filter.includePrinted)
            where &= Cond::isEmpty(acjrn::kPrnOk);
        const ResultSet rs = Query(db, acjrn::kTable).where(where).orderBy(acjrn::kJrnNo).exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString no = rs.text(i, acjrn::kJrnNo);
            numbers << no;
            if (printed)
                headers.insert(no, rs.rowMap(i));
        }
    } else {
        // The vouchers of the range through their lines' dates, so that a
        // week costs its own lines, not the year's vouchers.
        Query(db, acjrm::kTable)
            .select({acjrm::kJrnNo})
            .distinct()
            .where(Cond::between(acjrm::kJrnDa, filter.from, filter.to))
            .orderBy(acjrm::kJrnNo)
            .forEach([&](const QVariantList& r) { numbers << r.value(0).toString(); });
        // Their headers in one read: a voucher's number begins with its date,
        // so those of the range stand together.
        if (!numbers.isEmpty() && (printed || !filter.includePrinted))
            headers = headersBetween(db, numbers.first(), numbers.last());
        // In this branch the mark is tested after the read, as the selection came from the lines.
        // A number without a header counts as unprinted and stays in.
        if (!filter.includePrinted)
            numbers.removeIf([&](const QString& no) { return headers.value(no).value(acjrn::kPrnOk).toBool(); });
    }
    const QString text = QStringLiteral("资料整理中．．．");
    ShowProgress(text, true);
    try {
        const int rows = buildTable(work, layout, true,
                                    [&](const auto& copy) {
                                        // Cancelling is looked at between vouchers, so the table
                                        // ends with a complete voucher and still holds those
                                        // copied before.
                                        for (const QString& no : numbers) {
                                            StepProgress(text);
                                            if (ProgressCancelled())
                                                break;
                                            copy(no);
                                        }
                                    },
                                    voucherEnds, printed, headers);
        HideProgress();
        return rows;
    } catch (...) {
        // The window has to go on an error too; the error itself is passed on unchanged.
        HideProgress();
        throw;
    }
}

// ---------------------------------------------------------------- pages

VoucherPages CalcVoucherPageTotals(Table& work, int layout, const QList<int>& pageEnds)
{
    struct Row {
        QString no;
        double amount;
        bool red, counts;
    };
    // The table is read into memory first because the end of a voucher is recognised by looking at
    // the next row.
    std::vector<Row> rows;
    for (work.first(); !work.eof(); work.next())
        rows.push_back({work.field(voucherprintrows::kJrnNo).asString(),
                        work.field(voucherprintrows::kJramt).asFloat(),
                        work.field(voucherprintrows::kForceDc).asBoolean(),
                        layout < 4 || work.field(voucherprintrows::kItemno).asString().isEmpty()});
    work.first();
    VoucherPages p;
    // Page ends are record numbers counted from 1, which is why the index is raised by one when
    // compared.
    const QSet<int> ends(pageEnds.cbegin(), pageEnds.cend());
    double debit = 0, credit = 0;
    int count = 0, pages = 0;
    // Row count and totals run on from the start of the voucher, not of the page. A voucher of 12
    // rows with a page end at 8 gives rows 8 and 12, and the second page carries the totals of the
    // whole voucher.
    const auto closePage = [&](const QString& no) {
        p.rows << count;
        p.debit << debit;
        p.credit << credit;
        p.pageNo << ++pages;
        p.voucherOfPage << no;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // Narrow layouts count every row. In wide ones the row with the item number holds the
        // foreign amount and is skipped, or the line would be counted twice.
        if (r.counts) {
            // Debits are stored as positive amounts, credits as negative ones, and both totals are
            // kept positive. Red ink reverses the sign within its own side: a red 100 lowers the
            // debit by 100, and a red -100 lowers the credit by 100.
            if (r.amount >= 0)
                debit += r.red ? -r.amount : r.amount;
            else
                credit += r.red ? r.amount : -r.amount;
        }
        ++count;
        const bool pageEnd = ends.contains(int(i) + 1);
        const bool voucherEnd = i + 1 == rows.size() || rows[i + 1].no != r.no;
        // A voucher ending inside a page (no forced end) still closes that page.
        if (pageEnd || voucherEnd)
            closePage(r.no);
        if (voucherEnd) {
            // The number of pages is known just now, at the voucher's last row. Only here are
            // totals and counters set back.
            p.pageCount.insert(r.no, pages);
            debit = credit = 0;
            count = pages = 0;
        }
    }
    return p;
}

// Gives the text for the debit column, empty when the amount belongs to the credit side. Zero
// counts as debit and is printed, except in the wide layouts on rows flagged "2" or without an
// account text, such as those holding leftover description.
QString VoucherDebitText(int layout, double amount, bool redInk, const QString& flag, const QString& account,
                         bool foreign)
{
    if (amount < 0)
        return {};
    if (layout >= 4 && amount == 0 && (flag == QLatin1String("2") || account.isEmpty()))
        return {};
    // A foreign amount gets at least two decimals even when the books use none or one.
    const int dec = layout >= 4 && foreign && AmountDecimals <= 1 ? 2 : AmountDecimals;
    return FormatAmount(dec, true, false, redInk ? -amount : amount);
}

// The counterpart for amounts below zero, printed without their sign: -250 gives 250, and in red
// ink -250. For one amount, at least one of the two columns is thus empty.
QString VoucherCreditText(int layout, double amount, bool redInk, bool foreign)
{
    if (amount >= 0)
        return {};
    const int dec = layout >= 4 && foreign && AmountDecimals <= 1 ? 2 : AmountDecimals;
    return FormatAmount(dec, true, false, redInk ? amount : -amount);
}

// ---------------------------------------------------------------- marks

bool SetVoucherPrinted(const QString& number, const QVariantMap* asPrinted)
{
    const auto db = DataDatabase().get();
    // An already marked voucher does not match, so the result is false for it and the mark is not
    // written again.
    const Cond unmarked = Cond::isEmpty(acjrn::kPrnOk);
    // One write, over the header row as printed: the revision in it stands
    // for the lines. An approval given meanwhile leaves what was printed as it is.
    if (asPrinted)
        return UpdateAsShownWhere(db, VoucherWriter::StoredVoucher(number), VoucherWriter::AsReadFields(*asPrinted, false),
                                  {{acjrn::kPrnOk, true}}, unmarked)
            > 0;
    // Without a header to compare, the number and the missing mark are the only conditions.
    Transaction tx(db);
    const int n = Update(db, acjrn::kTable).set(acjrn::kPrnOk, true).where(Cond::eq(acjrn::kJrnNo, number) && unmarked).exec();
    tx.commit();
    return n > 0;
}

QStringList SetVouchersPrinted(const QStringList& numbers, const PrintedVouchers& printed, QStringList* told)
{
    QStringList marked;
    for (const QString& no : numbers) {
        // A voucher without a kept header is marked by its number alone.
        const auto asPrinted = printed.constFind(no);
        // Each voucher is handled for itself: one deleted or changed since printing is reported,
        // if the caller wants to be told, and the others still get their marks.
        try {
            if (SetVoucherPrinted(no, asPrinted == printed.constEnd() ? nullptr : &*asPrinted))
                marked << no;
        } catch (const ERecordGone&) {
            if (told)
                *told << QStringLiteral("凭证 %1 在列印之后已被其它使用者删除").arg(no.trimmed());
        } catch (const EEditConflict&) {
            if (told)
                *told << QStringLiteral("凭证 %1 在列印之后已被其它使用者修改, 未标为已列印, 请重新列印").arg(no.trimmed());
        }
    }
    return marked;
}

// Gives just the vouchers printed completely. For one of three pages, the page range 2 to 3 counts
// two and leaves it out, so a partial print does not lead to a mark. Pages are numbered from 1
// over the whole print.
QStringList VouchersOnPages(const VoucherPages& pages, int fromPage, int toPage)
{
    QStringList out;
    QHash<QString, int> seen;   // pages of each voucher inside the range
    for (int i = 0; i < pages.voucherOfPage.size(); ++i) {
        const int page = i + 1;
        if (page < fromPage || page > toPage)
            continue;
        const QString& no = pages.voucherOfPage[i];
        if (!seen.contains(no))
            out << no;
        seen[no] += 1;
    }
    QStringList whole;
    for (const QString& no : out)
        if (seen.value(no) == pages.pageCount.value(no))
            whole << no;
    return whole;
}

QStringList LastBatchVouchers()
{
    QStringList out;
    // The batch name does not contain the layout, so 0 serves as well as any other.
    const QString name = VoucherPrintTableName(true, 0);
    const auto temp = TempDatabase().get();
    if (!temp->hasTable(name))
        return out;
    Table t(temp, name);
    t.open();
    QString last;
    for (t.first(); !t.eof(); t.next()) {
        const QString no = t.field(voucherprintrows::kJrnNo).asString();
        // Comparing with the previous row first spares a search of the list for each further row
        // of the same voucher.
        if (no != last && !out.contains(no))
            out << no;
        last = no;
    }
    return out;
}

int ResetPrintMarks(const QStringList& numbers)
{
    const auto db = DataDatabase().get();
    const auto temp = TempDatabase().get();
    const QString name = VoucherPrintTableName(true, 0);
    int cleared = 0;
    for (const QString& no : numbers) {
        Transaction tx(db);
        // The condition includes the mark, so the count tells whether it was really taken back.
        // Vouchers that were not marked, or no longer exist, are not counted and keep their rows
        // in the batch table.
        const int n = Update(db, acjrn::kTable)
                          .set(acjrn::kPrnOk, false)
                          .where(Cond::eq(acjrn::kJrnNo, no) && Cond::eq(acjrn::kPrnOk, true))
                          .exec();
        tx.commit();
        if (n == 0)
            continue;
        ++cleared;
        // The voucher also leaves the batch table, so LastBatchVouchers does not offer it again.
        // This comes after the commit, once the mark is surely cleared.
        if (temp->hasTable(name))
            DeleteRows(temp, name, Cond::eq(voucherprintrows::kJrnNo, no));
    }
    return cleared;
}

} // namespace qw
