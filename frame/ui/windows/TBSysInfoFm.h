#pragma once
// 系统资讯 · no function (menu command SysInfoAc) · engine: frame/session/SystemInfo.h
// The system information dialog "系统信息": the program, the workstation and
// the open databases as lines of text, for a user reporting a problem.
#include <QDialog>

class QListWidget;
class QPushButton;

namespace qw {

class TBSysInfoFm : public QDialog {
    Q_OBJECT
public:
    explicit TBSysInfoFm(QWidget* parent = nullptr);
    void BitBtn1Click();

    QListWidget* ListBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

// Builds, fills and shows the dialog modally, then frees it.
void ShowSystemInfo();

} // namespace qw
