#include "support/ServerRelay.h"

#include "frame/data/ServerLink.h"
#include "support/TestPort.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>
#include <libpq-fe.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <list>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace qwtest {

namespace {

// Requests before the startup message that the server answers with one
// untyped byte.
constexpr quint32 kSslRequest = 80877103;
constexpr quint32 kGssRequest = 80877104;
constexpr quint32 kCancelRequest = 80877102;

quint32 be32(const char* p) { return qFromBigEndian<quint32>(p); }

// A setting of a connection text as libpq reads it; `fallback` when absent.
QString setting(const QString& connection, const char* key, const QString& fallback = QString())
{
    QString value = fallback;
    PQconninfoOption* options = PQconninfoParse(connection.toUtf8().constData(), nullptr);
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, key) == 0 && o->val && *o->val)
            value = QString::fromUtf8(o->val);
    PQconninfoFree(options);
    return value;
}

// The next whole message of a stream of typed ones, taken off it; empty
// while it has not all come.
QByteArray takeMessage(QByteArray& in)
{
    if (in.size() < 5)
        return QByteArray();
    const qsizetype total = 1 + qsizetype(be32(in.constData() + 1));
    if (in.size() < total)
        return QByteArray();
    const QByteArray message = in.left(total);
    in.remove(0, total);
    return message;
}

sockaddr_un socketAddress(const QString& folder, const QString& port)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.s.PGSQL.") + port);
    qstrncpy(a.sun_path, path.constData(), sizeof a.sun_path);
    return a;
}

// The text of a statement sent alone ('Q'), or of one prepared to be run
// with values ('P': its name, then its text), with its closing zero.
QByteArray statementOf(const QByteArray& message)
{
    const char type = message.at(0);
    if (type == 'Q')
        return message.mid(5);
    if (type != 'P')
        return QByteArray();
    const qsizetype text = message.indexOf('\0', 5) + 1;
    const qsizetype end = text > 0 ? message.indexOf('\0', text) : -1;
    return end < 0 ? QByteArray() : message.mid(text, end - text + 1);
}

void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// One connection passed through: what each side sent, cut into messages,
// and what is still to be written to the other.
struct Link {
    int client = -1;
    int server = -1;
    QByteArray fromClient, toServer, fromServer, toClient;
    bool startup = true;      // the client's first packets carry no type
    int untypedAnswers = 0;   // single bytes the server owes for them
    bool holding = false;     // a statement went on: the link ends at its answer
    bool passing = false;     // ... which reaches the program first
    bool ended = false;
    bool cut = false;         // ended by the relay: nothing more passes
    bool held = false;        // its COMMIT held back: only dropHeld() ends it
    bool silent = false;      // nothing more reaches the program
    bool clientGone = false;  // the program's end closed; the server's kept
    QByteArray late;          // the batch held back from the server
    qint64 lateAt = -1;       // when it goes (ms of the relay's clock); -1 never
    bool lateSent = false;
    int armedFor = 0;         // sent the statement a COMMIT cut waits for (the cut's number)
    bool frozen = false;      // nothing passes either way until thawed
    qint64 thawAt = -1;       // ... or until then (ms of the relay's clock)
    QByteArray frozenUp, frozenDown;   // what came meanwhile from the program, from the server
    bool mute = false;        // taken, never answered: no server end at all
    bool waiting = false;     // taken while new connections were held: no server end yet
    bool wasHeld = false;     // ... once
    bool commitSent = false;  // its COMMIT went on, a cut after its answer being asked for
    bool committed = false;   // ... and the answer reached the program
};

