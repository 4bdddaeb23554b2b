#pragma once
// code edits of the dialogs of 进销存凭证编修 (修改会计科目, 增加会计分录) · no function · engine: none
// Controls shared by the small dialogs of the staged vouchers: an account
// edit with its name beside it, completed or picked from the chart when left.
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace qw {

class TRpDlgMFm;

// A labelled code edit in row `row` of the grid with the looked-up name
// beside it; `table` is ACSBJ, DEPART or ACPRJ. Leaving it completes or
// picks the code (a blank one only when `required`).
QLineEdit* AddStagedCodeEdit(TRpDlgMFm* dialog, QGridLayout* grid, int row, const QString& label,
                             const QString& table, bool required, QLabel** nameLabel = nullptr);
// The code such an edit holds: an account without the mask's point.
QString StagedCodeText(const QLineEdit* edit, const QString& table);
// The name of a code of ACSBJ, DEPART or ACPRJ (empty when it is none).
QString StagedCodeName(const QString& table, const QString& code);

} // namespace qw
