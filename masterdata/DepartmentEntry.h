#pragma once
// What the departments window (部门建档) does, without its widgets: the
// rights of its actions, the checks of the number and of the superior
// department, and the Find list.
#include "masterdata/PickingEntry.h"

namespace qw {

class DepartmentEntryController : public PickingEntryController {
    Q_OBJECT
public:
    // Over the DEPART table of the open year.
    explicit DepartmentEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("部门建档"); }

    // Which edits take input in a state (the number only for a new department).
    static bool NumberEditable(int state) { return state == StNew; }
    static bool DetailEditable(int state) { return state == StNew || state == StEdit; }

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    void checkSuperior(const QString& number, const QString& upDep);
};

} // namespace qw
