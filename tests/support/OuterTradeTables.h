#pragma once
// A year folder of the outside inventory and trade system as the two
// comparisons read it: its Paradox tables, written with the letter case of
// their file names mixed as that system leaves them, texts in GBK.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qwtest {

struct OuterTradeYear {
    // IQPRDM: PRD_NO, TRX_DA, ITEM, IN_QTY, OU_QTY.
    QList<QVariantList> movements;
    // IVISU / IVRCV: number, date, DELETE, INVOICE, TAXTYPE;
    // IVISUM / IVRCVM: number, ITEM, PRD_NO, QTY.
    QList<QVariantList> issues, issueLines, receipts, receiptLines;
    // BLINC / BLPAY: CSH_NO, ITEM, Trx_DA, AMT, AMT_RECD or AMT_PAID, RATE,
    // Cus_No or Vdr_No, Cus_Ab or Vdr_Ab.
    QList<QVariantList> receivables, payables;
    bool linked = true;                // CUSPRE.DB is there
    QStringList leftOut;               // tables not written at all
    QStringList leftOutFields;         // "TABLE.FIELD" written without that field

    // Writes every table into folder (created when missing).
    void write(const QString& folder) const;
    // The file name a table was written under.
    static QString fileName(const QString& table);
};

// Adds the three helpers of documents: a header and its lines.
void AddOuterDocument(QList<QVariantList>& headers, QList<QVariantList>& lines, const QString& no, const QVariant& date,
                      bool deleted, const QString& invoice, const QString& taxType,
                      const QList<QPair<QString, double>>& items);

} // namespace qwtest
