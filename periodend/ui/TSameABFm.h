#pragma once
// Ａ帐Ｂ帐同步 · function 65 · engine: periodend/SecondBook.h, periodend/SecondBookMasters.h
// 帐务同步作业: copies this company's vouchers of a date range and its
// master data into the second book (B book).
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QPushButton;

namespace qw {

class TSameABFm : public QDialog {
    Q_OBJECT
public:
    explicit TSameABFm(QWidget* parent = nullptr);

    QDateEdit* DTPicker1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // vouchers
    QCheckBox* CheckBox2 = nullptr;   // master data
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void BitBtn1Click();
};

// The command: the window, modally.
void ShowSameABForm();

} // namespace qw
