#pragma once
// 拷贝料表 -- 条件设定: the manufactured-product project the current
// project's bill is copied to.
#include "frame/windows/TRpDlgMFm.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TCPMATFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TCPMATFm(const QString& source, const QString& sourceName, QWidget* parent = nullptr);
    QLineEdit* mked01 = nullptr;       // 从 专案
    QLabel* lb01 = nullptr;            // its name
    QLineEdit* mked02 = nullptr;       // 拷贝至 专案
    QPushButton* bbtnPrjNo = nullptr;  // the project picker of mked02

protected:
    void bbtnOKClick() override;
};

// Shows the dialog; the target chosen, nothing when it is left.
std::optional<QString> AskProjectBomCopyTarget(const QString& source, const QString& sourceName, QWidget* parent);

} // namespace qw
