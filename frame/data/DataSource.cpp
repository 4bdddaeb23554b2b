/*
 * Switches one source between tables by swapping three signal connections; both setters store what
 * a list shows before attach() announces the change, since receivers may ask for it during the
 * signals.
 */
#include "frame/data/DataSource.h"

#include "frame/data/Table.h"

namespace qw {

void DataSource::setTable(Table* table)
{
    if (m_table.data() == table && !m_listed)
        return;
    m_listed = nullptr;
    m_newRecord = false;
    attach(table);
}

void DataSource::setEditedCopy(Table* copy, Table* listed, bool newRecord)
{
    if (m_table.data() == copy && m_listed.data() == listed && m_newRecord == newRecord)
        return;
    m_listed = listed;
    m_newRecord = newRecord;
    attach(copy);
}

void DataSource::attach(Table* table)
{
    // Disconnecting an empty or already broken connection does nothing, so the first call needs no
    // check.
    disconnect(m_c1);
    disconnect(m_c2);
    disconnect(m_c3);
    m_table = table;
    if (table) {
        m_c1 = connect(table, &Table::recordChanged, this, &DataSource::recordChanged);
        m_c2 = connect(table, &Table::stateChanged, this, &DataSource::stateChanged);
        m_c3 = connect(table, &Table::fieldChanged, this, &DataSource::fieldChanged);
    }
    Q_EMIT tableChanged();
    Q_EMIT recordChanged();
}

} // namespace qw
