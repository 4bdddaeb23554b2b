#pragma once
// 过滤资料 · no function (opened from 挑选对话框, "过滤方式") · engine: frame/shell/PickSearch.h
// The filter dialog of the pick dialog: the user types the text that the
// list's short field (a short name) or, after "过滤方式", its alternative
// field (the full name or the code) must contain.
#include "frame/ui/windows/TRpDlgMFm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TGetFltFm : public TRpDlgMFm {
    Q_OBJECT
public:
    // kind: the filter kind of the list (1 customers, 7 vendors, 13 products,
    // 19 materials, anything else departments).
    explicit TGetFltFm(int kind, QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;          // the field being filtered
    QLineEdit* mkedGetFlt = nullptr;   // the filter text
    QPushButton* BitBtn3 = nullptr;    // "过滤方式": toggles short / alternative field
    int BitBtn3Tag = 0;                // 0 the short field, 1 the alternative field
    int kind() const { return m_kind; }

private:
    void toggleField();
    int m_kind;
};

// Shows the filter dialog with the label; on OK the text typed and true when
// the alternative field was chosen; otherwise an empty text and false.
bool GetFilterText(const QString& label, QString& filterText, int kind, QWidget* parent = nullptr);

} // namespace qw
