/*
 * Binds the amount edit to one field of a Table. Table signals lead to dataChange, which shows the
 * field's value; the first typed change puts the table into edit mode through BeforeChange, and
 * UpdateRecord writes the amount back on focus loss or before a post. m_modified marks an amount
 * typed but not yet written, and m_writing keeps dataChange from overwriting it while the edit
 * itself is acting on the table.
 */
#include "frame/ui/windows/TccDBDollarEdit.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"

#include <QFocusEvent>
#include <QTimer>

namespace qw {

TccDBDollarEdit::TccDBDollarEdit(QWidget* parent) : TccCustomDollarEdit(parent) {}

TccDBDollarEdit::~TccDBDollarEdit() { detach(); }

void TccDBDollarEdit::detach()
{
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    if (m_table && m_postHook)
        m_table->beforePost.remove(m_postHook);
    m_postHook = 0;
}

void TccDBDollarEdit::attach()
{
    if (!m_table)
        return;
    m_conns << connect(m_table, &Table::recordChanged, this, [this] { dataChange(); });
    m_conns << connect(m_table, &Table::stateChanged, this, [this] {
        followLink();
        dataChange();
    });
    m_conns << connect(m_table, &Table::fieldChanged, this, [this](int i) {
        const Field f = m_table->findField(m_field);
        if (f && f.index() == i)
            dataChange();
    });
    // A freed table is dropped from the link.
    m_conns << connect(m_table, &QObject::destroyed, this, [this] {
        // The link is cleared before dataChange, so the dying table is not read and the edit shows
        // 0.
        m_conns.clear();
        m_postHook = 0;
        m_table = nullptr;
        dataChange();
    });
    // Writes a typed amount even when a post comes while the edit still has focus.
    m_postHook = m_table->beforePost.add([this](Table&) { UpdateRecord(); });
}

void TccDBDollarEdit::setDataSource(Table* table)
{
    // Must run while m_table is still the old table, whose hook it removes.
    detach();
    m_table = table;
    attach();
    followLink();
    dataChange();
}

void TccDBDollarEdit::setDataField(const QString& field)
{
    m_field = field;
    dataChange();
}

void TccDBDollarEdit::setReadOnly(bool on)
{
    m_readOnly = on;
    followLink();
}

bool TccDBDollarEdit::fieldCanModify() const
{
    if (!m_table || m_readOnly || !m_table->isOpen())
        return false;
    const Field f = m_table->findField(m_field);
    return f && !f.isCalculated() && !f.props().readOnly;
}

// The typing lock is set while the table is not editing and when read-only.
void TccDBDollarEdit::followLink()
{
    // Without a table this only ever locks; lifting read-only leaves the lock as the caller set
    // it.
    if (!m_table) {
        if (m_readOnly)
            setTypingLock(true);
        return;
    }
    setTypingLock(m_readOnly || !m_table->isEditing());
}

void TccDBDollarEdit::dataChange()
{
    if (m_writing)
        return;
    double v = 0;
    if (m_table && m_table->isOpen()) {
        const Field f = m_table->findField(m_field);
        if (f)
            v = f.asFloat();
    }
    // A typed amount not yet written is dropped here. No table, a closed table or an unknown field
    // shows 0.
    m_modified = false;
    SetValue(v);
}

bool TccDBDollarEdit::EditCanModify()
{
    if (!m_table)
        return !m_readOnly;
    if (!fieldCanModify())
        return false;
    try {
        m_writing = true;   // entering edit rereads the row: keep the typed state
        m_table->edit();
        m_writing = false;
    } catch (const QwError& e) {
        m_writing = false;
        Ui().showMultiAsk(e.message(), 1);
        return false;
    } catch (const ESilentAbort&) {
        m_writing = false;
        return false;
    }
    // edit() can return without an error and still not have entered edit mode, so the state
    // decides.
    return m_table->isEditing();
}

bool TccDBDollarEdit::BeforeChange()
{
    if (m_table) {
        if (!EditCanModify())
            return false;
        m_modified = true;
    }
    return TccCustomDollarEdit::BeforeChange();
}

void TccDBDollarEdit::Reset() { dataChange(); }

void TccDBDollarEdit::UpdateRecord()
{
    if (!m_table || !m_modified || !m_table->isEditing())
        return;
    const Field f = m_table->findField(m_field);
    if (!f)
        return;
    m_writing = true;
    try {
        f.setAsFloat(GetValue());
    } catch (...) {
        // m_modified stays true on failure, so the next focus loss or post tries the write again.
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_modified = false;
}

bool TccDBDollarEdit::escape()
{
    // Restores only this field's display; the table stays in edit mode. Otherwise the key goes on
    // to the parent.
    if (m_table && m_table->isEditing()) {
        Reset();
        return true;
    }
    return false;
}

void TccDBDollarEdit::focusInEvent(QFocusEvent* e)
{
    TccCustomDollarEdit::focusInEvent(e);
    // Unlocked although the table may not be editing yet: a locked edit would drop the key before
    // BeforeChange could start the edit.
    if (m_table && fieldCanModify())
        setTypingLock(false);
}

void TccDBDollarEdit::focusOutEvent(QFocusEvent* e)
{
    try {
        UpdateRecord();
    } catch (const QwError& err) {
        // The value was refused: back into the control.
        Ui().showMultiAsk(err.message(), 1);
        // Delayed to the event loop because the focus change is still under way. With this as
        // context, the call is dropped if the edit is destroyed first.
        QTimer::singleShot(0, this, [this] { setFocus(); });
    } catch (const ESilentAbort&) {
        QTimer::singleShot(0, this, [this] { setFocus(); });
    }
    TccCustomDollarEdit::focusOutEvent(e);
}

} // namespace qw
