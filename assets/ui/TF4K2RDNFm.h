#pragma once
// 资产折旧月报表, 资产折旧年报表 · function 131 (资产折旧年报表: no function, menu command F4K5Ac) · engine: assets/AssetReports.h
// 资产折旧月报表: per asset the depreciation before the month, of the month,
// accumulated and remaining; optionally subtotalled per asset class.
// 资产折旧年报表 (TF4K5RDNFm) is the same window over the year to a month.
#include "assets/ui/TAssetReportBaseRDNFm.h"

namespace qw {

class TF4K2RDNFm : public TAssetReportBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4K2RDNFm(QWidget* parent = nullptr) : TF4K2RDNFm(false, parent) {}

    QLineEdit* edMonth = nullptr;   // 请输入欲列印之月份 / 请输入截止之月份
    QCheckBox* CheckBox1 = nullptr; // 按资产类别分类加总

    bool yearly() const { return m_yearly; }
    DepreciationReportOptions panelOptions() const;
    void setPanelOptions(const DepreciationReportOptions& o);
    const DepreciationReportOptions& confirmedOptions() const { return m_confirmed; }
    bool prepareReport() override;

protected:
    TF4K2RDNFm(bool yearly, QWidget* parent);
    void storePanel() override;
    void restorePanel() override { setPanelOptions(m_confirmed); }
    void build() override;
    void FormShow() override;
    QWidget* firstPanelEdit() const override { return edMonth; }

private:
    QList<WorkColumn> columns() const;

    bool m_yearly;
    DepreciationReportOptions m_confirmed;
};

class TF4K5RDNFm : public TF4K2RDNFm {
    Q_OBJECT
public:
    explicit TF4K5RDNFm(QWidget* parent = nullptr) : TF4K2RDNFm(true, parent) { setObjectName(QStringLiteral("TF4K5RDNFm")); }
};

} // namespace qw
