#pragma once
// What the asset-classes window (固定资产分类) does, without its widgets: each
// class ties an asset cost account to its accumulated-depreciation and
// expense accounts, all three leaf accounts of the chart; the class of
// listed assets "0000000" is never changed here.
#include "masterdata/PickingEntry.h"

namespace qw {

class AssetClassEntryController : public PickingEntryController {
    Q_OBJECT
public:
    // Over FXCLA of the open year, with the account names SBJ_NAME1..3.
    explicit AssetClassEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("固定资产分类"); }
    static const QStringList& AccountFields();   // SBJ_NO1, SBJ_NO2, SBJ_NO3
    // The button beside an account edit: the account picker; false when left.
    bool PickAccountFor(const QString& fieldName);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    LookupRequest FindRequest() override;

private:
    bool isListedClass();
};

} // namespace qw
