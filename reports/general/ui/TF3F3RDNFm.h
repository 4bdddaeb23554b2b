#pragma once
// 余额式试算表 · no function (menu command F3F3Ac) · engine: reports/general/BalanceTrialBalance.h
// The balance-style trial balance window. The date, the language of the names
// ("报表格式"), one line per account or per main account ("科目种类") and
// whether zero balances are listed, all kept as last confirmed; the two halves
// in the grid, preview, print and the .xlsx export.
#include "reports/general/BalanceTrialBalance.h"
#include "reports/general/ui/TLedgerBaseRDNFm.h"

#include "frame/data/TableAccess.h"

class QRadioButton;

namespace qw {

class TF3F3RDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    explicit TF3F3RDNFm(QWidget* parent = nullptr);
    ~TF3F3RDNFm() override;

    QRadioButton* rbChinese = nullptr;   // "中文"
    QRadioButton* rbEnglish = nullptr;   // "英文"
    QRadioButton* rbSbj7 = nullptr;      // "明细"
    QRadioButton* rbSbj4 = nullptr;      // "总帐"
    QCheckBox* CB1 = nullptr;            // "余额为零显示否"
    QLabel* Label5 = nullptr;            // "资料日期:" and the date

    Table* workTable() const { return m_work.get(); }
    BalanceTrialBalanceOptions panelOptions() const;
    void setPanelOptions(const BalanceTrialBalanceOptions& o);
    const BalanceTrialBalanceOptions& confirmedOptions() const { return m_confirmed; }
    // Sets up the report (layout, table, variables) as the preview shows it.
    void prepareReport();

    void PreviewBtnExecute() override;

protected:
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<Table*> builtTables() const override { return {m_work.get()}; }

private:
    BalanceTrialBalanceOptions m_confirmed;
    TablePtr m_work;
};

} // namespace qw
