/*
 * Writes the rows a test has gathered as a folder of Paradox tables. write() pairs each table with
 * its field list, and one lambda drops what the test leaves out before the table is written.
 * Values belong to fields by position alone, so rows must keep the order of the field lists.
 */
#include "support/OuterTradeTables.h"

#include "support/ParadoxWriter.h"

#include <QDir>
#include <QFile>

namespace qwtest {

namespace {

using F = ParadoxField;

ParadoxField alpha(const char* name, int size) { return {QString::fromLatin1(name), F::Alpha, size}; }
ParadoxField field(const char* name, F::Kind kind) { return {QString::fromLatin1(name), kind, 0}; }

QList<ParadoxField> headerFields(const char* no, const char* da)
{
    // AddOuterDocument() fills its header rows in this same order; a change here needs the same
    // change there.
    return {alpha(no, 12), field(da, F::Date), field("DELETE", F::Logical), alpha("INVOICE", 10), alpha("TAXTYPE", 1)};
}
QList<ParadoxField> lineFields(const char* no)
{
    return {alpha(no, 12), field("ITEM", F::Short), alpha("PRD_NO", 18), field("QTY", F::Number)};
}
QList<ParadoxField> billFields(const char* settled, const char* partnerNo, const char* partnerAb)
{
    return {alpha("CSH_NO", 9),          field("ITEM", F::Short), field("Trx_DA", F::Date), field("AMT", F::Number),
            field(settled, F::Number),   field("RATE", F::Number), alpha(partnerNo, 6),     alpha(partnerAb, 8)};
}

} // namespace

QString OuterTradeYear::fileName(const QString& table)
{
    // As that system's DOS and Windows programs leave them.
    static const QHash<QString, QString> names = {
        {"CUSPRE", "cuspre.db"}, {"IQPRDM", "Iqprdm.DB"}, {"IVISU", "IVISU.DB"},  {"IVISUM", "ivisum.db"},
        {"IVRCV", "IvRcv.db"},   {"IVRCVM", "IVRCVM.DB"}, {"BLINC", "blinc.DB"}, {"BLPAY", "BLPAY.db"},
        {"IVCUS", "ivcus.db"},   {"IVVDR", "IVVDR.DB"}};
    // The lookup heeds letter case, and a table not listed gets its own name with ".DB".
    return names.value(table, table + QStringLiteral(".DB"));
}

void OuterTradeYear::write(const QString& folder) const
{
    QDir().mkpath(folder);
    // Fields and rows come by value, so taking columns out leaves the test's own lists whole.
    const auto put = [&](const QString& table, QList<ParadoxField> fields, QList<QVariantList> rows) {
        if (leftOut.contains(table))
            return;
        // Runs from the last field down, so a removal never shifts an index still to be visited.
        // With "IVISU.DELETE" left out, index 2 goes from the fields and from each row, and
        // INVOICE moves from 3 to 2 in both. Names must match in letter case, as in
        // "BLINC.Trx_DA".
        for (int i = fields.size() - 1; i >= 0; --i)
            if (leftOutFields.contains(table + QLatin1Char('.') + fields.at(i).name)) {
                fields.removeAt(i);
                for (QVariantList& r : rows)
                    if (i < r.size())
                        r.removeAt(i);
            }
        WriteParadoxTable(QDir(folder).filePath(fileName(table)), fields, rows);
    };
    if (linked)
        put(QStringLiteral("CUSPRE"), {alpha("CUS_NO", 6), alpha("CUS_AB", 8)}, {});
    put(QStringLiteral("IQPRDM"),
        {alpha("PRD_NO", 18), field("TRX_DA", F::Date), field("ITEM", F::Short), field("IN_QTY", F::Number),
         field("OU_QTY", F::Number)},
        movements);
    put(QStringLiteral("IVISU"), headerFields("ISU_NO", "ISU_DA"), issues);
    put(QStringLiteral("IVISUM"), lineFields("ISU_NO"), issueLines);
    put(QStringLiteral("IVRCV"), headerFields("RCV_NO", "RCV_DA"), receipts);
    put(QStringLiteral("IVRCVM"), lineFields("RCV_NO"), receiptLines);
    put(QStringLiteral("BLINC"), billFields("AMT_RECD", "Cus_No", "Cus_Ab"), receivables);
    put(QStringLiteral("BLPAY"), billFields("AMT_PAID", "Vdr_No", "Vdr_Ab"), payables);
    put(QStringLiteral("IVCUS"), {alpha("CUS_NO", 6), alpha("CUS_AB", 8)}, {});
    put(QStringLiteral("IVVDR"), {alpha("VDR_NO", 6), alpha("VDR_AB", 8)}, {});
}

void AddOuterDocument(QList<QVariantList>& headers, QList<QVariantList>& lines, const QString& no, const QVariant& date,
                      bool deleted, const QString& invoice, const QString& taxType,
                      const QList<QPair<QString, double>>& items)
{
    // An empty invoice goes in as a null value, not as an empty text.
    headers.append({no, date, deleted, invoice.isEmpty() ? QVariant() : QVariant(invoice), taxType});
    int item = 0;
    for (const auto& [prd, qty] : items)
        lines.append({no, ++item, prd, qty});
}

} // namespace qwtest
