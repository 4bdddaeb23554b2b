#pragma once
// 拷贝结构 -- 条件设定: the assembled product whose structure the current
// one's members are copied into.
#include "frame/windows/TRpDlgMFm.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace qw {

class TCPPRDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TCPPRDFm(const QString& source, QWidget* parent = nullptr);
    QLineEdit* mked01 = nullptr;       // 从 品号
    QLineEdit* mked02 = nullptr;       // 拷贝至 品号
    QPushButton* bbtnPrjNo = nullptr;  // the product picker of mked02

protected:
    void bbtnOKClick() override;
};

// Shows the dialog; the target chosen, nothing when it is left.
std::optional<QString> AskAssemblyCopyTarget(const QString& source, QWidget* parent);

} // namespace qw
