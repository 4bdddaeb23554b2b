#pragma once
// 统一发票明细表 · function 116 · engine: tax/InvoiceDetail.h
// The condition dialog (TF4I1RDFm) and the list's print layout (TF4I1RFm), one
// printed line a row, a new sheet at each booklet.
#include "tax/ui/TLineListRFm.h"
#include "tax/ui/TTaxPeriodRDFm.h"
#include "tax/InvoiceDetail.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class QPushButton;

namespace qw {

// The list's layout over the work table _F4I1 (DATA, Flag).
class TF4I1RFm : public TLineListRFm {
    Q_OBJECT
public:
    explicit TF4I1RFm(QWidget* parent = nullptr);
};

// 进项税额统计表: the input side's counts and sums in two blocks.
class TSumInvFm : public QDialog {
    Q_OBJECT
public:
    TSumInvFm(const InputStatistics& st, const QString& format, QWidget* parent = nullptr);
    QLabel* label(const QString& name) const;
};

// 编修摘要: the descriptions of the collected voucher lines, edited through
// the tax-description dialog; rows can be neither added nor removed.
class TEdSbjInvFm : public QDialog {
    Q_OBJECT
public:
    TEdSbjInvFm(QVector<InvoiceRow>& rows, bool output, QWidget* parent = nullptr);
    QTableWidget* DBGrid1 = nullptr;
    // The description typed into a row, as the tax-description dialog gives it back.
    void EditDescription(int row, const QString& typed);
    QVector<InvoiceRow>& Rows() { return m_rows; }

private:
    QVector<InvoiceRow>& m_rows;
    bool m_output;
    bool m_filling = false;
};

class TF4I1RDFm : public TTaxPeriodRDFm {
    Q_OBJECT
public:
    explicit TF4I1RDFm(QWidget* parent = nullptr);

    QLineEdit *mkedTaxTy = nullptr, *mkedInvty = nullptr, *mkedMonth1 = nullptr, *mkedBook1 = nullptr,
              *mkedInvNo1 = nullptr, *mkedMonth2 = nullptr, *mkedBook2 = nullptr, *mkedInvNo2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* bbtnExcel = nullptr;   // the list into an .xlsx file instead of the preview

    // The conditions as typed; a blank or wrong month or count is refused.
    InvoiceListConditions Conditions() const;
    // Runs one list and gives its lines (previewed unless switched off).
    InvoiceListText ShowInvoiceDetailList();
    // The input side's statistics of the last run.
    InputStatistics LastInput;
    bool PreviewList = true;
    // Runs the summary editor (modal by default; tests edit directly).
    std::function<void(TEdSbjInvFm&)> EditSummaries = [](TEdSbjInvFm& fm) { fm.exec(); };

protected:
    void bbtnOKClick() override;
};

} // namespace qw
