#pragma once
// What the asset register and the general-asset register share: the asset
// number, the class account and the department typed or picked, and the
// names of the account and the department beside them.
#include "masterdata/PickingEntry.h"

#include <optional>

namespace qw {

// The names shown beside an asset's account and department, worked out
// from the chart and the departments.
namespace assetnames {
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kDepName = QStringLiteral("DEP_NAME");
} // namespace assetnames

class AssetRecordController : public PickingEntryController {
    Q_OBJECT
public:
    // `classTitle`: the title of the class account's pick list.
    AssetRecordController(const QString& classTitle, QObject* parent);

    // The buttons beside the class and the department; false when left.
    bool PickClass();
    bool PickDepartment();

protected:
    // SBJ_NAME and DEP_NAME of the record's account and department.
    static void AddAccountAndDepartmentNames(Table& t);
    // FIX_NO, SBJ_NO or DEP_NO as typed; false for another field.
    bool SetRecordFieldText(Field& field, const QString& text);
    std::optional<QString> pickClass(const QString& text, bool always);
    // Before a save: the number, class, department and date go through their
    // checks again, typed into or not (the date is required).
    void RecheckBeforeSave(const QString& number, const QString& account, const QString& department,
                           const QString& date);

private:
    QString m_classTitle;
};

} // namespace qw
