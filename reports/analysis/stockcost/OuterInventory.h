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

// The tables read and the fields read of each.
struct OuterTableFields {
    const char* table;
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
    void documents(const QString& header, const QString& lines, const QString& noField, const QString& dateField,
                   const std::function<void(const OuterDocument&)>& onDocument);
    QString m_folder;
};

} // namespace qw
