#pragma once
// 零税率销售清单: the condition dialog (TF4I9RDFm) and the list's print layout
// (TF4I9RFm), one 183-column line a row, a new page at each "NEW".
#include "frame/print/TReportFm.h"
#include "frame/windows/TRpDlgMFm.h"
#include "tax/ZeroRateList.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qw {

class TF4I9RFm : public TReportFm {
    Q_OBJECT
public:
    explicit TF4I9RFm(QWidget* parent = nullptr);
    ~TF4I9RFm() override;
    // The lines into the work table _F4I9 (DATA, NewFLAG).
    void BuildList(const InvoiceListText& list);
    void SaveAsSheet(const QString& fileName) const;

protected:
    void FormCreate() override;

private:
    std::unique_ptr<Table> m_rows;
    QStringList m_lines;
};

class TF4I9RDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF4I9RDFm(QWidget* parent = nullptr);

    QLineEdit *mkedMonth1 = nullptr, *mkedMonth2 = nullptr, *Edit1 = nullptr, *Edit2 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QButtonGroup* RG1 = nullptr;
    QPushButton* bbtnExcel = nullptr;   // the list into an .xlsx file instead of the preview

    // Keeps the addressee and title, then builds the list (previewed unless switched off).
    InvoiceListText ShowZeroRateList();
    // Into an .xlsx file when a file name is given, else the preview.
    QString SheetFile;
    bool PreviewList = true;

protected:
    void bbtnOKClick() override;
};

} // namespace qw
