#pragma once
// 会计类别 · function 13 · engine: masterdata/CategoryEntry.h
// The categories window "会计类别建档": the categories in a grid with their
// class, and the fields of the current one. Its logic is CategoryEntryController.
#include "frame/ui/windows/TOTOMTFm.h"

#include <QStringList>

class QTableView;

namespace qw {

class CategoryEntryController;
class QwDBComboBox;
class QwDBEdit;
class TableGridModel;

class TACMIDFm : public TOTOMTFm {
    Q_OBJECT
public:
    explicit TACMIDFm(bool modal = false, QWidget* parent = nullptr);

    QTableView* DBGrid1 = nullptr;
    QwDBEdit* MidNoEdit = nullptr;
    QwDBEdit* MidNameEdit = nullptr;
    QwDBEdit* MidEnameEdit = nullptr;
    QwDBEdit* UserEdit = nullptr;
    QwDBComboBox* BigNoBox = nullptr;

protected:
    bool FindAcExecute() override;
    void OnStateChanged(int state) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    TableGridModel* m_grid;
    QStringList m_classItems;
};

} // namespace qw
