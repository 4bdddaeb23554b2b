#pragma once
// A report's work table declared once: per column its field, the caption the
// grid, the page and the sheet show, its display format and whether it is
// shown. The builder takes the table's structure and the insert list from it
// and writes its rows by column, a column found by name once per table; the
// window takes the shown columns.
//
//   const WorkTableLayout layout({
//       {.name = "SBJ_NO", .size = 11, .shown = false},
//       {.name = "SBJ_NAME", .size = 24, .caption = "科目名称"},
//       {.name = "AMT", .type = FieldType::Float, .caption = "金额", .format = AmountFormat},
//   });
//   PrepareWorkTable(work, "_F3X", layout.fields());
//   BulkInsert out(db, "_F3X", layout.names());
//   WorkRow row(layout);
//   const int amt = row.column("AMT");
//   out.insert(row.set("SBJ_NO", acc).set(amt, amount).values());
//   work.open(); layout.applyTo(work);
#include "frame/data/FieldDefs.h"

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <type_traits>

namespace qw {

class Field;
class Table;

struct WorkTableColumn {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;       // String: width in double-byte columns
    QString caption;    // empty: the field keeps its name as its label
    // Sets the display format of the opened table's field (read when the
    // table is formatted, so it may follow the open books' decimals).
    std::function<void(const Field&)> format;
    bool shown = true;  // false: a column the report keeps for itself (keys, row kinds)
    // How the grid, the page and the sheet lay the column out.
    int width = 0;            // pixels; 0: from the field's display width
    bool centered = false;    // a short code (a balance side) centred under a centred title
    // A ledger kept in a foreign currency shows its home amount `foreign`
    // beside it under its caption; a foreignOnly column shows in that layout
    // alone. foreignWidth: the width there, 0 as width.
    QString foreign;
    bool foreignOnly = false;
    int foreignWidth = 0;
};

class WorkTableLayout {
public:
    explicit WorkTableLayout(QList<WorkTableColumn> columns);

    const QList<WorkTableColumn>& columns() const { return m_columns; }
    // The table's structure, for PrepareWorkTable.
    QList<FieldDef> fields() const;
    // Every column's name in order: the field list of a BulkInsert fed by WorkRow.
    QStringList names() const;
    // Letter case ignored, as the data layer does; -1 when not declared.
    int indexOf(QAnyStringView name) const;
    // The shown columns, in order.
    QList<WorkTableColumn> shownColumns() const;
    // Captions, formats and hidden columns put on the opened table; EDbError
    // when the table lacks a declared column.
    void applyTo(Table& work) const;

private:
    QList<WorkTableColumn> m_columns;
};

// The values of one row in the order of the layout's names(), given by
// column; a column not given is written empty.
class WorkRow {
public:
    explicit WorkRow(const WorkTableLayout& layout);
    // A declared column's place, found once for the rows of a table. EDbError
    // for a column the layout does not declare: a misspelt name would
    // otherwise leave its column empty without a word.
    int column(QAnyStringView name) const;
    // By name, for the few rows of a table (EDbError as column()).
    WorkRow& set(QAnyStringView column, QVariant value);
    // By place, for a row a line: the value is written over the one of the
    // row before in its slot, no value built for it.
    template <typename T>
    WorkRow& set(int column, const T& value)
    {
        // A literal would be kept as its pointer, not as a text.
        static_assert(!std::is_pointer_v<std::decay_t<T>>, "a text is given as a QString");
        m_values[column].setValue(value);
        return *this;
    }
    const QVariantList& values() const { return m_values; }
    // Every value empty again, for the next row.
    void clear();

private:
    const WorkTableLayout& m_layout;
    QVariantList m_values;
};

} // namespace qw
