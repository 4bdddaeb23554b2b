#pragma once
// 会计年度切换 · function 2 · engine: frame/session/CompanyYear.h
// The year switch "选取会计年度": one entry per year folder of the open
// company; OK opens the chosen year.
#include "frame/session/CompanyYear.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace qw {

class TSelAcYrFm : public QDialog {
    Q_OBJECT
public:
    explicit TSelAcYrFm(const QString& companyFolder = QString(), QWidget* parent = nullptr);
    YearSwitch& years() { return m_years; }

    QListWidget* ListBox1 = nullptr;
    QPushButton* BtnOK = nullptr;       // "确定"
    QPushButton* BtnCancel = nullptr;   // "取消"

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BtnOKClick();
    YearSwitch m_years;
};

// The year-switch command's window, modal; true when a year was opened.
bool ShowYearSwitch(QWidget* parent = nullptr);

} // namespace qw
