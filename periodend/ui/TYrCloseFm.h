#pragma once
// 年度结转 · function 42 · engine: periodend/YearEndCarry.h
// The notice and the button that carries the open year into the next year's
// folder (made when missing); the run may be repeated.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qw {

class TYrCloseFm : public QDialog {
    Q_OBJECT
public:
    explicit TYrCloseFm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;           // "当前会计年度:"
    QLabel* Label2 = nullptr;           // the open year
    QLabel* Label3 = nullptr;           // "讯息提示"
    QPlainTextEdit* Memo1 = nullptr;    // the notice
    QPushButton* BitBtn1 = nullptr;     // "开始结转"
    QPushButton* BitBtn2 = nullptr;     // "取消"

    // The open and next year folders of the last run.
    const QString& openYearDir() const { return m_openDir; }
    const QString& nextYearDir() const { return m_nextDir; }
    // The count the last run reported; -1 when it was refused or failed.
    int lastCount() const { return m_count; }

private:
    void BitBtn1Click();
    QString m_openDir;
    QString m_nextDir;
    int m_count = -1;
};

} // namespace qw
