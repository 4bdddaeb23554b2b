#pragma once
// The facts the system information window lists: the program and its
// version, the computer, the folders, disk and memory, and the tables open in
// each database with their open counts.
#include <QString>
#include <QStringList>

namespace qw {

inline const QString SystemInfoSeparator = QStringLiteral("=======================================");

QStringList SystemInfoLines();

// Parts of it, for the window and for tests.
QStringList SystemInfoGeneralLines();
QStringList SystemInfoResourceLines();
QStringList SystemInfoDatabaseLines();

// Total memory in MB and the share in use, from the text of /proc/meminfo;
// both 0 when it cannot be read.
struct MemoryFigures {
    qint64 totalMb = 0;
    int loadPercent = 0;
};
MemoryFigures MemoryFiguresFrom(const QString& meminfo);

} // namespace qw
