#pragma once
// L/C 借款明细表, 银行额度明细表, 专案Ｌ／Ｃ借款明细表 · functions 142, 143, 144 · engine: treasury/LcReports.h
// L/C借款明细表 (TF4N1RDNFm) with its twin 专案L/C借款明细表 (TF4N3RDNFm),
// and 银行额度明细表 (TF4N2RDNFm): report windows over the work tables of
// LcReports, with their options panels and printouts.
#include "reports/general/ui/TCategoryBaseRDNFm.h"
#include "treasury/LcReports.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TF4N1RDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4N1RDNFm(QWidget* parent = nullptr) : TF4N1RDNFm(false, parent) {}

    QLineEdit* Edit1 = nullptr;        // 银行代号
    QPushButton* BankBtn = nullptr;
    QLineEdit* Edit2 = nullptr;        // 排序方式 1 or 2

    const LcBorrowingOptions& confirmedOptions() const { return m_confirmed; }
    void prepareReport() override;

protected:
    TF4N1RDNFm(bool project, QWidget* parent);
    void storePanel() override;
    void restorePanel() override;
    void build() override;

private:
    bool m_project;
    LcBorrowingOptions m_confirmed;
};

class TF4N3RDNFm : public TF4N1RDNFm {
    Q_OBJECT
public:
    explicit TF4N3RDNFm(QWidget* parent = nullptr) : TF4N1RDNFm(true, parent) {}
};

class TF4N2RDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4N2RDNFm(QWidget* parent = nullptr);
    ~TF4N2RDNFm() override;

    QLineEdit* Edit1 = nullptr;        // 银行代号
    QPushButton* BankBtn = nullptr;
    QLineEdit* Edit2 = nullptr;        // 额度种类
    QCheckBox* CheckBox1 = nullptr;    // 已结案列印否
    QLabel* BankLb = nullptr;          // "银行名称:..."
    QLabel* KindLb = nullptr;          // "营业种类:..."

    const CreditLineOptions& confirmedOptions() const { return m_confirmed; }
    void prepareReport() override;
    // The bank-and-kind groups: 1-based, 0 when there is none.
    int group() const { return m_group; }
    int groupCount() const;
    void showGroup(int group);
    void bbtnOKClick() override;
    void FirstBtnExecute() override;
    void priorBtnExecute() override;
    void NextBtnExecute() override;
    void LastBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    void WriteExcelRows(ExcelSheet& sheet) override;

private:
    CreditLineOptions m_confirmed;
    std::unique_ptr<Table> m_master;
    int m_group = 0;
};

} // namespace qw
