#pragma once
// 零税率销售清单 · function 124 · engine: tax/ZeroRateList.h
// The condition dialog (TF4I9RDFm) and the list's print layout (TF4I9RFm), one
// 183-column line a row, a new page at each "NEW".
#include "tax/ui/TLineListRFm.h"
#include "frame/ui/windows/TRpDlgMFm.h"
#include "tax/ZeroRateList.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qw {

// The list's layout over the work table _F4I9 (DATA, NewFLAG).
class TF4I9RFm : public TLineListRFm {
    Q_OBJECT
public:
    explicit TF4I9RFm(QWidget* parent = nullptr);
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
