#pragma once
// base of 明细分类帐 and 数量金额式明细帐 · no function · engine: none
// What the two detail ledgers (amount and quantity-amount) share: a master
// table of groups (accounts, or accounts with an item) over the rows of the
// current group, the label naming that group, the walk through the groups
// ("首笔" .. "末笔"), the drill-down from a line to its voucher ("凭证", a
// double click), the preview of every group, and the .xlsx export with a
// shaded heading row per group. The item-range widgets of the options panel
// (kind, its caption, two keys with their pickers) are made by each window
// and switched here.
#include "reports/general/ui/TLedgerBaseRDNFm.h"

#include "frame/data/TableAccess.h"

class QComboBox;

namespace qw {

class TGroupLedgerRDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    ~TGroupLedgerRDNFm() override;

    QComboBox* ComboBox1 = nullptr;   // "核算项目"
    QLabel* Label7 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QLabel* SBJ_NOLb = nullptr;       // the current group

    Table* masterTable() const { return m_master.get(); }
    Table* rowsTable() const { return m_rows.get(); }

    // 1 first, 2 prior, 3 next, 4 last group.
    void MoveMasterRecord(int move) override;
    // The voucher of the current line of the visible grid.
    void DBGrid1DblClick();

    // The tool button runs the drill-down whatever its state.
    void PrintSetBtnExecute() override;

protected:
    explicit TGroupLedgerRDNFm(QWidget* parent);

    // After addForeignGrids(): the group label over the grids, the
    // drill-down on `drillGrids` and the navigation buttons.
    void addGroupNavigation(std::initializer_list<WorkGrid*> drillGrids);
    // The rows of the current group into view (the engine's range).
    virtual void showGroupRows() = 0;
    // Built rows and at least one group.
    bool hasGroups() const;
    // The preview of every group, prepared by `prepare`.
    void previewAllGroups(const std::function<void()>& prepare);

    // A new item kind: the keys are cleared when the caption changes or the
    // kind has no key, and usable only when it has one.
    void switchItemKind(bool keyed);
    // The picker of an item key from `table`, writing its `keyField`.
    void pickItemKey(QLineEdit* edit, const QString& table, const QString& keyField);

    // Every group under a shaded "会计科目:" row, then its rows, totals coloured.
    // `prepareRows` sets up the copy of the rows; null cells stay empty when
    // `skipNulls`.
    void writeGroupedRows(ExcelSheet& sheet, const QList<WorkColumn>& cols, bool skipNulls,
                          const std::function<void(Table&)>& prepareRows = {});

    QList<Table*> builtTables() const override { return {m_rows.get()}; }
    void FormShow() override;

    TablePtr m_master, m_rows, m_printRows;

private:
    void showCurrentGroup();
};

} // namespace qw
