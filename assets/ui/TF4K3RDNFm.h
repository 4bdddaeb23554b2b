#pragma once
// 财产销帐清表 · function 132 · engine: assets/AssetReports.h
// The assets written off up to a cut-off date, with a total.
#include "assets/ui/TAssetReportBaseRDNFm.h"

#include <QDate>

class QDateEdit;

namespace qw {

class TF4K3RDNFm : public TAssetReportBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4K3RDNFm(QWidget* parent = nullptr);

    QDateEdit* DTPicker1 = nullptr;   // 截止销帐日
    QDate confirmedDate() const { return m_confirmed; }
    bool prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QWidget* firstPanelEdit() const override;

private:
    QDate m_confirmed;
};

} // namespace qw
