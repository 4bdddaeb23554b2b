#pragma once
// The message port of the running program: the shared message box, the
// system message box, the shared progress window and the file dialogs.
// Every box is also written to the log category "qw.ui" (info level).
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/TAppGaugeFm.h"

#include <QLoggingCategory>
#include <QPointer>

class QWidget;

Q_DECLARE_LOGGING_CATEGORY(lcQwUi)

namespace qw {

class WidgetPort : public UiPort {
public:
    WidgetPort();
    ~WidgetPort() override;

    int showMultiAsk(const QString& text, int kind) override;
    bool systemMessage(const QString& text, bool yesNo) override;
    void showError(const QString& text) override;
    void progressOpen(const QString& title, bool cancelAllowed) override;
    void progressCancelAllowed(bool allowed) override;
    void progressLine(const QString& text) override;
    void progressClose() override;
    bool progressCancelled() override;
    QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseSaveFile(const QString& caption, const QString& suggested, const QString& filter) override;
    QString askPassword(const QString& prompt) override;

    // The open progress window, or null.
    TAppGaugeFm* gauge() const { return m_gauge; }

protected:
    void turnLoop() override;

private:
    QPointer<TAppGaugeFm> m_gauge;
};

// The progress window while one is open (for the operation guide and tests).
TAppGaugeFm* AppGaugeFm();

} // namespace qw
