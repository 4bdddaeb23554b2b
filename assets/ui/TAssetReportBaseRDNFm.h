#pragma once
// base of the asset reports (资产目录, 资产折旧月报表, 资产折旧年报表, 财产销帐清表, 固定资产清表) · no function · engine: assets/AssetReports.h
// What the asset report windows share over the grid report base: the options
// panel over the grid ("查询" shows it with the options of the last run,
// "确定" stores them and builds, "取消" puts them back, leaving it hides
// it), the asset, department and account ranges with their lookups and
// pickers, a month edit, the caption above the grid, the print layout, and
// the tool-bar actions a report does not use hidden.
//
// A descendant fills Panel1 (panelLayout()), keeps its confirmed options and
// implements storePanel(), restorePanel() and build(); build() computes the
// work table through an engine class of assets/AssetReports.h and shows it.
#include "assets/AssetReports.h"
#include "frame/ui/windows/ReportLayout.h"
#include "frame/ui/windows/TFCustomBrowerBaseFrm.h"

#include <QLineEdit>
#include <memory>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;

class QPushButton;

namespace qw {

class TAssetReportBaseRDNFm : public TFCustomBrowerBaseFrm {
    Q_OBJECT
public:
    explicit TAssetReportBaseRDNFm(QWidget* parent = nullptr);
    ~TAssetReportBaseRDNFm() override;

    QFrame* Panel1 = nullptr;
    QPushButton* bbtnOK = nullptr;       // "确定"
    QPushButton* bbtnCancel = nullptr;   // "取消"
    QLabel* Label2 = nullptr;            // the caption above the grid
    // The ranges, in the windows that have them.
    QLineEdit* edFixNo1 = nullptr;   // 起始资产代号
    QLineEdit* edFixNo2 = nullptr;   // 终止资产代号
    QLineEdit* edDepNo1 = nullptr;   // 起始部门代号
    QLineEdit* edDepNo2 = nullptr;   // 终止部门代号
    QLineEdit* mkedSbjNo1 = nullptr; // 起始会计科目
    QLineEdit* mkedSbjNo2 = nullptr; // 终止会计科目
    QPushButton* bbtnDepNo1 = nullptr;
    QPushButton* bbtnDepNo2 = nullptr;
    QPushButton* bbtnSbjNo1 = nullptr;
    QPushButton* bbtnSbjNo2 = nullptr;

    Table* workTable() const { return m_work.get(); }

    virtual void bbtnOKClick();
    virtual void bbtnCancelClick();
    void FindBtnExecute() override;
    void PreviewBtnExecute() override;

    // The report of the last build in FrBaseRep (layout, table, variables);
    // false when there is nothing to print.
    virtual bool prepareReport() = 0;

protected:
    // The three ranges on rows `row` .. `row` + 2.
    void addRanges(int row);
    AssetRanges panelRanges() const;
    void setPanelRanges(const AssetRanges& r);
    // A month edit ("月" after it): digits only, two of them.
    QLineEdit* addMonthEdit(const QString& caption, int row, const QString& name);
    QCheckBox* addCheck(const QString& name, const QString& caption, int row, int column);
    // The month typed: above 12 it becomes 12; `empty` when nothing is typed.
    static int monthOf(const QLineEdit* edit, int empty);

    virtual void storePanel() = 0;
    virtual void restorePanel() = 0;
    virtual void build() = 0;
    // The first edit of the panel (focused when it is shown).
    virtual QWidget* firstPanelEdit() const { return edFixNo1; }

    // The standard layout (company, title; pages, user, date) with these
    // condition lines and the margins (1/96 inch).
    static ReportLayout assetLayout(bool landscape, double left, double right, double top, double bottom,
                                    const QStringList& lines);
    // Variables every asset report sets: "Mydate".
    void setCommonVariables();
    // The work table's structure is the builder's; the grid shows `columns`.
    void showWork(const QList<WorkColumn>& columns);
    void releaseTables();

    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

    std::unique_ptr<Table> m_work;

private:
    void departmentExit(QLineEdit* edit, QPushButton* button);
    void accountExit(QLineEdit* edit, QPushButton* button);
    void pickAccount(QLineEdit* edit);

};

} // namespace qw
