#pragma once
// One copy of the program per user session: the first copy holds a lock named
// after the program and listens on a local socket of the same name; a later
// copy finds the lock taken and asks the first one to come to the front.
// Both live in the user's runtime folder ($XDG_RUNTIME_DIR).
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace qw {

class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceGuard(const QString& name, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when no other copy runs: this copy then holds the lock and listens.
    bool claim();
    // Asks the running copy to restore itself and come to the front.
    bool activateRunningCopy(int timeoutMs = 2000);

Q_SIGNALS:
    void activationRequested();

private:
    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace qw
