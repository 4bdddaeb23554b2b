/*
 * Opens the shared progress window on the first SetProgress call, so a run that never reports
 * progress neither shows nor hides it.
 */
#include "frame/ui/print/RpProgress.h"

#include "frame/shell/UiPort.h"

namespace qw {

TRpProgress::~TRpProgress()
{
    if (m_shown)
        HideProgress();
}

void TRpProgress::SetProgress(int percent)
{
    if (!m_shown) {
        ShowProgress(QStringLiteral("正在列印中"), true);
        m_shown = true;
    }
    StepProgress(QString::asprintf("%d %% 完成", percent));
}

bool TRpProgress::Cancelled() const { return m_shown && ProgressCancelled(); }

} // namespace qw
