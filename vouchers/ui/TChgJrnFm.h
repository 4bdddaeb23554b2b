#pragma once
// 切换凭证状态 · no function (opened from 凭证建档作业) · engine: vouchers/VoucherStatus.h
// The status dialogs of the voucher windows: "切换" (printed mark and book
// kind), "审核" (approval of the voucher on screen) and its batch approval
// pick list over the work table _CHGJRN.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "vouchers/ui/TMsGridFm.h"

#include <QStringList>

class QAction;
class QDateEdit;
class QRadioButton;

namespace qw {

class Table;

class TChgJrnFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TChgJrnFm(QWidget* parent = nullptr);
    QRadioButton* rb01 = nullptr;   // "已列印"
    QRadioButton* rb02 = nullptr;   // "未列印"
    QRadioButton* rb03 = nullptr;   // "纯Ａ帐"
    QRadioButton* rb04 = nullptr;   // "ＡＢ帐"
    // "O", "X" or empty (keep the voucher's kind).
    QString book() const;
};

class TChgJrn2Fm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TChgJrn2Fm(QWidget* parent = nullptr);
    QRadioButton* rb01 = nullptr;   // "已审核"
    QRadioButton* rb02 = nullptr;   // "未审核"
    QDateEdit* DTPicker1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;
    QPushButton* BitBtn1 = nullptr;   // "批次审核"

    // "单张审核" set as the voucher is stored; again after each batch, so
    // that 确认 keeps what the batch approved unless 未审核 is chosen.
    void showVoucher(const QString& jrnNo);
    // The approval "单张审核" was last set to from the stored voucher.
    bool shownApproved() const { return m_shownApproved; }
    void BitBtn1Click();

private:
    QString m_voucher;
    bool m_shownApproved = false;
};

class TChgJrn3Fm : public TMsGridFm {
    Q_OBJECT
public:
    // Over the filled work table, which stays open while the list is shown.
    TChgJrn3Fm(Table& work, QWidget* parent = nullptr);
    QAction* ExitAc = nullptr;   // "放弃", Ctrl+Q

    // "审核": approves the rows chosen, in the order chosen, and closes.
    void ApproveClick();
    int approvedCount() const { return m_done; }

private:
    QStringList m_numbers;   // the JRN_NO of each row, by record number
    int m_done = 0;
};

// The window actions; both refresh the voucher on screen afterwards, also
// when the voucher changed or went meanwhile and the switch was refused.
void RunVoucherStatusSwitch(Table& headers, QWidget* parent);
void RunVoucherApprovalSwitch(Table& headers, QWidget* parent);

} // namespace qw
