#pragma once
// 调整边界 · no function (opened from a print layout's "调整边界" F4) · engine: none
// The margin dialog "调整边界": left and top offset, width and height of the
// printed area, in tenths of a millimetre.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace qw {

struct MarginValues {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class TPrnMrgFm : public QDialog {
    Q_OBJECT
public:
    explicit TPrnMrgFm(QWidget* parent = nullptr);

    QLineEdit *mkedLeftMargin, *mkedTopMargin, *mkedRightMargin, *mkedBottomMargin;
    QPushButton *BitBtnOk, *BitBtnCancel, *BitBtnDefault;
    MarginValues Defaults;

    void SetValues(const MarginValues& v);
    MarginValues Values() const;   // blank edits read 0
    // The up-down beside an edit: one step, kept within the edit's digits.
    static void StepEdit(QLineEdit* edit, int delta);
    void BitBtnDefaultClick();
};

// Shows the dialog with `values`; on OK the edited values. Replaceable (tests).
extern std::function<bool(const MarginValues& defaults, MarginValues& values)> EditMargins;

} // namespace qw
