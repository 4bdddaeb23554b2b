#pragma once
// 组合商品建档 · no function (opened from 期初单品建档) · engine: masterdata/ProductEntry.h
// The members of one assembled product, over the product window's members
// table, shown modally.
#include "masterdata/ProductEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QPushButton;

namespace qw {

class TAPRDMFm : public TPickingEntryFm {
    Q_OBJECT
public:
    TAPRDMFm(Table* members, const QString& productNo, bool assembled, QWidget* parent = nullptr);
    AssemblyMemberController* entry() const { return m_entry; }
    QPushButton* bbtnPrdNo = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    AssemblyMemberController* m_entry;
};

// Opens the members window of a product (mode 3 starts New, 2 Edit, else
// browse) over the members table, ranged to the product; gives its modal result.
int ShowAssemblyMembers(Table* members, const QString& productNo, bool assembled, int mode, QWidget* parent = nullptr);

} // namespace qw
