#include "reports/analysis/stockcost/OuterInventory.h"

#include "frame/session/Globals.h"
#include "reports/analysis/stockcost/ParadoxTables.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace qw {

QString OuterYearFolder(const QString& outsideFolder, int year)
{
    QString f = QDir::fromNativeSeparators(outsideFolder.trimmed());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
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

QStringList names(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* n : l)
        out << QString::fromLatin1(n);
    return out;
}

// A table with the fields this program reads, or the EDbError that names
// what is missing.
ParadoxTable openWith(const QString& folder, const OuterTableFields& t)
{
    ParadoxTable table(folder, QString::fromLatin1(t.table));
    table.requireFields(t.fields);
    return table;
}

const OuterTableFields& tableOf(const QList<OuterTableFields>& list, const char* name)
{
    for (const OuterTableFields& t : list)
        if (qstrcmp(t.table, name) == 0)
            return t;
    Q_UNREACHABLE();
}

} // namespace

QList<OuterTableFields> OuterStockTables()
{
    return {
        {"IQPRDM", names({"PRD_NO", "TRX_DA", "IN_QTY", "OU_QTY"})},
        {"IVISU", names({"ISU_NO", "ISU_DA", "DELETE", "INVOICE", "TAXTYPE"})},
        {"IVISUM", names({"ISU_NO", "PRD_NO", "QTY"})},
        {"IVRCV", names({"RCV_NO", "RCV_DA", "DELETE", "INVOICE", "TAXTYPE"})},
        {"IVRCVM", names({"RCV_NO", "PRD_NO", "QTY"})},
    };
}

QList<OuterTableFields> OuterBillTables(bool receivable)
{
    if (receivable)
        return {{"BLINC", names({"CSH_NO", "Trx_DA", "AMT", "AMT_RECD", "RATE", "Cus_No", "Cus_Ab"})},
                {"IVCUS", {}}};
    return {{"BLPAY", names({"CSH_NO", "Trx_DA", "AMT", "AMT_PAID", "RATE", "Vdr_No", "Vdr_Ab"})}, {"IVVDR", {}}};
}

ParadoxOuterInventory::ParadoxOuterInventory(const QString& folder) : m_folder(folder) {}

void ParadoxOuterInventory::forEachMovement(const std::function<void(const QString&, const QDate&, double, double)>& onRow)
{
    const ParadoxTable t = openWith(m_folder, tableOf(OuterStockTables(), "IQPRDM"));
    const int prd = t.field(QStringLiteral("PRD_NO")), da = t.field(QStringLiteral("TRX_DA"));
    const int in = t.field(QStringLiteral("IN_QTY")), out = t.field(QStringLiteral("OU_QTY"));
    // In the order of its index on product and date.
    std::vector<int> order(size_t(t.rowCount()));
    for (int i = 0; i < t.rowCount(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = QString::compare(t.text(a, prd), t.text(b, prd));
        return c != 0 ? c < 0 : t.date(a, da) < t.date(b, da);
    });
    for (int r : order)
        onRow(t.text(r, prd), t.date(r, da), t.number(r, in), t.number(r, out));
}

void ParadoxOuterInventory::documents(const QString& header, const QString& lines, const QString& noField,
                                      const QString& dateField,
                                      const std::function<void(const OuterDocument&)>& onDocument)
{
    const QList<OuterTableFields> tables = OuterStockTables();
    const ParadoxTable h = openWith(m_folder, tableOf(tables, qPrintable(header)));
    const ParadoxTable m = openWith(m_folder, tableOf(tables, qPrintable(lines)));
    QHash<QString, std::vector<OuterDocument::Line>> byDoc;
    {
        const int no = m.field(noField), prd = m.field(QStringLiteral("PRD_NO")), qty = m.field(QStringLiteral("QTY"));
        for (int r = 0; r < m.rowCount(); ++r)
            byDoc[m.text(r, no)].push_back({m.text(r, prd), m.number(r, qty)});
    }
    const int no = h.field(noField), da = h.field(dateField), del = h.field(QStringLiteral("DELETE"));
    const int inv = h.field(QStringLiteral("INVOICE")), tax = h.field(QStringLiteral("TAXTYPE"));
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
        d.deleted = h.flag(r, del);
        d.invoice = h.text(r, inv);
        d.taxType = h.text(r, tax);
        d.lines = byDoc.value(d.no);
        onDocument(d);
    }
}

void ParadoxOuterInventory::forEachIssue(const std::function<void(const OuterDocument&)>& onDocument)
{
    documents(QStringLiteral("IVISU"), QStringLiteral("IVISUM"), QStringLiteral("ISU_NO"), QStringLiteral("ISU_DA"),
              onDocument);
}

void ParadoxOuterInventory::forEachReceipt(const std::function<void(const OuterDocument&)>& onDocument)
{
    documents(QStringLiteral("IVRCV"), QStringLiteral("IVRCVM"), QStringLiteral("RCV_NO"), QStringLiteral("RCV_DA"),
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
    for (int i = 0; i < 7; ++i)
        c[i] = t.field(f.at(i));
    // In the table's own order: the rows of one bill number lie together.
    for (int r = 0; r < t.rowCount(); ++r) {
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
