#pragma once
// What an edit of a number takes as it is typed into. An edit of a whole
// number takes only digits (TFbaseFrm::DigitKeyFilter); one of an amount
// digits, one point and a leading sign, and no more decimals than the
// amount keeps: a decimal beyond them is refused with a message instead of
// being rounded away when the edit is left. Any other character is refused,
// typed or given by an input method, where the field would have taken it
// for 0. A paste (the keys, the edit's menu, the middle button, the main
// window's 贴上) is checked as the same text typed: taken whole, or refused
// in words with the edit's text kept. A click that enters the edit selects
// the number shown, as Tab does, so that the number typed next replaces it.
// An edit of a text under this watch takes a paste as one line, as it is
// typed (OneLineText). A paste of nothing changes nothing.
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace qw {

class Field;

struct NumberTyping {
    enum Kind { None, Whole, Amount };
    Kind kind = None;
    int decimals = -1;   // an amount's; -1: as many as typed
};

// How an edit of the field is typed into: None for a field that is no
// number, or one shown as a text of its own or through an edit mask.
NumberTyping NumberTypingOf(const Field& field);
// How a grid cell of the field is typed into: as its edit, also where the
// cell shows the number with a text of its own, since the cell's editor
// starts from the number (TableGridModel).
NumberTyping NumberCellTyping(const Field& field);

// Whether the edit takes `typed` at its caret (in place of its selection);
// `tooManyDecimals` tells a refusal for decimals beyond the amount's.
bool NumberEditTakes(const QLineEdit* edit, const NumberTyping& typing, const QString& typed,
                     bool* tooManyDecimals = nullptr);

// The edit follows `typing`, asked at each key: the field behind it may change.
// While it gives None, an edit without an input mask takes a paste as one line.
void KeepNumberTyping(QLineEdit* edit, std::function<NumberTyping()> typing);

// Stands while a full edit hands the keys on to the next control by itself
// (focusNextChild). The user did not move there, and the next character
// typed for the full edit lands in that control: a number edit given the
// keys so takes the user's first click into it, before anything is typed
// there, as the click that enters it and selects the number shown. Else
// the click put the caret after its 0.00 and the amount typed next was
// refused as a third decimal.
class KeysHandedOn {
public:
    KeysHandedOn();
    ~KeysHandedOn();
    KeysHandedOn(const KeysHandedOn&) = delete;
    KeysHandedOn& operator=(const KeysHandedOn&) = delete;
    static bool now();

private:
    bool m_before;
};

// A text pasted into a one-line edit, as typing would have given it: without
// the line end a spreadsheet's cell is copied with, its other line breaks and
// tabs blanks (which would be kept, unseen, in the stored text).
QString OneLineText(const QString& given);
// Whether a paste of `given` puts nothing in: made one line, it holds only
// blanks (control characters, line ends and tabs among them), or nothing.
bool PastesNothing(const QString& given);

// Pastes the clipboard into the widget with the keys as the user's paste
// does: into an edit of a number checked as above. A grid's cell not typed
// into takes it as a key typed there: its editor opens over its text and
// the paste goes in, checked as that editor checks it. Where nothing would
// take a key, the paste beeps. A paste of nothing changes nothing and opens
// no cell.
void PasteInto(QWidget* w);

} // namespace qw
