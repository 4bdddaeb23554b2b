/*
 * Reads the outside system's Paradox tables and hands their rows to callbacks as movements,
 * documents and bills. OuterStockTables and OuterBillTables say which fields each table must have,
 * and openWith checks them before any row is delivered. Movements and documents are sorted through
 * an index of row numbers, while bills keep the order of their table. Each call opens its tables
 * afresh; the reader itself keeps only the folder, which OuterYearFolder can work out from the
 * company setting.
 */
#include "reports/analysis/stockcost/OuterInventory.h"

#include "frame/data/TableAccess.h"
#include "frame/session/Globals.h"
#include "reports/analysis/stockcost/ParadoxTables.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace qw {

// With the setting "/data" and the year 2023 this gives "/data/YEAR2023/". The exact name is tried
// first, and the folder is searched only when that fails, so "year2023" is found too. Without a
// match the composed path comes back although it does not exist; OuterFolderLinked tells whether
// the link file is there.
QString OuterYearFolder(const QString& outsideFolder, int year)
{
    // As typed in the company settings: "\" or "/", with or without the last one.
    const QString f = outsideFolder.trimmed().isEmpty() ? QStringLiteral("/") : SettingFolder(outsideFolder);
    const QString sub = QStringLiteral("YEAR%1").arg(year == 0 ? CurrentYear : year);
    // That system's folders may come in any letter case.
    if (!QFileInfo(f + sub).isDir())
        for (const QString& d : QDir(f).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (d.compare(sub, Qt::CaseInsensitive) == 0)
                return f + d + QLatin1Char('/');
    return f + sub + QLatin1Char('/');
}

bool OuterFolderLinked(const QString& folder)
{
    return !FindFileIgnoringCase(folder, OuterLinkFile).isEmpty();
}

namespace {

// A table with the fields this program reads, or the EDbError that names
// what is missing.
ParadoxTable openWith(const QString& folder, const OuterTableFields& t)
{
    ParadoxTable table(folder, t.table);
    table.requireFields(t.fields);
    return table;
}

// The name must be in the list, as running past the loop is undefined behaviour. The result refers
// into the list, so the list has to outlive its use; a temporary one lasts until the end of the
// calling statement.
const OuterTableFields& tableOf(const QList<OuterTableFields>& list, const QString& name)
{
    for (const OuterTableFields& t : list)
        if (t.table == name)
            return t;
    Q_UNREACHABLE();
}

} // namespace

QList<OuterTableFields> OuterStockTables()
{
    using namespace outertrade;
    return {
        {iqprdm::kTable, {iqprdm::kPrdNo, iqprdm::kTrxDa, iqprdm::kInQty, iqprdm::kOuQty}},
        {ivisu::kTable, {ivisu::kIsuNo, ivisu::kIsuDa, ivisu::kDelete, ivisu::kInvoice, ivisu::kTaxtype}},
        {ivisum::kTable, {ivisum::kIsuNo, ivisum::kPrdNo, ivisum::kQty}},
        {ivrcv::kTable, {ivrcv::kRcvNo, ivrcv::kRcvDa, ivrcv::kDelete, ivrcv::kInvoice, ivrcv::kTaxtype}},
        {ivrcvm::kTable, {ivrcvm::kRcvNo, ivrcvm::kPrdNo, ivrcvm::kQty}},
    };
}

// The bill table comes first and the partner list second, and forEachBill relies on that. Both
// bill tables name seven fields in matching order, so one reading loop serves receivables and
// payables.
QList<OuterTableFields> OuterBillTables(bool receivable)
{
    using namespace outertrade;
    // forEachBill reads the fields by their place here.
    if (receivable)
        return {{blinc::kTable,
                 {blinc::kCshNo, blinc::kTrxDa, blinc::kAmt, blinc::kAmtRecd, blinc::kRate, blinc::kCusNo, blinc::kCusAb}},
                {outertrade::ivcus::kTable, {}}};
    return {{blpay::kTable,
             {blpay::kCshNo, blpay::kTrxDa, blpay::kAmt, blpay::kAmtPaid, blpay::kRate, blpay::kVdrNo, blpay::kVdrAb}},
            {outertrade::ivvdr::kTable, {}}};
}

ParadoxOuterInventory::ParadoxOuterInventory(const QString& folder) : m_folder(folder) {}

void ParadoxOuterInventory::forEachMovement(const std::function<void(const QString&, const QDate&, double, double)>& onRow)
{
    using namespace outertrade;
    const ParadoxTable t = openWith(m_folder, tableOf(OuterStockTables(), iqprdm::kTable));
    const int prd = t.field(iqprdm::kPrdNo), da = t.field(iqprdm::kTrxDa);
    const int in = t.field(iqprdm::kInQty), out = t.field(iqprdm::kOuQty);
    // In the order of its index on product and date.
    std::vector<int> order(size_t(t.rowCount()));
    for (int i = 0; i < t.rowCount(); ++i)
        order[size_t(i)] = i;
    // Row numbers are sorted, not rows. Rows with the same product and date keep their order in
    // the table, because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = QString::compare(t.text(a, prd), t.text(b, prd));
        return c != 0 ? c < 0 : t.date(a, da) < t.date(b, da);
    });
    for (int r : order)
        onRow(t.text(r, prd), t.date(r, da), t.number(r, in), t.number(r, out));
}

