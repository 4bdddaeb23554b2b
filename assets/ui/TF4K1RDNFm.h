#pragma once
// 资产目录 · function 130 · engine: assets/AssetReports.h
// The asset catalogue, one account at a time ("首笔" .. "末笔"), with page
// subtotals that only the print shows and an account total.
#include "assets/ui/TAssetReportBaseRDNFm.h"

namespace qw {

class TF4K1RDNFm : public TAssetReportBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4K1RDNFm(QWidget* parent = nullptr);
    ~TF4K1RDNFm() override;

    QLineEdit* edSort = nullptr;    // 排序方式
    QLineEdit* edMonth = nullptr;   // 本期月份
    QCheckBox* CheckBox1 = nullptr; // 无法提列资产不列印

    Table* masterTable() const { return m_master.get(); }
    Table* printTable() const { return m_print.get(); }
    AssetCatalogueOptions panelOptions() const;
    void setPanelOptions(const AssetCatalogueOptions& o);
    const AssetCatalogueOptions& confirmedOptions() const { return m_confirmed; }

    // 1 first, 2 prior, 3 next, 4 last account.
    void MoveMasterRecord(int move) override;
    bool prepareReport() override;

    void PreviewBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    void FormShow() override;
    void WriteExcelRows(ExcelSheet& sheet) override;

private:
    void showCurrentAccount();
    QString accountCaption() const;

    AssetCatalogueOptions m_confirmed;
    std::unique_ptr<Table> m_master;
    std::unique_ptr<Table> m_print;
    int m_lastSort = 1;
};

} // namespace qw
