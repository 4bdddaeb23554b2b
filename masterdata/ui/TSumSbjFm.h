#pragma once
// 科目余额 · no function (opened from 会计科目) · engine: masterdata/AccountBalances.h
// The dialog "科目余额": the opening, the twelve months with the running
// balance and the year's activity of an account group, with "上笔(F7)",
// "下笔(F8)", the level spin and "离开". Its figures are AccountBalancesView's.
#include "masterdata/AccountBalances.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QSpinBox;
class QTableView;

namespace qw {

class DataSource;
class TableGridModel;

class TSumSbjFm : public QDialog {
    Q_OBJECT
public:
    explicit TSumSbjFm(QWidget* parent = nullptr);
    ~TSumSbjFm() override;

    AccountBalancesView& view() { return m_view; }
    // Refills the grid for an account's group moved by step; false when the
    // account is not in the chart.
    bool Fill(const QString& account, int step);

    QTableView* wwDBGrid1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* PriorBtn = nullptr;   // "上笔(F7)"
    QPushButton* NextBtn = nullptr;    // "下笔(F8)"
    QPushButton* ExitBtn = nullptr;    // "离开"

private:
    void SpinEdit1Change(int level);

    AccountBalancesView m_view;
    DataSource* m_ds;
    TableGridModel* m_model;
    bool m_settingLevel = false;
};

// Shows the balances of the account's group (moved by step -1, 0 or +1): in
// the open window when there is one, else in a new modal one.
void ShowAccountBalances(const QString& account, int step, QWidget* parent = nullptr);

} // namespace qw
