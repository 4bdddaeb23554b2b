#pragma once
// What data-aware controls are bound to: one table at a time. An entry window
// points it at the stored table while browsing and at the edit buffer while a
// record is edited; the controls follow without being rebound.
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

Q_SIGNALS:
    void tableChanged();
    // The table's own signals, passed on.
    void recordChanged();
    void stateChanged();
    void fieldChanged(int fieldIndex);

private:
    QPointer<Table> m_table;
    QMetaObject::Connection m_c1, m_c2, m_c3;
};

} // namespace qw
