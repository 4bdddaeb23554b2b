#pragma once
// 销项税额申报档传输至其它公司, 进项税额申报档传输至其它公司 · no function (opened from 销项税额申报档 and 进项税额申报档) · engine: tax/TaxTransfer.h
// The dialogs that copy output-tax invoices (TTransBFrm, 销项税额申报档传输至
// 其它公司) and input-tax invoices (TTransIFrm, 进项税额申报档传输至其它公司)
// to another company.
#include "frame/ui/windows/TFbaseFrm.h"
#include "tax/TaxTransfer.h"

class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TTransBFrm : public TFbaseFrm {
    Q_OBJECT
public:
    explicit TTransBFrm(QWidget* parent = nullptr) : TTransBFrm(true, parent) {}

    QLineEdit* BegEd = nullptr;      // first invoice number, or (input) the department
    QLineEdit* EndEd = nullptr;      // last invoice number (output)
    QLabel* DeptName = nullptr;      // input: the department's name
    QPushButton* DeptBtn = nullptr;
    QLineEdit* CompanyEd = nullptr;  // 传输公司编号
    QPushButton* CompanyBtn = nullptr;
    QLabel* CompanyAb = nullptr;     // 传输公司简称
    QLabel* ProgressLbl = nullptr;
    QCheckBox* Overwrite = nullptr;  // 已经存在强制覆盖(否则跳过)
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;

    void setRange(const QString& first, const QString& last);
    // Chooses the target company as the pick button does.
    void setCompany(const QString& companyNo);
    // 确定: the checks and the copy; the count message.
    void bbtnOKClick();
    void execModal();

protected:
    TTransBFrm(bool output, QWidget* parent);
    void closeEvent(QCloseEvent* e) override;

private:
    void pickCompany();
    void showDepartment();
    bool m_output;
    TaxCopyTarget m_target;
    QEventLoop* m_loop = nullptr;
};

class TTransIFrm : public TTransBFrm {
    Q_OBJECT
public:
    explicit TTransIFrm(QWidget* parent = nullptr) : TTransBFrm(false, parent) {}
};

// 传B: the output dialog with both invoice numbers preset to `invoiceNo`,
// or the input dialog; modal.
void ShowTaxCopyDialog(bool output, const QString& invoiceNo, QWidget* parent);

} // namespace qw
