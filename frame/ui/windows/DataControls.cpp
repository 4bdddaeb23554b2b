#include "frame/ui/windows/DataControls.h"

#include "frame/data/DataSource.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/EditMasks.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/NumberTyping.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace qw {

// ---------------------------------------------------------------- DataControl

void DataControl::bind(DataSource* ds, const QString& fieldName)
{
    for (const auto& c : std::as_const(m_conns))
        QObject::disconnect(c);
    m_conns.clear();
    m_ds = ds;
    m_field = fieldName;
    QWidget* w = widget();
    if (ds) {
        auto show = [this] { refresh(); };
        m_conns << QObject::connect(ds, &DataSource::recordChanged, w, show);
        m_conns << QObject::connect(ds, &DataSource::stateChanged, w, show);
        m_conns << QObject::connect(ds, &DataSource::tableChanged, w, show);
        m_conns << QObject::connect(ds, &DataSource::fieldChanged, w, [this](int i) {
            const Field f = field();
            if (f && f.index() == i)
                refresh();
        });
    }
    refresh();
}

Field DataControl::field() const
{
    Table* t = m_ds ? m_ds->table() : nullptr;
    if (!t || m_field.isEmpty() || !t->isOpen())
        return Field();
    return t->findField(m_field);
}

void DataControl::setEditable(bool editable)
{
    widget()->setEnabled(editable && !alwaysReadOnly);
    updateColors();
}

void DataControl::setRequired(bool on)
{
    m_required = on;
    updateColors();
}

void DataControl::setChangedMark(bool on)
{
    m_changed = on;
    updateColors();
}

void DataControl::updateColors()
{
    QWidget* w = widget();
    QPalette pal = QApplication::palette(w);
    QColor back;
    if (!w->isEnabled())
        back = EntryControlColors::disabled();
    else if (w->hasFocus())
        back = EntryControlColors::focused();
    else if (m_required)
        back = EntryControlColors::required();
    if (back.isValid()) {
        for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            pal.setColor(g, QPalette::Base, back);
            pal.setColor(g, QPalette::Button, back);
        }
    }
    if (m_changed) {
        for (auto g : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(g, QPalette::Text, EntryControlColors::changedText());
            pal.setColor(g, QPalette::ButtonText, EntryControlColors::changedText());
            pal.setColor(g, QPalette::WindowText, EntryControlColors::changedText());
        }
    }
    w->setPalette(pal);
}

void DataControl::focusChanged(bool entering, Qt::FocusReason reason)
{
    updateColors();
    if (m_inFocus)
        return;
    // Only a move to another control of its own window leaves the control:
    // going to another window (and back) neither gives its typing to the
    // field nor runs its check.
    if (entering ? reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
                 : !LeftForOwnWindow(widget(), reason))
        return;
    const UsersMove move(widget(), entering ? Qt::OtherFocusReason : reason);
    m_inFocus = true;
    bool ok = true;
    {
        NoLeaveCheck checking(widget());
        ok = RunGuarded([this, entering] {
            if (!entering)
                commit();
            if (onEnterExit)
                onEnterExit(this, entering);
        });
    }
    m_inFocus = false;
    if (!ok && !entering) {
        QPointer<QWidget> w = widget();
        QTimer::singleShot(0, w, [w] { ReturnKeysTo(w); });
        return;
    }
    move.keep();
}

QList<DataControl*> DataControlsOf(QWidget* parent)
{
    QList<DataControl*> out;
    if (!parent)
        return out;
    for (QWidget* w : parent->findChildren<QWidget*>())
        if (auto* dc = dynamic_cast<DataControl*>(w))
            out << dc;
    return out;
}

// ---------------------------------------------------------------- QwDBEdit

QwDBEdit::QwDBEdit(QWidget* parent) : DataWidget(parent), m_limit(new DbcsLengthValidator(0, this))
{
    setValidator(m_limit);
    KeepNumberTyping(this, [this] { return inputMask().isEmpty() ? NumberTypingOf(field()) : NumberTyping(); });
    // A full edit hands the focus on by itself.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (isModified() && cursorPosition() == text().size() && isFull()) {
            const KeysHandedOn handing;
            focusNextChild();
        }
    });
}

bool QwDBEdit::isFull() const
{
    if (!inputMask().isEmpty())
        return InputMaskFilled(this);
    if (const int account = accountLimit(); account > 0)
        return m_limit->columnsOf(text()) >= account;
    const int columns = limitOf(false);
    return columns > 0 && DbcsWidth(text()) >= columns;
}

void QwDBEdit::setColumnLimit(int columns)
{
    m_columns = qMax(0, columns);
    keepColumnLimit();
}

int QwDBEdit::columnLimit() const
{
    return inputMask().isEmpty() ? limitOf(true) : 0;
}

void QwDBEdit::setAccountLimit(int columns)
{
    m_accountColumns = qMax(0, columns);
    keepColumnLimit();
}

