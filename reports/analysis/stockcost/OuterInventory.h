#pragma once
// The outside inventory and trade system, read only: its product stock
// movements and its issue and receipt documents of one year. Its tables lie
// in the folder of the company setting "库存系统目录" (UX4_DIR) plus "YEAR"
// and the year; the file "CUSPRE.DB" there says the folder is linked.
//
// OuterInventorySource is what the comparison needs of it;
// SqliteOuterInventory reads the project's own data file in that folder
// (the tables of OuterInventoryTableDefs()).
#include "frame/FieldDefs.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace qw {

class Database;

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

// The tables of the outside system as this program reads them.
QList<TableDef> OuterInventoryTableDefs();

class SqliteOuterInventory : public OuterInventorySource {
public:
    // EDbError when the folder holds no data file or a table is missing.
    explicit SqliteOuterInventory(const QString& folder);
    void forEachMovement(const std::function<void(const QString&, const QDate&, double, double)>& onRow) override;
    void forEachIssue(const std::function<void(const OuterDocument&)>& onDocument) override;
    void forEachReceipt(const std::function<void(const OuterDocument&)>& onDocument) override;
    void forEachBill(bool receivable, const std::function<void(const OuterBill&)>& onBill) override;

private:
    void documents(const QString& header, const QString& lines, const QString& noField, const QString& dateField,
                   const std::function<void(const OuterDocument&)>& onDocument);
    std::shared_ptr<Database> m_db;
};

} // namespace qw
