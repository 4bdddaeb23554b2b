#pragma once
// The launchers' windows on the screen: child windows in the main window's
// multiple-document area, modal windows shown modally. And typed shortcuts to
// the launchers for windows that open others:
//
//   OpenChildWindow<TLogViewFm>(QStringLiteral("001"));
//   RunModalWindow<TErrRepRDFm>(QString(), false, false);
#include "frame/shell/CommandLaunch.h"

#include <QWidget>

namespace qw {

class MdiWindowHost : public WindowHost {
public:
    QList<QObject*> childWindows() override;
    void showChild(QObject* window) override;
    void bringForward(QObject* window) override;
    void runModal(QObject* window) override;
    void beep() override;
};

// Child windows open in the main window, not counting those being closed.
QList<QWidget*> OpenChildWindows();

template <class W>
W* OpenChildWindow(const QString& rightCode, const QString& confirmation = QString())
{
    const QString cls = QString::fromLatin1(W::staticMetaObject.className()).section(QStringLiteral("::"), -1);
    return qobject_cast<W*>(OpenChildForm(cls, [] { return new W; }, rightCode, confirmation));
}

template <class W>
bool RunModalWindow(const QString& rightCode, bool closeOthers, bool exclusive,
                    const QString& confirmation = QString())
{
    return RunModalForm([] { return new W; }, rightCode, closeOthers, exclusive, confirmation);
}

} // namespace qw
