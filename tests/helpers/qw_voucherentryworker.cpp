// A workstation entering a voucher in the signed-amount voucher window, for
// the test of two workstations saving new vouchers of one day at once:
//   qw_voucherentryworker <root> <year> <user> <date yyyy-MM-dd> <work folder> <amount>
// Composes a new voucher of that date, says "PROPOSED <number>", waits for a
// line "GO" on its input, types a balanced voucher of two lines, saves it and
// says "SAVED <number>". Messages are echoed as "MSG:<kind>:<text>".
#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/TableAccess.h"
#include "frame/UiPort.h"
#include "vouchers/VoucherEntryController.h"

#include <QCoreApplication>
#include <QDir>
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
    int showMultiAsk(const QString& text, int kind) override
    {
        say(QStringLiteral("MSG:%1:%2").arg(kind).arg(text));
        return kind == 3 ? 2 : 1;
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

void type(VoucherEntryController& c, const QString& field, const QString& text)
{
    Table& l = c.Lines();
    if (!l.isEditing())
        l.edit();
    l.field(field).setText(text);
}

int run(const QStringList& a)
{
    const QString root = QDir(a.value(1)).absolutePath() + QLatin1Char('/');
    const int year = a.value(2).toInt();
    const QDate date = QDate::fromString(a.value(4), QStringLiteral("yyyy-MM-dd"));
    DataRootDir = root;
    CurrentYear = year;
    CurrentUserName = a.value(3);
    WorkDir = QDir(a.value(5)).absolutePath() + QLatin1Char('/');
    QDir().mkpath(WorkDir);
    SetDatabaseDir(SysDatabase(), root + QStringLiteral("CO000001/"));
    SetDatabaseDir(DataDatabase(), YearDataDir(QStringLiteral("CO000001"), year));
    SetDatabaseDir(TempDatabase(), WorkDir);

    VoucherEntryController c;
    c.Create();
    if (!c.NewVoucher()) {
        say(QStringLiteral("ERROR:no new voucher"));
        return 2;
    }
    c.Buffer().field(QStringLiteral("JRN_DA")).setText(date.toString(QStringLiteral("yyyy/MM/dd")));
    say(QStringLiteral("PROPOSED ") + c.Buffer().field(QStringLiteral("JRN_NO")).asString());
    std::string line;
    while (std::getline(std::cin, line) && line != "GO") {
    }
    const QString amount = a.value(6);
    type(c, QStringLiteral("SBJ_NO"), QStringLiteral("6101"));
    type(c, QStringLiteral("JRAMT"), amount);
    c.AppendLine();
    type(c, QStringLiteral("SBJ_NO"), QStringLiteral("2101"));
    type(c, QStringLiteral("JRAMT"), QLatin1Char('-') + amount);
    if (!c.Save()) {
        say(QStringLiteral("ERROR:not saved"));
        return 3;
    }
    say(QStringLiteral("SAVED ") + c.Headers().field(QStringLiteral("JRN_NO")).asString());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    WorkerPort port;
    SetUiPort(&port);
    try {
        return run(app.arguments());
    } catch (const QwError& e) {
        say(QStringLiteral("ERROR:") + e.message());
        return 4;
    } catch (const ESilentAbort&) {
        say(QStringLiteral("ERROR:aborted"));
        return 5;
    }
}
