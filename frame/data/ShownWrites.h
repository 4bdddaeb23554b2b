#pragma once
// Writes that start from what a window or dialog showed of a stored record,
// which another workstation may have changed or deleted since. Each check is
// made inside the write's transaction (the writers of a folder take turns,
// so it holds until the commit) and a refusal says in words what became of
// the record: ERecordGone when it is no longer stored, EEditConflict naming
// the first field no longer as shown (frame/rules/EditConflict.h). A refused
// write writes nothing.
//
// Which to use:
//   UpdateAsShown   fields of a record shown earlier change (a mark, a
//                   status, a number written back): only while the fields
//                   it compares are as shown, and exactly one row changes.
//   RequireAsShown  a write elsewhere counts on the record as shown: a
//                   field shown empty is still empty before the caller
//                   takes a number (a voucher's) to put in it.
//   RequireStored   the record must still be there for the write: a child's
//                   parent (a voucher header for a line, a note for its
//                   slips, a letter of credit for its loans).
//   InsertUnder     a row is added to a parent only while the parent is stored.
// A caller whose new values are what it showed writes nothing and calls none.
// A write whose rule rests on the record's state (voided, collected, its
// vouchers written) compares the fields the rule reads, or decides the rule
// again on the row read inside its transaction. After a refusal the window
// reads the record again and shows it as stored, a list every row it has
// of it; where it can, before the refusal is told.
//
// A record whose rows hang on it (a voucher's lines) may keep a revision that
// every change of those rows raises (RaiseRevisions): a write over it as read
// then compares the record's own row, not every row under it.
//
//   const StoredRecord voucher{"ACJRN", {{"JRN_NO", no}}, "凭证 " + no};
//   UpdateAsShown(db, voucher, {{"CLSFLD", shownApproved, "审核状态"}}, {{"CLSFLD", approved}});
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace qw {

class Cond;
class Database;

// A stored record as a write names it: its table, the values of a key that
// finds it alone (field name to value), and its name in the user's words
// for a refusal ("凭证 260112001", "票据 A0001").
struct StoredRecord {
    QString table;
    QVariantMap key;
    QString words;
};

// A field as the window showed it, and its name in a refusal ("审核状态").
struct ShownField {
    QString field;
    QVariant value;
    QString label;
};
using ShownFields = QList<ShownField>;

// Writes `values` into the record while each shown field is still as shown,
// in a transaction of its own (a savepoint inside the caller's).
void UpdateAsShown(const std::shared_ptr<Database>& db, const StoredRecord& record, const ShownFields& shown,
                   const QVariantMap& values);
// The same, only where `onlyWhere` holds too (a mark not set yet): a record
// as shown for which it does not hold is left as it is, without a refusal.
// Gives the rows written, 0 or 1.
int UpdateAsShownWhere(const std::shared_ptr<Database>& db, const StoredRecord& record, const ShownFields& shown,
                       const QVariantMap& values, const Cond& onlyWhere);
// Inside the caller's transaction: the record is stored and each shown field
// is as shown.
void RequireAsShown(const std::shared_ptr<Database>& db, const StoredRecord& record, const ShownFields& shown);
// Inside the caller's transaction: the record is stored.
void RequireStored(const std::shared_ptr<Database>& db, const StoredRecord& record);
// Appends a row of `table` while `parent` is stored, in a transaction of its
// own (a savepoint inside the caller's); gives the new row's id.
qint64 InsertUnder(const std::shared_ptr<Database>& db, const StoredRecord& parent, const QString& table,
                   const QVariantMap& values);
// Raises the revision (`revisionField`, an integer) of the records of `table`
// whose `keyField` is one of `keys`, after rows hanging on them changed.
void RaiseRevisions(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
                    const QStringList& keys, const QString& revisionField);

} // namespace qw
