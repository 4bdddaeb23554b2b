#pragma once
// The company settings row (SYSPAR of the company folder) and its window
// (TSYSPARFm): names, numbers, addresses, the picture, the backup folder
// (also kept per year in SYSPARM), the second-book company, the voucher
// paper size. The logon count and maintenance mark (TUSER, PCID) and the
// closing date are shown but never written here.
#include "frame/shell/EntryController.h"
#include "frame/data/TableAccess.h"

#include <QString>
#include <QStringList>

namespace qw {

// Voucher paper sizes of JRN_TYPE and the tax return types of TAX_40X, as
// list texts "code: name".
const QStringList& VoucherPaperSizeTexts();
const QStringList& TaxReturnTypeTexts();

class CompanySettingsWindow : public EntryController {
    Q_OBJECT
public:
    explicit CompanySettingsWindow(QObject* parent = nullptr);
    ~CompanySettingsWindow() override;

    void Create() override;
    void Destroy() override;

    // The regional switch hides the tax return type and the registration
    // number and turns the unified number into the taxpayer number.
    static bool TaxFieldsShown();
    static QString UnifiedNumberLabel();
    static int UnifiedNumberMaxLength();   // 0: no limit

    // The picture chosen (its name only is kept) and its full path.
    void ChoosePicture(const QString& file);
    QString PictureFile();
    void ChooseBackupFolder(const QString& folder);
    // The second-book company from the company picker; false when cancelled.
    bool PickSecondBookCompany(const QString& start);
    // "拷贝": allowed outside editing with the right to copy.
    bool CanCopy();
    bool CopyEnabled() const { return !IsEditing(); }

Q_SIGNALS:
    void pictureChanged(const QString& path);

protected:
    bool CanDoAction(int action) override;
    void SetFieldText(Field& field, const QString& text) override;
    void WriteRecord(int kind) override;
    void FinishWrite(int kind) override;

private:
    TablePtr m_yearParams;
};

} // namespace qw
