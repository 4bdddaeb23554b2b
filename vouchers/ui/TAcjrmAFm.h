#pragma once
// 自定义项 · no function (opened from a line of 凭证建档作业) · engine: vouchers/VoucherLineItems.h
// The ten user-defined items of one voucher line, edited in a copy of the
// line's item row ("_AcjrmAE") and copied back on "确认"; read only for a
// stored voucher.
#include "vouchers/VoucherLineItems.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace qw {

class DataSource;
class QwDBEdit;
class Table;

class TAcjrmAFm : public QDialog {
    Q_OBJECT
public:
    // The row dataset stands on the line's item row.
    TAcjrmAFm(Table& row, bool editable, QWidget* parent = nullptr);
    ~TAcjrmAFm() override;

    Table& buffer() { return *m_buffer; }
    const QList<LineItemDef>& items() const { return m_items; }

    QLabel* Labels[10] = {};
    QwDBEdit* Edits[10] = {};
    QPushButton* PickButtons[10] = {};
    QPushButton* BitBtn1 = nullptr;   // "确认"
    QPushButton* BitBtn2 = nullptr;   // "离开"

    // The value list of item n (pick button n).
    void PickItemValue(int n);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void confirm();

    Table& m_row;
    bool m_editable;
    std::unique_ptr<Table> m_buffer;
    DataSource* m_ds = nullptr;
    QList<LineItemDef> m_items;
};

// Shows the items of the row; true when the user confirmed an editable dialog
// (the row then holds the new values, not yet posted).
bool ShowLineItemsDlg(Table& row, bool editable, QWidget* parent = nullptr);

} // namespace qw
