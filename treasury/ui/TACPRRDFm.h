#pragma once
// 短期资金预估 · no function (opened from 资金预估作业, "预估") · engine: treasury/FundsForecast.h
// The condition dialog (总帐 or 明细帐, the end date) and the report window
// over _ACPRE with its preview, print, PDF and .xlsx.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "treasury/FundsForecast.h"
#include "treasury/ui/TWorkListRFm.h"

#include <functional>

class QButtonGroup;
class QDateEdit;

namespace qw {

class TACPRRDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TACPRRDFm(QWidget* parent = nullptr);

    QButtonGroup* RadioGroup1 = nullptr;   // 0 总帐, 1 明细帐
    QDateEdit* DTPicker1 = nullptr;        // 预估终止日期

    // Runs the forecast after OK instead of showing it (tests).
    std::function<void(const QDate& end, int kind)> onReport;

protected:
    void bbtnOKClick() override;
};

class TACPRRFm : public TWorkListRFm {
    Q_OBJECT
public:
    explicit TACPRRFm(QWidget* parent = nullptr);

    // Builds the work tables and sets the report's variables; the number of rows.
    int build(const FundsForecastOptions& o);
};

// The forecast run: builds it and shows the preview until it is closed, or
// "无任何资料可供列印!" when there is nothing.
void RunFundsForecast(const QDate& end, int kind);

} // namespace qw
