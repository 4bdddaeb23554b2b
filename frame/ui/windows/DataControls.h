#pragma once
// Data-aware controls: a line edit, a combo box, a check box and a date edit
// bound to one field of a DataSource. They show the field's display text,
// give typed text to the field (through its setText handler, so the window's
// checks run), follow the record as it moves, and are coloured the entry
// windows' way: aqua while focused, red text when the value differs from the
// stored record, silver when disabled, RGB(255,255,138) when required.
#include "frame/data/Table.h"
#include "frame/ui/windows/WindowColors.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <functional>

namespace qw {

class DataSource;

struct EntryControlColors {
    static QColor focused() { return FocusedColor; }
    static QColor changedText() { return ModifiedColor; }
    static QColor disabled() { return DisabledColor; }
    static QColor required() { return RequiredEditColor; }
};

class DataControl {
public:
    virtual ~DataControl() = default;
    virtual QWidget* widget() = 0;

    void bind(DataSource* ds, const QString& fieldName);
    DataSource* dataSource() const { return m_ds.data(); }
    const QString& fieldName() const { return m_field; }
    Field field() const;   // invalid without a table or such a field

    // A value typed but not yet given to the field goes there now; the
    // field's text handler may refuse it (the error passes on).
    virtual void commit() {}
    // The text as typed ("" for an empty masked edit or an empty date).
    virtual QString controlText() const = 0;
    // Shows the field's current value.
    virtual void refresh() = 0;

    // Enabled and coloured for editing, or disabled and silver.
    void setEditable(bool editable);
    bool alwaysReadOnly = false;   // a display-only control
    void setRequired(bool on);
    bool isRequired() const { return m_required; }
    void setChangedMark(bool on);
    bool changedMark() const { return m_changed; }
    void updateColors();

    // The window's handler for entering (true) and leaving (false); it may
    // refuse a leave by throwing, the focus then comes back.
    std::function<void(DataControl*, bool entering)> onEnterExit;

protected:
    void focusChanged(bool entering, Qt::FocusReason reason);
    QPointer<DataSource> m_ds;
    QString m_field;
    bool m_required = false;
    bool m_changed = false;
    bool m_inFocus = false;
    QList<QMetaObject::Connection> m_conns;
};

// Enter or Return without Alt.
inline bool IsEnterKey(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::AltModifier);
}

// A widget made a data control: entering and leaving it reach the window's
// handler, and Enter moves the focus to the next control.
template <class Widget>
class DataWidget : public Widget, public DataControl {
public:
    using Widget::Widget;
    QWidget* widget() override { return this; }

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        Widget::focusInEvent(e);
        focusChanged(true, e->reason());
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        Widget::focusOutEvent(e);
        focusChanged(false, e->reason());
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (IsEnterKey(e)) {
            this->focusNextChild();
            e->accept();
            return;
        }
        Widget::keyPressEvent(e);
    }
};

class DbcsLengthValidator;

// Without an input mask the edit takes no more double-byte columns than its
// text field holds (or the narrower limit a window sets); a validator the
// window sets is asked first, within that limit.
class QwDBEdit : public DataWidget<QLineEdit> {
    Q_OBJECT
public:
    explicit QwDBEdit(QWidget* parent = nullptr);
    void commit() override;
    QString controlText() const override;
    void refresh() override;
    // The text fills the edit: its mask, or its limit in double-byte columns.
    bool isFull() const;
    // A limit narrower than the field's, in columns; 0: the field's size.
    void setColumnLimit(int columns);
    // The columns the edit takes at most; 0 for no limit (a mask, a number).
    int columnLimit() const;
    // The edit holds an account number of at most `columns` columns (its
    // point not counted); a field given an account mask holds one without it.
    void setAccountLimit(int columns);
    int accountLimit() const;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    void keepColumnLimit();
    // The edit's limit in columns: what typing may fill, or what makes it full.
    int limitOf(bool typing) const;

    QString m_shown;   // the text last shown for the field's value
    DbcsLengthValidator* m_limit = nullptr;
    int m_columns = 0;
    int m_accountColumns = 0;
};

class QwDBComboBox : public DataWidget<QComboBox> {
    Q_OBJECT
public:
    explicit QwDBComboBox(QWidget* parent = nullptr);
    void commit() override;
    QString controlText() const override { return currentText(); }
    void refresh() override;
};

class QwDBCheckBox : public DataWidget<QCheckBox> {
    Q_OBJECT
public:
    explicit QwDBCheckBox(const QString& text = QString(), QWidget* parent = nullptr);
    // Texts stored for a text field; empty for a Boolean field.
    QString valueChecked, valueUnchecked;
    QString controlText() const override { return isChecked() ? QStringLiteral("1") : QString(); }
    void refresh() override;
};

class QwDBDateEdit : public DataWidget<QDateEdit> {
    Q_OBJECT
public:
    explicit QwDBDateEdit(QWidget* parent = nullptr);
    void commit() override;
    QString controlText() const override;
    void refresh() override;
};

// Every data control among the widget's children.
QList<DataControl*> DataControlsOf(QWidget* parent);

} // namespace qw
