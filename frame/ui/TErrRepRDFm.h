#pragma once
// 错误报告列表 -- 条件设定 · no function (opened from 系统错误查询及列表, "列印" F6) · engine: frame/session/SystemLogs.h
// The date range of the error-list print.
#include "frame/ui/windows/TRpDlgMFm.h"

class QDateEdit;

namespace qw {

class TErrRepRDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TErrRepRDFm(QWidget* parent = nullptr);
    QDateEdit* DTPicker1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;

protected:
    void bbtnOKClick() override;
};

} // namespace qw
