#pragma once
// 料表建档 · no function (opened from 专案建档) · engine: masterdata/MaterialEntry.h
// 料表建档 of one project: the materials of its manufactured product's bill,
// each with its quantity per unit. The project window opens it through
// ShowProjectBom.
#include "masterdata/ui/TBomFm.h"

namespace qw {

class TAMATMFm : public TBomFm {
    Q_OBJECT
public:
    // bills: an AMATM table ranged to the project (index AMATM2).
    TAMATMFm(Table* bills, const QString& projectNo, const QString& projectName, QWidget* parent = nullptr);
    QPushButton* bbtnMatNo = nullptr;
};

// Opens the bill window of a project (mode 3 starts New, 2 Edit, else
// browse); gives its modal result. bills is the caller's AMATM table on index
// AMATM2, ranged here to the project; without one the window opens its own.
int ShowProjectBom(const QString& projectNo, const QString& projectName, int mode, Table* bills = nullptr,
                   QWidget* parent = nullptr);

} // namespace qw