// Joins headers and lines by document number. The lines are gathered in a hash first, so the lines
// table is passed through once and not once per header.
void ParadoxOuterInventory::documents(const DocumentFields& f,
                                      const std::function<void(const OuterDocument&)>& onDocument)
{
    const QList<OuterTableFields> tables = OuterStockTables();
    const ParadoxTable h = openWith(m_folder, tableOf(tables, f.header));
    const ParadoxTable m = openWith(m_folder, tableOf(tables, f.lines));
    QHash<QString, std::vector<OuterDocument::Line>> byDoc;
    {
        const int no = m.field(f.lineNo), prd = m.field(f.prdNo), qty = m.field(f.qty);
        // Lines of one document keep their table order. Lines whose number has no header are never
        // delivered.
        for (int r = 0; r < m.rowCount(); ++r)
            byDoc[m.text(r, no)].push_back({m.text(r, prd), m.number(r, qty)});
    }
    const int no = h.field(f.no), da = h.field(f.date), del = h.field(f.deleted);
    const int inv = h.field(f.invoice), tax = h.field(f.taxType);
    // In the order of the documents' key, their number.
    std::vector<int> order(size_t(h.rowCount()));
    for (int i = 0; i < h.rowCount(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return h.text(a, no) < h.text(b, no);
    });
    for (int r : order) {
        OuterDocument d;
        d.no = h.text(r, no);
        d.date = h.date(r, da);
        // Deleted documents are delivered too, with this flag set, so leaving them out is up to
        // the callback.
        d.deleted = h.flag(r, del);
        d.invoice = h.text(r, inv);
        d.taxType = h.text(r, tax);
        // A header without lines gets an empty list. The lookup copies and removes nothing, so two
        // headers with the same number would each get all its lines.
        d.lines = byDoc.value(d.no);
        onDocument(d);
    }
}

void ParadoxOuterInventory::forEachIssue(const std::function<void(const OuterDocument&)>& onDocument)
{
    using namespace outertrade;
    // The names fill DocumentFields by position and are all strings, so two of them swapped would
    // still compile and read the wrong column. The same holds for the receipts below.
    documents({ivisu::kTable, ivisu::kIsuNo, ivisu::kIsuDa, ivisu::kDelete, ivisu::kInvoice, ivisu::kTaxtype,
               ivisum::kTable, ivisum::kIsuNo, ivisum::kPrdNo, ivisum::kQty},
              onDocument);
}

void ParadoxOuterInventory::forEachReceipt(const std::function<void(const OuterDocument&)>& onDocument)
{
    using namespace outertrade;
    documents({ivrcv::kTable, ivrcv::kRcvNo, ivrcv::kRcvDa, ivrcv::kDelete, ivrcv::kInvoice, ivrcv::kTaxtype,
               ivrcvm::kTable, ivrcvm::kRcvNo, ivrcvm::kPrdNo, ivrcvm::kQty},
              onDocument);
}

void ParadoxOuterInventory::forEachBill(bool receivable, const std::function<void(const OuterBill&)>& onBill)
{
    const QList<OuterTableFields> tables = OuterBillTables(receivable);
    const ParadoxTable t = openWith(m_folder, tables.at(0));
    // The partner list is not read, but a folder without it is no whole copy.
    openWith(m_folder, tables.at(1));
    const QStringList& f = tables.at(0).fields;
    int c[7];
    // Field positions are looked up once, before the rows. Place 3 is AMT_RECD or AMT_PAID,
    // depending on the table, and both end up in settled.
    for (int i = 0; i < 7; ++i)
        c[i] = t.field(f.at(i));
    // In the table's own order: the rows of one bill number lie together.
    for (int r = 0; r < t.rowCount(); ++r) {
        // No bill is filtered out, whether settled in full or not. Rows sharing a number are
        // delivered one by one and not added up.
        OuterBill b;
        b.no = t.text(r, c[0]);
        b.date = t.date(r, c[1]);
        b.amount = t.number(r, c[2]);
        b.settled = t.number(r, c[3]);
        b.rate = t.number(r, c[4]);
        b.partnerNo = t.text(r, c[5]);
        b.partnerAb = t.text(r, c[6]);
        onBill(b);
    }
}

} // namespace qw
