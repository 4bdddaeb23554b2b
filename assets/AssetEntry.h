#pragma once
// What the asset window (固定资产建档) does, without its widgets: the register
// FXFIX with its book values, the checks of number, class, department,
// acquisition date and amounts with the default salvage value, the rights of
// its actions (提列, 续提, 传输, 状况, 部门 among them), and the voucher-line
// hooks that open it on the asset behind a line.
//
// The edit copy leaves the month and voucher columns out: they belong to the
// depreciation run and the transfer, and a save never writes them back.
#include "assets/AssetRecordController.h"
#include "assets/AssetRecords.h"
#include "vouchers/LineRecords.h"

#include <functional>
#include <optional>

namespace qw {

// Action codes of the window beyond the base's.
enum AssetAction : int {
    ActDepreciate = 12,   // 提列 (F9)
    ActContinue = 13,     // 续提 (F10)
    ActTransfer = 14,     // 传输 (F7)
    ActStatus = 15,       // 状况 (F8)
    ActSplit = 16,        // 部门 (Ctrl+F3)
};

// What a window opened by a voucher line puts into a new record.
struct AssetPresets {
    bool active = false;
    QString fixNo, department, account, voucherNo;
    double cost = 0;
};

// Where a voucher line's hook opens the window: the record it stands on
// (FIX_NO, FIX_ENO; opened for editing when it exists, else new) and the
// presets of a new record.
struct AssetLineOpening {
    QString fixNo;
    QString fixEno;
    AssetPresets presets;
};
AssetLineOpening PlanAssetLineRecord(const LineRecordRequest& request);

// An asset's book values, worked out from its depreciation.
namespace assetvalues {
inline const QString kDStot = QStringLiteral("D_STOT");   // depreciated so far
inline const QString kUStot = QStringLiteral("U_STOT");   // still to depreciate
} // namespace assetvalues

// The pick list over the shared asset-class lookup (cost account and name),
// read afresh, under the caller's title; `pick` is the window's picker.
std::optional<QString> PickAssetClass(const std::function<std::optional<QString>(const LookupRequest&)>& pick,
                                      const QString& text, bool always, const QString& title);

class AssetEntryController : public AssetRecordController {
    Q_OBJECT
public:
    // Over FXFIX of the open year; reads the depreciation method once.
    explicit AssetEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("固定资产建档"); }
    int Method() const { return m_method; }
    // The rate edit serves the fixed-rate declining method only.
    bool RateShown() const { return m_method == 2; }
    // The write-off date is typed for scrapped and sold assets.
    static bool WriteOffEditable(bool statusEditable, const QString& status);

    void SetPresets(const AssetPresets& presets) { m_presets = presets; }
    // A record was saved since the window opened.
    bool Saved() const { return m_saved; }
    // The asset description of the current record (empty without one).
    QString CurrentDescription();
    // The result a voucher line's hook gives back once the window closed.
    LineRecordResult LineResult(const LineRecordRequest& request);
    // Positions on the record of a hook and starts New or Edit when shown.
    void OpenFor(const AssetLineOpening& opening);

    // Kind 1 cost, 2 improvements, 3 salvage: whether the value is taken; the
    // value or the record's salvage may change (the regional default).
    bool DefaultSalvageValue(int kind, double& value, Table& record);

    // Commands on the register (the dialogs are the window's).
    bool Depreciate(int month, bool simple);
    bool ClearMonth(int month);
    bool Continue();
    bool Transfer(int month, bool combine, const QString& description);
    // 状况: what its dialog shows of the current asset, and the change
    // written over it (the window then shows the asset as stored).
    ShownAssetStatus ShownStatus();
    bool ChangeStatus(const ShownAssetStatus& shown, const QString& status, const QString& writeOffText,
                      const QString& remark);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    void FinishWrite(int kind) override;
    LookupRequest FindRequest() override;

private:
    void requireAfterClosing();
    void setAmount(Field& field, int kind, const QString& text);
    void refreshMaster();
    template <class Command>
    bool thenShowStored(Command command);

    int m_method = 1;
    AssetPresets m_presets;
    bool m_saved = false;
};

} // namespace qw
