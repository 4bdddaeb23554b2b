#pragma once
// 固定资产清表 · function 133 · engine: assets/AssetReports.h
// One line per asset with its net value, status and write-off date.
#include "assets/ui/TAssetReportBaseRDNFm.h"

namespace qw {

class TF4K4RDNFm : public TAssetReportBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4K4RDNFm(QWidget* parent = nullptr);
    const AssetRanges& confirmedRanges() const { return m_confirmed; }
    bool prepareReport() override;

protected:
    void storePanel() override { m_confirmed = panelRanges(); }
    void restorePanel() override { setPanelRanges(m_confirmed); }
    void build() override;

private:
    AssetRanges m_confirmed;
};

} // namespace qw
