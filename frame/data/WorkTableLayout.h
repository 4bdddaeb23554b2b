#pragma once
// A report's work table declared once: per column its field, the caption the
// grid, the page and the sheet show, its display format and whether it is
// shown. The builder takes the table's structure and the insert list from it
// and writes its rows by column name; the window takes the shown columns.
//
//   const WorkTableLayout layout({
//       {.name = "SBJ_NO", .size = 11, .shown = false},
//       {.name = "SBJ_NAME", .size = 24, .caption = "科目名称"},
//       {.name = "AMT", .type = FieldType::Float, .caption = "金额", .format = AmountFormat},
//   });
//   PrepareWorkTable(work, "_F3X", layout.fields());
//   BulkInsert out(db, "_F3X", layout.names());
//   WorkRow row(layout);
//   out.insert(row.set("SBJ_NO", acc).set("AMT", amount).values());
//   work.open(); layout.applyTo(work);
#include "frame/data/FieldDefs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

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
    int indexOf(const QString& name) const;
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
    // EDbError for a column the layout does not declare: a misspelt name
    // would otherwise leave its column empty without a word.
    WorkRow& set(const QString& column, QVariant value);
    const QVariantList& values() const { return m_values; }
    // Every value empty again, for the next row.
    void clear();

private:
    const WorkTableLayout& m_layout;
    QVariantList m_values;
};

} // namespace qw
