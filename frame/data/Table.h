#pragma once
// A navigational cursor over one table, in the order of one of its indexes:
// what every window, report and service uses to read and write rows.
//
//   auto t = OpenTable("ACJRM", "ACJRM2");        // see TableAccess.h
//   t->setRange({"1101"}, {"1101"});
//   for (t->first(); !t->eof(); t->next())
//       total += t->field("JRAMT").asFloat();
//
// The cursor reads ahead a few rows at a time and reads again after any write
// made through this process, so rows written by another object show up at once;
// rows written by other workstations show up from the next read onwards.
// Editing is optimistic: edit() reads the row afresh and post() writes only
// the fields that changed. Use the record lock (RecordLocks.h) to keep two
// users apart, and a Transaction for several rows that belong together.
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"

#include <QObject>
#include <QPointer>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qw {

class Database;
class Table;
class Field;

// A list of callbacks; each can be removed by the id add() gave.
template <typename... Args>
class Hook {
public:
    using Fn = std::function<void(Args...)>;
    int add(Fn fn)
    {
        m_fns.emplace_back(++m_next, std::move(fn));
        return m_next;
    }
    void remove(int id)
    {
        std::erase_if(m_fns, [id](const auto& p) { return p.first == id; });
    }
    void clear() { m_fns.clear(); }
    bool empty() const { return m_fns.empty(); }
    void operator()(Args... args) const
    {
        const auto copy = m_fns;   // a callback may remove itself
        for (const auto& [id, fn] : copy)
            fn(args...);
    }

private:
    std::vector<std::pair<int, Fn>> m_fns;
    int m_next = 0;
};

// Settings of one field of an open table, kept by its window or report.
struct FieldProps {
    QString displayLabel;
    QString displayFormat;    // "#,##0.00" style for numbers, a date pattern for dates
    QString editFormat;
    QString editMask;
    int displayWidth = 0;
    bool readOnly = false;
    bool visible = true;
    bool required = false;
    int tag = 0;
    std::function<QString(const Field&)> getText;
    std::function<void(Field&, const QString&)> setText;
    Hook<Field&> onChange;
    std::function<void(Field&, const QVariant&)> onValidate;   // throws to refuse
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;   // the values are beginnings of the field texts
};

// A light handle on one field of a table's current row.
class Field {
public:
    Field() = default;
    Field(Table* t, int index) : m_t(t), m_i(index) {}

    bool isValid() const { return m_t != nullptr && m_i >= 0; }
    explicit operator bool() const { return isValid(); }
    int index() const { return m_i; }
    Table* table() const { return m_t; }
    const FieldDef& def() const;
    QString fieldName() const { return def().name; }
    FieldType dataType() const { return def().type; }
    int size() const { return def().size; }
    bool isCalculated() const;
    FieldProps& props() const;
    QString displayLabel() const;

    QVariant value() const;
    void setValue(const QVariant& v) const;
    bool isNull() const;
    void clear() const;

    QString asString() const;
    qlonglong asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    void setAsString(const QString& s) const { setValue(s); }
    void setAsInteger(qlonglong v) const { setValue(v); }
    void setAsFloat(double v) const { setValue(v); }
    void setAsBoolean(bool v) const { setValue(v); }
    void setAsDate(const QDate& d) const { setValue(d.isValid() ? QVariant(d) : QVariant()); }

    // Text as shown (display format or the field's getText), and typed text.
    QString displayText() const;
    void setText(const QString& text) const;
    // The typed text converted by the field's type alone, passing by a setText
    // handler: what such a handler calls once it has checked the text.
    void assignText(const QString& text) const;

private:
    Table* m_t = nullptr;
    int m_i = -1;
};

