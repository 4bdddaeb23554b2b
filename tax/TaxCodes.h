#pragma once
// The code lists of the output and input invoice files and the tax
// description a voucher tax line stores in DSP_NAME. The description is a
// fixed-position text (counted in double-byte columns): invoice number in
// 1-10, kind word in 11-12, format in 13, partner short name in 14-21, the
// unified number or the invoice total in 22-29, the deduction flag in 30 and,
// after a description update, the output "Y" or the input deduction code in 31.
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qw {

// "1 :应  税" ... "5 :空  白(没开出)"; the code is the first character.
const QStringList& TaxKindTexts();
const QStringList& OutputFormatTexts();   // formats "1" to "8"
const QStringList& InputFormatTexts();    // formats "1" to "9"
const QStringList& DeductionTexts();      // "Y", "N", "F", "G", "5"
const QStringList& CustomsWayTexts();     // BY_SEA_N 0, 1, 2

// The one double-byte character after the colon of the kind text; empty
// for an unknown code.
QString TaxKindWord(const QString& code);
// The list text of a stored code: "A" (output) as "零税率不开发票", an
// unknown code as stored.
QString OutputFormatText(const QString& code);
QString InputFormatText(const QString& code);
QString TaxKindText(const QString& code);
// The text whose first character is the code; empty when none.
QString DeductionText(const QString& code);
// The code of a typed or chosen text: one of the list's texts, or a code of
// the list typed alone; empty when neither.
QString CodeOfListText(const QStringList& texts, const QString& text);

// Returns and allowances: formats "3" and "4".
bool IsReturnFormat(const QString& code);

// The description given back to a voucher tax line when its invoice is
// saved (30 columns). Output: the total right-aligned in 8 with the amount
// decimals for format "2" ("********" when it does not fit), else the unified
// number. Input: the total as "%8.0f" for formats "2" and "7", else the
// unified number.
QString TaxDescription(const QVariantMap& invoice, bool output);
// The description the update command writes into the voucher line: the
// unified number for formats "1" and "5", else the total, then "Y" and the
// output "Y" or the input deduction code (31 columns).
QString TaxTransferDescription(const QVariantMap& invoice, bool output);

} // namespace qw
