#pragma once
// The text editor of a grid cell whose arrow keys leave the cell at the ends
// of its text, as in the other grids: Right with the caret after the last
// character (or the whole text selected) enters the text and moves to the
// cell on the right, Left before the first character to the cell on the
// left. Inside the text they move the caret as usual. Text cells keep
// TextCellDelegate's column limit.
//
//   view->setItemDelegate(new CellEditDelegate(view));
#include "frame/ui/windows/TextCellDelegate.h"

class QAbstractItemView;

namespace qw {

class CellEditDelegate : public TextCellDelegate {
    Q_OBJECT
public:
    explicit CellEditDelegate(QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_view;
};

} // namespace qw
