#pragma once
// A read-only grid over the table of a DataSource whose current row follows
// the table's current record both ways. A window that lets its cells be
// typed in gets TextCellDelegate's editor, limited to each field's columns.
#include <QStringList>
#include <QTableView>

namespace qw {

class DataSource;
class TableGridModel;

class TableGridView : public QTableView {
    Q_OBJECT
public:
    // A model of the caller's (a descendant of TableGridModel) may be given; the view takes it over.
    TableGridView(DataSource* ds, const QStringList& fields, const QStringList& captions, QWidget* parent = nullptr,
                  TableGridModel* model = nullptr);
    TableGridModel* gridModel() const { return m_model; }
    void reload();
    // The text of a cell editor still open goes into its row, as a step out
    // of the cell would give it; nothing when no editor is open.
    void commitEditing();

private:
    TableGridModel* m_model;
};

} // namespace qw
