#pragma once
// The refusals of a save that would write over what another workstation
// saved while this one edited the record, or over a record it deleted.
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
          m_label(label), m_table(table), m_field(field)
    {
    }
    const QString& label() const { return m_label; }
    const QString& table() const { return m_table; }
    const QString& field() const { return m_field; }

private:
    QString m_label;
    QString m_table;
    QString m_field;
};

// The record a window showed, and a write started from, is no longer
// stored: another workstation deleted it meanwhile. `words` name it as the
// user knows it ("凭证 260112001"); a window catching this reads again and
// shows where the record now stands.
class ERecordGone : public EAppErr {
public:
    explicit ERecordGone(const QString& words, const QString& table = QString())
        : EAppErr(QStringLiteral("%1 已被其它使用者删除, 您的修改未保存!").arg(words)), m_words(words), m_table(table)
    {
    }
    const QString& words() const { return m_words; }
    const QString& table() const { return m_table; }

private:
    QString m_words;
    QString m_table;
};

// What the user is told when a record a window showed, and the user then
// chose or acted on, turns out deleted by another workstation: the window
// already shows where the table now stands. `words` as for ERecordGone;
// without them the record is "这笔资料".
inline QString ShownGoneText(const QString& words)
{
    return (words.isEmpty() ? QStringLiteral("这笔资料") : words + QLatin1Char(' '))
         + QStringLiteral("已被其它使用者删除, 视窗显示的是目前的资料!");
}

} // namespace qw
