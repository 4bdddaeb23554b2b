#pragma once
// 自定义公式说明 · no function (opened from the formula editors, "公式说明" F1) · engine: none
// The help window of the formula-defined statements: the relations and
// functions the report formulas know, in a read-only text.
#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace qw {

class TDefineFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDefineFrm(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    static const QStringList& HelpLines();

protected:
    void keyPressEvent(QKeyEvent* e) override;   // Esc or Ctrl+Q closes
};

void ShowFormulaHelp(QWidget* parent = nullptr);

} // namespace qw
