#pragma once
// The rows of the customer and vendor address labels: one page of two lines
// per partner, "TO:" with the full name and the contact person, then the
// mailing address, every value padded to its field's width.
#include "masterdata/PickingEntry.h"

#include <QList>
#include <QString>
#include <optional>

namespace qw {

class Table;

// A partner chosen in the label dialog: its number and short name.
struct LabelPartner {
    QString number;
    QString shortName;
};
// The number edits of the label dialogs: a number a partner has is taken at
// once; any other text (an empty one too) opens the partner list at it.
// Nothing when the list is left without a choice.
std::optional<LabelPartner> ResolveLabelPartner(bool customers, const QString& text, const KeyPicker& picker);

// Writes text into the DATA of row `row` (from 0) of the work table from
// column `column` (from 0, double-byte columns): missing rows are appended,
// a shorter row is padded with blanks; an empty text writes nothing.
void WriteLabelText(Table& work, int row, int column, const QString& text);

// Builds the work table "_IVCUSR" (DATA, FLAG) in `work` from the partners
// whose number lies from `from` to `to`, both included, in number order; the
// progress window shows each partner. Gives the record numbers (from 1)
// after which a page ends: one per partner. The table is left open.
QList<int> BuildLabelRows(Table& work, const QString& from, const QString& to, bool customers);

} // namespace qw
