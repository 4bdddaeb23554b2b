#pragma once
// What data-aware controls are bound to: one table at a time. An entry window
// points it at the stored table while browsing and at the edit buffer while a
// record is edited; the controls follow without being rebound. A list over it
// keeps showing the stored records while the buffer holds a copy of one of
// them or a new one (listedTable()).
#include <QObject>
#include <QPointer>

namespace qw {

class Table;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr) : QObject(parent) {}

    Table* table() const { return m_table.data(); }
    // Nothing when the table is already the current one.
    void setTable(Table* table);
    // Points at `copy`, an edit buffer holding either a copy of the current
    // record of `listed` or (newRecord) a record to be added to it.
    void setEditedCopy(Table* copy, Table* listed, bool newRecord);
    // The table whose rows a list shows: the stored table while a copy of
    // one of its records is edited, else table().
    Table* listedTable() const { return m_listed ? m_listed.data() : m_table.data(); }
    bool editsCopy() const { return m_listed && m_listed.data() != m_table.data(); }
    // The copy is a record being added, not one on file.
    bool copyIsNew() const { return editsCopy() && m_newRecord; }

Q_SIGNALS:
    void tableChanged();
    // The table's own signals, passed on.
    void recordChanged();
    void stateChanged();
    void fieldChanged(int fieldIndex);

private:
    void attach(Table* table);

    QPointer<Table> m_table;
    QPointer<Table> m_listed;
    bool m_newRecord = false;
    QMetaObject::Connection m_c1, m_c2, m_c3;
};

} // namespace qw
