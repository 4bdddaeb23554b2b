#pragma once
// base of the stock and cost reports · no function · engine: none
// What the stock and cost report windows share over the ledger window base:
// the work table they build, its print set-up and the preview of it.
#include "reports/general/ui/TLedgerBaseRDNFm.h"

#include "frame/data/TableAccess.h"

#include <functional>

namespace qw {

class TStockReportBaseRDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    explicit TStockReportBaseRDNFm(QWidget* parent = nullptr);
    ~TStockReportBaseRDNFm() override;

    Table* workTable() const { return m_work.get(); }
    // The print layout of the work table as the window shows it.
    virtual void prepareReport() = 0;
    void PreviewBtnExecute() override;

protected:
    QList<Table*> builtTables() const override { return {m_work.get()}; }
    // The work table printed in the ledger layout with `columns`, the rows
    // `bold` picks in bold (when given), and the date and period variables.
    void printWorkTable(bool landscape, const LayoutMargins& margins, const QList<WorkColumn>& columns,
                        const std::function<bool(Table&, const QString&)>& bold = {});

    TablePtr m_work;
};

} // namespace qw
