#pragma once
// 料表建档 · no function (opened from 期初料品建档) · engine: masterdata/MaterialEntry.h
// 料表建档 of one material: the projects whose bills use it, with the
// quantity per unit of each project's product.
#include "masterdata/ui/TBomFm.h"

namespace qw {

class TAMATM2Fm : public TBomFm {
    Q_OBJECT
public:
    // bills: the material window's bill table (with PRJ_NAME).
    TAMATM2Fm(Table* bills, const QString& materialNo, QWidget* parent = nullptr);
    QPushButton* bbtnPrjNo = nullptr;
};

// Opens the bill window of a material (mode 3 starts New, 2 Edit, else
// browse) over the bill table, ranged to the material; gives its modal result.
int ShowMaterialBom(Table* bills, const QString& materialNo, int mode, QWidget* parent = nullptr);

} // namespace qw
