#include "frame/ui/windows/DbcsEdit.h"

#include "frame/data/DataSource.h"
#include "frame/data/Table.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/DataControls.h"

#include <QLineEdit>

namespace qw {

namespace {
// QLineEdit's default: no character limit.
constexpr int kNoMaxLength = 32767;
} // namespace

DbcsLengthValidator::DbcsLengthValidator(int columns, QObject* parent) : QValidator(parent), m_columns(columns) {}

int DbcsLengthValidator::columnsOf(const QString& text) const
{
    // A masked edit shows its blank in the places not typed yet.
    return DbcsWidth(m_count == AccountNo ? AccountNoFromText(text) : text);
}

QValidator::State DbcsLengthValidator::validate(QString& input, int& pos) const
{
    State state = m_inner ? m_inner->validate(input, pos) : Acceptable;
    if (state != Invalid && m_columns > 0 && columnsOf(input) > m_columns)
        state = Invalid;
    return state;
}

void DbcsLengthValidator::fixup(QString& input) const
{
    if (m_inner)
        m_inner->fixup(input);
    if (m_columns <= 0 || columnsOf(input) <= m_columns)
        return;
    input = m_count == AccountNo ? FormatAccountNo(DbcsLeft(AccountNoFromText(input), m_columns))
                                 : DbcsLeft(input, m_columns);
}

namespace {

void limitEdit(QLineEdit* edit, int columns, DbcsLengthValidator::Count count)
{
    if (!edit)
        return;
    const bool account = count == DbcsLengthValidator::AccountNo;
    // A data-bound edit keeps the narrower of this and its field's size.
    if (auto* bound = qobject_cast<QwDBEdit*>(edit)) {
        account ? bound->setAccountLimit(columns) : bound->setColumnLimit(columns);
        return;
    }
    auto* limit = qobject_cast<DbcsLengthValidator*>(const_cast<QValidator*>(edit->validator()));
    if (!limit) {
        limit = new DbcsLengthValidator(columns, edit);
        limit->setInner(edit->validator());
        edit->setValidator(limit);
    }
    limit->setCount(count);
    limit->setColumns(columns);
    // No text of more characters than columns (and an account's point) fits;
    // the validator does the rest. An account's mask keeps its own length.
    if (!account)
        edit->setMaxLength(qMax(1, columns));
    else if (edit->inputMask().isEmpty())
        edit->setMaxLength(qMax(1, columns + 1));
}

} // namespace

void SetDbcsMaxLength(QLineEdit* edit, int columns) { limitEdit(edit, columns, DbcsLengthValidator::Text); }

void SetAccountMaxLength(QLineEdit* edit, int columns) { limitEdit(edit, columns, DbcsLengthValidator::AccountNo); }

void SetAccountEditMask(QLineEdit& edit, bool topLevel)
{
    SetEditMask(edit, AccountEditMask(topLevel));
    edit.setMaxLength(AccountEditMaxLength(topLevel));
    SetAccountMaxLength(&edit, topLevel ? kMainAccountLength : kAccountNoLength);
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
