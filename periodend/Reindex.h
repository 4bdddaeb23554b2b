#pragma once
// 资料库整档: the keys and indexes of the listed tables made again after the
// table catalogue, in a fixed order, the files compacted, then an integrity
// check of them.
// The users and rights tables live in the company folder, the others in the
// open year.
#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

// The tables rebuilt, in their order.
const QStringList& ReindexTableNames();
bool IsCompanyFolderTable(const QString& name);

class DatabaseReindex {
public:
    // Called before each table: its number (from 1), the count and its name.
    std::function<void(int, int, const QString&)> onTable;
    // Rebuilds every listed table; a missing one is made from the catalogue.
    // Gives the problems met (each also written to the error list).
    QStringList RebuildAllIndexes();
    // One table of the database it lives in.
    QStringList RebuildTableIndexes(const QString& name);
};

} // namespace qw
