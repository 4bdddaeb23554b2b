#pragma once
// base of the four formula editors (公式设定) · no function · engine: reports/general/formula/FormulaEntry.h
// What the four formula editors share over the entry base: the grid of the
// formula rows beside the edit panel, the formula edits that turn typed
// letters into upper case, "插行" (F9) and Delete with the renumbering of
// the rows, and "公式说明" (F1, also a button on the panel) opening the
// formula guide.
#include "masterdata/ui/TPickingEntryFm.h"
#include "reports/general/formula/FormulaEntry.h"

class QPushButton;

namespace qw {

class QwDBComboBox;

class TFormulaEditorFm : public TPickingEntryFm {
    Q_OBJECT
public:
    FormulaEntryController* entry() const { return m_entry; }

    QAction* InsertAc = nullptr;   // "插行"
    QAction* F1help = nullptr;     // "公式说明"
    QPushButton* HelpButton = nullptr;

    // The formula guide; tests replace it.
    std::function<void(QWidget*)> showHelp;

protected:
    TFormulaEditorFm(FormulaStatement statement, QWidget* parent);

    // A formula edit: typed letters become upper case.
    QwDBEdit* addFormulaEdit(const QString& label, const QString& fieldName, int row, int col, int span = 1);
    // A mark chosen from its two texts.
    QwDBComboBox* addMarkCombo(const QString& label, const QString& fieldName, const QStringList& texts, int row,
                               int col);
    // The row number and the creator (read only) and the guide button, on the rows from `row`.
    void addCommonControls(int row);

    void OnStateChanged(int state) override;

private:
    FormulaEntryController* m_entry;
};

} // namespace qw
