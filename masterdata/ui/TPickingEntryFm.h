#pragma once
// base of the entry windows with a pick grid · no function · engine: masterdata/PickingEntry.h
// The window shape the department, description, employee, customer and
// vendor windows share: a read-only grid of the stored records on the left
// (usable only while browsing), the edit panel on the right, the lookups of
// the controller answered with the pick dialog, Find moving to the chosen
// record, and the focus going where the controller asks after each action.
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "masterdata/PickingEntry.h"

#include <QGridLayout>
#include <QList>
#include <functional>
#include <optional>

class QPushButton;
class QTableView;

namespace qw {

class TableGridModel;

class TPickingEntryFm : public TOTOMTFm {
    Q_OBJECT
public:
    TPickingEntryFm(PickingEntryController* controller, const QString& caption, bool modal = false,
                    QWidget* parent = nullptr);

    PickingEntryController* pickingController() const { return m_pc; }

    // A lookup of a controller answered with the pick dialog: the list of the
    // request's dataset, or the shared lookup of its table name.
    static std::optional<QString> PickForRequest(const LookupRequest& request, QWidget* parent);

    QTableView* DBGrid1 = nullptr;
    QWidget* EditPanel = nullptr;
    TableGridModel* gridModel() const { return m_model; }
    void setGridColumns(const QStringList& fields, const QStringList& captions);

    // A labelled edit on the edit panel's grid at (row, column pair); a
    // read-only one never takes input.
    QwDBEdit* addEdit(const QString& label, const QString& fieldName, int row, int col, bool readOnly = false,
                      int span = 1);
    // addEdit with a "..." picker button (named buttonName) beside the edit;
    // a required field must be filled before the record is saved.
    QPushButton* addEditWithPicker(const QString& label, const QString& fieldName, const QString& buttonName, int row,
                                   int col, bool required = false);
    // Puts a labelled control of the descendant on the panel.
    void placeControl(const QString& label, QWidget* control, int row, int col, int span = 1);
    // The field whose edit takes input only for a new record.
    void setNewOnlyField(const QString& fieldName) { m_newOnly = fieldName; }

protected:
    bool FindAcExecute() override;
    // An action of the window's own on the tool bar, disabled while editing;
    // the windows with such actions share this rather than each keep a list.
    QAction* addBrowseAction(const QString& text, const QKeySequence& key, const QString& hint,
                             const std::function<void()>& handler);
    void SetActionsForEditing(bool editing) override;
    void OnStateChanged(int state) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusField(const QString& fieldName);

    QGridLayout* m_edits = nullptr;

private:
    PickingEntryController* m_pc;
    TableGridModel* m_model = nullptr;
    QString m_newOnly;
    QList<QAction*> m_browseActions;
};

} // namespace qw
