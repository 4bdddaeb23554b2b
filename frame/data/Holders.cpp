#include "frame/data/Holders.h"

#include "frame/data/Database.h"
#include "frame/data/ServerLink.h"
#include "frame/session/Globals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qw {

namespace {

constexpr QChar kOnFiles = QLatin1Char('F');
constexpr QChar kNoPresence = QLatin1Char('N');
constexpr QChar kOnServer = QLatin1Char('S');
// A presence file nobody holds is left where it is (a mark may still name
// it, and the file tells that its program ended) until it is this old.
constexpr int kPresenceFileKeptDays = 30;

QString onlineFolder(const QString& root)
{
    return Database::normalizeFolder(root) + QStringLiteral("ONLINE/");
}

struct flock firstByte()
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return fl;
}

// Whether a presence file's lock is held; Unknown when the file cannot be
// read or the file system gives no answer about its locks.
HolderState fileHeld(const QString& file)
{
    // Read-only is enough to ask: the file may belong to another login user.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    // A file gone (removed by hand, or pruned long after its program ended)
    // tells nothing either way.
    if (fd < 0)
        return HolderState::Unknown;
    struct flock fl = firstByte();
    const int asked = ::fcntl(fd, F_OFD_GETLK, &fl);
    ::close(fd);
    if (asked != 0)
        return HolderState::Unknown;
    return fl.l_type == F_UNLCK ? HolderState::Gone : HolderState::Running;
}

// This program's presence in a data root on data files: the lock on its own
// file, held until the program ends.
struct FilePresence {
    int fd = -1;
    QString problem;
};

std::mutex& presenceMutex()
{
    static std::mutex m;
    return m;
}

std::map<QString, FilePresence>& filePresences()
{
    static std::map<QString, FilePresence> held;   // data root -> presence
    return held;
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The folder of presence files takes the data root's permissions, so that
// every login user who may write the books may make a file there; sticky,
// so that none removes another's.
bool makeOnlineFolder(const QString& root, const QString& folder, QString* problem)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    if (::mkdir(path.constData(), 0700) == 0) {
        struct stat rootStat {};
        const mode_t mode = ::stat(QFile::encodeName(root).constData(), &rootStat) == 0
                                ? (rootStat.st_mode & 0777) | S_ISVTX
                                : mode_t(0700);
        ::chmod(path.constData(), mode);
        return true;
    }
    if (errno == EEXIST)
        return true;
    *problem = errnoText(errno);
    return false;
}

// Files of programs that ended long ago go, so that the folder does not
// grow with every start.
void pruneEndedPresences(const QString& folder, const QString& own)
{
    const QDateTime before = QDateTime::currentDateTime().addDays(-kPresenceFileKeptDays);
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.lck")}, QDir::Files);
    for (const QFileInfo& f : files) {
        if (f.fileName() == own || f.lastModified() >= before)
            continue;
        if (fileHeld(f.absoluteFilePath()) == HolderState::Gone)
            QFile::remove(f.absoluteFilePath());
    }
}

FilePresence makeFilePresence(const QString& root)
{
    FilePresence p;
    const QString folder = onlineFolder(root);
    if (!makeOnlineFolder(root, folder, &p.problem))
        return p;
    const QString name = ProgramId() + QStringLiteral(".lck");
    const QByteArray file = QFile::encodeName(folder + name);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        p.problem = errnoText(errno);
        return p;
    }
    struct flock fl = firstByte();
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        p.problem = errnoText(errno);
        ::close(fd);
        ::unlink(file.constData());
        return p;
    }
    // Readable by every login user whatever the umask: the others ask it.
    ::fchmod(fd, 0644);
    p.fd = fd;
    pruneEndedPresences(folder, name);
    return p;
}

const FilePresence& filePresence(const QString& root)
{
    std::lock_guard<std::mutex> g(presenceMutex());
    const QString key = Database::normalizeFolder(root);
    auto it = filePresences().find(key);
    if (it == filePresences().end())
        it = filePresences().emplace(key, makeFilePresence(key)).first;
    return it->second;
}

// This program's session on a server, kept for as long as it runs: made
// again soon after an outage or a restart of the server, so that its
// absence for longer says the program has ended. It runs no statement.
class ServerPresence {
public:
    explicit ServerPresence(std::vector<std::pair<std::string, std::string>> settings)
        : m_state(std::make_shared<State>())
    {
        std::thread([state = m_state, settings = std::move(settings)] { run(*state, settings); }).detach();
    }
    ~ServerPresence()
    {
        // The program is ending: a connection under way (the server away)
        // is not waited for long.
        std::unique_lock<std::mutex> g(m_state->m);
        m_state->stop = true;
        m_state->cv.notify_all();
        m_state->cv.wait_for(g, std::chrono::seconds(2), [this] { return m_state->done; });
    }

private:
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool stop = false;
        bool done = false;
    };

    static void run(State& state, const std::vector<std::pair<std::string, std::string>>& made)
    {
        std::vector<std::string> keys, values;
        for (const auto& [k, v] : made) {
            keys.push_back(k);
            values.push_back(v);
        }
        const ServerLink::Settings settings(keys, values);
        pg_conn* conn = nullptr;
        for (;;) {
            if (!conn || PQstatus(conn) != CONNECTION_OK || !PQconsumeInput(conn)) {
                if (conn)
                    PQfinish(conn);
                conn = ServerLink::connectWith(settings);
            }
            std::unique_lock<std::mutex> g(state.m);
            if (state.cv.wait_for(g, std::chrono::seconds(1), [&state] { return state.stop; }))
                break;
        }
        if (conn)
            PQfinish(conn);
        std::lock_guard<std::mutex> g(state.m);
        state.done = true;
        state.cv.notify_all();
    }

    std::shared_ptr<State> m_state;
};

