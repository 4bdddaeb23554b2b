/*
 * Serves code lists and look-ups for departments, account classes, currencies and projects,
 * prepares a work table of open bills, and opens vouchers through registered functions. Look-ups
 * read the data database on each call and keep no cache. Open bills are copied from there into the
 * temporary database, where AddOpenBillLine can add rows taken from voucher lines. The voucher
 * openers are the only state held here; SetVoucherEntryOpeners must have set the one for the
 * current entry mode before OpenVoucherByNumber can work.
 */
#include "frame/rules/SharedLists.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {

// Asks for the database at each call instead of keeping a pointer, so a read goes to whichever one
// DataDatabase gives at that moment.
std::shared_ptr<Database> listsDb() { return DataDatabase().get(); }

void loadCodeList(QStringList& list, const QString& table, const QString& codeField, const QString& nameField,
                  const Cond& where = Cond())
{
    // Read whole before the list changes: a list that could not be read
    // keeps what it showed.
    const ResultSet rs =
        Query(listsDb(), table).select({codeField, nameField}).where(where).orderBy(codeField).exec();
    QStringList read;
    read.reserve(rs.size());
    // Both parts are trimmed because ShownTextOfCode compares the code after the tab exactly;
    // padding left there would prevent a match.
    for (int i = 0; i < rs.size(); ++i)
        read << CodeListItem(rs.text(i, codeField).trimmed(), rs.text(i, nameField).trimmed());
    list = std::move(read);
}

// The work table's index by partner and bill; the table takes the template's name.
const QString kOpenBillsByBill = QStringLiteral("T_RP2");

// A function-local static exists from the first call on, whatever the start-up order of other
// files. It is returned by reference so that the setter can replace it, and is empty until then.
VoucherOpener& signedOpener()
{
    static VoucherOpener f;
    return f;
}
VoucherOpener& debitCreditOpener()
{
    static VoucherOpener f;
    return f;
}

} // namespace

QString CodeListItem(const QString& code, const QString& name)
{
    // The code stands twice: "01" and "Sales" give "01 Sales", a tab and "01". The part before the
    // tab is for display; the part after it gives the code back without parsing the name.
    return code + QLatin1Char(' ') + name + QLatin1Char('\t') + code;
}

QString CodeOfListItem(const QString& item)
{
    // Searches from the end, so a tab inside the name does not disturb the code. An item without a
    // tab is taken as the code itself.
    const int tab = item.lastIndexOf(QLatin1Char('\t'));
    return tab < 0 ? item : item.mid(tab + 1);
}

QString ShownListItem(const QString& item)
{
    const int tab = item.indexOf(QLatin1Char('\t'));
    return tab < 0 ? item : item.left(tab);
}

