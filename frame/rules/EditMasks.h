#pragma once
// Edit masks as the tables and windows of this program write them:
// "mask;save-literals;blank", such as "9999/99/99;1;_" or "9999.cccccc;0;_".
// Qt's input masks read the same letters differently (its 9 is a required
// digit, c no mask character at all, and the character after the first ";"
// becomes the blank, so "9999/99/99;1;_" would blank out every 1 typed).
// A mask therefore reaches a control only through SetEditMask, and the
// control's value is read only through EditMaskText.
//
// The places of a mask: 0 a digit, 9 a digit or nothing, # a digit, a sign
// or nothing; L a letter, l a letter or nothing; A a letter or digit, a the
// same or nothing; C any character, c any character or nothing. > turns
// what follows to upper case, < to lower case, <> neither; ! (no place)
// has no counterpart in Qt and is left out; \ takes the next character as
// it stands; / is the date separator and _ a blank. Every other character
// stands as it is. save-literals "0" leaves the standing characters out of
// the value (any other flag, or none, keeps them); the blank shows the
// places not typed yet and is "_" when not given.
#include <QChar>
#include <QString>
#include <QVariant>

namespace qw {

struct EditMaskParts {
    QString places;            // the mask before its first ";" not after a "\"
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
};
EditMaskParts SplitEditMask(const QString& editMask);

// The Qt input mask that takes the same input: "9999/99/99;1;_" gives
// "0000/00/00;_". Empty for an empty mask.
QString QtInputMask(const QString& editMask);

// The value of an edit under editMask from the text the edit shows (every
// place of the mask, those not typed holding the blank): a place not typed
// reads as a blank where it stands, so that a value typed halfway does not
// close up into another one ("2026/_1/20" is "2026/ 1/20", never
// "2026/1/20"); the standing characters are kept or left out as the mask
// says; blanks at the end are dropped. Nothing typed at all reads as empty.
QString MaskedText(const QString& editMask, const QString& shown);

// Where the caret goes so that what is typed next lands where an edit under
// editMask showing `shown` shows it, for a caret at `at` (after a click:
// the caret's place nearest the pointer): before the first place not typed
// yet at or before the place typed into from there (the next place to type
// in, past standing characters), so that typing fills the edit from there
// (an empty edit: its first place). With every place up to there typed,
// before the place typed into: the character typed replaces the one there,
// as the mask types.
qsizetype MaskTypingPlace(const QString& editMask, const QString& shown, qsizetype at);

// Property of a control that holds the mask it was given by SetEditMask.
inline constexpr char kEditMaskProperty[] = "qwEditMask";

// Gives an edit (QLineEdit or one derived from it) the mask; an empty mask
// takes it away.
template <class Edit>
void SetEditMask(Edit& edit, const QString& editMask)
{
    edit.setProperty(kEditMaskProperty, editMask);
    edit.setInputMask(QtInputMask(editMask));
}

// What the edit holds: MaskedText under the mask SetEditMask gave it, the
// plain text of an edit without one.
template <class Edit>
QString EditMaskText(const Edit& edit)
{
    const QString mask = edit.property(kEditMaskProperty).toString();
    if (mask.isEmpty() || edit.inputMask().isEmpty())
        return edit.text();
    return MaskedText(mask, edit.displayText());
}

} // namespace qw
