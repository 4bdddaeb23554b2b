#pragma once
// The progress window of a batch run of this folder, hidden again however
// the run ends.
#include "frame/shell/UiPort.h"

namespace qw {

class BatchProgress {
public:
    explicit BatchProgress(const QString& title) { ShowProgress(title); }
    ~BatchProgress() { HideProgress(); }
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;
};

} // namespace qw