std::map<QString, std::unique_ptr<ServerPresence>>& serverPresences()
{
    static std::map<QString, std::unique_ptr<ServerPresence>> held;   // server -> presence
    return held;
}

void keepServerPresence(const std::shared_ptr<Database>& db)
{
    const auto settings = db->presenceSettings();
    if (settings.empty())
        return;   // not connected yet: its first mark's write connects it, the next call starts it
    std::lock_guard<std::mutex> g(presenceMutex());
    auto& held = serverPresences()[db->serverText()];
    if (!held)
        held = std::make_unique<ServerPresence>(settings);
}

const QString kServerStarted = QStringLiteral("(extract(epoch FROM pg_postmaster_start_time()) * 1000000)::bigint");

// When the server of `db`'s connection started, in seconds (as a holder
// names it), recorded as the connection was made.
qint64 serverStarted(const std::shared_ptr<Database>& db)
{
    if (db->serverStartedUs() == 0)
        db->serverLink();   // connects
    return db->serverStartedUs() / 1000000;
}

HolderState serverHolderStatus(const QString& id, qint64 markedUnder, const std::shared_ptr<Database>& db)
{
    bool present = false;
    qint64 started = 0;
    qint64 upSeconds = 0;
    db->run(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_stat_activity WHERE application_name LIKE ?), %1, "
                           "(extract(epoch FROM clock_timestamp() - pg_postmaster_start_time()))::bigint")
                .arg(kServerStarted),
            {QStringLiteral("%#") + id}, QString(), [&](const QSqlQuery& q) {
                present = q.value(0).toBool();
                started = q.value(1).toLongLong() / 1000000;
                upSeconds = q.value(2).toLongLong();
            });
    if (present)
        return HolderState::Running;
    // Its sessions ended while this server ran: the program has ended (its
    // session of presence comes back within a second after an outage).
    if (markedUnder == started)
        return HolderState::Gone;
    // Every session ends with a restart: one that has not come back yet may
    // be of a program that still runs.
    return upSeconds < kPresenceGraceSeconds ? HolderState::Unknown : HolderState::Gone;
}


QString newProgramId()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

QString& programIdText()
{
    static QString id = newProgramId();
    return id;
}

} // namespace

const QString& ProgramId()
{
    return programIdText();
}

void PlayProgramEnd()
{
    std::map<QString, std::unique_ptr<ServerPresence>> sessions;
    {
        std::lock_guard<std::mutex> g(presenceMutex());
        for (auto& [root, p] : filePresences())
            if (p.fd >= 0)
                ::close(p.fd);
        filePresences().clear();
        sessions.swap(serverPresences());
        programIdText() = newProgramId();
    }
    sessions.clear();   // each ends its session, outside the lock
}

QString OwnHolderKey(const std::shared_ptr<Database>& db)
{
    if (db && db->onServer())
        return kOnServer + ProgramId();
    if (DataRootDir.isEmpty())
        return kNoPresence + ProgramId();
    return (filePresence(DataRootDir).fd >= 0 ? kOnFiles : kNoPresence) + ProgramId();
}

QString OwnHolder(const std::shared_ptr<Database>& db)
{
    if (db && db->onServer()) {
        keepServerPresence(db);
        return OwnHolderKey(db) + QLatin1Char('.') + QString::number(serverStarted(db));
    }
    return OwnHolderKey(db);
}

bool IsOwnHolder(const QString& holder)
{
    const QString h = holder.trimmed();
    return h.size() > ProgramId().size() && QStringView(h).mid(1, ProgramId().size()) == ProgramId()
        && (h.size() == ProgramId().size() + 1 || h.at(ProgramId().size() + 1) == QLatin1Char('.'));
}

QString OwnPresenceProblem(const std::shared_ptr<Database>& db)
{
    if (db && db->onServer())
        return QString();
    if (DataRootDir.isEmpty())
        return QStringLiteral("资料根目录未设定");
    const FilePresence& p = filePresence(DataRootDir);
    if (p.fd >= 0)
        return QString();
    return QStringLiteral("无法在 %1 建立本程式的在线标记 (%2)")
        .arg(QDir::toNativeSeparators(onlineFolder(DataRootDir)), p.problem);
}

HolderState HolderStatus(const QString& holder, const std::shared_ptr<Database>& db)
{
    const QString h = holder.trimmed();
    if (h.size() < 2)
        return HolderState::Unknown;
    if (IsOwnHolder(h))
        return HolderState::Running;
    const QString id = h.mid(1, ProgramId().size());
    for (const QChar c : id)
        if (!c.isDigit() && (c < QLatin1Char('a') || c > QLatin1Char('f')))
            return HolderState::Unknown;   // not a holder this program wrote
    if (id.size() != ProgramId().size())
        return HolderState::Unknown;
    if (h.at(0) == kOnServer) {
        const int dot = ProgramId().size() + 1;
        if (!db || !db->onServer() || h.size() <= dot + 1 || h.at(dot) != QLatin1Char('.'))
            return HolderState::Unknown;
        bool stamped = false;
        const qint64 markedUnder = h.mid(dot + 1).toLongLong(&stamped);
        return stamped ? serverHolderStatus(id, markedUnder, db) : HolderState::Unknown;
    }
    if (h.size() != ProgramId().size() + 1)
        return HolderState::Unknown;
    if (h.at(0) == kOnFiles && db && !db->onServer() && !DataRootDir.isEmpty())
        return fileHeld(onlineFolder(DataRootDir) + id + QStringLiteral(".lck"));
    return HolderState::Unknown;
}

} // namespace qw
