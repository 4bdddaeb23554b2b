#pragma once
// base of the manufacturing reports (专案进料明细表 .. 产销存表) · no function · engine: none
// What the manufacturing report windows share over the grid report base: the
// period, one project ("专案代号") or a project range with their pickers, the
// work table, its printed layout with bold total rows, and the voucher of a
// line (F7, a double click) in the windows that list voucher lines.
#include "reports/analysis/stockcost/ui/TStockReportBaseRDNFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TManufBaseRDNFm : public TStockReportBaseRDNFm {
    Q_OBJECT
public:
    // `projects`: 0 none, 1 one project, 2 a range (first and last); `voucherField`:
    // the field the rows carry their voucher in, empty without drill-down.
    TManufBaseRDNFm(QWidget* parent, const QString& name, const QString& caption, int projects,
                    const QString& voucherField = QString());
    ~TManufBaseRDNFm() override;

    QLineEdit* Edit2 = nullptr;        // "专案代号" (the first of a range)
    QPushButton* bbtnPrjNo = nullptr;
    QLineEdit* Edit3 = nullptr;        // the last project of a range
    QPushButton* bbtnPrjNo2 = nullptr;

    QDate periodFrom() const { return m_from; }
    QDate periodTo() const { return m_to; }

    void projectExit(QLineEdit* edit, QPushButton* button);
    void pickProject(QLineEdit* edit);
    void DBGrid1DblClick();
    void prepareReport() override;
    void PrintSetBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;

    // Computes the work table; gives the columns it is shown in.
    virtual void compute() = 0;
    virtual QList<WorkColumn> columns() const = 0;
    // The printed columns, where their heads differ from the grid's.
    virtual QList<WorkColumn> printColumns() const { return columns(); }
    virtual bool landscape() const { return false; }

    QDate m_from, m_to;
    QString m_project, m_project2;

private:
    QString m_voucherField;
};

} // namespace qw
