#pragma once
// base of 日记簿, 现金簿 and 零用金簿 · no function · engine: none
// What the books that list voucher lines share over the ledger window base:
// the three options "包含未审核凭证", "每日金额合计" and "本期金额合计" with
// their states as last confirmed ("取消" and "查询" put them back), the one
// work table and its grid, the drill-down from a line to its voucher ("凭证",
// a double click), the keys of the panel (Enter moves on from the dates and
// the checks, Tab or Enter in the last check goes to "确定"), and the
// preview of the grid's columns with the period line.
#include "reports/general/ui/TLedgerBaseRDNFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TJournalBaseRDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    ~TJournalBaseRDNFm() override;

    QCheckBox* CB1 = nullptr;   // "包含未审核凭证"
    QCheckBox* CB2 = nullptr;   // "每日金额合计"
    QCheckBox* Cb3 = nullptr;   // "本期金额合计"

    Table* workTable() const { return m_work.get(); }
    // The voucher of the grid's current row.
    void DBGrid1DblClick();
    // Sets up the report (layout, table, variables) as the preview shows it.
    void prepareReport();

    void PreviewBtnExecute() override;
    void PrintSetBtnExecute() override;
    void bbtnCancelClick() override;

protected:
    explicit TJournalBaseRDNFm(QWidget* parent);

    // The three checks on a row of the panel, all checked.
    void addBookChecks(int row);
    // The confirmed states of the checks.
    struct CheckStates {
        bool unapproved = true, dayTotals = true, periodTotal = true;
    };
    CheckStates m_checks;
    void storeChecks();
    void restoreChecks();

    // The grid's columns (also the report's).
    virtual QList<WorkColumn> bookColumns() const = 0;
    // The line under the title of the printed book ("JRN_Data").
    virtual QString dataLine() const = 0;
    // Shows the built work table in the grid.
    void showBook();

    QList<Table*> builtTables() const override { return {m_work.get()}; }
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TablePtr m_work;
};

} // namespace qw
