#include "frame/ui/windows/DbcsEdit.h"

#include "frame/data/DataSource.h"
#include "frame/data/Table.h"
#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/DataControls.h"

#include <QLineEdit>

namespace qw {

namespace {
// QLineEdit's default: no character limit.
constexpr int kNoMaxLength = 32767;
} // namespace

DbcsLengthValidator::DbcsLengthValidator(int columns, QObject* parent) : QValidator(parent), m_columns(columns) {}

QValidator::State DbcsLengthValidator::validate(QString& input, int& pos) const
{
    State state = m_inner ? m_inner->validate(input, pos) : Acceptable;
    if (state != Invalid && m_columns > 0 && DbcsWidth(input) > m_columns)
        state = Invalid;
    return state;
}

void DbcsLengthValidator::fixup(QString& input) const
{
    if (m_inner)
        m_inner->fixup(input);
    if (m_columns > 0)
        input = DbcsLeft(input, m_columns);
}

void SetDbcsMaxLength(QLineEdit* edit, int columns)
{
    if (!edit)
        return;
    // A data-bound edit keeps the narrower of this and its field's size.
    if (auto* bound = qobject_cast<QwDBEdit*>(edit)) {
        bound->setColumnLimit(columns);
        return;
    }
    auto* limit = qobject_cast<DbcsLengthValidator*>(const_cast<QValidator*>(edit->validator()));
    if (!limit) {
        limit = new DbcsLengthValidator(columns, edit);
        limit->setInner(edit->validator());
        edit->setValidator(limit);
    }
    limit->setColumns(columns);
    // No text of more characters than columns fits; the validator does the rest.
    edit->setMaxLength(qMax(1, columns));
}

int DbcsMaxLength(const QLineEdit* edit)
{
    if (!edit)
        return 0;
    if (const auto* limit = qobject_cast<const DbcsLengthValidator*>(edit->validator()))
        if (limit->columns() > 0)
            return limit->columns();
    return edit->maxLength() < kNoMaxLength ? edit->maxLength() : 0;
}

int FieldTypingColumns(const Field& field)
{
    if (!field || !isTextType(field.dataType()))
        return 0;
    if (field.props().getText || !field.props().editMask.isEmpty())
        return 0;
    return qMax(0, field.size());
}

} // namespace qw
