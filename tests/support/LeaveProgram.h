#pragma once
// Leaving the program with the main window's close box or 退出系统, and
// letting it end as the program's event loop does.
#include "frame/ui/TMainFm.h"

#include <QAction>
#include <QCoreApplication>
#include <QString>
#include <QTimer>

namespace qwtest {

// Leaves the program as `how` says ("close box", else 退出系统): the exit
// code its event loop ended with (8 when the program went on, 7 when stuck).
inline int LeaveProgram(qw::TMainFm& fm, const QString& how)
{
    QTimer::singleShot(0, &fm, [&fm, how] {
        if (how == QStringLiteral("close box"))
            fm.close();
        else
            fm.action(QStringLiteral("CloseAc"))->trigger();
        // The program went on: no end of it will come.
        if (fm.isVisible())
            QCoreApplication::exit(8);
    });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    stuck.start(120000);
    return QCoreApplication::exec();
}

} // namespace qwtest
