#pragma once
// 拷贝料表 -- 条件设定 · no function (opened from 专案建档) · engine: masterdata/Projects.h
// The manufactured-product project the current project's bill is copied to.
#include "masterdata/ui/TCopyTargetDFm.h"

class QLabel;

namespace qw {

class TCPMATFm : public TCopyTargetDFm {
    Q_OBJECT
public:
    TCPMATFm(const QString& source, const QString& sourceName, QWidget* parent = nullptr);
    QLabel* lb01 = nullptr;            // the source project's name
};

// Shows the dialog; the target chosen, nothing when it is left.
std::optional<QString> AskProjectBomCopyTarget(const QString& source, const QString& sourceName, QWidget* parent);

} // namespace qw
