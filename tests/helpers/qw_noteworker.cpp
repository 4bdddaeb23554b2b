// A workstation posting notes, for the test of two posting at once:
//   qw_noteworker run <root> <year> <first> <last> <from yyyy-MM-dd> <to yyyy-MM-dd>
//       says "READY" and waits for a line "GO" on its input; transfers the
//       receivable notes N<first> .. N<last> (downwards when first > last;
//       传输, answering yes), says "TRANSFERRED <vouchers>", then collects the
//       notes due from <from> to <to> (集兑) and says "COLLECTED <notes>", then "DONE".
// Errors are told as "ERROR:<text>" (error messages as "MSG:1:<text>").
#include "frame/Accounts.h"
#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/UiPort.h"
#include "treasury/NoteBatches.h"
#include "treasury/NoteVouchers.h"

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
    SetDatabaseDir(DataDatabase(), root + QStringLiteral("CO000001/YEAR%1/").arg(CurrentYear));
    LoadParamAccounts();
    say(QStringLiteral("READY"));
    std::string line;
    std::getline(std::cin, line);
    if (line != "GO")
        return 2;
    const int first = a.value(4).toInt();
    const int last = a.value(5).toInt();
    const int step = first <= last ? 1 : -1;
    int vouchers = 0;
    for (int i = first; i != last + step; i += step)
        vouchers += std::max(0, TransferNoteToVouchers(NoteSide::Receivable, QStringLiteral("N%1").arg(i)));
    say(QStringLiteral("TRANSFERRED %1").arg(vouchers));
    NoteBatchList list(NoteSide::Receivable, QDate::fromString(a.value(6), Qt::ISODate),
                       QDate::fromString(a.value(7), Qt::ISODate));
    const BatchCount n = CollectNotesRec(list.entries());
    say(QStringLiteral("COLLECTED %1").arg(n.notes));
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
