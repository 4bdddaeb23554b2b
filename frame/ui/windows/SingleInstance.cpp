/*
 * Uses a lock file to decide which copy of the program is the first, and a local socket to pass a
 * later copy's request to it. A copy calls claim() first; if that returns false,
 * activateRunningCopy() sends a short message, which the first copy's event loop turns into
 * activationRequested().
 */
#include "frame/ui/windows/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace qw {

namespace {

QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

const QByteArray ActivateRequest("activate\n");

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name, QObject* parent) : QObject(parent)
{
    const QString dir = runtimeFolder();
    m_lockPath = dir + QLatin1Char('/') + name + QStringLiteral(".lock");
    m_socketPath = dir + QLatin1Char('/') + name;
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    // The server closes before the lock is given up, so a new copy can't take the lock while this
    // one still listens.
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

// The lock must be taken before the socket is touched: removing the socket without it could cut
// off a running copy.
bool SingleInstanceGuard::claim()
{
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // Held for the whole run; only a lock whose process is gone counts as stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            m_lock.reset();
            return false;
        }
        // The folder cannot hold a lock: carry on unguarded rather than refuse to start.
        m_lock.reset();
        return true;
    }
    // A socket left by a copy that crashed.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // If listening fails the result is still true: the lock alone keeps the copy single, but it
    // can't be asked to come forward.
    if (m_server->listen(m_socketPath)) {
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = m_server->nextPendingConnection()) {
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                auto take = [this, s] {
                    if (s->readAll().contains("activate"))
                        Q_EMIT activationRequested();
                };
                connect(s, &QLocalSocket::readyRead, this, take);
                // The request may have arrived before readyRead was connected, and no further
                // signal would announce it.
                if (s->bytesAvailable() > 0)
                    take();
            }
        });
    }
    return true;
}

bool SingleInstanceGuard::activateRunningCopy(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(ActivateRequest);
    // Success means the request was written, not that the other copy has acted on it.
    const bool ok = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return ok;
}

} // namespace qw
