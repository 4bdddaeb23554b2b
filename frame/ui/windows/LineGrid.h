#pragma once
// The line grid of the master-detail entry windows. Whatever may open a
// dialog (a typed cell's check, a picker on leaving a cell, posting a line
// when the row changes) runs as a step once the view has settled, never
// inside the view's editor or current-index callbacks: a dialog's event loop
// there lets Qt destroy the cell editor under the caller's feet. Steps run one
// at a time in the order asked, each after the typed texts have gone in.
//
// Enter and Tab move to the next editable cell; past the last cell of the
// last line they ask for a new line (pastLastLine) instead of wrapping to the
// first line. Text cells are typed in TextCellDelegate's editor, which takes
// no more than their field keeps.
#include <QPointer>
#include <QTableView>

#include <deque>
#include <functional>
#include <optional>

namespace qw {

class TableGridModel;

class LineGrid : public QTableView {
    Q_OBJECT
public:
    explicit LineGrid(QWidget* parent = nullptr);

    // The grid's model, whose typed texts then wait for the next step.
    void setLineModel(TableGridModel* model);
    // Runs the step once the view has settled (after the steps asked before).
    void whenSettled(std::function<void()> step);
    // Runs what waits now (the typed texts first); for actions, which run
    // outside the view's callbacks. False when a typed text was refused.
    bool settleNow();
    // The open cell editor closes and gives its text without entering it;
    // nothing when no text was typed.
    std::optional<QString> takeTypedText();

    // The next or previous editable cell of the current one; at the last
    // cell of the last line pastLastLine is emitted.
    void moveToNextCell(bool forward = true);

Q_SIGNALS:
    void pastLastLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void drain();

    TableGridModel* m_model = nullptr;
    std::deque<std::function<void()>> m_steps;
    bool m_running = false;
    bool m_queued = false;
};

} // namespace qw