int QwDBEdit::accountLimit() const
{
    return m_accountColumns > 0 ? m_accountColumns : AccountFieldColumns(field());
}

int QwDBEdit::limitOf(bool typing) const
{
    const Field f = field();
    int size = f && isTextType(f.dataType()) ? f.size() : 0;
    // A field shown otherwise than stored (a list text for a code, an account
    // with its point) does not limit what is typed by what it stores; an
    // account's limit counts its number (accountLimit).
    if (typing && f && (f.props().getText || !f.props().editMask.isEmpty()))
        size = 0;
    if (m_columns > 0 && (size <= 0 || m_columns < size))
        return m_columns;
    return qMax(0, size);
}

void QwDBEdit::keepColumnLimit()
{
    // A validator a window set in place of the limit is taken under it.
    if (validator() != m_limit) {
        m_limit->setInner(validator());
        setValidator(m_limit);
    }
    const int account = accountLimit();
    m_limit->setCount(account > 0 ? DbcsLengthValidator::AccountNo : DbcsLengthValidator::Text);
    m_limit->setColumns(account > 0 ? account : columnLimit());
}

void QwDBEdit::focusInEvent(QFocusEvent* e)
{
    keepColumnLimit();
    DataWidget::focusInEvent(e);
}

void QwDBEdit::refresh()
{
    const Field f = field();
    // Without a row (the last record deleted) the edit stands empty, where a
    // number would show 0.
    const bool row = f && (f.table()->hasRecord() || f.table()->isEditing());
    const QString t = row ? f.displayText() : QString();
    keepColumnLimit();
    if (text() != t)
        setText(t);
    setModified(false);
    m_shown = text();
}

QString QwDBEdit::controlText() const
{
    return EditMaskText(*this);
}

void QwDBEdit::commit()
{
    Field f = field();
    // A validator that rewrites what is typed (upper case) or an input mask
    // clears the modified flag: the text shown decides as well.
    if (!f || !f.table()->isEditing() || (!isModified() && text() == m_shown))
        return;
    f.setText(controlText());
    setModified(false);
    refresh();
}


// ---------------------------------------------------------------- QwDBComboBox

QwDBComboBox::QwDBComboBox(QWidget* parent) : DataWidget(parent)
{
    connect(this, &QComboBox::activated, this, [this](int i) {
        RunGuarded([this, i] {
            Field f = field();
            if (f && f.table()->isEditing())
                f.setText(itemText(i));
        });
        refresh();
    });
}

void QwDBComboBox::refresh()
{
    const QSignalBlocker block(this);
    const Field f = field();
    const QString t = f ? f.displayText() : QString();
    if (isEditable()) {
        if (currentText() != t)
            setEditText(t);
    } else {
        setCurrentIndex(findText(t));
    }
}

void QwDBComboBox::commit()
{
    Field f = field();
    if (!f || !isEditable() || !f.table()->isEditing() || currentText() == f.displayText())
        return;
    f.setText(currentText());
    refresh();
}


// ---------------------------------------------------------------- QwDBCheckBox

QwDBCheckBox::QwDBCheckBox(const QString& text, QWidget* parent) : DataWidget(text, parent)
{
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        RunGuarded([this, on] {
            Field f = field();
            if (!f || !f.table()->isEditing())
                return;
            if (valueChecked.isEmpty() && valueUnchecked.isEmpty())
                f.setValue(on);
            else
                f.setValue(on ? valueChecked : valueUnchecked);
        });
        refresh();
    });
}

void QwDBCheckBox::refresh()
{
    const QSignalBlocker block(this);
    const Field f = field();
    if (!f)
        setChecked(false);
    else if (valueChecked.isEmpty() && valueUnchecked.isEmpty())
        setChecked(f.asBoolean());
    else
        setChecked(f.asString() == valueChecked);
}


// ---------------------------------------------------------------- QwDBDateEdit

QwDBDateEdit::QwDBDateEdit(QWidget* parent) : DataWidget(parent)
{
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(QStringLiteral(" "));   // the minimum stands for "no date"
    connect(this, &QDateEdit::editingFinished, this, [this] { RunGuarded([this] { commit(); }); });
}

void QwDBDateEdit::refresh()
{
    const QSignalBlocker block(this);
    const Field f = field();
    if (!f || f.isNull())
        setDate(minimumDate());
    else
        setDate(f.asDate());
}

QString QwDBDateEdit::controlText() const
{
    return date() == minimumDate() ? QString() : date().toString(QStringLiteral("yyyy/MM/dd"));
}

void QwDBDateEdit::commit()
{
    Field f = field();
    if (!f || !f.table()->isEditing())
        return;
    const QDate d = date();
    if (d == minimumDate()) {
        if (!f.isNull())
            f.clear();
    } else if (f.isNull() || f.asDate() != d) {
        f.setText(d.toString(QStringLiteral("yyyy/MM/dd")));
    }
}


} // namespace qw
