#pragma once
// 资产负债管制档 · function 38 · engine: masterdata/ControlAccountEntry.h
// The control accounts with the lengths and captions of their three codes, and
// below them the opening items of the current account.
#include "masterdata/ControlAccountEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QAction;
class QTableView;

namespace qw {

class QwDBComboBox;
class TableGridModel;

class TACC12Fm : public TPickingEntryFm {
    Q_OBJECT
public:
    // modal: used as a dialog on one account (ShowControlAccount).
    explicit TACC12Fm(bool modal = false, QWidget* parent = nullptr);
    ~TACC12Fm() override;
    ControlAccountEntryController* entry() const { return m_entry; }

    QTableView* DBGrid2 = nullptr;        // the opening items
    QwDBComboBox* ItemKindBox = nullptr;  // 核算项目
    QAction* TotC12Ac = nullptr;          // 核算 (F8)
    QAction* Lyc12Ac = nullptr;           // 期初 (F9)

    // 核算: the check, then the error list when it found errors.
    void TotC12AcExecute();
    // 期初: the opening items of the current account, then the lower grid again.
    void Lyc12AcExecute();

protected:
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;

private:
    void fixCode1(bool fixed);

    ControlAccountEntryController* m_entry;
    TableGridModel* m_itemsModel = nullptr;
    int m_scrollHook = 0;
};

// Opens the control account of an account modally: in the edit state when
// it is one already, else as a new control account of that number.
void ShowControlAccount(const QString& account);

} // namespace qw