class Table : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Table(std::shared_ptr<Database> db, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    // Identity.
    const QString& tableName() const { return m_name; }
    Database& database() const { return *m_db; }
    std::shared_ptr<Database> databasePtr() const { return m_db; }
    void setDatabase(std::shared_ptr<Database> db);   // only while closed
    void setTableName(const QString& name);           // only while closed
    const TableDef& def() const { return m_def; }

    // Order: an index of the table ("" the primary key) or a field list.
    void setIndexName(const QString& name);
    const QString& indexName() const { return m_indexName; }
    void setIndexFieldNames(const QStringList& fields);
    QStringList indexFields() const;

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    // The tables of this process that are open now, in the order they were opened.
    static QList<Table*> openTables();
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int n);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty();
    bool hasRecord() const { return m_hasCur; }
    int recordCount();
    int recNo();   // 1-based position in the current order; 0 without a record
    // Reads the current row again. One no longer stored, or moved out of
    // the range or filter, leaves the cursor on the row after it (else the
    // one before); one changed or gone so makes every cursor and list of
    // this process read again: they may show it as it no longer is.
    void refresh();

    // Keys, ranges and filters of the current order.
    bool findKey(const QVariantList& keyValues);
    void findNearest(const QVariantList& keyValues);
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions opts = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions opts = {});
    void setRange(const QVariantList& start, const QVariantList& end);
    void cancelRange();
    bool hasRange() const { return m_hasRange; }
    void setFilter(const Cond& c);
    // A filter computed in the program (slower than a Cond: rows are read to test them).
    void setFilterFunction(std::function<bool(const Table&)> fn);
    void clearFilter();
    // The filters set, so a caller that adds its own can put them back.
    const Cond& filterCond() const { return m_filter; }
    const std::function<bool(const Table&)>& filterFunction() const { return m_filterFn; }

    struct Bookmark {
        qint64 rowid = 0;
        bool valid() const { return rowid != 0; }
    };
    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& b);   // EDbError when the row is gone
    // gotoBookmark of a row a list showed. One another workstation deleted
    // or moved out of the range or filter is not gone to: every cursor and
    // list of this process reads again, and this one stands where the table
    // now stands. False when the row is no longer stored.
    bool gotoListed(const Bookmark& b);
    // Moves to the row at `index` (from 0) of the current order, range and
    // filter without reading the rows before it into the program (a grid
    // jumping to the end of a year's journal); false when there is none.
    bool gotoPosition(int index);
    qint64 rowId() const { return m_hasCur ? m_cur.rowid : 0; }

    // Editing.
    void edit();
    // edit() of a row the user was shown earlier (a grid's row as it was
    // read): with stale writes refused, a field is compared with its value in
    // `shown` (by field name; one missing there with the row read now), so a
    // change another workstation saved after the row was shown is refused too.
    void edit(const QVariantMap& shown);
    void append();
    void insert() { append(); }
    void post();
    void cancel();
    void remove();   // deletes the current row
    void emptyTable();
    bool fieldModified(const QString& name) const;
    // For rows edited in place by several workstations at once (a grid whose
    // cells are written one by one): post() refuses a field another
    // workstation changed since this edit began (or since the row was shown,
    // edit(shown)), with EEditConflict, and leaves the row as it is now stored.
    void setRefuseStaleWrites(bool on) { m_refuseStale = on; }
    bool refusesStaleWrites() const { return m_refuseStale; }
    // The current row in the user's words ("凭证 260112001 分录 10"): a row
    // another workstation deleted after it was shown is then refused by
    // edit() and post() as ERecordGone in those words, the cursor moved on
    // to where the table now stands, instead of naming the table.
    void setRowWords(std::function<QString(Table&)> words) { m_rowWords = std::move(words); }
    bool hasRowWords() const { return bool(m_rowWords); }
    // The words of a row as a list showed it (its values by field name),
    // which the table may no longer hold; empty without words.
    QString rowWords(const QVariantMap& shown);

    // Fields.
    int fieldCount() const { return int(m_props.size()); }
    Field field(int i) { return Field(this, i); }
    Field field(const QString& name);        // EDbError naming table and field when missing
    Field findField(const QString& name);    // an invalid Field when missing
    bool hasField(const QString& name) const { return fieldIndexOf(name) >= 0; }
    QVariant value(const QString& name) { return field(name).value(); }
    void setValue(const QString& name, const QVariant& v) { field(name).setValue(v); }
    QVariantMap rowValues();   // the current row by field name
    // A field computed from the row (a lookup or calculation); read-only.
    void addCalcField(const FieldDef& def, std::function<QVariant(Table&)> fn);

    // Data-aware controls are told nothing while disabled (nesting counts).
    void disableControls() { ++m_disabled; }
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // Hooks: before* may throw to stop the operation.
    // beforeOpen runs while the table is still closed (it may set the database).
    Hook<Table&> beforeOpen;
    Hook<Table&> beforePost, afterPost, beforeEdit, afterEdit, beforeInsert, onNewRecord, beforeDelete,
        afterDelete, afterScroll, afterOpen, beforeClose, afterCancel;

    int tag = 0;   // a counter for shared datasets (OpenDataSetCounted)
    // Tables this one's lookup fields read: opened and closed with it by
    // OpenDataSetCounted / CloseDataSetCounted, counted the same way.
    QList<QPointer<Table>> lookupTables;

