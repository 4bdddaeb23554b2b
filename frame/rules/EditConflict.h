#pragma once
// The refusal of a save that would write over what another workstation
// saved while this one edited the record.
#include "frame/rules/AppErrors.h"

namespace qw {

// Another workstation saved, while this one edited, what this one's save
// would write over: the save is refused so that neither change is lost
// unseen, and the user edits the record again as it now is. `label` names
// what was changed (a field's label, or the lines as a whole); `table` and
// `field` the stored field, when one is known, so that a caller can name it
// in its own words.
class EEditConflict : public EAppErr {
public:
    explicit EEditConflict(const QString& label, const QString& table = QString(), const QString& field = QString())
        : EAppErr(QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label)),
          m_table(table), m_field(field)
    {
    }
    const QString& table() const { return m_table; }
    const QString& field() const { return m_field; }

private:
    QString m_table;
    QString m_field;
};

} // namespace qw
