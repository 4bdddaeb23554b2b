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

// All entries of an archive; false when it cannot be read as one.
bool ReadZip(const QString& path, QList<ZipEntry>& entries);
// Writes the entries (deflated) as a new archive; false on failure.
bool WriteZip(const QString& path, const QList<ZipEntry>& entries);

} // namespace qw
