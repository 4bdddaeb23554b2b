#pragma once
// 客户标签 -- 条件设定 · no function (opened from 客户主档) · engine: masterdata/PartnerLabels.h
// The range of customers whose address labels print and how (upright or
// turned); TIVVDRRDFm is the same for vendors.
#include "frame/ui/windows/TRpDlgMFm.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace qw {

class TIVCUSRDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TIVCUSRDFm(QWidget* parent = nullptr) : TIVCUSRDFm(true, parent) {}
    TIVCUSRDFm(bool customers, QWidget* parent);

    // The numbers the dialog opens with, and the short names beside them.
    void SetRange(const QString& from, const QString& fromName, const QString& to, const QString& toName);

    QLineEdit* mked01 = nullptr;   // start number
    QLineEdit* mked02 = nullptr;   // end number
    QLabel* lb01 = nullptr;
    QLabel* lb02 = nullptr;
    QRadioButton* rb01 = nullptr;  // 直印
    QRadioButton* rb02 = nullptr;  // 横印

protected:
    void bbtnOKClick() override;

private:
    void takePartner(QLineEdit* edit, QLabel* label);
    bool m_customers;
};

} // namespace qw
