#pragma once
// Use of a group of tables that several workstations must not share while
// one of them works on it as a whole (a batch run beside the windows that
// edit the same rows): readers hold it shared, the batch exclusively. The
// lock is a lock on a file in the data folder, so the system lets it go when
// a program ends, however it ends.
#include <QString>
#include <memory>

namespace qw {

class TableUseLock {
public:
    ~TableUseLock();
    TableUseLock(const TableUseLock&) = delete;
    TableUseLock& operator=(const TableUseLock&) = delete;

    // The use of `name` in `folder`, or null when another holder's use
    // excludes it (any use for exclusive, an exclusive one for shared).
    static std::unique_ptr<TableUseLock> tryShared(const QString& folder, const QString& name);
    static std::unique_ptr<TableUseLock> tryExclusive(const QString& folder, const QString& name);

private:
    explicit TableUseLock(int fd) : m_fd(fd) {}
    static std::unique_ptr<TableUseLock> take(const QString& folder, const QString& name, bool exclusive);
    int m_fd = -1;
};

} // namespace qw
