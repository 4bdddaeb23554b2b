#pragma once
// Data-aware choices of a coded field: a drop-down list and a radio group
// whose entries stand for stored codes (JRN_TYPE 0 to 3, UPDTYPE 1 or 2 ...).
// They show the entry of the field's value and store the code of the entry
// chosen while the record is edited.
#include "frame/ui/windows/DataControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QVariant>

class QButtonGroup;

namespace qw {

struct CodeChoice {
    QVariant code;
    QString text;
};

// The choices of a list of texts "code: name" (or plain codes).
QList<CodeChoice> CodeChoicesOf(const QStringList& texts);
// Whole-number codes shown as themselves, or with texts for codes from first.
QList<CodeChoice> NumberChoices(const QList<int>& codes);
QList<CodeChoice> NumberedTexts(const QStringList& texts, int first);

class QwDBCodeCombo : public DataWidget<QComboBox> {
    Q_OBJECT
public:
    explicit QwDBCodeCombo(const QList<CodeChoice>& choices, QWidget* parent = nullptr);
    QString controlText() const override { return currentText(); }
    void refresh() override;

private:
    QList<CodeChoice> m_choices;
};

class QwDBRadioGroup : public QGroupBox, public DataControl {
    Q_OBJECT
public:
    QwDBRadioGroup(const QString& title, const QList<CodeChoice>& choices, QWidget* parent = nullptr);
    QWidget* widget() override { return this; }
    QString controlText() const override;
    void refresh() override;
    void setChoiceText(int index, const QString& text);

private:
    QList<CodeChoice> m_choices;
    QButtonGroup* m_group;
};

// The index of the choice whose code the field holds; -1.
int ChoiceIndexOf(const QList<CodeChoice>& choices, const Field& field);

} // namespace qw
