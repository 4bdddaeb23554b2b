#pragma once
// What the general-asset window (一般资产建档) does, without its widgets:
// assets kept on record and never depreciated (FXFIXR). Each names an
// asset-class cost account and a department; the status is typed in the
// panel. Unlike the register, the closing date does not bind these records.
#include "assets/AssetRecordController.h"

namespace qw {

class GeneralAssetEntryController : public AssetRecordController {
    Q_OBJECT
public:
    // Over FXFIXR of the open year, with SBJ_NAME and DEP_NAME.
    explicit GeneralAssetEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("一般资产建档"); }

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;
};

} // namespace qw
