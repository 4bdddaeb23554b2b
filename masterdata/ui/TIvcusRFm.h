#pragma once
// 标签列印 · no function (printed from 客户标签 and 厂商标签 -- 条件设定) · engine: masterdata/PartnerLabels.h
// The address labels of customers and vendors: one small page per partner,
// "TO:" with the full name and the contact person above the mailing
// address. Printed upright (直印) or turned by 90 degrees, one character at a
// time (横印), for labels fed sideways.
#include "frame/ui/print/TReportFm.h"

#include <memory>

class QLabel;

namespace qw {

class Table;

class TIvcusRFm : public TReportFm {
    Q_OBJECT
public:
    explicit TIvcusRFm(QWidget* parent = nullptr);
    ~TIvcusRFm() override;

    // Fills the work table with the partners from `from` to `to` and ends a
    // page after each; the number of partners.
    int BuildLabelRows(const QString& from, const QString& to, bool customers);
    bool Horizontal = false;   // 横印

    QLabel* lbCompany = nullptr;
    QLabel* lbUser = nullptr;
    QLabel* lbDate = nullptr;
    TRpImage* imgCompany = nullptr;

    void DrawCell(QPainter& canvas, int col, int page, const QRect& rect, int row) override;

protected:
    void FormCreate() override;

private:
    std::unique_ptr<Table> m_rows;
};

// Builds the labels of the partners from `from` to `to`, both included, and
// opens the preview; "无任何资料可供列印!" when the range holds none.
void PrintPartnerLabels(const QString& from, const QString& to, bool horizontal, bool customers);

} // namespace qw