Q_SIGNALS:
    // For data-aware controls; not sent while controls are disabled.
    void recordChanged();            // moved, reread, posted, cancelled
    void stateChanged();
    void fieldChanged(int fieldIndex);

private:
    friend class Field;
    struct Row {
        qint64 rowid = 0;
        std::vector<QVariant> v;
    };
    struct OrderCol {
        int field;
        bool noCase;
    };

    int fieldIndexOf(const QString& name) const;
    void requireOpen() const;
    void requireBrowse(const char* what) const;
    const std::vector<QVariant>& rowForRead() const;
    QVariant readValue(int i);
    void writeValue(int i, const QVariant& v);

    void resolveOrder();
    QString selectList() const;
    QString orderSql(bool desc) const;
    QString orderKeyExpr() const;
    // seekSide 1: the extra condition of a fetch bounds the rows from below
    // (-1: from above), so the range's bound on that side only filters and the
    // index is sought by the extra condition.
    QString baseWhere(QVariantList& binds, int seekSide = 0) const;
    std::vector<Row> fetch(const QString& extraWhere, const QVariantList& extraBinds, bool desc,
                           int limit, int seekSide = 0);
    std::vector<Row> fetchAfter(const Row& r, bool desc, int limit);
    bool passesFnFilter(const Row& r);
    void setCurrent(std::vector<Row> rows, bool reversed, bool startsRange = false, bool endsRange = false);
    // Puts the cursor on the first row after the range, filter or order changed.
    void positionAtStart();
    void clearCursor();
    void notifyScroll();
    void invalidateBatch() { m_batch.clear(); m_pos = -1; }
    bool batchStale() const;
    QVariantList keyOf(const Row& r) const;
    Row readRow(qint64 rowid);
    // The cursor on a row read by itself (no batch around it).
    void standOn(Row r);
    // The first changed field whose stored value is no longer the one the
    // edit began from (-1: none); `stored` is the row as stored now.
    int staleField(Row& stored);
    [[noreturn]] void endStaleEdit(Row stored, int field);
    // The row is no longer stored: told in the words of the record where the
    // window named it, else by the table.
    [[noreturn]] void refuseGone();
    [[noreturn]] void refuseGoneRow();
    QString goneText() const;
    bool tryReadRow(qint64 rowid, Row& out);
    // The row read again still lies in the range and filter the table shows.
    bool stillInView(const Row& r);

    std::shared_ptr<Database> m_db;
    QString m_name;
    TableDef m_def;
    QString m_indexName;
    QStringList m_indexFieldNames;
    std::vector<OrderCol> m_order;

    State m_state = State::Inactive;
    bool m_hasCur = false;
    bool m_refuseStale = false;
    std::function<QString(Table&)> m_rowWords;
    Row m_cur;
    bool m_eof = true;
    bool m_bof = true;
    std::vector<Row> m_batch;   // rows in order, m_batch[m_pos] is the current row
    int m_pos = -1;
    quint64 m_batchVersion = 0;
    // The batch holds the first (last) rows of the range and filter: a move
    // before (past) it needs no read while the batch is fresh.
    bool m_batchStartsRange = false;
    bool m_batchEndsRange = false;
    bool m_lastFetchShort = false;   // the last fetch read fewer rows than it asked for
    // Changes of the current row so far; the count and data version when
    // first() last read the first rows, and when a change of range or filter
    // last put the cursor there: a first() right after it finds it there.
    quint64 m_moves = 0;
    quint64 m_firstReadAt = 0, m_firstReadVersion = 0;
    quint64 m_positionedAt = ~quint64(0), m_positionedVersion = 0;

    Row m_buf;
    std::vector<bool> m_modified;
    // What a stale write is told by: the row as it was when the edit began,
    // or as the user was shown it (kept only when stale writes are refused).
    std::vector<QVariant> m_editBase;

    bool m_hasRange = false;
    QVariantList m_rangeLo, m_rangeHi;
    Cond m_filter;
    std::function<bool(const Table&)> m_filterFn;

    struct CalcField {
        FieldDef def;
        std::function<QVariant(Table&)> fn;
    };
    std::vector<CalcField> m_calc;
    std::vector<std::unique_ptr<FieldProps>> m_props;
    int m_disabled = 0;
    bool m_inCalc = false;

    std::unique_ptr<QSqlQuery> m_insertQ;   // on a data file only
    QString m_insertSql;
    quint64 m_insertVersion = 0;
};

} // namespace qw
