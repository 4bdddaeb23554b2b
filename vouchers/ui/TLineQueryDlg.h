#pragma once
// 日记帐查询, 现金簿查询, 明细分类帐查询, 总分类帐查询, 专案查询, 固定金额查询, 进销存单据查询, 科目＋金额查询, 进货发票查询, 销货发票查询, 应收票据查询, 应付票据查询 · functions 3, 4, 5, 6, 7, 52, 53, 54, 55, 56, 57, 58 · engine: vouchers/VoucherLineSearch.h
// The condition dialogs of the voucher line queries ("凭证查询 -- 条件设定"
// and the book queries): the date range of the open year and the one or two
// conditions of the command; "确定" runs the search or the book query and
// shows its lines modally, the dialog staying open for the next run.
//
// One class serves the twelve commands: TF1B1DFm .. TF1B7DFm (the seven
// searches) and TF1EDFm .. TF1IDFm (journal, cash book, detail ledger,
// general ledger, project), made by MakeLineQueryDialog from the target name.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "vouchers/VoucherLineSearch.h"

#include <QDate>

class QDateEdit;
class QLineEdit;

namespace qw {

class TLineQueryDlg : public TRpDlgMFm {
    Q_OBJECT
public:
    // `target` one of the twelve names above.
    explicit TLineQueryDlg(const QString& target, QWidget* parent = nullptr);

    QDateEdit* DTPicker1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;
    QLineEdit* mkedValue = nullptr;    // mkedJramt, mkedCshNo, mkedSbjNo, mkedSbj4No or mkedPrjNo
    QLineEdit* mkedJramt1 = nullptr;   // the amount band of 科目＋金额查询
    QLineEdit* mkedJramt2 = nullptr;
    QPushButton* PickBtn = nullptr;

    bool isBookQuery() const { return m_book; }
    int kind() const { return m_kind; }
    // The search or book query the dialog's input makes (after the checks of OK).
    LineSearch search() const;
    LedgerQuery ledgerQuery() const;

    void accept() override {}

protected:
    void bbtnOKClick() override;

private:
    enum class Value { None, Amount, Number, Account, MainAccount, Project };
    QString valueText() const;
    void valueExit();
    void pick();

    bool m_book = false;
    int m_kind = 0;
    Value m_value = Value::None;
    QString m_valueCaption;
};

// Every name MakeLineQueryDialog knows.
QStringList LineQueryDialogNames();
TLineQueryDlg* MakeLineQueryDialog(const QString& target, QWidget* parent = nullptr);

// Runs the search and shows TACJRMQFm; "无任何相关凭证存在  " when nothing is found.
void ShowVoucherLineQuery(const LineSearch& search, QWidget* parent = nullptr);
// Runs the book query and shows TACJRMQEFm; the same message when nothing is found.
void ShowLedgerLineQuery(const LedgerQuery& query, QWidget* parent = nullptr);

} // namespace qw
