/*
 * Pairs codes with texts and ties them to a data field through a combo box and a radio group. A
 * user's choice goes by way of RunGuarded to store, which writes the code only while the field's
 * table is being edited. The control then refreshes from the field, so a choice that was not
 * stored gives way to the field's value. An entry's position in the list is the link between what
 * is shown and its code.
 */
#include "frame/ui/windows/CodeChoiceControls.h"

#include "frame/data/DataSource.h"

#include "frame/ui/windows/ActionGuard.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QRadioButton>

namespace qw {

// The part before the first colon is the code, and the whole text stays as the caption: "2: name"
// gives the number 2, "A: name" the string "A". A code that reads as a number loses its leading
// zeros, so "01" becomes 1.
QList<CodeChoice> CodeChoicesOf(const QStringList& texts)
{
    QList<CodeChoice> l;
    for (const QString& t : texts) {
        const QString code = t.section(QLatin1Char(':'), 0, 0).trimmed();
        bool isNumber = false;
        const int n = code.toInt(&isNumber);
        l.append({isNumber ? QVariant(n) : QVariant(code), t});
    }
    return l;
}

QList<CodeChoice> NumberChoices(const QList<int>& codes)
{
    QList<CodeChoice> l;
    for (int c : codes)
        l.append({c, QString::number(c)});
    return l;
}

// With first 1, the texts "a" and "b" get the codes 1 and 2.
QList<CodeChoice> NumberedTexts(const QStringList& texts, int first)
{
    QList<CodeChoice> l;
    for (int i = 0; i < texts.size(); ++i)
        l.append({first + i, texts[i]});
    return l;
}

int ChoiceIndexOf(const QList<CodeChoice>& choices, const Field& field)
{
    if (!field)
        return -1;
    for (int i = 0; i < choices.size(); ++i) {
        const QVariant& c = choices[i].code;
        // A null field matches no whole-number code, not even 0. Text codes are compared with the
        // field's blanks trimmed; the first match wins.
        const bool match = c.typeId() == QMetaType::Int ? !field.isNull() && field.asInteger() == c.toInt()
                                                        : field.asString().trimmed() == c.toString();
        if (match)
            return i;
    }
    return -1;
}

namespace {
void store(const Field& f, const QVariant& code)
{
    if (f && f.table()->isEditing())
        f.setValue(code);
}
} // namespace

QwDBCodeCombo::QwDBCodeCombo(const QList<CodeChoice>& choices, QWidget* parent) : DataWidget(parent), m_choices(choices)
{
    for (const CodeChoice& c : choices)
        addItem(c.text);
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so refresh
    // cannot lead back to store.
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < m_choices.size())
            RunGuarded([this, i] { store(field(), m_choices[i].code); });
        refresh();
    });
}

void QwDBCodeCombo::refresh()
{
    // Showing another record must not look like a change of choice to listeners. Index -1 leaves
    // the combo with nothing selected.
    const QSignalBlocker block(this);
    setCurrentIndex(ChoiceIndexOf(m_choices, field()));
}

QwDBRadioGroup::QwDBRadioGroup(const QString& title, const QList<CodeChoice>& choices, QWidget* parent)
    : QGroupBox(title, parent), m_choices(choices), m_group(new QButtonGroup(this))
{
    auto* lay = new QHBoxLayout(this);
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new QRadioButton(choices[i].text, this);
        // The button's id is its index in m_choices; the click handler, controlText and refresh
        // rely on that.
        m_group->addButton(b, i);
        lay->addWidget(b);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int i) {
        RunGuarded([this, i] { store(field(), m_choices[i].code); });
        refresh();
    });
}

QString QwDBRadioGroup::controlText() const
{
    const int i = m_group->checkedId();
    return i >= 0 ? m_choices[i].text : QString();
}

void QwDBRadioGroup::refresh()
{
    const QSignalBlocker block(m_group);
    const int i = ChoiceIndexOf(m_choices, field());
    // An exclusive group does not let its checked button be unchecked. Without lifting this for a
    // moment, a field matching no code would go on showing the previous choice.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
    if (i >= 0)
        m_group->button(i)->setChecked(true);
}

void QwDBRadioGroup::setChoiceText(int index, const QString& text)
{
    if (QAbstractButton* b = m_group->button(index))
        b->setText(text);
}

} // namespace qw
