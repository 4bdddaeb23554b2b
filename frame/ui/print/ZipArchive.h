#pragma once
// Reading and writing zip archives (the container of word-processor
// documents), entries kept in their order.
#include <QByteArray>
#include <QList>
#include <QString>

namespace qw {

struct ZipEntry {
    QString name;
    QByteArray data;
};

// The most one entry may hold, and all entries together, once unpacked: a
// member that claims or unpacks to more is refused, whatever its header says.
inline constexpr qint64 kZipEntryLimit = qint64(256) << 20;
inline constexpr qint64 kZipTotalLimit = qint64(512) << 20;

// All entries of an archive; false when it cannot be read as one, or when an
// entry is larger than the limits above. `why`, when given, tells the reason
// for the user.
bool ReadZip(const QString& path, QList<ZipEntry>& entries, QString* why = nullptr);
// Writes the entries (deflated) as a new archive; false on failure.
bool WriteZip(const QString& path, const QList<ZipEntry>& entries);

} // namespace qw
