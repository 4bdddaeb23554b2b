// A relay between workstations and a database server that a person (or a
// script) drives from its standard input, to try the program as an office
// would while the network misbehaves: started with the server's connection
// setting, it prints the setting that goes through it ("RELAY host=..."),
// then takes one command a line:
//   cut-after-commit vanish|freeze   the link of the next save, just after its COMMIT is answered
//   cut-at <text> vanish|freeze|before|silent   the next statement holding <text>
//   unanswered on|off                new connections taken and never answered
//   refuse on|off                    new connections refused
//   drop-ends                        every program's end of its links goes
//   thaw                             frozen links carry again
//   quit
// and answers each with "OK" (or "CUT" once a cut happened, on "state").
#include "support/ServerRelay.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

using qwtest::ServerRelay;

namespace {

bool cutOf(const QString& word, ServerRelay::Cut* how)
{
    if (word == QLatin1String("vanish"))
        *how = ServerRelay::Cut::Vanish;
    else if (word == QLatin1String("freeze"))
        *how = ServerRelay::Cut::Freeze;
    else if (word == QLatin1String("before"))
        *how = ServerRelay::Cut::BeforeCommit;
    else if (word == QLatin1String("silent"))
        *how = ServerRelay::Cut::Silent;
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: qw_relay \"host=... port=... dbname=... user=...\"\n");
        return 2;
    }
    ServerRelay relay(QString::fromLocal8Bit(argv[1]));
    if (!relay.isListening()) {
        std::fprintf(stderr, "the relay cannot listen\n");
        return 1;
    }
    std::printf("RELAY %s\n", relay.connection().toLocal8Bit().constData());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        const QString& what = words.first();
        bool ok = true;
        ServerRelay::Cut how = ServerRelay::Cut::None;
        if (what == QLatin1String("quit")) {
            break;
        } else if (what == QLatin1String("cut-after-commit") && words.size() == 2 && cutOf(words[1], &how)) {
            relay.cutAfterNextCommit(how);
        } else if (what == QLatin1String("cut-at") && words.size() == 3 && cutOf(words[2], &how)) {
            relay.cutAtNextHolding(words[1].toUtf8(), how);
        } else if (what == QLatin1String("unanswered") && words.size() == 2) {
            relay.answerNoNewConnections(words[1] == QLatin1String("on"));
        } else if (what == QLatin1String("refuse") && words.size() == 2) {
            relay.refuseConnections(words[1] == QLatin1String("on"));
        } else if (what == QLatin1String("drop-ends")) {
            relay.dropProgramEnds();
        } else if (what == QLatin1String("thaw")) {
            relay.thaw();
        } else if (what == QLatin1String("state")) {
            std::printf("%s\n", relay.hasCut() ? "CUT" : "NO CUT");
            std::fflush(stdout);
            continue;
        } else {
            ok = false;
        }
        std::printf("%s\n", ok ? "OK" : "?");
        std::fflush(stdout);
    }
    return 0;
}
