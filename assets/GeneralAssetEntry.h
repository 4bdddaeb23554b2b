#pragma once
// What the general-asset window (一般资产建档) does, without its widgets:
// assets kept on record and never depreciated (FXFIXR). Each names an
// asset-class cost account and a department; the status is typed in the
// panel. Unlike the register, the closing date does not bind these records.
#include "masterdata/PickingEntry.h"

namespace qw {

class GeneralAssetEntryController : public PickingEntryController {
    Q_OBJECT
public:
    // Over FXFIXR of the open year, with SBJ_NAME and DEP_NAME.
    explicit GeneralAssetEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("一般资产建档"); }

    // The buttons beside the account and the department; false when left.
    bool PickClass();
    bool PickDepartment();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;
};

} // namespace qw