QString CodeOfComboText(const QString& text)
{
    if (text.contains(QLatin1Char('\t')))
        return CodeOfListItem(text).trimmed();
    // Without a tab the code is the first word. The trim must come first, because
    // CurrencyComboItems pads short codes on the left and the search would otherwise stop at that
    // padding.
    const QString t = text.trimmed();
    const int blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

QString ShownTextOfCode(const QStringList& items, const QString& code)
{
    for (const QString& item : items)
        if (CodeOfListItem(item) == code)
            return ShownListItem(item);
    // A code that is not in the list is shown as it is, so the value does not vanish from view.
    return code;
}

void LoadDepartmentItems(QStringList& list)
{
    loadCodeList(list, depart::kTable, depart::kDepNo, depart::kDepName);
}

void LoadMidClassItems(QStringList& list)
{
    loadCodeList(list, acmid::kTable, acmid::kMidNo, acmid::kMidName);
}

void LoadBigClassItems(QStringList& list)
{
    loadCodeList(list, acbig::kTable, acbig::kBigNo, acbig::kBigName);
}

void LoadForeignCurrencyItems(QStringList& list)
{
    // A rate of exactly 1 marks a base currency, the same test as in IsBaseCurrency and
    // GetBaseCurrency; those rows are left out here.
    loadCodeList(list, acdol::kTable, acdol::kDolNo, acdol::kDolName, Cond::ne(acdol::kRate, 1.0));
}

QStringList CurrencyComboItems()
{
    // Entry 0 is a choice of its own and not a row of the table, so the currencies start at index
    // 1. These items carry no tab; CodeOfComboText gets the code back from the text.
    QStringList items{QStringLiteral("(综合本位币)")};
    const ResultSet rs = Query(listsDb(), acdol::kTable)
                             .select({acdol::kDolNo, acdol::kDolName})
                             .orderBy(acdol::kDolNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i)
        items << PadLeft(rs.text(i, acdol::kDolNo).trimmed(), 3) + QLatin1Char(' ')
                     + rs.text(i, acdol::kDolName).trimmed();
    return items;
}

QStringList DepartmentComboItems()
{
    QStringList items{QStringLiteral("(所有部门)")};
    const ResultSet rs = Query(listsDb(), depart::kTable)
                             .select({depart::kDepNo, depart::kDepName})
                             .orderBy(depart::kDepNo)
                             .exec();
    // Codes are filled up to two columns so that the names line up; a longer code is kept whole
    // and moves its name to the right.
    for (int i = 0; i < rs.size(); ++i)
        items << PadRight(rs.text(i, depart::kDepNo).trimmed(), 2) + QLatin1Char(' ')
                     + rs.text(i, depart::kDepName).trimmed();
    return items;
}

bool IsBaseCurrency(const QString& currency)
{
    return Query(listsDb(), acdol::kTable)
        .where(Cond::eq(acdol::kDolNo, currency.trimmed()) && Cond::eq(acdol::kRate, 1.0))
        .exists();
}

QString GetBaseCurrency()
{
    // Several currencies may have rate 1; the order by code makes the lowest one win every time.
    // With none the result is empty.
    const QVariant v = Query(listsDb(), acdol::kTable)
                           .select({acdol::kDolNo})
                           .where(Cond::eq(acdol::kRate, 1.0))
                           .orderBy(acdol::kDolNo)
                           .limit(1)
                           .scalar();
    return v.isValid() ? v.toString().trimmed() : QString();
}

bool ProjectExists(const QString& code)
{
    return Query(listsDb(), acprj::kTable).where(Cond::eq(acprj::kPrjNo, code)).exists();
}

bool MidClassExists(const QString& code)
{
    return Query(listsDb(), acmid::kTable).where(Cond::eq(acmid::kMidNo, code)).exists();
}

// ---------------------------------------------------------------- open bills

void StartOpenBillTables(Table& openBills, bool create, bool receivable, const QString& partnerIn)
{
    // An open table is left alone, so repeated calls keep the rows already gathered; another
    // partner has no effect until the table is closed.
    if (openBills.isOpen())
        return;
    // Without create only the index name is set and the table opened, so the caller must have
    // given it the database and table name, and the index must already exist.
    if (create) {
        const QString source = receivable ? acrec::kTable : acpay::kTable;
        QString partner = partnerIn;
        while (partner.endsWith(QLatin1Char(' ')))
            partner.chop(1);
        auto year = listsDb();
        auto work = TempDatabase().get();
        // The partner value ALLSBJAB takes the whole source table, stored under the template's
        // name so that later steps need not tell the two cases apart.
        if (year->hasTable(source) && partner == QLatin1String("ALLSBJAB")) {
            work->copyTableFrom(*year, source, t_rp::kTable);
        } else {
            // Copying the template and emptying it gives a work table with the right fields even
            // when the source table does not exist; it then simply stays empty.
            work->copyTableFrom(*year, t_rp::kTable, t_rp::kTable);
            work->emptyTable(t_rp::kTable);
            if (year->hasTable(source)) {
                Table src(year, source);
                src.open();
                Table dst(work, t_rp::kTable);
                dst.open();
                Transaction tx(work);
                // The partner's rows follow each other in the source's key order.
                if (src.findKey({partner})) {
                    // Starts at the row findKey found and ends at the first row of another
                    // partner, which is enough only because the source is read in key order.
                    for (; !src.eof() && src.field(acrec::kSbjAb).asString() == partner; src.next())
                        CopyRecords(src, dst, false);
                }
                tx.commit();
            }
        }
        IndexDef ix;
        ix.name = kOpenBillsByBill;
        ix.fields = {t_rp::kSbjAb, t_rp::kCshNo};
        ix.caseInsensitive = true;
        // The index must be in place before the open below, which selects it by name.
        work->addIndex(t_rp::kTable, ix);
        openBills.setDatabase(work);
        openBills.setTableName(t_rp::kTable);
    }
    openBills.setIndexName(kOpenBillsByBill);
    openBills.open();
}

OpenBillParts SplitOpenBillDescription(const QString& description)
{
    // Filled or cut to 40 columns first, so the fixed positions below hold for a description of
    // any length.
    const QString dsp = DbcsFit(description, 40);
    auto part = [&dsp](int from, int columns) {
        QString s = DbcsMid(dsp, from, columns);
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return s;
    };
    // Columns 1 to 8, 9 to 17, 18 to 27 and 18 to 40. The last two overlap: the text from column
    // 18 is read both as a due date and as a remark. A wide character lying across a boundary is
    // left out of the part it does not fit in.
    return {part(1, 8), part(9, 9), part(18, 10), part(18, 23)};
}

void AddOpenBillLine(Table& openBills, Table& line)
{
    // Split before the append, so an error in reading the description leaves no half-made row
    // behind.
    const OpenBillParts parts = SplitOpenBillDescription(line.field(acjrm::kDspName).asString());
    openBills.append();
    try {
        openBills.setValue(t_rp::kJrnNo, line.field(acjrm::kJrnNo).value());
        openBills.setValue(t_rp::kSbjAb, parts.partner);
        openBills.setValue(t_rp::kCshNo, parts.bill);
        openBills.setValue(t_rp::kJramt, line.field(acjrm::kJramt).asFloat());
        // A due date that is no date leaves the field empty.
        const QString due = parts.due.trimmed();
        // Parsed without raising, because these columns may just as well hold the start of a
        // remark; that text is still stored whole through parts.remark.
        const QDate d = due.isEmpty() ? QDate() : ParseDateText(due, false);
        openBills.field(t_rp::kDueDa).setAsDate(d);
        openBills.setValue(t_rp::kR16, parts.remark);
        openBills.setValue(t_rp::kRate, line.field(acjrm::kRate).asFloat());
        openBills.setValue(t_rp::kForAmt, line.field(acjrm::kForAmt).asFloat());
        openBills.setValue(t_rp::kForceDc, line.field(acjrm::kForceDc).asBoolean());
        openBills.setValue(t_rp::kSbjNo, line.field(acjrm::kSbjNo).value());
        openBills.post();
    } catch (...) {
        // An error in any value or in the post drops the new row, so the table does not stay in
        // the middle of an append, and the caller still gets the original error.
        openBills.cancel();
        throw;
    }
}

void ClearOpeningItems()
{
    auto db = listsDb();
    // Either table may be absent from the data, which StartOpenBillTables allows for as well.
    for (const QString& t : {acrec::kTable, acpay::kTable})
        if (db->hasTable(t))
            db->emptyTable(t);
}

bool CanClearOpenings() { return true; }

// ---------------------------------------------------------------- drill-down

void SetVoucherEntryOpeners(VoucherOpener signedAmountEntry, VoucherOpener debitCreditEntry)
{
    // Each call replaces both openers; an empty one makes its entry mode unavailable.
    signedOpener() = std::move(signedAmountEntry);
    debitCreditOpener() = std::move(debitCreditEntry);
}

bool VoucherEntryAvailable()
{
    // The mode is read at each call, so a change of UseDebitCreditEntry takes effect at once.
    return bool(UseDebitCreditEntry ? debitCreditOpener() : signedOpener());
}

void OpenVoucherByNumber(const QString& voucherNo)
{
    const VoucherOpener& open = UseDebitCreditEntry ? debitCreditOpener() : signedOpener();
    // The opener of the other mode is not tried instead; the error names the voucher that was
    // asked for.
    if (!open)
        throw EAppErr(QStringLiteral("凭证 %1 无法开启").arg(voucherNo));
    open(voucherNo);
}

} // namespace qw
