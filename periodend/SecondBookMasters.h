#pragma once
// The master and register tables copied from this company's year into the
// second book: each table in one transaction on B, row by row by A's primary
// key; a row B refuses is left out alone and named in the error list. The A
// rows of the marked tables get B_FLAG only once B has committed them.
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace qw {

class Database;

struct SecondBookTable {
    const char* name;
    int fields;    // the first fields copied, in the table's field order; 0 all
    bool marks;    // A's B_FLAG set on the rows copied
};
// The tables in the order they are copied (AMATM by SyncProjectMaterials).
const std::vector<SecondBookTable>& SecondBookTables();

struct MasterSyncResult {
    int rowsWritten = 0;   // B rows appended or changed
    int rowsMarked = 0;    // A rows that got B_FLAG
    int refused = 0;       // rows B refused (in the error list)
};

class SecondBookMasters {
public:
    SecondBookMasters(std::shared_ptr<Database> bookA, std::shared_ptr<Database> bookB, const QDate& from,
                      const QDate& to);
    // One table of the list; "查无档案 %s.DB" when A has no such table.
    MasterSyncResult syncTable(const QString& table, int fieldCount, bool mark);
    MasterSyncResult syncProjectMaterials();
    // The whole list, in order.
    MasterSyncResult syncAll();

private:
    bool rowInRange(const QString& table, const QVariantMap& row) const;
    std::shared_ptr<Database> m_a;
    std::shared_ptr<Database> m_b;
    QDate m_from;
    QDate m_to;
};

// The master synchronisation of the window: progress "同步中..., 请稍待...",
// the list, and "Ａ帐Ｂ帐同步完成" when `showEnd`. Gives the rows refused.
int SyncMasterTables(bool showEnd, const QDate& from, const QDate& to);

} // namespace qw
