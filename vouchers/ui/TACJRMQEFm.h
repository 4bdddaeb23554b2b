#pragma once
// 查询凭证 · no function (opened from the book queries 日记帐查询 .. 专案查询) · engine: vouchers/VoucherLineSearch.h
// 查询凭证 of the book queries: the lines of the journal, cash book, detail
// or general ledger or project, with "改摘要" (the stored line's description)
// and, for an account, "金额合计" (opening, debit, credit and balance).
#include "vouchers/ui/TLineResultDlg.h"
#include "vouchers/VoucherLineSearch.h"

namespace qw {

class TACJRMQEFm : public TLineResultDlg {
    Q_OBJECT
public:
    TACJRMQEFm(std::unique_ptr<Table> work, const LedgerQuery& query, QWidget* parent = nullptr);

    QPushButton* DspBtn = nullptr;   // 改摘要
    QPushButton* SumBtn = nullptr;   // 金额合计 (detail and general ledger)

    // Edits the current line's description through the stored-line editor;
    // nothing for a restricted user.
    void ChangeDspExecute();
    void SumExecute();
    // The description written to the line over the one the list shows,
    // and shown (what the editor gives). A line another user changed or
    // deleted meanwhile is refused, and its voucher's lines are shown as
    // stored.
    void storeDescription(const QString& description);

private:
    void showStoredVoucher(const QString& no);
    LedgerQuery m_query;
};

} // namespace qw
