#include "frame/data/UseLocks.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace qw {

TableUseLock::~TableUseLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<TableUseLock> TableUseLock::take(const QString& folder, const QString& name, bool exclusive)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".use"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // Locks of the open file, not of the process: two uses inside one
    // program exclude each other just as two workstations do.
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<TableUseLock>(new TableUseLock(fd));
}

std::unique_ptr<TableUseLock> TableUseLock::tryShared(const QString& folder, const QString& name)
{
    return take(folder, name, false);
}

std::unique_ptr<TableUseLock> TableUseLock::tryExclusive(const QString& folder, const QString& name)
{
    return take(folder, name, true);
}

} // namespace qw
