#pragma once
// 帐款冲销 · no function (opened from the description dialogs of receivable, payable and control-account lines) · engine: vouchers/OpenBills.h
// The multiple-choice picker over open bills or open items. A check box column
// shows the rows chosen; Space or Enter flips the current row, a click on the
// box flips its row, a shift-click chooses every row from the last one
// clicked; "选全部" and "全不选" choose all or none. The rows chosen come back
// as their record numbers in the order they were chosen.
#include "vouchers/OpenBills.h"

#include <QDialog>

class QPushButton;
class QTableView;

namespace qw {

class Table;

class TMsGridFm : public QDialog {
    Q_OBJECT
public:
    TMsGridFm(Table& table, const OffsetPickerSpec& spec, QWidget* parent = nullptr);

    OffsetPickerModel* model() const { return m_model; }
    QTableView* Grid = nullptr;
    QPushButton* AllBtn = nullptr;    // "选全部"
    QPushButton* NoneBtn = nullptr;   // "全不选"
    QPushButton* OkBtn = nullptr;     // "确定"
    QPushButton* QuitBtn = nullptr;   // "放弃"

    // The record numbers chosen; true when the user confirmed with at least one.
    bool result(QStringList& list) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void rowClicked(int row, int column);

    OffsetPickerModel* m_model;
    int m_anchor = -1;
};

// The pickers of the description dialogs; true when confirmed with at least
// one row chosen, `list` then holds the record numbers in the order chosen.
bool PickArApBillsForOffset(Table& bills, bool receivable, QStringList& list, QWidget* parent = nullptr);
bool PickControlItemsForOffset(Table& items, int id2Flag, int width1, QStringList& list, const QString& account,
                               const QString& captions, int width2, QWidget* parent = nullptr);

} // namespace qw
