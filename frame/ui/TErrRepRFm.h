#pragma once
// 错误报告列表 · no function (printed from 错误报告列表 -- 条件设定) · engine: frame/session/SystemLogs.h
// The error-list print layout "错误报告列表".
#include "frame/ui/print/TReportFm.h"

#include <QDate>

namespace qw {

class TErrRepRFm : public TReportFm {
    Q_OBJECT
public:
    explicit TErrRepRFm(QWidget* parent = nullptr);
    QLabel* lbRange = nullptr;
    QLabel* lbCompany = nullptr;
    TRpImage* Image1 = nullptr;
    // The column headings over the grid's two columns, and the rule under them.
    QLabel* lbDateTitle = nullptr;
    QLabel* lbMessTitle = nullptr;
    TRpShape* shTitleRule = nullptr;

protected:
    void FormCreate() override;
};

// The errors dated from..to, previewed; "无任何资料可供列印!" when none.
void PrintErrorList(const QDate& from, const QDate& to);

} // namespace qw
