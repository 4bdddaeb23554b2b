#pragma once
// What the department split window (部门分摊) does, without its widgets: the
// using departments of one asset number (FXFIM) with their whole-percent
// shares of its depreciation expense. The shares total exactly 100, or the
// asset has none and its own department takes the whole expense.
#include "masterdata/PickingEntry.h"

#include <QStringList>

namespace qw {

class Database;

// The sum of an asset number's shares.
double SharesTotal(const std::shared_ptr<Database>& db, const QString& fixNo);

class AssetSplitEntryController : public PickingEntryController {
    Q_OBJECT
public:
    // The split rows of `fixNo` in the open year.
    explicit AssetSplitEntryController(const QString& fixNo, QObject* parent = nullptr);

    static QString WindowCaption() { return QStringLiteral("部门分摊"); }
    const QString& AssetNo() const { return m_fixNo; }
    // The department list: the number, a blank and the name, per DEPART row.
    static QStringList DepartmentItems();
    // Before the window closes: shares that do not total 100 keep it open
    // with "错误: 部门分摊不等于100%".
    void CheckSharesTotal();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    QList<ShownParent> ShownParents(int kind) override;

private:
    QString m_fixNo;
};

} // namespace qw
