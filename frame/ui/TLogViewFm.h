#pragma once
// 凭证异动历史 · no function (opened from 凭证建档作业) · engine: frame/session/SystemLogs.h
// The change logs of the voucher lines and headers, one log row at a time with
// every logged field; deleted rows in red.
#include "frame/ui/windows/MainFrame.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace qw {

class DataSource;
class TableGridView;
class VoucherChangeHistory;

class TLogViewFm : public QWidget, public ActivatingChild {
    Q_OBJECT
public:
    explicit TLogViewFm(QWidget* parent = nullptr);
    ~TLogViewFm() override;
    VoucherChangeHistory& history() { return *m_history; }

    QComboBox* ComboBox1 = nullptr;     // "单据选择"
    QLabel* TimeValue = nullptr;        // "异动时间:"
    QLabel* KindValue = nullptr;        // "异动方式:"
    TableGridView* DBGrid1 = nullptr;
    QTableWidget* Sg = nullptr;         // NO, 栏位说明, 属性值
    QPushButton* BtnClose = nullptr;    // "离开"

    void ApplyChoice(int choice);
    void ShowLogRow();
    // Becoming the active window: the log is read again.
    void FormActivate() override;

protected:
    bool event(QEvent* e) override;

private:
    std::unique_ptr<VoucherChangeHistory> m_history;
    DataSource* m_ds = nullptr;
    QWidget* m_gridHost = nullptr;
};

} // namespace qw
