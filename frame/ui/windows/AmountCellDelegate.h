#pragma once
// Hosts the amount edit as the cell editor of a grid column and draws the
// column's other cells with DrawAmountCells, so cells look like the editor.
//
//   auto* d = new AmountCellDelegate(view);
//   d->columnEdit().setDecimalNumber(AmountDecimals);   // the column's settings
//   view->setItemDelegateForColumn(debitColumn, d);
//
// The model gives and takes the amount as a number (Qt::EditRole). Keys in the
// editor go to the grid as follows: Up, Down, Page Up, Page Down and Insert
// always; Right only from the last cell; Left and Home only from the leftmost
// position; Enter and Tab commit and move to the next cell.
#include "frame/ui/windows/TccDBDollarEdit.h"

#include <QStyledItemDelegate>

class QAbstractItemView;

namespace qw {

class AmountCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AmountCellDelegate(QAbstractItemView* view);
    ~AmountCellDelegate() override;

    // The settings every editor and every drawn cell of the column take.
    TccDBDollarEdit& columnEdit() { return *m_settings; }
    const TccDBDollarEdit& columnEdit() const { return *m_settings; }
    // Whether the editor takes the focus when placed (default on).
    void setFocusEditor(bool on) { m_focusEditor = on; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
    TccDBDollarEdit* m_settings;
    bool m_focusEditor = true;
};

} // namespace qw
