#pragma once
// The amount edit bound to a numeric field of a table: it shows the field of
// the current row, puts the table into edit on the first typed change, and
// writes the amount into the field when the row is posted or the edit is left.
//
//   auto* amt = new TccDBDollarEdit(panel);
//   amt->setDataSource(lines.get());        // a Table; not owned
//   amt->setDataField("JRAMT");
//
// Without a data source it is a plain amount edit whose typing lock the owner
// manages (grid cell editors do: see AmountCellDelegate).
#include "frame/data/Table.h"
#include "frame/ui/windows/TccCustomDollarEdit.h"

#include <QPointer>

namespace qw {


class TccDBDollarEdit : public TccCustomDollarEdit {
    Q_OBJECT
public:
    explicit TccDBDollarEdit(QWidget* parent = nullptr);
    ~TccDBDollarEdit() override;

    void setDataSource(Table* table);
    Table* dataSource() const { return m_table; }
    void setDataField(const QString& field);
    QString dataField() const { return m_field; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // Puts the table into edit; false when that did not work.
    virtual bool EditCanModify();
    // Shows the field's value again.
    virtual void Reset();
    // Writes the amount into the field when it was typed (the row's update).
    void UpdateRecord();

protected:
    bool BeforeChange() override;
    bool escape() override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void attach();
    void detach();
    void dataChange();
    void followLink();
    bool fieldCanModify() const;

    QPointer<Table> m_table;
    QString m_field;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_writing = false;
    int m_postHook = 0;
    QList<QMetaObject::Connection> m_conns;
};

} // namespace qw
