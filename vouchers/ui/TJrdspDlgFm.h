#pragma once
// 凭证摘要 · no function (opened from 统一发票明细表, the description of an invoice's voucher line) · engine: vouchers/LineDspEditors.h
// 凭证摘要 of a tax line: invoice number, tax kind, invoice format, the
// partner's abbreviation (customers for output tax, vendors for input tax)
// and business number, and the deduction code, composed into the tax
// layout of DSP_NAME.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "vouchers/LineDspEditors.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TJrdspDlgFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TJrdspDlgFm(const QString& dsp, const QString& mainAccount, QWidget* parent = nullptr);

    TaxDspEditor& editor() { return m_editor; }
    const QString& description() const { return m_description; }

    QWidget* TAXIO = nullptr;          // the page of the tax fields
    QLineEdit* TaxNoEd = nullptr;      // 发票号码
    QComboBox* TaxTypeCb = nullptr;    // 税别
    QLineEdit* FormatEd = nullptr;     // 发票格式
    QLabel* AbLabel = nullptr;         // 客户简称 / 厂商简称
    QLineEdit* AbEd = nullptr;
    QPushButton* PickBtn = nullptr;    // 挑选
    QLineEdit* UniEd = nullptr;        // 统一编号
    QLineEdit* DeductEd = nullptr;     // 扣抵代号

protected:
    void bbtnOKClick() override;

private:
    void pickPartner();
    void toEditor();

    TaxDspEditor m_editor;
    QString m_description;
};

// The tax-line description of the main accounts "2264" and "1273" (and the
// tax role accounts): the composed description on OK, else the input; any
// other account gives the input unchanged.
QString EditVoucherDsp(const QString& dsp, const QString& mainAccount, QWidget* parent = nullptr);

} // namespace qw
