#pragma once
// 票据批次列印 · no function (opened from 应付票据建档's print) · engine: treasury/ChequePrint.h
// The range of cheque numbers and the layout (A, B or C) of the cheque
// overprint. The dialog stays open for further prints.
#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace qw {

class TCkpayRDFm : public QDialog {
    Q_OBJECT
public:
    explicit TCkpayRDFm(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;   // from
    QLineEdit* Edit2 = nullptr;   // to
    QButtonGroup* RadioGroup1 = nullptr;   // "票据格式": 0 A, 1 B, 2 C
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;

    // Both ends of the range.
    void setRange(const QString& from, const QString& to);
    bool IsChequeInRange(const QString& ticket) const;
    void bbtnOKClick();
};

} // namespace qw
