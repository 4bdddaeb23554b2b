#include "reports/analysis/stockcost/OuterInventory.h"

#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/Query.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace qw {

QString OuterYearFolder(const QString& outsideFolder, int year)
{
    QString f = QDir::fromNativeSeparators(outsideFolder.trimmed());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + QStringLiteral("YEAR%1/").arg(year == 0 ? CurrentYear : year);
}

bool OuterFolderLinked(const QString& folder)
{
    return QFileInfo::exists(QDir(folder).filePath(OuterLinkFile));
}

QList<TableDef> OuterInventoryTableDefs()
{
    using T = FieldType;
    const auto def = [](const char* name, QList<FieldDef> fields, QStringList key, QList<IndexDef> indexes = {}) {
        TableDef d;
        d.name = QString::fromLatin1(name);
        d.scopes = ScopeWork;
        d.fields = std::move(fields);
        d.primaryKey = std::move(key);
        d.indexes = std::move(indexes);
        return d;
    };
    const QList<FieldDef> header = {{"NO", T::String, 12}, {"DA", T::Date}, {"DELETE", T::Boolean},
                                    {"INVOICE", T::String, 10}, {"TAXTYPE", T::String, 1}};
    const auto renamed = [&header](const char* no, const char* da) {
        QList<FieldDef> f = header;
        f[0].name = QString::fromLatin1(no);
        f[1].name = QString::fromLatin1(da);
        return f;
    };
    return {
        def("IQPRDM", {{"PRD_NO", T::String, 18}, {"TRX_DA", T::Date}, {"ITEM", T::Integer}, {"IN_QTY", T::Float},
                       {"OU_QTY", T::Float}},
            {"PRD_NO", "TRX_DA", "ITEM"}, {IndexDef{QStringLiteral("IQPRDM1"), {QStringLiteral("PRD_NO"), QStringLiteral("TRX_DA")}}}),
        def("IVISU", renamed("ISU_NO", "ISU_DA"), {"ISU_NO"}),
        def("IVISUM", {{"ISU_NO", T::String, 12}, {"ITEM", T::Integer}, {"PRD_NO", T::String, 18}, {"QTY", T::Float}},
            {"ISU_NO", "ITEM"}),
        def("IVRCV", renamed("RCV_NO", "RCV_DA"), {"RCV_NO"}),
        def("IVRCVM", {{"RCV_NO", T::String, 12}, {"ITEM", T::Integer}, {"PRD_NO", T::String, 18}, {"QTY", T::Float}},
            {"RCV_NO", "ITEM"}),
        // Receivable and payable bills, and the partner lists they name.
        def("BLINC", {{"CSH_NO", T::String, 9}, {"ITEM", T::Integer}, {"Trx_DA", T::Date}, {"AMT", T::Float},
                      {"AMT_RECD", T::Float}, {"RATE", T::Float}, {"Cus_No", T::String, 6}, {"Cus_Ab", T::String, 8}},
            {"CSH_NO", "ITEM"}),
        def("BLPAY", {{"CSH_NO", T::String, 9}, {"ITEM", T::Integer}, {"Trx_DA", T::Date}, {"AMT", T::Float},
                      {"AMT_PAID", T::Float}, {"RATE", T::Float}, {"Vdr_No", T::String, 6}, {"Vdr_Ab", T::String, 8}},
            {"CSH_NO", "ITEM"}),
        def("IVCUS", {{"CUS_NO", T::String, 6}, {"CUS_AB", T::String, 8}}, {"CUS_NO"}),
        def("IVVDR", {{"VDR_NO", T::String, 6}, {"VDR_AB", T::String, 8}}, {"VDR_NO"}),
    };
}

SqliteOuterInventory::SqliteOuterInventory(const QString& folder) : m_db(Database::open(folder))
{
    // The bill tables are checked when the bills are read.
    static const QStringList bills = {QStringLiteral("BLINC"), QStringLiteral("BLPAY"), QStringLiteral("IVCUS"),
                                      QStringLiteral("IVVDR")};
    for (const TableDef& d : OuterInventoryTableDefs())
        if (!bills.contains(d.name) && !m_db->hasTable(d.name))
            throw EDbError(QStringLiteral("%1%2: 找不到资料表").arg(folder, d.name));
}

