#pragma once
// 公司资料建档 · function 66 · engine: frame/session/CompanySettings.h
// The company settings window "公司资料档": the one settings row of the
// company, its picture, backup folder and second-book company, and "拷贝"
// (F9), the copy of base data to other companies.
#include "frame/ui/windows/TOTOMTFm.h"

class QLabel;
class QPushButton;

namespace qw {

class CompanySettingsWindow;
class QwDBEdit;

class TSYSPARFm : public TOTOMTFm {
    Q_OBJECT
public:
    explicit TSYSPARFm(QWidget* parent = nullptr);
    CompanySettingsWindow* settings() const;

    QLabel* Image1 = nullptr;
    QPushButton* BitBtn1 = nullptr;   // the picture
    QPushButton* BitBtn2 = nullptr;   // the backup folder
    QPushButton* BitBtn3 = nullptr;   // the second-book company
    QAction* CopyAc = nullptr;        // "拷贝"

protected:
    void showEvent(QShowEvent* e) override;
    void OnStateChanged(int state) override;

private:
    void showPicture(const QString& path);
    void BitBtn1Click();
    void BitBtn2Click();
    void CopyAcExecute();
    QList<QWidget*> m_taxControls;
};

} // namespace qw
