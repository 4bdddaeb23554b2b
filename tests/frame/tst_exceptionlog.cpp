// The exception hook: what is shown, what is logged, and the log's entries.
#include "frame/rules/AppErrors.h"
#include "frame/session/ExceptionLog.h"
#include "frame/session/Globals.h"
#include "support/TestPort.h"

#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace qw;

namespace {

// A missing log reads as empty, so callers can take its size as a starting point before the first
// entry exists. The file is opened without text translation, which keeps the CR LF pairs that the
// tests look for.
QString readLog()
{
    QFile f(ExceptionLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The exception is copied as the static type E, so pass the concrete class: through a base
// reference the derived part, and with it the class to be logged, would be lost.
template <class E>
std::exception_ptr make(const E& e)
{
    return std::make_exception_ptr(e);
}

} // namespace

class TstExceptionLog : public QObject {
    Q_OBJECT
    qwtest::TestPort* port = nullptr;

private Q_SLOTS:
    // The log lies at a fixed path and outlives the program, so entries of an earlier run are
    // removed first.
    void initTestCase()
    {
        CloseExceptionLog();
        QFile::remove(ExceptionLogPath());
    }
    // Qt Test calls init() and cleanup() around every data row, so each row starts with a port
    // that has recorded nothing.
    void init() { port = new qwtest::TestPort; }
    void cleanup()
    {
        delete port;
        port = nullptr;
    }
    void cleanupTestCase()
    {
        CloseExceptionLog();
        QFile::remove(ExceptionLogPath());
    }

    // Beside the program, named after it.
    void logPath()
    {
        // completeBaseName() drops just the last suffix: a program called a.b.exe would log to
        // a.b.log.
        const QString expected = QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                 + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                 + QStringLiteral(".log");
        QCOMPARE(ExceptionLogPath(), expected);
        // A program folder that cannot be written sends the log to the fallback folder.
        QTemporaryDir fallback;
        // Linux accepts no new files under /proc, not even from root, so this folder is unwritable
        // whoever runs the test. The file name is still taken from the program path; only the
        // folder changes.
        QCOMPARE(ChooseExceptionLogPath(QStringLiteral("/proc/self/qiwu"), fallback.path()),
                 fallback.path() + QStringLiteral("/qiwu.log"));
        QTemporaryDir progDir;
        QCOMPARE(ChooseExceptionLogPath(progDir.path() + QStringLiteral("/qiwu"), fallback.path()),
                 progDir.path() + QStringLiteral("/qiwu.log"));
    }

    void hook_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("loggedAs");   // empty: not logged
        // An EAppErr is shown to the user but leaves no entry, unlike the other kinds that are
        // shown.
        QTest::newRow("user error") << 0 << "科目 1101 不存在" << true << "";
        QTest::newRow("data-layer failure") << 1 << "资料档已损坏: /x/qiwu.sqlite" << true << "EDbError";
        QTest::newRow("standard exception") << 2 << "vector index out of range" << true << "std::out_of_range";
        // ESilentAbort leaves no trace at all: neither an error on the port nor an entry.
        QTest::newRow("silent abort") << 3 << "" << false << "";
        QTest::newRow("print layout error") << 4 << "版面档格式错误" << true << "EMyRpErr";
    }
    void hook()
    {
        QFETCH(int, which);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        QFETCH(QString, loggedAs);
        // Entries are appended, so whatever lies beyond this length afterwards was written by the
        // hook.
        const QString before = readLog();
        std::exception_ptr e;
        // Each case builds its own concrete type, because the class name in the log is part of
        // what is checked. A new data row needs a number handled here, or the hook receives a null
        // pointer.
        switch (which) {
        case 0: e = make(EAppErr(text)); break;
        case 1: e = make(EDbError(text)); break;
        case 2: e = make(std::out_of_range(text.toStdString())); break;
        case 3: e = make(ESilentAbort()); break;
        case 4: e = make(EMyRpErr(text)); break;
        }
        ExceptionHook(e);
        QCOMPARE(port->errors.isEmpty(), !shown);
        if (shown)
            QCOMPARE(port->errors, QStringList{text});
        // Failures go through the port's errors and not through its ordinary messages.
        QVERIFY(port->messages.isEmpty());
        // Read straight after the hook returns, so the entry must have reached the file by then.
        const QString added = readLog().mid(before.size());
        if (loggedAs.isEmpty()) {
            QCOMPARE(added, QString());
        } else {
            // The line end is part of the search, so a longer class name that merely starts with
            // the expected one does not pass.
            QVERIFY2(added.contains(QStringLiteral("Exception code: ") + loggedAs + QStringLiteral("\r\n")),
                     qPrintable(added));
            QVERIFY2(added.contains(QStringLiteral("Exception Message: ") + text + QStringLiteral("\r\n")),
                     qPrintable(added));
        }
    }

    // Once the program sends them there, the warnings of Qt's SQL drivers
    // and the server's notices are entries of the log (on one line each);
    // everything else goes on as before.
    void driverMessagesAreLogged_data()
    {
        QTest::addColumn<QString>("category");   // empty: the default one
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("loggedAs");   // empty: passed on, not logged
        // Driver warnings come in Qt's default category and are told apart by their text; a server
        // notice is known by its category.
        QTest::newRow("statement on a closed connection") << "" << "QSqlQuery::exec: database not open" << "QtSql";
        QTest::newRow("statement not freed") << ""
            << "Unable to free statement: synchronous command execution functions are not allowed in pipeline mode"
            << "QtSql";
        QTest::newRow("connection still in use") << ""
            << "QSqlDatabasePrivate::removeDatabase: connection 'qw1' is still in use, all queries will cease to work."
            << "QtSql";
        QTest::newRow("server notice") << "qw.server"
            << "WARNING:  terminating connection due to immediate shutdown command" << "PostgreSQL";
        // This row and the next are near misses: the default category with a text not from the SQL
        // drivers, and a driver-like text in a category of the program's own.
        QTest::newRow("other warning") << "" << "QObject::connect: No such signal" << "";
        QTest::newRow("other category") << "qw.commands" << "QSqlQuery in another category" << "";
    }
    void driverMessagesAreLogged()
    {
        QFETCH(QString, category);
        QFETCH(QString, text);
        QFETCH(QString, loggedAs);
        const QString before = readLog();
        // Called for each row, since the row before ended by closing the log.
        LogDriverMessages();
        // QLoggingCategory keeps the pointer it is given, so this array must live as long as the
        // category does.
        const QByteArray name = category.toUtf8();
        const QLoggingCategory cat(name.isEmpty() ? "default" : name.constData());
        // The line break and tab must come out as a single blank: the entry is expected to end in
        // " second line".
        const QString twoLines = text + QStringLiteral("\n\tsecond line");
        if (loggedAs.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(twoLines));   // fails unless it arrives
        qCWarning(cat).noquote() << twoLines;
        // Closed at the end of the program: from then on nothing is logged.
        CloseExceptionLog();
        // Expected for every row, including those logged a moment ago: after closing, driver
        // messages too must reach the handler that was there before. The test fails if this one
        // does not arrive.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(text));
        qCWarning(cat).noquote() << text;
        const QString added = readLog().mid(before.size());
        if (loggedAs.isEmpty()) {
            QCOMPARE(added, QString());
        } else {
            QVERIFY2(added.contains(QStringLiteral("Exception code: ") + loggedAs + QStringLiteral("\r\nException Message: ")
                                    + text + QStringLiteral(" second line\r\n")),
                     qPrintable(added));
            // Two messages were sent but one entry is allowed, which shows that the one sent after
            // closing was not logged.
            QCOMPARE(added.count(QStringLiteral("Exception detected")), 1);
        }
    }

    // Each entry: an empty line, the header, computer, user and data path,
    // class, message, 65 asterisks, an empty line; lines end with CR LF.
    void entryLayout()
    {
        // The line numbers below count from the top of the file, so it must hold nothing but these
        // two entries.
        CloseExceptionLog();
        QFile::remove(ExceptionLogPath());
        CurrentUserName = QStringLiteral("CLERK");
        WriteExceptionLog(QStringLiteral("EDbError"), QStringLiteral("第一"));
        WriteExceptionLog(QStringLiteral("EDbError"), QStringLiteral("第二"));
        // Reset before the first check, because a failing check returns at once and would leave
        // the name set for whatever runs next.
        CurrentUserName.clear();
        const QString log = readLog();
        QVERIFY(log.endsWith(QStringLiteral("\r\n")));
        // Looks for a line feed that has no carriage return before it.
        QVERIFY(!log.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
        const QStringList lines = log.split(QStringLiteral("\r\n"));
        // Sixteen line ends split the text into 17 pieces, the last one empty.
        QCOMPARE(lines.size(), 17);   // two entries of eight lines and the end
        for (int k = 0; k < 2; ++k) {
            const int b = k * 8;
            QCOMPARE(lines[b], QString());
            QVERIFY(QRegularExpression(QStringLiteral(
                        "^\\*{9} Exception detected - \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d \\*{9}$"))
                        .match(lines[b + 1])
                        .hasMatch());
            QVERIFY(lines[b + 2].startsWith(QStringLiteral("Computer: ")));
            // The data path follows on the same line; its value is left open here.
            QVERIFY(lines[b + 3].startsWith(QStringLiteral("User: CLERK DataPath: ")));
            QCOMPARE(lines[b + 4], QStringLiteral("Exception code: EDbError"));
            QCOMPARE(lines[b + 5], QStringLiteral("Exception Message: ") + (k ? QStringLiteral("第二") : QStringLiteral("第一")));
            QCOMPARE(lines[b + 6], QString(65, QLatin1Char('*')));
            QCOMPARE(lines[b + 7], QString());
        }
    }
};

// Creates a QCoreApplication without a GUI, which the application paths used in logPath() depend
// on.
QTEST_GUILESS_MAIN(TstExceptionLog)
#include "tst_exceptionlog.moc"
