#pragma once
// Line edits limited in the columns the books count stored text in (an ASCII
// character one, a Chinese character two) instead of in characters, so that
// an edit takes no more than its field keeps: nothing typed is cut off
// unseen when it is stored. An account edit counts the account number it
// holds: the point shown after the main account and the places of its mask
// not typed yet take no column.
#include <QPointer>
#include <QValidator>

class QLineEdit;

namespace qw {

class Field;

class DbcsLengthValidator : public QValidator {
    Q_OBJECT
public:
    enum Count { Text, AccountNo };

    explicit DbcsLengthValidator(int columns, QObject* parent = nullptr);
    // 0 or less: no limit.
    int columns() const { return m_columns; }
    void setColumns(int columns) { m_columns = columns; }
    Count count() const { return m_count; }
    void setCount(Count count) { m_count = count; }
    // The columns `text` takes as this limit counts them.
    int columnsOf(const QString& text) const;
    // The edit's own validator (upper case, a pattern), asked first.
    void setInner(const QValidator* inner) { m_inner = inner; }
    const QValidator* inner() const { return m_inner.data(); }

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    int m_columns;
    Count m_count = Text;
    QPointer<const QValidator> m_inner;
};

// Limits the edit to `columns` columns. A validator the edit already has
// stays in force within the limit, so set it first.
void SetDbcsMaxLength(QLineEdit* edit, int columns);

// Limits an edit of an account number to `columns` columns of the number
// (kAccountNoLength for a whole account), counted without its point and
// without the blanks of its mask.
void SetAccountMaxLength(QLineEdit* edit, int columns);

// The account mask (a main account only, or the whole account with its
// point) and the account's columns: an account that cannot be stored cannot
// be typed.
void SetAccountEditMask(QLineEdit& edit, bool topLevel);

// The columns an edit holds at most: its column limit, else its character
// limit; 0 when it has neither. Input masks are not looked at.
int DbcsMaxLength(const QLineEdit* edit);

// The columns a text typed for the field may take: the size of a text field
// shown as it is stored; 0 (no limit) for other fields and for a field shown
// otherwise than stored (a list text for a code, an account with its point),
// whose handler reads the typed text.
int FieldTypingColumns(const Field& field);

} // namespace qw
