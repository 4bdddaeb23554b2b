// Another workstation for the logon tests: opens a company of the data root
// given on the command line as the computer named there and follows orders
// from stdin, answering one line each:
//   LOGON <user> <password>   "ON" / "REFUSED <message>"
//   LOGOFF <user>             "OFF"
//   CYCLE <user> <password> <n>  n logons and logoffs in a row, "DONE"
//   MAINT ON|OFF              "MAINT" / "REFUSED <message>"
//   YEAREND                   the year-end carry; inside its first step it says
//                             "CARRYING" and waits there until killed
//   EDIT <table> <key>        修改 of the record of the open year's table whose
//                             first key field holds key, as an entry window
//                             does it: "EDITING", or "REFUSED <message>"
//                             (a line break in it as " / ")
//   SET <field> <text>        types into the edit: "OK"
//   SAVE | CANCEL             ends the edit: "SAVED" / "CANCELLED" / "FAILED <why>"
//   CLEAR                     ADMIN's 清除离线电脑的锁定: "CLEARED <message>"
//   WHO                       "WHO <the program's id>"
//   SAID                      "SAID <the messages of the last order>", one
//                             after another, each line break as " / "
//   QUIT                      leaves as the program does: the user logged off
// Arguments: dataRoot companyFolder year computerName
#include "frame/rules/AppErrors.h"
#include "frame/session/CompanyYear.h"
#include "frame/data/Database.h"
#include "frame/data/Holders.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/EntryController.h"
#include "frame/shell/UiPort.h"
#include "periodend/YearEndCarry.h"
#include "support/TestPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

using namespace qw;

namespace {

void say(const QString& s)
{
    std::cout << s.toStdString() << std::endl;
}

// Remembers the last message instead of showing it.
class QuietPort : public qwtest::TestPort {
public:
    QString last;
    QStringList said;
    int showMultiAsk(const QString& text, int kind) override
    {
        last = text;
        said << text;
        return kind == 3 ? 2 : 1;
    }
    bool systemMessage(const QString& text, bool) override
    {
        last = text;
        said << text;
        return true;
    }
    // Stops the job at the first account the carry works on.
    bool stopInCarry = false;
    void progressLine(const QString& text) override
    {
        TestPort::progressLine(text);
        if (!stopInCarry || !text.contains(QStringLiteral("整理中")))
            return;
        say(QStringLiteral("CARRYING"));
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        std::exit(1);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) {
        say(QStringLiteral("FAILED usage"));
        return 2;
    }
    qputenv("QW_COMPUTER_NAME", a[4].toUtf8());
    DataRootDir = QDir(a[1]).absolutePath() + QLatin1Char('/');
    DbIniDir = DataRootDir + QStringLiteral("DB_INI/");
    QuietPort port;
    SetUiPort(&port);
    // The workstation's own work folder, as the program has one.
    QTemporaryDir work;
    WorkDir = work.path() + QLatin1Char('/');
    std::unique_ptr<EntryController> entry;
    const auto lastWords = [&port] { return port.last.replace(QLatin1Char('\n'), QStringLiteral(" / ")); };
    try {
        OpenCompanyYear(a[2], a[3].toInt());
        SetDatabaseDir(TempDatabase(), WorkDir);
        say(QStringLiteral("READY"));
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList cmd = QString::fromStdString(line).trimmed().split(QLatin1Char(' '));
            if (cmd[0] == QLatin1String("WHO")) {
                say(QStringLiteral("WHO ") + ProgramId());
                continue;
            }
            if (cmd[0] == QLatin1String("SAID")) {
                say(QStringLiteral("SAID ") + port.said.join(QStringLiteral(" | ")).replace(QLatin1Char('\n'), QStringLiteral(" / ")));
                continue;
            }
            port.last.clear();
            port.said.clear();
            try {
                if (cmd[0] == QLatin1String("LOGON") && cmd.size() >= 2) {
                    const QString pass = cmd.size() > 2 ? cmd[2] : QString();
                    const bool ok = CheckLogin(cmd[1], pass, true) && !CheckMaintenanceMode()
                                 && SetUserLogon(cmd[1], true);
                    say(ok ? QStringLiteral("ON") : QStringLiteral("REFUSED ") + port.last);
                } else if (cmd[0] == QLatin1String("LOGOFF") && cmd.size() >= 2) {
                    SetUserLogon(cmd[1], false);
                    say(QStringLiteral("OFF"));
                } else if (cmd[0] == QLatin1String("CYCLE") && cmd.size() >= 4) {
                    const int n = cmd[3].toInt();
                    int done = 0;
                    for (int i = 0; i < n; ++i) {
                        if (!CheckLogin(cmd[1], cmd[2], true) || !SetUserLogon(cmd[1], true))
                            break;
                        SetUserLogon(cmd[1], false);
                        ++done;
                    }
                    say(done == n ? QStringLiteral("DONE") : QStringLiteral("REFUSED ") + port.last);
                } else if (cmd[0] == QLatin1String("MAINT") && cmd.size() >= 2) {
                    const bool on = cmd[1] == QLatin1String("ON");
                    if (on)
                        RequireSingleUser(false);
                    SetMaintenanceMode(CompanyCode, on);
                    say(QStringLiteral("MAINT"));
                } else if (cmd[0] == QLatin1String("YEAREND")) {
                    port.stopInCarry = true;
                    say(QStringLiteral("CARRIED %1").arg(RunYearEndCarry()));
                } else if (cmd[0] == QLatin1String("EDIT") && cmd.size() >= 3) {
                    entry = std::make_unique<EntryController>();
                    entry->SetMasterDataSet(std::make_unique<Table>(DataDatabase().get(), cmd[1]));
                    entry->SetBaseCaption(cmd[1]);
                    entry->Create();
                    const bool editing = entry->MasterDataSet()->findKey({cmd[2]}) && entry->Edit();
                    say(editing ? QStringLiteral("EDITING") : QStringLiteral("REFUSED ") + lastWords());
                } else if (cmd[0] == QLatin1String("SET") && cmd.size() >= 3 && entry) {
                    entry->DS().table()->field(cmd[1]).setText(cmd.mid(2).join(QLatin1Char(' ')));
                    say(QStringLiteral("OK"));
                } else if (cmd[0] == QLatin1String("SAVE") && entry) {
                    say(entry->Save() ? QStringLiteral("SAVED") : QStringLiteral("FAILED ") + lastWords());
                } else if (cmd[0] == QLatin1String("CANCEL") && entry) {
                    say(entry->Cancel() ? QStringLiteral("CANCELLED") : QStringLiteral("FAILED ") + lastWords());
                } else if (cmd[0] == QLatin1String("CLEAR")) {
                    ClearStaleMarksCommand();
                    say(QStringLiteral("CLEARED ") + lastWords());
                } else if (cmd[0] == QLatin1String("QUIT")) {
                    if (entry && entry->IsEditing())
                        entry->Cancel();
                    entry.reset();
                    if (!CurrentUserName.isEmpty())
                        LogOffLeaving(CurrentUserName);
                    break;
                } else {
                    say(QStringLiteral("FAILED unknown"));
                }
            } catch (const QwError& e) {
                say(QStringLiteral("FAILED ") + e.message());
            } catch (const ESilentAbort&) {
                say(QStringLiteral("REFUSED ") + lastWords());
            }
        }
    } catch (const std::exception& e) {
        say(QStringLiteral("FAILED ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
