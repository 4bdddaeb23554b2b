#pragma once
// Another workstation as a program of its own, logged on and editing
// through the program's own logon and entry code (the logon worker).
#include "support/WorkerProcess.h"

#include <QDebug>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vouchertest {

// A workstation's program, driven line by line. Given a copy of the data
// root, it sees the copy's files where the data root lies (a mount of its
// own), as a workstation whose data root is a copy of the shared one.
class LoggedOnProgram : public qwtest::LineDrivenProgram {
public:
    LoggedOnProgram(const QString& root, int year, const QString& computer, const QString& copy = QString())
        : LineDrivenProgram(copy.isEmpty() ? qwtest::WorkerProgram("qw_logon_worker") : QStringLiteral("unshare"),
                            arguments(root, year, computer, copy))
    {
    }
    bool ready()
    {
        if (const QString first = reply(); first != QLatin1String("READY")) {
            qWarning() << first;
            return false;
        }
        id = ask("WHO").section(QLatin1Char(' '), 1);
        return !id.isEmpty();
    }
    QString id;   // the program's (Holders.h)

private:
    static QStringList arguments(const QString& root, int year, const QString& computer, const QString& copy)
    {
        const QStringList args{root, "CO000001", QString::number(year), computer};
        if (copy.isEmpty())
            return args;
        return QStringList{"--mount", "--propagation", "private", "sh", "-c",
                           "mount --bind \"$0\" \"$1\" && exec \"$2\" \"$1\" \"$3\" \"$4\" \"$5\"",
                           copy, root, qwtest::WorkerProgram("qw_logon_worker")}
            + args.mid(1);
    }
};


} // namespace vouchertest
