#pragma once
// 销项税额检查表, 进项税额检查表 · functions 117, 118 · engine: tax/TaxCheckReports.h
// 销项税额检查表 (TF4I2RDNFm) and 进项税额检查表 (TF4I3RDNFm): grid report
// windows over the work tables of TaxCheckReports, with their options panel
// (the period, and for input the order), the voucher of a row on a double
// click or "凭证", and their printouts.
#include "frame/ui/windows/TFCustomBrowerBaseFrm.h"
#include "tax/TaxCheckReports.h"

#include <memory>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qw {

class TTaxCheckBaseRDNFm : public TFCustomBrowerBaseFrm {
    Q_OBJECT
public:
    ~TTaxCheckBaseRDNFm() override;

    QFrame* Panel1 = nullptr;
    QDateEdit* DTPicker1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;
    QRadioButton* rbSort[3] = {nullptr, nullptr, nullptr};   // input: 发票, 日期, 厂商
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;
    QLabel* Label2 = nullptr;   // the period text

    Table* workTable() const { return m_work.get(); }
    const TaxCheckOptions& confirmedOptions() const { return m_confirmed; }
    void setPanelOptions(const TaxCheckOptions& o);
    void bbtnOKClick();
    void bbtnCancelClick();
    // The voucher of the current row, when it names one.
    void OpenRowVoucher();
    // Layout, columns and variables of the printout; false when empty.
    bool prepareReport();

    void FindBtnExecute() override;
    void PreviewBtnExecute() override;
    void PrintSetBtnExecute() override;

protected:
    TTaxCheckBaseRDNFm(bool output, QWidget* parent);
    void FormShow() override;

private:
    QList<WorkColumn> columns() const;
    bool m_output;
    TaxCheckOptions m_confirmed;
    std::unique_ptr<Table> m_work;
};

class TF4I2RDNFm : public TTaxCheckBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4I2RDNFm(QWidget* parent = nullptr) : TTaxCheckBaseRDNFm(true, parent) {}
};

class TF4I3RDNFm : public TTaxCheckBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4I3RDNFm(QWidget* parent = nullptr) : TTaxCheckBaseRDNFm(false, parent) {}
};

} // namespace qw
