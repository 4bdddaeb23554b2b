#pragma once
// 媒体档案递送单 · function 122 · engine: tax/DeliverySlip.h
// The delivery settings dialog (TF4I7RDFm) and the slip's print layout
// (TF4I7RFm), one printed line a row, 66 lines a page.
#include "tax/ui/TTextLinesRFm.h"
#include "frame/ui/windows/TRpDlgMFm.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace qw {

class TF4I7RFm : public TTextLinesRFm {
    Q_OBJECT
public:
    explicit TF4I7RFm(QWidget* parent = nullptr);
    ~TF4I7RFm() override;
    // The slip's lines into the work table _F4I7, a page every 66 lines.
    void BuildDeliverySlip(const QStringList& lines);
    // The lines as a spreadsheet, one a row.
    void SaveAsSheet(const QString& fileName) const;

protected:
    void FormCreate() override;
};

class TF4I7RDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF4I7RDFm(QWidget* parent = nullptr);

    QLineEdit *mkedDriver = nullptr, *mkedPlace = nullptr, *mkedName = nullptr, *mkedTel = nullptr,
              *mkedFax = nullptr, *mkedContract = nullptr, *mkedYear = nullptr, *mkedMonth = nullptr,
              *FinNoEd = nullptr, *BnkNOEd = nullptr, *CityEd = nullptr;
    QPushButton* bbtnFolder = nullptr;

    QVariantMap settings() const;
    void LoadSlipSettings();
    // Saves, scans and gives the slip's lines (empty: no slip).
    QStringList MakeDeliverySlip();
    // The slip is previewed unless switched off (tests).
    bool PreviewSlip = true;

protected:
    void bbtnOKClick() override;
};

} // namespace qw
