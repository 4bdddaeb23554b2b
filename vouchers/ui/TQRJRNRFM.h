#pragma once
// 凭证综合查询 · no function (opened from 凭证综合查询 and 凭证自定义查询) · engine: vouchers/VoucherQueries.h
// The lines the voucher query (or the user-item query) found.
#include "vouchers/ui/TLineResultDlg.h"

namespace qw {

struct QueryBuild;

class TQRJRNRFM : public TLineResultDlg {
    Q_OBJECT
public:
    // The caption replaces "凭证综合查询" when not blank.
    TQRJRNRFM(std::unique_ptr<Table> work, const QString& caption = QString(), QWidget* parent = nullptr);
};

// Runs the query and shows the result modally: "无任何相关凭证存在  " when
// nothing matches, "查询语句有误,请重新设置!" when the query cannot run.
void ShowVoucherQueryResult(const QueryBuild& build, const QString& caption, QWidget* parent);

} // namespace qw
