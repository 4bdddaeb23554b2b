#pragma once
// The outside inventory and trade system, read only: its product stock
// movements and its issue and receipt documents of one year. Its tables lie
// in the folder of the company setting "库存系统目录" (UX4_DIR) plus "YEAR"
// and the year; the file "CUSPRE.DB" there says the folder is linked.
//
// OuterInventorySource is what the comparisons need of it;
// ParadoxOuterInventory reads that system's own Paradox tables.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qw {

// A document of the outside system with its lines of one product each.
struct OuterDocument {
    QString no;
    QDate date;
    bool deleted = false;
    QString invoice;
    QString taxType;
    struct Line {
        QString prdNo;
        double qty = 0;
    };
    std::vector<Line> lines;
};

// A receivable (BLINC) or payable (BLPAY) bill of the outside system.
struct OuterBill {
    QString no;
    QDate date;
    double amount = 0;
    double settled = 0;     // AMT_RECD or AMT_PAID
    double rate = 0;
    QString partnerNo, partnerAb;
};

class OuterInventorySource {
public:
    virtual ~OuterInventorySource() = default;
    // Stock movements in product order: each row's product, date, received
    // and issued quantity.
    virtual void forEachMovement(const std::function<void(const QString& prdNo, const QDate& date, double in,
                                                          double out)>& onRow) = 0;
    // Issue ("IVISU"/"IVISUM") and receipt ("IVRCV"/"IVRCVM") documents in number order.
    virtual void forEachIssue(const std::function<void(const OuterDocument&)>& onDocument) = 0;
    virtual void forEachReceipt(const std::function<void(const OuterDocument&)>& onDocument) = 0;
    // Receivable or payable bills in their own order (bill number); EDbError
    // when the bill table or the partner list is missing.
    virtual void forEachBill(bool receivable, const std::function<void(const OuterBill&)>& onBill) = 0;
};

// "<UX4_DIR>/YEAR<year>/" (year 0: the open year).
QString OuterYearFolder(const QString& outsideFolder, int year);
// The link file is there.
bool OuterFolderLinked(const QString& folder);
inline const QString OuterLinkFile = QStringLiteral("CUSPRE.DB");

// The outside system's tables and the fields read of each, spelt as its
// files spell them. Two of its tables share names with our own partner
// tables, hence the enclosing namespace.
namespace outertrade {
namespace iqprdm {   // stock movements
inline const QString kTable = QStringLiteral("IQPRDM");
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kTrxDa = QStringLiteral("TRX_DA");
inline const QString kInQty = QStringLiteral("IN_QTY");
inline const QString kOuQty = QStringLiteral("OU_QTY");
} // namespace iqprdm
namespace ivisu {   // issue documents
inline const QString kTable = QStringLiteral("IVISU");
inline const QString kIsuNo = QStringLiteral("ISU_NO");
inline const QString kIsuDa = QStringLiteral("ISU_DA");
inline const QString kDelete = QStringLiteral("DELETE");
inline const QString kInvoice = QStringLiteral("INVOICE");
inline const QString kTaxtype = QStringLiteral("TAXTYPE");
} // namespace ivisu
namespace ivisum {   // their lines
inline const QString kTable = QStringLiteral("IVISUM");
inline const QString kIsuNo = QStringLiteral("ISU_NO");
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kQty = QStringLiteral("QTY");
} // namespace ivisum
namespace ivrcv {   // receipt documents
inline const QString kTable = QStringLiteral("IVRCV");
inline const QString kRcvNo = QStringLiteral("RCV_NO");
inline const QString kRcvDa = QStringLiteral("RCV_DA");
inline const QString kDelete = QStringLiteral("DELETE");
inline const QString kInvoice = QStringLiteral("INVOICE");
inline const QString kTaxtype = QStringLiteral("TAXTYPE");
} // namespace ivrcv
namespace ivrcvm {   // their lines
inline const QString kTable = QStringLiteral("IVRCVM");
inline const QString kRcvNo = QStringLiteral("RCV_NO");
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kQty = QStringLiteral("QTY");
} // namespace ivrcvm
namespace blinc {   // receivable bills
inline const QString kTable = QStringLiteral("BLINC");
inline const QString kCshNo = QStringLiteral("CSH_NO");
inline const QString kTrxDa = QStringLiteral("Trx_DA");
inline const QString kAmt = QStringLiteral("AMT");
inline const QString kAmtRecd = QStringLiteral("AMT_RECD");
inline const QString kRate = QStringLiteral("RATE");
inline const QString kCusNo = QStringLiteral("Cus_No");
inline const QString kCusAb = QStringLiteral("Cus_Ab");
} // namespace blinc
namespace blpay {   // payable bills
inline const QString kTable = QStringLiteral("BLPAY");
inline const QString kCshNo = QStringLiteral("CSH_NO");
inline const QString kTrxDa = QStringLiteral("Trx_DA");
inline const QString kAmt = QStringLiteral("AMT");
inline const QString kAmtPaid = QStringLiteral("AMT_PAID");
inline const QString kRate = QStringLiteral("RATE");
inline const QString kVdrNo = QStringLiteral("Vdr_No");
inline const QString kVdrAb = QStringLiteral("Vdr_Ab");
} // namespace blpay
namespace ivcus {   // customers: only required to be there
inline const QString kTable = QStringLiteral("IVCUS");
} // namespace ivcus
namespace ivvdr {   // suppliers: likewise
inline const QString kTable = QStringLiteral("IVVDR");
} // namespace ivvdr
} // namespace outertrade

// The tables read and the fields read of each.
struct OuterTableFields {
    QString table;
    QStringList fields;
};
QList<OuterTableFields> OuterStockTables();
QList<OuterTableFields> OuterBillTables(bool receivable);

class ParadoxOuterInventory : public OuterInventorySource {
public:
    // Nothing is read before it is asked for; a missing table or field is
    // an EDbError naming it when the comparison reaches it.
    explicit ParadoxOuterInventory(const QString& folder);
    void forEachMovement(const std::function<void(const QString&, const QDate&, double, double)>& onRow) override;
    void forEachIssue(const std::function<void(const OuterDocument&)>& onDocument) override;
    void forEachReceipt(const std::function<void(const OuterDocument&)>& onDocument) override;
    void forEachBill(bool receivable, const std::function<void(const OuterBill&)>& onBill) override;

private:
    // The fields read of a document table and of its lines table.
    struct DocumentFields {
        const QString& header;
        const QString& no;
        const QString& date;
        const QString& deleted;
        const QString& invoice;
        const QString& taxType;
        const QString& lines;
        const QString& lineNo;
        const QString& prdNo;
        const QString& qty;
    };
    void documents(const DocumentFields& f, const std::function<void(const OuterDocument&)>& onDocument);
    QString m_folder;
};

} // namespace qw
