#pragma once
// 进销项税媒体申报 · function 119 · engine: tax/MediaFiling.h
// "进销项税额媒体申报": the media filing of a date range, written into a chosen
// folder (a removable disk's, for one) or left in the local work folder, and
// "营业人媒体档案申报表" (TTotTaxFm), the read-back summary of a written file.
#include "tax/ui/TTaxPeriodRDFm.h"
#include "tax/MediaFiling.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TTotTaxFm : public QDialog {
    Q_OBJECT
public:
    explicit TTotTaxFm(QWidget* parent = nullptr);
    // Fills the rows read back; lbMess names the file.
    void ShowSummary(const MediaSummary& s, const QString& path);
    QLabel* label(const QString& name) const;
    // The summary as a spreadsheet.
    void SaveAsSheet(const QString& fileName) const;

    QLabel* lbMess = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnExcel = nullptr;
};

// Reads a media file back and shows its summary (modally unless `modal` is false).
TTotTaxFm* CheckMediaFile(const QString& path, bool modal = true);

class TF4I4RDFm : public TTaxPeriodRDFm {
    Q_OBJECT
public:
    explicit TF4I4RDFm(QWidget* parent = nullptr);

    QLineEdit* edFolder = nullptr;      // the output folder; blank keeps the files in the work folder
    QPushButton* bbtnFolder = nullptr;
    QComboBox* ComboBox2 = nullptr;     // "I. 进项发票", "O. 销项发票", "X. 全部发票"

    // The run of the dialog's settings; the summary is shown after it.
    MediaRunResult Run();
    // Read-backs are shown modally unless switched off (tests).
    bool ModalSummary = true;

protected:
    void bbtnOKClick() override;
};

} // namespace qw
