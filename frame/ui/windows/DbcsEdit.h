#pragma once
// Line edits limited in the columns the books count stored text in (an ASCII
// character one, a Chinese character two) instead of in characters, so that
// an edit takes no more than its field keeps: nothing typed is cut off
// unseen when it is stored.
#include <QPointer>
#include <QValidator>

class QLineEdit;

namespace qw {

class Field;

class DbcsLengthValidator : public QValidator {
    Q_OBJECT
public:
    explicit DbcsLengthValidator(int columns, QObject* parent = nullptr);
    // 0 or less: no limit.
    int columns() const { return m_columns; }
    void setColumns(int columns) { m_columns = columns; }
    // The edit's own validator (upper case, a pattern), asked first.
    void setInner(const QValidator* inner) { m_inner = inner; }
    const QValidator* inner() const { return m_inner.data(); }

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    int m_columns;
    QPointer<const QValidator> m_inner;
};

// Limits the edit to `columns` columns. A validator the edit already has
// stays in force within the limit, so set it first.
void SetDbcsMaxLength(QLineEdit* edit, int columns);

// The columns an edit holds at most: its column limit, else its character
// limit; 0 when it has neither. Input masks are not looked at.
int DbcsMaxLength(const QLineEdit* edit);

// The columns a text typed for the field may take: the size of a text field
// shown as it is stored; 0 (no limit) for other fields and for a field shown
// otherwise than stored (a list text for a code, an account with its point),
// whose handler reads the typed text.
int FieldTypingColumns(const Field& field);

} // namespace qw
