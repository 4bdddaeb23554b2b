#include "frame/session/ExceptionLog.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/session/Startup.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/TextLists.h"
#include "frame/shell/UiPort.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cxxabi.h>
#include <cstdlib>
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
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                                std::free);
    QString n = QString::fromLatin1(status == 0 && name ? name.get() : t.name());
    // "qw::EDbError" reads as "EDbError" in the log.
    if (n.startsWith(QLatin1String("qw::")))
        n = n.mid(4);
    return n;
}

} // namespace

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
    if (!OpenExceptionLog())
        return;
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
    if (logFile().isOpen())
        logFile().close();
}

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
        WriteExceptionLog(typeName(typeid(e)), e.detail().isEmpty() ? text : text + QStringLiteral(" [") + e.detail() + QLatin1Char(']'));
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
        WriteExceptionLog(typeName(typeid(e)), text);
    } catch (...) {
        text = QStringLiteral("未知的错误");
        WriteExceptionLog(QStringLiteral("unknown"), text);
    }
    Ui().showError(text);
}

} // namespace qw