// Reads what has come; false at the end of the stream.
bool drain(int fd, QByteArray& into)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            into.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void flush(int fd, QByteArray& out)
{
    while (!out.isEmpty()) {
        // A peer gone is only an end, never a signal that ends the test.
        const ssize_t n = ::send(fd, out.constData(), size_t(out.size()), MSG_NOSIGNAL);
        if (n > 0)
            out.remove(0, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

} // namespace

ServerRelay::ServerRelay(const QString& serverConnection) : m_server(serverConnection)
{
    const QString port = setting(serverConnection, "port", QStringLiteral("5432"));
    if (!m_dir.isValid() || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = socketAddress(m_dir.path(), port);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0
        || ::listen(m_listener, 64) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_thread = std::thread([this] { serve(); });
}

void ServerRelay::wake(char why) { (void)!::write(m_wake[1], &why, 1); }

void ServerRelay::dropHeld() { wake('d'); }

ServerRelay::~ServerRelay()
{
    if (m_thread.joinable()) {
        wake('s');
        m_thread.join();
    }
    for (int fd : {m_listener, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

QString ServerRelay::connection() const
{
    QStringList parts;
    for (const QString& part : m_server.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        parts << (part.startsWith(QLatin1String("host=")) ? QStringLiteral("host=") + m_dir.path() : part);
    return parts.join(QLatin1Char(' '));
}

void ServerRelay::serve()
{
    const sockaddr_un server = socketAddress(setting(m_server, "host"), setting(m_server, "port", QStringLiteral("5432")));
    std::list<Link> links;
    // A connection of its own to the server, non-blocking; -1 when refused.
    const auto connectUp = [&server] {
        const int up = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (up < 0 || ::connect(up, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
            if (up >= 0)
                ::close(up);
            return -1;
        }
        nonBlocking(up);
        return up;
    };
    QElapsedTimer clock;
    clock.start();
    const auto closeClient = [](Link& l) {
        if (l.client >= 0)
            ::close(l.client);
        l.client = -1;
        l.clientGone = true;
        l.toClient.clear();
    };
    const auto end = [this](Link& l, bool cut) {
        l.ended = true;
        if (cut) {
            l.cut = true;
            l.toServer.clear();
            l.toClient.clear();
            m_done = true;
        }
    };
    // The client's messages, passed on; the statement asked for is cut.
    const auto fromClient = [&](Link& l) {
        for (;;) {
            QByteArray& in = l.fromClient;
            if (l.startup) {
                if (in.size() < 8 || in.size() < qsizetype(be32(in.constData())))
                    return;
                const qsizetype len = be32(in.constData());
                const quint32 code = be32(in.constData() + 4);
                l.toServer += in.left(len);
                in.remove(0, len);
                if (code == kSslRequest || code == kGssRequest)
                    ++l.untypedAnswers;
                else if (code != kCancelRequest)
                    l.startup = false;
                continue;
            }
            const QByteArray message = takeMessage(in);
            if (message.isEmpty())
                return;
            const QByteArray text = m_cut != Cut::None ? statementOf(message) : QByteArray();
            bool hit = false;
            if (m_cut != Cut::None && m_afterCommit) {
                hit = l.committed;
                if (text == QByteArray("COMMIT", 7))
                    l.commitSent = true;
                if (hit)
                    m_afterCommit = false;
            } else if (m_cut != Cut::None && m_commitAfter) {
                const int arming = m_arming;
                if (text.contains(m_statement))
                    l.armedFor = arming;
                else
                    hit = l.armedFor == arming && text == QByteArray("COMMIT", 7);
            } else if (m_cut != Cut::None) {
                hit = m_partOnly ? text.contains(m_statement) : text == m_statement;
            }
            if (hit) {
                const Cut how = m_cut.exchange(Cut::None);
                if (how == Cut::Vanish || how == Cut::LateBatch) {
                    // The batch stays here; the program hears its end at once.
                    l.late = l.toServer + message + in;
                    l.toServer.clear();
                    in.clear();
                    if (how == Cut::LateBatch)
                        l.lateAt = clock.elapsed() + m_lateMs;
                    closeClient(l);
                    m_done = true;
                    return;
                }
                if (how == Cut::Freeze || how == Cut::Delay) {
                    l.frozen = true;
                    l.frozenUp = message + in;
                    in.clear();
                    if (how == Cut::Delay)
                        l.thawAt = clock.elapsed() + m_lateMs;
                    m_done = true;
                    return;
                }
                if (how == Cut::Silent) {
                    l.silent = true;
                    m_done = true;
                    l.toServer += message;
                    continue;
                }
                if (how == Cut::BeforeCommit || how == Cut::Hold) {
                    // What came before it (in the same batch) still goes.
                    flush(l.server, l.toServer);
                    if (how == Cut::BeforeCommit) {
                        end(l, true);
                    } else {
                        l.held = true;
                        m_done = true;
                    }
                    return;
                }
                l.holding = how == Cut::AfterAnswer || how == Cut::AnswerPassed;
                l.passing = how == Cut::AnswerPassed;
            }
            l.toServer += message;
        }
    };
    // The server's messages, passed back (or not) until the statement cut is answered.
    const auto fromServer = [&](Link& l) {
        for (;;) {
            QByteArray& in = l.fromServer;
            if (l.untypedAnswers > 0) {
                if (in.isEmpty())
                    return;
                l.toClient += in.left(1);
                in.remove(0, 1);
                --l.untypedAnswers;
                continue;
            }
            const QByteArray message = takeMessage(in);
            if (message.isEmpty())
                return;
            if (l.clientGone) {
                // Answers to nobody; a late batch is done once answered.
                if (l.lateSent && message.at(0) == 'Z') {
                    m_lateSettled = true;
                    end(l, false);
                    return;
                }
                continue;
            }
            if (l.silent)
                continue;
            if (!l.holding || l.passing)
                l.toClient += message;
            if (l.commitSent && message.at(0) == 'Z') {
                l.commitSent = false;
                l.committed = m_afterCommit;
            }
            if (l.holding && message.at(0) == 'Z') {
                // Done, and ready for more: the answer reaches the program, or goes nowhere.
                if (l.passing)
                    flush(l.client, l.toClient);
                end(l, true);
                return;
            }
        }
    };
    const auto thaw = [&](Link& l) {
        l.frozen = false;
        l.thawAt = -1;
        l.fromClient = l.frozenUp + l.fromClient;
        l.frozenUp.clear();
        l.fromServer = l.frozenDown + l.fromServer;
        l.frozenDown.clear();
        fromClient(l);
        fromServer(l);
    };
    for (;;) {
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
        int timeout = -1;
        for (const Link& l : links) {
            // A held connection waits: nothing read from the program, nor the server's end.
            fds.push_back({l.held ? -1 : l.client, short(POLLIN | (l.toClient.isEmpty() ? 0 : POLLOUT)), 0});
            fds.push_back({l.held || l.mute || l.waiting ? -1 : l.server,
                           short(POLLIN | (l.toServer.isEmpty() ? 0 : POLLOUT)), 0});
            for (const qint64 at : {l.lateSent ? qint64(-1) : l.lateAt, l.frozen ? l.thawAt : qint64(-1)}) {
                if (at < 0)
                    continue;
                const int due = int(std::max<qint64>(0, at - clock.elapsed()));
                timeout = timeout < 0 ? due : std::min(timeout, due);
            }
        }
        if (::poll(fds.data(), nfds_t(fds.size()), timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents) {
            char why = 's';
            if (::read(m_wake[0], &why, 1) != 1 || why == 's')
                break;
            for (Link& l : links) {
                if (why == 'd' && l.held)
                    end(l, true);
                if (why == 't' && l.frozen)
                    thaw(l);
                if (why == 'p' && !l.clientGone && !l.mute)
                    closeClient(l);
            }
        }
        size_t i = 2;
        for (Link& l : links) {
            const short fromC = fds[i++].revents;
            const short fromS = fds[i++].revents;
            if (l.ended || l.held)
                continue;
            if (l.waiting) {
                // What it sends is kept until it is let go.
                if ((fromC & (POLLIN | POLLHUP | POLLERR)) && !drain(l.client, l.fromClient)) {
                    end(l, false);
                    continue;
                }
                if (m_holdNew)
                    continue;
                l.waiting = false;
                l.server = connectUp();
                if (l.server < 0) {
                    end(l, false);
                    continue;
                }
                fromClient(l);
                flush(l.server, l.toServer);
                continue;
            }
            if (l.mute) {
                // Read and dropped; the program waits for an answer that never comes.
                if (fromC & (POLLIN | POLLHUP | POLLERR)) {
                    QByteArray gone;
                    if (!drain(l.client, gone))
                        end(l, false);
                }
                continue;
            }
            if (l.frozen && l.thawAt >= 0 && clock.elapsed() >= l.thawAt)
                thaw(l);
            if (l.frozen) {
                // Taken off both sockets, so that neither end sees an error, and kept.
                if (!l.clientGone && (fromC & (POLLIN | POLLHUP | POLLERR)) && !drain(l.client, l.frozenUp))
                    closeClient(l);
                if ((fromS & (POLLIN | POLLHUP | POLLERR)) && !drain(l.server, l.frozenDown))
                    end(l, false);
                continue;
            }
            if (l.lateAt >= 0 && !l.lateSent && clock.elapsed() >= l.lateAt) {
                l.toServer += l.late;
                l.late.clear();
                l.lateSent = true;
            }
            if (!l.clientGone && (fromC & (POLLIN | POLLHUP | POLLERR))) {
                const bool open = drain(l.client, l.fromClient);
                fromClient(l);
                if (!open)
                    end(l, false);
            }
            if (!l.ended && (fromS & (POLLIN | POLLHUP | POLLERR))) {
                const bool open = drain(l.server, l.fromServer);
                fromServer(l);
                if (!open) {
                    // A batch still held can no longer land.
                    if (l.lateAt >= 0)
                        m_lateSettled = true;
                    end(l, false);
                }
            }
            flush(l.server, l.toServer);
            if (!l.clientGone)
                flush(l.client, l.toClient);
        }
        if (fds[1].revents & POLLIN) {
            const int c = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0 && m_refuse) {
                ::close(c);
            } else if (c >= 0 && m_silentNew) {
                nonBlocking(c);
                Link l;
                l.client = c;
                l.mute = true;
                links.push_back(std::move(l));
            } else if (c >= 0 && m_holdNew) {
                nonBlocking(c);
                Link l;
                l.client = c;
                l.waiting = true;
                l.wasHeld = true;
                ++m_heldOpen;
                links.push_back(std::move(l));
            } else if (c >= 0) {
                const int up = connectUp();
                if (up < 0) {
                    ::close(c);
                } else {
                    nonBlocking(c);
                    Link l;
                    l.client = c;
                    l.server = up;
                    links.push_back(std::move(l));
                }
            }
        }
        for (auto it = links.begin(); it != links.end();) {
            if (it->ended) {
                if (it->client >= 0)
                    ::close(it->client);
                if (it->server >= 0)
                    ::close(it->server);
                if (it->wasHeld)
                    --m_heldOpen;
                it = links.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Link& l : links) {
        if (l.client >= 0)
            ::close(l.client);
        if (l.server >= 0)
            ::close(l.server);
    }
}

void StopAtTheFirstWait(TestPort& port, ServerRelay& relay, bool& stopped)
{
    if (port.progressOpened == 1 && !stopped) {
        stopped = true;
        port.cancelProgress = true;
        relay.answerNoNewConnections(true);
    } else if (port.progressOpened > 1) {
        port.cancelProgress = false;
    }
}

QString AskServer(const QString& connection, const QString& sql)
{
    PGconn* conn = PQconnectdb(connection.toUtf8().constData());
    QString answer;
    if (PQstatus(conn) == CONNECTION_OK) {
        PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
        PGresult* r = PQexec(conn, sql.toUtf8().constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            answer = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
    }
    PQfinish(conn);
    return answer;
}

ConnectedLikeTheProgram ConnectLikeTheProgram(const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::vector<std::string> keys, values;
    for (const auto& [k, v] : settings) {
        keys.push_back(k);
        values.push_back(v);
    }
    PGconn* conn = qw::ServerLink::connectWith(qw::ServerLink::Settings(keys, values));
    ConnectedLikeTheProgram out;
    out.made = PQstatus(conn) == CONNECTION_OK;
    if (out.made)
        out.encoding = PQparameterStatus(conn, "client_encoding");
    PQfinish(conn);
    return out;
}

HeldSession::HeldSession(const QString& connection) : m_conn(PQconnectdb(connection.toUtf8().constData()))
{
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
}

HeldSession::~HeldSession() { PQfinish(m_conn); }

QString HeldSession::run(const QString& sql)
{
    if (PQstatus(m_conn) != CONNECTION_OK)
        return QString::fromUtf8(PQerrorMessage(m_conn));
    PGresult* r = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    PQclear(r);
    return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? QString() : QString::fromUtf8(PQerrorMessage(m_conn));
}

} // namespace qwtest
