#pragma once
// 资金预估作业 · function 47 · engine: treasury/FundsForecastSettings.h
// The three forecast settings shown side by side, the buttons that open their
// windows, and "预估" that asks for the forecast's end date.
#include "frame/ui/windows/TOTOMTFm.h"
#include "treasury/FundsForecastSettings.h"

#include <memory>

class QPushButton;
class QTableView;

namespace qw {

class Table;
class TableGridModel;

class TACPRFm : public TOTOMTFm {
    Q_OBJECT
public:
    explicit TACPRFm(QWidget* parent = nullptr);
    ~TACPRFm() override;

    QTableView* DBGrid1 = nullptr;   // ACPR1
    QTableView* DBGrid2 = nullptr;   // ACPR2
    QTableView* DBGrid3 = nullptr;   // ACPR3
    QAction* Acpr1Ac = nullptr;
    QAction* Acpr2Ac = nullptr;
    QAction* Acpr3Ac = nullptr;
    TableGridModel* model(int n) const { return m_models[n - 1]; }

    // Runs the setting window n (1-3) when its item right allows; then the grid shows the table anew.
    void RunSetting(int n);
    // Tests replace the modal windows and the condition dialog.
    std::function<void(int n)> runSettingWindow;
    std::function<void()> runForecastDialog;

protected:
    void OnStateChanged(int state) override;
    bool PreviewAcExecute() override;

private:
    FundsForecastController* m_entry;
    std::unique_ptr<Table> m_tables[3];
    TableGridModel* m_models[3] = {};
};

} // namespace qw
