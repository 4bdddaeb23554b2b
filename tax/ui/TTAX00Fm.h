#pragma once
// 编修零税率 · no function (opened from 销项税额申报档) · engine: tax/ZeroRate.h
// The zero-rate detail window 编修零税率 (TTAX00Fm) and the month browser
// (TTAXOUDFm) of the output-tax window.
#include "frame/ui/windows/TOTOMTFm.h"
#include "tax/ZeroRate.h"

#include <QDialog>
#include <vector>

class QGridLayout;
class QPushButton;
class QTableWidget;

namespace qw {

class TTAX00Fm : public TOTOMTFm {
    Q_OBJECT
public:
    // Takes the controller over.
    TTAX00Fm(ZeroRateController* controller, QWidget* parent = nullptr);
    QWidget* TopPanel = nullptr;
    QPushButton* SaveBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    QwDBEdit* edit(QGridLayout* grid, const QString& label, const QString& field, int row, int col);
};

class TTAXOUDFm : public QDialog {
    Q_OBJECT
public:
    explicit TTAXOUDFm(QWidget* parent = nullptr);
    // (Re)builds the list of one month.
    void LoadMonth(int month);
    int rowCount() const { return int(m_rows.size()); }

    QTableWidget* Grid = nullptr;
    QPushButton* EditBtn = nullptr;    // 修改(F3)
    QPushButton* NewBtn = nullptr;     // 新增(F2)
    QPushButton* DeleteBtn = nullptr;  // 删除(F4)
    QPushButton* CloseBtn = nullptr;   // 关闭

private:
    void fill();
    void reload(const QString& format, const QString& number);
    int m_month = 0;
    bool m_withoutInvoice = false;
    std::vector<ZeroRateMonthRow> m_rows;
};

// Opens the detail window on the row of (format, number), or with `isNew`
// on a new row of format "A" with a fresh key; returns when it closes.
void EditZeroRateRecord(const QString& format, const QString& number, bool isNew, QWidget* parent);
// 零税: asks for the month and shows its zero-rate invoices and rows.
void EditZeroRateMonth(QWidget* parent);

} // namespace qw
