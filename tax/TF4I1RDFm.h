#pragma once
// 统一发票明细表: the condition dialog (TF4I1RDFm) and the list's print
// layout (TF4I1RFm), one printed line a row, a new sheet at each booklet.
#include "frame/print/TReportFm.h"
#include "frame/windows/TRpDlgMFm.h"
#include "tax/InvoiceDetail.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TF4I1RFm : public TReportFm {
    Q_OBJECT
public:
    explicit TF4I1RFm(QWidget* parent = nullptr);
    ~TF4I1RFm() override;
    // The lines into the work table _F4I1 (DATA, Flag); a sheet starts at each "NEW".
    void BuildList(const InvoiceListText& list);
    // The lines as a spreadsheet, one a row.
    void SaveAsSheet(const QString& fileName) const;

protected:
    void FormCreate() override;

private:
    std::unique_ptr<Table> m_rows;
    QStringList m_lines;
};

// 进项税额统计表: the input side's counts and sums in two blocks.
class TSumInvFm : public QDialog {
    Q_OBJECT
public:
    TSumInvFm(const InputStatistics& st, const QString& format, QWidget* parent = nullptr);
    QLabel* label(const QString& name) const;
};

class TF4I1RDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF4I1RDFm(QWidget* parent = nullptr);

    QLineEdit *mkedTaxTy = nullptr, *mkedInvty = nullptr, *mkedMonth1 = nullptr, *mkedBook1 = nullptr,
              *mkedInvNo1 = nullptr, *mkedMonth2 = nullptr, *mkedBook2 = nullptr, *mkedInvNo2 = nullptr;
    QDateEdit *DTPicker1 = nullptr, *DTPicker2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* bbtnExcel = nullptr;   // the list into an .xlsx file instead of the preview

    // The conditions as typed; a blank or wrong month or count is refused.
    InvoiceListConditions Conditions() const;
    // Runs one list and gives its lines (previewed unless switched off).
    InvoiceListText ShowInvoiceDetailList();
    // The input side's statistics of the last run.
    InputStatistics LastInput;
    bool PreviewList = true;

protected:
    void bbtnOKClick() override;
};

} // namespace qw
