#pragma once
// 期初单品建档 · function 19 · engine: masterdata/ProductEntry.h
// The products with their openings, and the members of the current assembled
// product.
#include "masterdata/ProductEntry.h"
#include "masterdata/ui/TStockItemFm.h"

namespace qw {

class QwDBCheckBox;

class TACPRDFm : public TStockItemFm {
    Q_OBJECT
public:
    explicit TACPRDFm(QWidget* parent = nullptr);
    ProductEntryController* entry() const { return m_entry; }

    QwDBCheckBox* wwCheckBox1 = nullptr;   // 组合商品
    QAction* ChgPrdAc = nullptr;           // 品名 (F9), tool button 品号
    QAction* AsmPrdAc = nullptr;           // 组合 (F10)
    QAction* AsmChkAc = nullptr;           // 检查 (F7)
    QAction* cpPrdAc = nullptr;            // 拷贝 (F8)
    QAction* GetPrdAc = nullptr;           // 获取 (Ctrl+F3)

private:
    ProductEntryController* m_entry;
};

} // namespace qw