void SqliteOuterInventory::forEachMovement(const std::function<void(const QString&, const QDate&, double, double)>& onRow)
{
    Query(m_db, QStringLiteral("IQPRDM"))
        .select({QStringLiteral("PRD_NO"), QStringLiteral("TRX_DA"), QStringLiteral("IN_QTY"), QStringLiteral("OU_QTY")})
        .orderBy(QStringLiteral("PRD_NO")).orderBy(QStringLiteral("TRX_DA"))
        .forEach([&](const QVariantList& r) {
            onRow(r.at(0).toString(), r.at(1).toDate(), r.at(2).toDouble(), r.at(3).toDouble());
        });
}

void SqliteOuterInventory::documents(const QString& header, const QString& lines, const QString& noField,
                                     const QString& dateField, const std::function<void(const OuterDocument&)>& onDocument)
{
    QHash<QString, std::vector<OuterDocument::Line>> byDoc;
    Query(m_db, lines)
        .select({noField, QStringLiteral("PRD_NO"), QStringLiteral("QTY")})
        .orderBy(noField).orderBy(QStringLiteral("ITEM"))
        .forEach([&](const QVariantList& r) {
            byDoc[r.at(0).toString()].push_back({r.at(1).toString(), r.at(2).toDouble()});
        });
    Query(m_db, header)
        .select({noField, dateField, QStringLiteral("DELETE"), QStringLiteral("INVOICE"), QStringLiteral("TAXTYPE")})
        .orderBy(noField)
        .forEach([&](const QVariantList& r) {
            OuterDocument d;
            d.no = r.at(0).toString();
            d.date = r.at(1).toDate();
            d.deleted = r.at(2).toBool();
            d.invoice = r.at(3).toString();
            d.taxType = r.at(4).toString();
            d.lines = byDoc.value(d.no);
            onDocument(d);
        });
}

void SqliteOuterInventory::forEachIssue(const std::function<void(const OuterDocument&)>& onDocument)
{
    documents(QStringLiteral("IVISU"), QStringLiteral("IVISUM"), QStringLiteral("ISU_NO"), QStringLiteral("ISU_DA"),
              onDocument);
}

void SqliteOuterInventory::forEachReceipt(const std::function<void(const OuterDocument&)>& onDocument)
{
    documents(QStringLiteral("IVRCV"), QStringLiteral("IVRCVM"), QStringLiteral("RCV_NO"), QStringLiteral("RCV_DA"),
              onDocument);
}

void SqliteOuterInventory::forEachBill(bool receivable, const std::function<void(const OuterBill&)>& onBill)
{
    const QString table = receivable ? QStringLiteral("BLINC") : QStringLiteral("BLPAY");
    const QString partners = receivable ? QStringLiteral("IVCUS") : QStringLiteral("IVVDR");
    for (const QString& t : {table, partners})
        if (!m_db->hasTable(t))
            throw EDbError(QStringLiteral("%1: 找不到资料表").arg(t));
    const QString settled = receivable ? QStringLiteral("AMT_RECD") : QStringLiteral("AMT_PAID");
    const QString no = receivable ? QStringLiteral("Cus_No") : QStringLiteral("Vdr_No");
    const QString ab = receivable ? QStringLiteral("Cus_Ab") : QStringLiteral("Vdr_Ab");
    Query(m_db, table)
        .select({QStringLiteral("CSH_NO"), QStringLiteral("Trx_DA"), QStringLiteral("AMT"), settled, QStringLiteral("RATE"),
                 no, ab})
        .orderBy(QStringLiteral("CSH_NO")).orderBy(QStringLiteral("ITEM"))
        .forEach([&](const QVariantList& r) {
            OuterBill b;
            b.no = r.at(0).toString();
            b.date = r.at(1).toDate();
            b.amount = r.at(2).toDouble();
            b.settled = r.at(3).toDouble();
            b.rate = r.at(4).toDouble();
            b.partnerNo = r.at(5).toString();
            b.partnerAb = r.at(6).toString();
            onBill(b);
        });
}

} // namespace qw
