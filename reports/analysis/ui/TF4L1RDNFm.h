#pragma once
// 管制科目查询, 管制科目对帐表, 核算项目明细表 · functions 134, 135 (核算项目明细表: no function, menu command F4L3Ac) · engine: reports/analysis/ControlAccountReports.h
// 管制科目查询 (TF4L1RDNFm), 管制科目对帐表 (TF4L2RDNFm) and 核算项目明细表
// (TF4L3RDNFm): report windows over the work tables of ControlAccountReports.
#include "reports/analysis/ControlAccountReports.h"
#include "reports/analysis/ui/TAnalysisGridRDNFm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

// The panel of the two control-account windows: the account with its
// picker and name, the partner of kinds 2 to 4 with its picker.
class TControlAccountRDNFm : public TAnalysisGridRDNFm {
    Q_OBJECT
public:
    QLineEdit* Edit2 = nullptr;        // "管制科目"
    QPushButton* bbtnPrdNo = nullptr;
    QLabel* CUS_ABLb = nullptr;        // the account's name
    QLabel* lbItem = nullptr;          // the item label
    QLineEdit* Edit3 = nullptr;        // partner abbreviation
    QPushButton* BitBtn1 = nullptr;

    // The account typed: known ones show their name and set the item kind.
    void Edit2Exit();
    void bbtnPrdNoClick();
    void BitBtn1Click();
    const ControlAccountDef& account() const { return m_account; }
    void PrintSetBtnExecute() override;

protected:
    TControlAccountRDNFm(bool statement, QWidget* parent);
    // The item label, the partner edit and the code columns of the account.
    virtual void SetupItemColumns();
    void addAccountRows();
    QList<WorkColumn> codeColumns(int pixelsPerColumn) const;

    ControlAccountDef m_account;   // of the panel
    ControlAccountDef m_built;     // of the last run
    QString m_builtName;
    QString m_keptAccount;
    bool m_statement;
};

class TF4L1RDNFm : public TControlAccountRDNFm {
    Q_OBJECT
public:
    explicit TF4L1RDNFm(QWidget* parent = nullptr);
    void prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> columns() const;

    ControlQueryOptions m_confirmed;
};

class TF4L2RDNFm : public TControlAccountRDNFm {
    Q_OBJECT
public:
    explicit TF4L2RDNFm(QWidget* parent = nullptr);

    QCheckBox* CB1 = nullptr;   // "已冲帐列印否"
    QCheckBox* CB2 = nullptr;   // the balance list
    QComboBox* DOL_CB = nullptr;

    bool balanceList() const { return m_balanceList; }
    const ControlStatementOptions& confirmedOptions() const { return m_confirmed; }
    void prepareReport() override;

protected:
    void SetupItemColumns() override;
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    void showBalanceListBox();

    ControlStatementOptions m_confirmed;
    bool m_balanceList = false;
    int m_currencyIndex = 0;
};

class TF4L3RDNFm : public TAnalysisGridRDNFm {
    Q_OBJECT
public:
    explicit TF4L3RDNFm(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;   // partner kind
    QLabel* Label7 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QComboBox* DOL_CB = nullptr;

    const ItemLedgerOptions& confirmedOptions() const { return m_confirmed; }
    void ComboBox1Change();
    void prepareReport() override;
    void PrintSetBtnExecute() override;

protected:
    void checkPanel() override {}
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    void pickPartner(QLineEdit* edit);
    QList<WorkColumn> homeColumns() const;

    ItemLedgerOptions m_confirmed;
    int m_currencyIndex = 0;
};

} // namespace qw
