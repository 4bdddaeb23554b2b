// Time of one password digest and one check: what a logon costs.
#include "frame/session/Passwords.h"

#include <QElapsedTimer>
#include <QTextStream>

int main()
{
    QTextStream out(stdout);
    QElapsedTimer t;
    t.start();
    const QString d = qw::HashPassword(QStringLiteral("secret"));
    const qint64 hashMs = t.restart();
    const bool ok = qw::VerifyPassword(QStringLiteral("secret"), d);
    const qint64 verifyMs = t.elapsed();
    out << "rounds " << qw::kPasswordRounds << ": hash " << hashMs << " ms, verify " << verifyMs << " ms ("
        << (ok ? "ok" : "FAILED") << ")\n";
    return ok ? 0 : 1;
}
