#pragma once
// 系统错误查询及列表 · function 51 · engine: frame/session/SystemLogs.h
// "系统错误列表": the error list of the open year, with its print.
#include "frame/ui/TLogListFm.h"

class QPushButton;

namespace qw {

class TErrRepFm : public TLogListFm {
    Q_OBJECT
public:
    // modal: shown with execModal (and freed by its owner); else a child window.
    explicit TErrRepFm(bool modal = false, QWidget* parent = nullptr);
    QPushButton* BtnClose = nullptr;    // "离开"
    QPushButton* BtnPrint = nullptr;    // "列印(F6)"
    QAction* PreViewAc = nullptr;
    QAction* CloseAc = nullptr;         // "关闭视窗"

private:
    void PreViewAcExecute();
};

// The error list, modal (after checks and batch runs that logged errors).
void ShowErrorList();

} // namespace qw
