#pragma once
// 编修凭证摘要 · no function (opened from the book queries' 查询凭证, "改摘要" F8) · engine: vouchers/ControlDescription.h
// The description of a stored voucher line in one edit. OK passes the typed
// text through the line's control-description builder, so a line of a role
// account goes through its role dialog (single choice, no offsetting lines).
#include "frame/ui/windows/TRpDlgMFm.h"

class QLineEdit;

namespace qw {

class Table;

class TEdDspFm : public TRpDlgMFm {
    Q_OBJECT
public:
    // line: the table positioned on the stored line.
    TEdDspFm(Table& line, const QString& dsp, QWidget* parent = nullptr);

    QLineEdit* DspEd = nullptr;   // 摘要
    const QString& description() const { return m_description; }

protected:
    void bbtnOKClick() override;

private:
    Table& m_line;
    QString m_description;
};

// Shows the dialog; true on OK with `dsp` the description to store.
bool EditStoredLineDsp(Table& line, QString& dsp, QWidget* parent = nullptr);

} // namespace qw
