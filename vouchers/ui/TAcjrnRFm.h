#pragma once
// 记帐凭证 · no function (printed from 凭证建档作业 and 凭证批次列印) · engine: vouchers/VoucherPrint.h
// The four voucher print layouts. R2 is the plain one; R3 puts the description
// first and shows the attachments; R4 and R5 print a line on two to four rows
// (foreign amount and currency, partner or item keys by the account's role).
// JRN_PRN of the accounting parameters picks one.
#include "frame/ui/print/TReportFm.h"
#include "vouchers/VoucherPrint.h"

#include <memory>

class QLabel;

namespace qw {

class TAcjrnRBase : public TReportFm {
    Q_OBJECT
public:
    TAcjrnRBase(int layout, QWidget* parent);
    ~TAcjrnRBase() override;

    int layout() const { return m_layout; }
    QLabel* label(const QString& name) const;

    // The print table of one voucher, or of a batch (a new page per voucher);
    // gives its rows.
    int BuildSingle(const QString& number);
    int BuildBatch(const VoucherBatchFilter& filter);
    // Pre-printed forms: only the "lb" controls print, no grid lines.
    void ApplyPreprintedForm(bool lineOn);
    const VoucherPages& pages() const { return m_pages; }
    // The vouchers the last print run marked printed.
    const QStringList& marked() const { return m_marked; }

protected:
    void FormCreate() override;

private:
    void CalcVoucherPageTotals();
    void FillVoucherBand(TRpPanel* band, int page);
    void GetVoucherCell(int col, int row, QString& text, int page);
    void MarkVouchersPrinted();
    void fillOnce();
    QLabel* add(TRpPanel* band, const QString& name, int left, int top, const QString& text = QString());
    void buildColumns();
    void setText(const QString& name, const QString& text);

    int m_layout;
    std::unique_ptr<Table> m_work;
    std::unique_ptr<Table> m_headers;
    VoucherPages m_pages;
    QStringList m_marked;
    PrintedVouchers m_printed;   // as read for the print table
    TCellProperty m_cell;
};

class TAcjrnR2Fm : public TAcjrnRBase {
    Q_OBJECT
public:
    explicit TAcjrnR2Fm(QWidget* parent = nullptr) : TAcjrnRBase(2, parent) {}
};
class TAcjrnR3Fm : public TAcjrnRBase {
    Q_OBJECT
public:
    explicit TAcjrnR3Fm(QWidget* parent = nullptr) : TAcjrnRBase(3, parent) {}
};
class TAcjrnR4Fm : public TAcjrnRBase {
    Q_OBJECT
public:
    explicit TAcjrnR4Fm(QWidget* parent = nullptr) : TAcjrnRBase(4, parent) {}
};
class TAcjrnR5Fm : public TAcjrnRBase {
    Q_OBJECT
public:
    explicit TAcjrnR5Fm(QWidget* parent = nullptr) : TAcjrnRBase(5, parent) {}
};

// A layout of 2 to 5, created and initialised.
std::unique_ptr<TAcjrnRBase> CreateVoucherLayout(int layout);

// One voucher: the preview, or with `design` the layout in design mode over
// the voucher's rows. "无任何资料可供列印!" when it has no lines.
void PrintVoucherR2(const QString& number, bool design);
void PrintVoucherR3(const QString& number, bool design);
void PrintVoucherR4(const QString& number, bool design);
void PrintVoucherR5(const QString& number, bool design);
// Every voucher the filter accepts: R2 prints at once, R3 to R5 preview; both
// with the print progress.
void PrintVoucherBatchR2(const VoucherBatchFilter& filter, QWidget* dialog);
void PrintVoucherBatchR3(const VoucherBatchFilter& filter, QWidget* dialog);
void PrintVoucherBatchR4(const VoucherBatchFilter& filter, QWidget* dialog);
void PrintVoucherBatchR5(const VoucherBatchFilter& filter, QWidget* dialog);

// The Word export template of the layouts ("ACJRN.docx"): header and footer
// bookmarks named after the labels, the grid as a table.
bool WriteVoucherWordTemplate(const QString& path, int layout);

// The layout of JRN_PRN, on the voucher printer (the previous printer back after).
void PrintVoucherByFormat(const QString& number);
void PrintVoucherBatchByFormat(const VoucherBatchFilter& filter, QWidget* dialog);

} // namespace qw
