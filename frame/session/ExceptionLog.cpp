/*
 * Appends error entries to a text log and shows the user the errors that reach ExceptionHook.
 * ExceptionHook and LogUnshownException rethrow a stored exception to sort it by type, while a Qt
 * message handler picks out the warnings of the database drivers. They all write through
 * WriteExceptionLog, which opens the file when needed. The file object, its path and the earlier
 * message handler are state shared by the whole process.
 */
#include "frame/session/ExceptionLog.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/session/Startup.h"
#include "frame/data/ServerLink.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/TextLists.h"
#include "frame/shell/UiPort.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cxxabi.h>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <typeinfo>

namespace qw {

namespace {

QFile& logFile()
{
    static QFile f;
    return f;
}

QString& chosenPath()
{
    static QString p;
    return p;
}

QString typeName(const std::type_info& t)
{
    int status = 0;
    // The demangled text is allocated with malloc, hence std::free as deleter. "N2qw8EDbErrorE"
    // becomes "qw::EDbError"; if demangling fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                                std::free);
    QString n = QString::fromLatin1(status == 0 && name ? name.get() : t.name());
    // "qw::EDbError" reads as "EDbError" in the log.
    if (n.startsWith(QLatin1String("qw::")))
        n = n.mid(4);
    return n;
}

bool routingDriverMessages = false;
QtMessageHandler earlierHandler = nullptr;

// Qt's SQL module and its drivers warn in the default category: their texts
// tell them apart.
QString driverSource(const QMessageLogContext& context, const QString& text)
{
    if (qstrcmp(context.category, lcQwServer().categoryName()) == 0)
        return QStringLiteral("PostgreSQL");
    // A message without a category goes on to the text test like one in the default category. An
    // empty result means the message is not from a driver.
    if (context.category && qstrcmp(context.category, "default") != 0)
        return QString();
    for (const char* start : {"QSql", "QPSQL", "QSQLite", "Unable to free statement"})
        if (text.startsWith(QLatin1String(start)))
            return QStringLiteral("QtSql");
    return QString();
}

void driverMessagesToLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Writing the entry may warn in turn: that goes the ordinary way.
    thread_local bool writing = false;
    const QString source = type == QtWarningMsg || type == QtCriticalMsg ? driverSource(context, text) : QString();
    // The flag is tested before the lock is taken: a warning raised while writing comes back on
    // the same thread and would wait forever for a mutex that thread already holds.
    if (!source.isEmpty() && !writing) {
        static QMutex oneWriter;
        QMutexLocker lock(&oneWriter);
        writing = true;
        // One line in the log, however many the driver gave.
        QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString& l : lines)
            l = l.trimmed();
        WriteExceptionLog(source, lines.join(QLatin1Char(' ')));
        writing = false;
        return;
    }
    // Still null if a message arrives while LogDriverMessages is installing the handler; the text
    // then goes to stderr.
    if (earlierHandler) {
        earlierHandler(type, context, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

// Only the last suffix is replaced: "app.v2.exe" logs to "app.v2.log". The log lies beside the
// program if it can be written there, else in the fallback folder. That path is returned even when
// the folder cannot be made; the failure then shows in OpenExceptionLog.
QString ChooseExceptionLogPath(const QString& programFile, const QString& fallbackFolder)
{
    const QFileInfo prog(programFile);
    const QString name = prog.completeBaseName() + QStringLiteral(".log");
    const QString beside = prog.absolutePath() + QLatin1Char('/') + name;
    // An existing log we may append to, or a folder we may create it in.
    if (QFileInfo::exists(beside) ? QFileInfo(beside).isWritable() && FolderIsWritable(prog.absolutePath())
                                  : FolderIsWritable(prog.absolutePath()))
        return beside;
    QDir().mkpath(fallbackFolder);
    return QDir(fallbackFolder).absoluteFilePath(name);
}

QString ExceptionLogPath()
{
    QString& p = chosenPath();
    // Chosen once and kept for the rest of the run. applicationFilePath needs an application
    // object, so a call before it exists settles on a fixed name, looked for in the current
    // folder.
    if (p.isEmpty()) {
        const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                             : QStringLiteral("qiwu");
        QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (fallback.isEmpty())
            fallback = QDir::homePath();
        p = ChooseExceptionLogPath(program, fallback);
    }
    return p;
}

bool OpenExceptionLog()
{
    QFile& f = logFile();
    if (f.isOpen())
        return true;
    f.setFileName(ExceptionLogPath());
    return f.open(QIODevice::WriteOnly | QIODevice::Append);
}

void WriteExceptionLog(const QString& className, const QString& message)
{
    // A log that cannot be opened drops the entry silently, so that logging does not add an error
    // to the one being reported.
    if (!OpenExceptionLog())
        return;
    // The file is opened without text translation, so the line ends are written out in full.
    const QString crlf = QStringLiteral("\r\n");
    QString entry;
    entry += crlf;
    entry += QStringLiteral("********* Exception detected - ")
             + QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"))
             + QStringLiteral(" *********") + crlf;
    entry += QStringLiteral("Computer: ") + GetComputerNameText() + crlf;
    entry += QStringLiteral("User: ") + CurrentUserName + QStringLiteral(" DataPath: ")
             + QDir::toNativeSeparators(DataDatabase().dir()) + crlf;
    entry += QStringLiteral("Exception code: ") + className + crlf;
    entry += QStringLiteral("Exception Message: ") + message + crlf;
    entry += QString(65, QLatin1Char('*')) + crlf;
    entry += crlf;
    QFile& f = logFile();
    f.write(entry.toUtf8());
    // On disk at once: the next thing may be a crash.
    f.flush();
}

void CloseExceptionLog()
{
    // What comes later (the end of the program) finds no log to write to.
    if (routingDriverMessages) {
        // Comes before closing the file, because a driver message handled afterwards would open it
        // again.
        qInstallMessageHandler(earlierHandler);
        routingDriverMessages = false;
    }
    if (logFile().isOpen())
        logFile().close();
}

void LogDriverMessages()
{
    // A second installation would make this handler its own predecessor, and every message it
    // passes on would then call it without end.
    if (routingDriverMessages)
        return;
    earlierHandler = qInstallMessageHandler(driverMessagesToLog);
    routingDriverMessages = true;
}

void LogUnshownException(std::exception_ptr error, const QString& during)
{
    // Rethrowing a null exception pointer is undefined, so it is stopped here.
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const ESilentAbort&) {
    } catch (const QwError& e) {
        // The reference keeps the thrown object's real type for typeid. During "save", the message
        // "failed" with the detail "x" is logged as "save: failed [x]".
        WriteExceptionLog(typeName(typeid(e)), during + QStringLiteral(": ") + e.message()
                                                   + (e.detail().isEmpty() ? QString() : QStringLiteral(" [") + e.detail() + QLatin1Char(']')));
    } catch (const std::exception& e) {
        WriteExceptionLog(typeName(typeid(e)), during + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        WriteExceptionLog(QStringLiteral("unknown"), during);
    }
}

// Sorts by type, the special types before the general ones: a silent abort leaves no trace, an
// EAppErr is shown but not logged, and everything else is both logged and shown.
void ExceptionHook(std::exception_ptr error)
{
    if (!error)
        return;
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const ESilentAbort&) {
        return;
    } catch (const EAppErr& e) {
        Ui().showError(e.message());
        return;
    } catch (const QwError& e) {
        text = e.message();
        // The detail goes to the log only; the user sees just the message.
        WriteExceptionLog(typeName(typeid(e)), e.detail().isEmpty() ? text : text + QStringLiteral(" [") + e.detail() + QLatin1Char(']'));
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
        WriteExceptionLog(typeName(typeid(e)), text);
    } catch (...) {
        text = QStringLiteral("未知的错误");
        WriteExceptionLog(QStringLiteral("unknown"), text);
    }
    // Shown last, so the entry is already written while the message waits for the user.
    Ui().showError(text);
}

} // namespace qw
