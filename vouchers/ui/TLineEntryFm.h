#pragma once
// base of 凭证建档作业 and 常用分录建档 · no function · engine: vouchers/LineEntryController.h
// What the common-entry and voucher-entry windows share about their line
// grid: the kind combo and bound edits of the header, the counts and totals of
// the status panel, the line tools, red ink and the foreign cells of the grid,
// and the cell walk (a cell left runs its checks, Enter moves on).
#include "frame/ui/windows/TOTMMFm.h"
#include "vouchers/LineEntryController.h"

#include <functional>

class QAbstractItemDelegate;
class QHBoxLayout;
class QLabel;

namespace qw {

class QwDBComboBox;
class QwDBEdit;

class TLineEntryFm : public TOTMMFm {
    Q_OBJECT
public:
    TLineEntryFm(LineEntryController* controller, const QString& caption, bool modal, QWidget* parent);
    ~TLineEntryFm() override;

    LineEntryController* lineEntry() const { return m_line; }
    // The field of the grid's current column.
    QString CurrentField() const;
    // Makes the cell of a field in the current line the current cell.
    void FocusField(const QString& fieldName);
    int columnOf(const QString& fieldName) const;

    QwDBComboBox* ADJUSTCombo = nullptr;
    QLabel* LineCountLabel = nullptr;   // "分录数"
    QLabel* AllLinesLabel = nullptr;    // "分录共"
    QLabel* DebitLabel = nullptr;       // "借方金额"
    QLabel* CreditLabel = nullptr;      // "贷方金额"

    QAction* PickAc = nullptr;
    QAction* FastCpAc = nullptr;
    QAction* ChgPNAc = nullptr;
    QAction* BalAc = nullptr;
    QAction* ForceAc = nullptr;
    QAction* JrmFmtAc = nullptr;

protected:
    // An edit of the form area bound to a header field.
    QwDBEdit* addDataEdit(const QString& field, bool readOnly = false);
    // ADJUSTCombo with its kind items.
    void addKindCombo();
    // A sunken value pane of the status panel.
    QLabel* statusValue(const QString& name, int minWidth);
    // "分录数", the count of stored headers, "分录共" and the totals, each after its caption.
    void addCountsAndTotals(QHBoxLayout* row, const QString& countName, QLabel*& countLabel);
    // A window action; its work runs through runLineTool.
    QAction* addLineAction(const QString& name, const QString& text, const QString& hint, const QKeySequence& key,
                           const std::function<void()>& run);
    // PickAc, FastCpAc, ChgPNAc, BalAc, ForceAc and JrmFmtAc.
    void addLineTools();
    virtual void runLineTool(const std::function<void()>& run) { runAction(run); }
    // A tool that works on the line as it stands: what the cell being typed
    // in holds goes in first, as it would had the keys left it; a refused
    // text stops the tool.
    void runOnTypedLine(const std::function<void()>& run);
    // The controller's totals, line count, layout, focus and refresh signals.
    void connectLineSignals();
    virtual void showTotals(double debit, double credit);
    // The grid's columns for the layout shown (the foreign columns or not).
    virtual void applyGridColumns() = 0;
    // Red ink on the amount column; the rate cells only on foreign lines.
    void setAmountDelegates();
    // The rate and foreign amount columns stay in the grid and are only
    // shown or hidden: switched while a line is typed, the lines are not
    // read again (which would show the one line being typed).
    void showForeignColumns(bool shown);
    void setColumnWidth(const QString& fieldName, int chars);
    // The grid's colour for composing or browsing; browsing, the grid has the focus.
    void followState(int state);

    void wwDBGrid1ColEnter(int column) override;
    // After the checks of the cell left have run; on entering a cell once they passed.
    virtual void cellLeft() {}
    virtual void cellEntered(const QString& /*fieldName*/) {}
    // Enter, Down, Up, PageUp and a click on another row while composing;
    // the hooks below say where the two windows part.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Drops the line being added while it is not begun; true when it was.
    virtual bool dropUntouchedLine() = 0;
    // Down from this field moves on even from a line that is not the last.
    virtual bool downMovesOnFrom(const QString& /*fieldName*/) const { return false; }
    // Up or PageUp from this field drops an untouched new line.
    virtual bool upDropsFrom(const QString& /*fieldName*/) const { return true; }
    // A click on another row drops it too.
    virtual bool clickDropsUntouchedLine() const { return false; }
    // Past the last line: a new line, its account cell entered.
    void GridPastLastLine() override;
    void appendLine();

    // The cell button and F8.
    virtual void PickAcExecute();
    // An account was picked in its cell.
    virtual void accountPicked() {}
    virtual void FastCpAcExecute() = 0;

    QString m_lastField;   // the field of the cell last entered

private:
    // Down: the line below, past the last one a new line, unless the line left is dropped.
    void lineDown();

    LineEntryController* m_line;
    QAbstractItemDelegate* m_redInkCells = nullptr;
    QAbstractItemDelegate* m_foreignCells = nullptr;
};

} // namespace qw
