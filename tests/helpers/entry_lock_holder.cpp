// A second workstation for the lock tests: opens the data root given on the
// command line with its own work folder, puts one record of a table into
// edit through the entry controller and waits for orders on stdin:
//   SET <field> <text>   types a value into the edit buffer
//   SAVE | CANCEL        ends the edit ("SAVED" / "CANCELLED" / "FAILED <why>")
//   WHO                  "WHO <the program's id>" (Holders.h)
//   QUIT
// Arguments: dataRoot company year user table keyValue workDir caption
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Holders.h"
#include "frame/shell/EntryController.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <iostream>
#include <string>

using namespace qw;

static void say(const QString& s)
{
    std::cout << s.toStdString() << std::endl;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 9) {
        say(QStringLiteral("FAILED usage"));
        return 2;
    }
    const QString root = QDir(a[1]).absolutePath() + QLatin1Char('/');
    DataRootDir = root;
    CurrentYear = a[3].toInt();
    CurrentUserName = a[4];
    WorkDir = a[7];
    SetDatabaseDir(SysDatabase(), root + a[2]);
    SetDatabaseDir(DataDatabase(), YearDataDir(a[2], CurrentYear));
    SetDatabaseDir(TempDatabase(), WorkDir);
    try {
        EntryController entry;
        entry.SetMasterDataSet(std::make_unique<Table>(DataDatabase().get(), a[5]));
        entry.SetBaseCaption(a[8]);
        entry.Create();
        if (!entry.MasterDataSet()->findKey({a[6]}) || !entry.Edit()) {
            say(QStringLiteral("REFUSED"));
            return 1;
        }
        say(QStringLiteral("EDITING"));
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString cmd = QString::fromStdString(line).trimmed();
            try {
                if (cmd.startsWith(QLatin1String("SET "))) {
                    const QString field = cmd.section(QLatin1Char(' '), 1, 1);
                    entry.DS().table()->field(field).setText(cmd.section(QLatin1Char(' '), 2));
                    say(QStringLiteral("OK"));
                } else if (cmd == QLatin1String("SAVE")) {
                    say(entry.Save() ? QStringLiteral("SAVED") : QStringLiteral("FAILED declined"));
                } else if (cmd == QLatin1String("CANCEL")) {
                    say(entry.Cancel() ? QStringLiteral("CANCELLED") : QStringLiteral("FAILED declined"));
                } else if (cmd == QLatin1String("WHO")) {
                    say(QStringLiteral("WHO ") + ProgramId());
                } else if (cmd == QLatin1String("QUIT")) {
                    break;
                }
            } catch (const QwError& e) {
                say(QStringLiteral("FAILED ") + e.message());
            } catch (const ESilentAbort&) {
                say(QStringLiteral("FAILED aborted"));
            }
        }
    } catch (const std::exception& e) {
        say(QStringLiteral("FAILED ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
