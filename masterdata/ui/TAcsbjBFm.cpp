/*
 * Gives the shared account grid three amount columns, one list serving as the editable fields and
 * as the columns shown.
 */
#include "masterdata/ui/TAcsbjBFm.h"

#include "frame/catalogue/CatalogueMasterData.h"

namespace qw {

namespace {
const QStringList kLimitFields = {acsbja::kDAmt, acsbja::kCAmt, acsbja::kBAmt};
} // namespace

TAcsbjBFm::TAcsbjBFm(QWidget* parent)
    : TAccountSwitchesFm(AccountSwitchesEditor::Limits, QStringLiteral("科目金额限制"), kLimitFields, parent)
{
    setColumns();
    resize(720, 480);
}

TAccountSwitchesFm::Columns TAcsbjBFm::editColumns() const
{
    // The titles follow the order of kLimitFields; 17 characters make a column 17 * 8 + 16 = 152
    // pixels wide.
    return {kLimitFields, {QStringLiteral("借方最大值"), QStringLiteral("贷方最大值"), QStringLiteral("余额最大值")}, 17};
}

void OpenAccountLimits(QWidget* parent)
{
    TAcsbjBFm dlg(parent);
    dlg.exec();
}

} // namespace qw
