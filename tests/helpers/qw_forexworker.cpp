// A workstation turning a foreign register row into staged vouchers, for the
// test of two doing it at once:
//   qw_forexworker run <root> <year> <count> <date yyyy-MM-dd> <item>
//       says "READY" and waits for a line "GO" on its input; generates the
//       row's staged voucher <count> times (answering yes), says
//       "WRITTEN <vouchers>", then "DONE".
// Errors are told as "ERROR:<text>" (error messages as "MSG:1:<text>").
#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/TableAccess.h"
#include "frame/UiPort.h"
#include "treasury/ForexVouchers.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

using namespace qw;

namespace {

void say(const QString& s)
{
    QTextStream(stdout) << s << Qt::endl;
    std::fflush(stdout);
}

class WorkerPort : public UiPort {
public:
    // Questions are answered yes; errors are told.
    int showMultiAsk(const QString& text, int kind) override
    {
        if (kind == 1)
            say(QStringLiteral("MSG:1:") + text);
        return 1;
    }
    bool systemMessage(const QString&, bool) override { return false; }
    void progressOpen(const QString&, bool) override {}
    void progressLine(const QString&) override {}
    void progressClose() override {}
    bool progressCancelled() override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    void processEvents() override {}
};

int runJob(const QStringList& a)
{
    const QString root = a.value(2);
    DataRootDir = root;
    CurrentYear = a.value(3).toInt();
    CurrentUserName = QStringLiteral("CLERK");
    UseRocYear = false;
    AmountDecimals = 2;
    DefaultDepartment = QStringLiteral("A0");
    SetDatabaseDir(DataDatabase(), root + QStringLiteral("CO000001/YEAR%1/").arg(CurrentYear));
    say(QStringLiteral("READY"));
    std::string line;
    std::getline(std::cin, line);
    if (line != "GO")
        return 2;
    const QDate date = QDate::fromString(a.value(5), Qt::ISODate);
    const double item = a.value(6).toDouble();
    int written = 0;
    for (int i = 0; i < a.value(4).toInt(); ++i) {
        const ForexRegisterRow row = ForexRegisterRow::read(QStringLiteral("USD-01"), date, item);
        if (!GenerateForexVoucher(row).isEmpty())
            ++written;
    }
    say(QStringLiteral("WRITTEN %1").arg(written));
    say(QStringLiteral("DONE"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    WorkerPort port;
    SetUiPort(&port);
    const QStringList a = app.arguments();
    try {
        if (a.value(1) == QLatin1String("run"))
            return runJob(a);
    } catch (const QwError& e) {
        say(QStringLiteral("ERROR:") + e.message());
        return 3;
    } catch (const std::exception& e) {
        say(QStringLiteral("ERROR:") + QString::fromUtf8(e.what()));
        return 3;
    }
    return 2;
}
