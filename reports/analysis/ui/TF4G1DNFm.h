#pragma once
// 应收帐款查询, 应付帐款查询, 应收帐款对帐单, 应付帐款对帐单, 应收帐款帐龄分析表, 应付帐款帐龄分析表, 客户排行榜, 厂商排行榜, 库存系统帐款比较表 · functions 104, 105, 106, 107, 108, 109, 110, 111, 158 · engine: reports/analysis/ArApReports.h, reports/analysis/stockcost/OuterInventory.h
// The receivable and payable report windows over the work tables of
// ArApReports: account queries (TF4G1DNFm, TF4G2DNFm), statements
// (TF4G3RDNFm, TF4G4RDNFm), ageing (TF4G5RDNFm, TF4G6RDNFm), rankings
// (TF4G7RDNFm, TF4G8RDNFm) and the comparison with the outside inventory
// system (TF4G9RDNFm).
#include "frame/catalogue/CatalogueMasterData.h"
#include "reports/analysis/ArApReports.h"
#include "reports/analysis/ui/TAnalysisGridRDNFm.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qw {

// A window of one side: the partner edit with its picker on the panel.
class TArApRDNFm : public TAnalysisGridRDNFm {
    Q_OBJECT
public:
    QLineEdit* Edit2 = nullptr;
    QPushButton* bbtnPrdNo = nullptr;
    bool receivable() const { return m_receivable; }
    void prepareReport() override;

protected:
    TArApRDNFm(bool receivable, const QString& name, const QString& caption, QWidget* parent);
    // The partner row (Edit2 and its picker); its line takes more widgets.
    QHBoxLayout* addPartnerRow(const QString& label, int maxLength);
    void checkPanel() override {}
    const QString& partnerTable() const { return m_receivable ? ivcus::kTable : ivvdr::kTable; }
    const QString& partnerNoField() const { return m_receivable ? ivcus::kCusNo : ivvdr::kVdrNo; }
    const QString& partnerAbField() const { return m_receivable ? ivcus::kCusAb : ivvdr::kVdrAb; }
    virtual void bbtnPrdNoClick();
    // The printed columns: the shown grid's.
    virtual QList<WorkColumn> printColumns() const;

    bool m_receivable;
    QList<WorkColumn> m_columns;
};

// 应收帐款查询 / 应付帐款查询
class TF4G1DNFm : public TArApRDNFm {
    Q_OBJECT
public:
    explicit TF4G1DNFm(QWidget* parent = nullptr) : TF4G1DNFm(true, parent) {}
    const ArApQueryOptions& confirmedOptions() const { return m_confirmed; }
    void PrintSetBtnExecute() override;

protected:
    TF4G1DNFm(bool receivable, QWidget* parent);
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    ArApQueryOptions m_confirmed;
};

class TF4G2DNFm : public TF4G1DNFm {
    Q_OBJECT
public:
    explicit TF4G2DNFm(QWidget* parent = nullptr) : TF4G1DNFm(false, parent) {}
};

// 应收帐款对帐单 / 应付帐款对帐单
class TF4G3RDNFm : public TArApRDNFm {
    Q_OBJECT
public:
    explicit TF4G3RDNFm(QWidget* parent = nullptr) : TF4G3RDNFm(true, parent) {}
    QComboBox* DOL_CB = nullptr;
    QCheckBox* CB1 = nullptr;   // "已冲帐列印否"
    QCheckBox* CB2 = nullptr;   // "列印摘要否"
    QCheckBox* CB3 = nullptr;   // the balance list
    bool balanceList() const { return m_balanceList; }
    const ArApStatementOptions& confirmedOptions() const { return m_confirmed; }
    void prepareReport() override;
    void PrintSetBtnExecute() override;

protected:
    TF4G3RDNFm(bool receivable, QWidget* parent);
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> printColumns() const override;
    ArApStatementOptions m_confirmed;
    bool m_balanceList = false;
    bool m_remarks = false;
    int m_currencyIndex = 0;
};

class TF4G4RDNFm : public TF4G3RDNFm {
    Q_OBJECT
public:
    explicit TF4G4RDNFm(QWidget* parent = nullptr) : TF4G3RDNFm(false, parent) {}
};

// 应收帐款帐龄分析表 / 应付帐款帐龄分析表
class TF4G5RDNFm : public TArApRDNFm {
    Q_OBJECT
public:
    explicit TF4G5RDNFm(QWidget* parent = nullptr) : TF4G5RDNFm(true, parent) {}
    QLabel* CUS_ABLb = nullptr;   // the abbreviation of the number typed
    const ArApAgeingOptions& confirmedOptions() const { return m_confirmed; }
    // A typed number shows its abbreviation; an unknown one opens the picker.
    void Edit2Exit();

protected:
    TF4G5RDNFm(bool receivable, QWidget* parent);
    void bbtnPrdNoClick() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    ArApAgeingOptions m_confirmed;
    QString m_number;
};

class TF4G6RDNFm : public TF4G5RDNFm {
    Q_OBJECT
public:
    explicit TF4G6RDNFm(QWidget* parent = nullptr) : TF4G5RDNFm(false, parent) {}
};

// 客户排行榜 / 厂商排行榜
class TF4G7RDNFm : public TArApRDNFm {
    Q_OBJECT
public:
    explicit TF4G7RDNFm(QWidget* parent = nullptr) : TF4G7RDNFm(true, parent) {}
    QRadioButton* rbDetail = nullptr;   // "明细"
    QRadioButton* rbTotal = nullptr;    // "合计"
    const RankingOptions& confirmedOptions() const { return m_confirmed; }

protected:
    TF4G7RDNFm(bool receivable, QWidget* parent);
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    RankingOptions m_confirmed;
};

class TF4G8RDNFm : public TF4G7RDNFm {
    Q_OBJECT
public:
    explicit TF4G8RDNFm(QWidget* parent = nullptr) : TF4G7RDNFm(false, parent) {}
};

// 会计与库存系统帐款比较表
class TF4G9RDNFm : public TAnalysisGridRDNFm {
    Q_OBJECT
public:
    explicit TF4G9RDNFm(QWidget* parent = nullptr);
    QLineEdit* MaskEdit1 = nullptr;     // "库存系统资料目录"
    QPushButton* BitBtn1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;   // "应收"
    QRadioButton* RadioButton2 = nullptr;   // "应付"
    QCheckBox* CheckBox1 = nullptr;     // "单据只存在会计系统列印否"
    QCheckBox* CheckBox2 = nullptr;     // "已冲帐完毕列印否"
    const OuterCompareOptions& confirmedOptions() const { return m_confirmed; }
    const QStringList& notes() const { return m_notes; }
    void prepareReport() override;
    void PrintSetBtnExecute() override;
    void BitBtn1Click();

protected:
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> columns() const;
    OuterCompareOptions m_confirmed;
    QString m_folder;
    QStringList m_notes;
};

} // namespace qw
