/*
 * Shows one table in a grid for the log lists built on it, either as a child window or modally.
 * The constructor opens the table and connects it through a data source to the grid; the
 * destructor takes this apart in reverse.
 */
#include "frame/ui/TLogListFm.h"

#include "frame/data/DataSource.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/rules/Dates.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/TableGridView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QVBoxLayout>

namespace qw {

TLogListFm::TLogListFm(const QString& caption, const NamedDatabase& db, const QString& table,
                       const QStringList& fields, const QStringList& captions, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(caption);
    m_table = std::make_unique<Table>(db.get(), table);
    // Added before the table is opened, so date and time columns already have their display text
    // when the grid is built.
    m_table->afterOpen.add([](Table& t) {
        for (int i = 0; i < t.fieldCount(); ++i) {
            Field f = t.field(i);
            if (f.dataType() == FieldType::Date)
                f.props().getText = [](const Field& x) { return DateFieldGetText(x); };
            else if (f.dataType() == FieldType::DateTime)
                f.props().getText = [](const Field& x) { return DateTimeFieldGetText(x); };
        }
    });
    OpenDataSetCounted(*m_table);
    m_table->last();
    m_ds = new DataSource(this);
    m_ds->setTable(m_table.get());
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new TableGridView(m_ds, fields, captions, this);
    m_layout->addWidget(DBGrid1, 1);
    resize(640, 400);
}

TLogListFm::~TLogListFm()
{
    if (m_table) {
        // The grid and the data source are child objects and outlive m_table, so they must let go
        // of it first.
        m_ds->setTable(nullptr);
        CloseDataSetCounted(*m_table);
    }
}

void TLogListFm::execModal()
{
    RunWindowModal(this, m_loop);
}

void TLogListFm::closeEvent(QCloseEvent* e)
{
    e->accept();
    // m_loop is set only during a modal run; a child window has no loop to end.
    if (m_loop)
        m_loop->quit();
}

} // namespace qw
