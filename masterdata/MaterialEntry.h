#pragma once
// What the material window (期初料品建档) and the two bill-of-materials
// windows (料表建档) do, without their widgets: the material file shares its
// checks and number change with products; the bill windows check the key
// typed against its file and against the rows already there.
#include "masterdata/StockItemEntry.h"

namespace qw {

// Worked out beside a bill of materials line: the project's name.
namespace bomfigures {
inline const QString kPrjName = QStringLiteral("PRJ_NAME");
} // namespace bomfigures

class MaterialEntryController : public StockItemEntryController {
    Q_OBJECT
public:
    explicit MaterialEntryController(QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("期初料品建档"); }

    // The bill rows of the current material (AMATM, with the project name PRJ_NAME).
    Table* Bills() const { return Detail(); }
    // 料号
    bool ChangeMaterialNo() { return ChangeItemNo(); }
    // 专案: the checks before the bill window opens.
    bool CanOpenBills() { return CanOpenDetail(); }

protected:
    int RenameItem(const QString& oldNo, const QString& newNo) override;
};

// One bill-of-materials window: the rows of one material (the project is
// typed) or of one project (the material is typed), over the caller's bill
// table. New rows take the fixed key, a unit usage of 1 and today.
class BomEntryController : public PickingEntryController {
    Q_OBJECT
public:
    enum Fixed { ByMaterial, ByProject };
    // `bills` is the caller's AMATM table, ranged to the fixed key.
    BomEntryController(Table* bills, Fixed fixed, const QString& fixedNo, const QString& captionText,
                       QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("料表建档"); }
    // The typed key and its label: PRJ_NO "专    案" or MAT_NO "料    号".
    const QString& KeyField() const { return m_key; }
    QString KeyLabel() const;
    // The table the typed key must be found in: ACPRJ or ACMAT.
    QString KeyTable() const;

    // The pick button: the list of the key's table, from the typed text (a
    // text only one key begins with is taken without the list).
    bool PickKey();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    QList<ShownParent> ShownParents(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    void acceptKey(Field& field, const QString& number);

    QString m_fixedField;
    QString m_fixedNo;
    QString m_key;
};

// Adds the project name PRJ_NAME of the row's PRJ_NO to a bill table.
void AddBomProjectName(Table& bills);

} // namespace qw
