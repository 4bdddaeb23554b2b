#pragma once
// Moves the books of a data root from its SQLite files to a database server:
// every data folder (the data root, the template "DB_INI", each company and
// each of its years) becomes its own schema on the server with every table
// the data layer keeps in it, copied in one run. Row counts, filled values,
// amount sums per table and the ledger sums per account are compared on both
// sides before anything on disk changes; only then does each folder get its
// marker file, the data root its "qiwu-server.ini", and the data files go to
// a folder of their own in the data root (kept as they were).
//
// A move that fails at any point leaves the data root on its data files and
// drops everything it made on the server. A target that already holds data
// for one of the folders is refused before anything is made. The private
// work folders (report work tables) stay on this computer.
//
//   DataRootMove move(root, "host=db1 port=5432 dbname=books user=acct");
//   move.progress = [](const QString& step, qint64 done, qint64 total) { ... };
//   DataRootMove::Result r = move.run();   // EDbError / EAppErr when refused or failed
#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

class DataRootMove {
public:
    // `server`: libpq "key=value" text of host, port, dbname, user or service
    // (never a password: libpq reads it from ~/.pgpass or the service file).
    // Empty: the data root's own prepared "qiwu-server.ini".
    DataRootMove(const QString& dataRoot, const QString& server = QString());

    struct Result {
        int folders = 0;
        int tables = 0;
        qint64 rows = 0;
        QString server;          // the connection text used
        QString keptFilesFolder; // where the data files went
        QStringList notMoved;    // folders and tables left behind, in words
    };

    // What a step is doing, rows copied so far and the rows of the whole run.
    std::function<void(const QString& step, qint64 rowsDone, qint64 rowsTotal)> progress;
    // Called before each table's rows are copied (folder relative to the data
    // root, "" for the data root itself); an exception ends the move as any
    // failure would.
    std::function<void(const QString& folder, const QString& table)> beforeTable;

    Result run();

    // The folder of the data files a finished move kept.
    static QString keptFilesFolderName();
    // A libpq connection text from its keys; EAppErr for a value that does not fit one.
    static QString connectionText(const QString& host, const QString& port, const QString& dbname,
                                  const QString& user, const QString& service);

private:
    QString m_root;
    QString m_server;
};

} // namespace qw
