// A workstation writing vouchers, for the tests of concurrent and interrupted
// voucher saves:
//   qw_voucherworker write <root> <year> <count> <seed> [<date yyyy-MM-dd> [<stall at>]]
//       count vouchers of four lines (all of that date when given), then
//       "NUMBERS:<no>,..." and "DONE"; with a stall index, that voucher is
//       written inside a save that never commits: the numbers saved so far,
//       then "STALLED <no>", and the worker waits on its input until killed
//   qw_voucherworker endless <root> <year> <seed>         vouchers until killed, "SAVED <no>" after each
//   qw_voucherworker mixed <root> <year> <seed>           new, changed and deleted vouchers until
//                                                         killed: "SAVED", "CHANGED", "DELETING"
//                                                         and "DELETED <no>"
//   qw_voucherworker stall <root> <year>                  stops inside a voucher's save, written but
//                                                         not committed ("STALLED")
//   qw_voucherworker interrupted <root> <year>
//       as the program does, writes the drivers' and the server's texts to
//       the exception log beside the program; stops inside a voucher's save
//       ("STALLED"), and on a line on its input commits it ("SAVED", or
//       "FAILED:<message>"); on a further line saves the voucher once more
//       ("SAVED <no>"), with the program's own waits again
//   qw_voucherworker retrying <root> <year> <seed> <count>
//       count vouchers, each marked in its REMARK "<seed>-<i>", saved again
//       after a failure as a user would: first looked for (a commit whose
//       answer was lost may have gone through), then saved anew. "SAVED
//       <mark> <no>" (or "FOUND <mark>") once it is in, "FAILED <mark>:<message>"
//       after each failure; "DONE <n>" at the end, n the vouchers in. Stops
//       before the next voucher once a line comes on its input (or the input
//       closes). Books that cannot be opened yet (the server is away) are
//       opened again likewise, with "FAILED open:<message>" after each failure.
//       As the program does, writes the drivers' and the server's texts to
//       the exception log beside the program
//   qw_voucherworker enter <root> <year> <user> <date yyyy-MM-dd> <work folder> <amount>
//       a workstation in the signed-amount voucher window: composes a new
//       voucher of that date, says "PROPOSED <number>", waits for a line "GO"
//       on its input, types a balanced voucher of two lines, saves it and
//       says "SAVED <number>"
//   qw_voucherworker overwrite <root> <year> <user> <work folder> <number> <remark>
//       a workstation in the signed-amount voucher window: edits (修改) the
//       voucher, types the remark, says "EDITING", waits for a line "GO" on
//       its input and saves: "SAVED", or "REFUSED:<message>" when the save
//       was refused because another user saved the voucher meanwhile, then
//       "SHOWN <remark>" of the voucher its window shows afterwards
//   qw_voucherworker status <root> <year> <user> <work folder> <number> <what>
//       another workstation acts on the voucher, each through its own
//       engine: "approve" in 批次审核, "unapprove" in 审核's dialog,
//       "book" in 切换 (to ＡＢ帐), "print" as printing marks it, "delete" as
//       the voucher windows delete, "describe" <text> [<account>] as
//       分录查询's 改摘要 changes the description of the first line (of
//       the account), "resave" as
//       a voucher window saves the first line with a new remark, "replace"
//       "<account> <account>" as 凭证科目集体替换 puts the second account in
//       place of the first in the year's lines, "recode" "<account>
//       <account>" as 科目代码变更 gives the first account the second's
//       number; then "DONE"
// Every written voucher balances; half of the line pairs are red ink.
// Messages are echoed as "MSG:<kind>:<text>". QW_TEST_WAIT_LIMITS
// "show,giveUp,idleInSave" (milliseconds) sets the waits of the workstation
// and of its sessions on the server, where its job sets none of its own: a
// test of a server away learns of a failure without a user's whole wait.
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/Database.h"
#include "frame/session/ExceptionLog.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "masterdata/AccountCodeChange.h"
#include "vouchers/VoucherEntryController.h"
#include "vouchers/VoucherLineSearch.h"
#include "vouchers/VoucherMaintenance.h"
#include "vouchers/VoucherPrint.h"
#include "vouchers/VoucherStatus.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <functional>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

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
        // Answered by the user, as a box's event loop waits for it.
        Database::userStepEnded();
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
    void turnLoop() override {}
};

struct Books {
    QStringList accounts;   // accounts without sub-accounts
    QStringList departments;
};

Books openBooks(const QString& root, int year, const QString& user)
{
    DataRootDir = root;
    CurrentYear = year;
    CurrentUserName = user;
    SetDatabaseDir(DataDatabase(), root + QStringLiteral("CO000001/YEAR%1/").arg(year));
    Books b;
    const ResultSet rs = Query(DataDatabase().get(), QStringLiteral("ACSBJ")).select({QStringLiteral("SBJ_NO")})
                             .orderBy(QStringLiteral("SBJ_NO")).exec();
    for (int i = 0; i < rs.size(); ++i) {
        const QString a = rs.text(i, QStringLiteral("SBJ_NO"));
        const QString next = i + 1 < rs.size() ? rs.text(i + 1, QStringLiteral("SBJ_NO")) : QString();
        if (!next.startsWith(a))
            b.accounts << a;
    }
    const ResultSet ds = Query(DataDatabase().get(), QStringLiteral("DEPART")).select({QStringLiteral("DEP_NO")}).exec();
    for (int i = 0; i < ds.size(); ++i)
        b.departments << ds.text(i, QStringLiteral("DEP_NO"));
    b.departments << QString();
    return b;
}

VoucherData randomVoucher(const Books& b, int year, QRandomGenerator& rng, QDate date = {})
{
    VoucherData v;
    if (!date.isValid())
        date = QDate(year, 1, 1).addDays(int(rng.bounded(QDate(year, 1, 1).daysInYear())));
    v.header = VoucherHeader::fromRecord({{QStringLiteral("JRN_DA"), date}});
    for (int pair = 0; pair < 2; ++pair) {
        const double amount = double(rng.bounded(1, 1000000)) / 100.0;
        const bool red = rng.bounded(2) == 1;
        for (int side = 0; side < 2; ++side) {
            VoucherLineData l;
            l.fields = VoucherLine::fromRecord({{QStringLiteral("SBJ_NO"), b.accounts[int(rng.bounded(b.accounts.size()))]},
                        {QStringLiteral("DEP_NO"), b.departments[int(rng.bounded(b.departments.size()))]},
                        {QStringLiteral("JRAMT"), side == 0 ? amount : -amount},
                        {QStringLiteral("FORCE_DC"), red}});
            v.lines.push_back(l);
        }
    }
    return v;
}

int writeJob(const QStringList& a, WorkerPort&)
{
    const int year = a.value(3).toInt();
    const int count = a.value(4).toInt();
    const QDate date = QDate::fromString(a.value(6), QStringLiteral("yyyy-MM-dd"));
    const int stallAt = a.size() > 7 ? a.value(7).toInt() : -1;
    const Books b = openBooks(a.value(2), year, QStringLiteral("W") + a.value(5));
    // Eight workstations on one day wait their turns long; a person would too.
    Database::setWaitLimits({1000, 600000});
    QRandomGenerator rng(a.value(5).toUInt());
    VoucherWriter w;
    QStringList numbers;
    for (int i = 0; i < count; ++i) {
        VoucherData v = randomVoucher(b, year, rng, date);
        if (i == stallAt) {
            say(QStringLiteral("NUMBERS:") + numbers.join(QLatin1Char(',')));
            Transaction save(w.database());
            const QString no = w.saveNew(v).number;
            say(QStringLiteral("STALLED ") + no);
            std::string line;
            while (std::getline(std::cin, line)) {
            }
            return 1;
        }
        numbers << w.saveNew(v).number;
    }
    say(QStringLiteral("NUMBERS:") + numbers.join(QLatin1Char(',')));
    say(QStringLiteral("DONE %1").arg(count));
    return 0;
}

int endlessJob(const QStringList& a, WorkerPort&)
{
    const int year = a.value(3).toInt();
    const Books b = openBooks(a.value(2), year, QStringLiteral("E") + a.value(4));
    QRandomGenerator rng(a.value(4).toUInt());
    VoucherWriter w;
    for (;;) {
        VoucherData v = randomVoucher(b, year, rng);
        say(QStringLiteral("SAVED ") + w.saveNew(v).number);
    }
}

// How long a workstation keeps trying while its server is away: past what
// the test server's script allows a stop and a start on a loaded machine
// (60 s and 120 s), so that only a server that never comes back ends it.
constexpr qint64 kServerAwayMs = 600000;

// Runs `attempt` until it goes through, trying again after each failure as a
// user would a moment later (`again` is true then): "FAILED <what>:<message>"
// after each one. False when the server stayed away past kServerAwayMs.
bool untilServerBack(const QString& what, const std::function<void(bool again)>& attempt)
{
    QElapsedTimer trying;
    trying.start();
    for (bool again = false;; again = true) {
        try {
            attempt(again);
            return true;
        } catch (const QwError& e) {
            say(QStringLiteral("FAILED %1:%2").arg(what, e.message()));
            if (trying.elapsed() > kServerAwayMs)
                return false;
            QThread::msleep(50);
            // The user tries again: a step of its own, which waits anew.
            Database::userStepEnded();
        }
    }
}

// Something on the input, or its end: the one who started this workstation
// wants it to stop.
bool stopAsked()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

int retryingJob(const QStringList& a, WorkerPort&)
{
    LogDriverMessages();
    const int year = a.value(3).toInt();
    const QString seed = a.value(4);
    const int count = a.value(5).toInt();
    // Started while the server is away (or before its first connection
    // went through): the books open once it is back.
    Books b;
    if (!untilServerBack(QStringLiteral("open"),
                         [&](bool) { b = openBooks(a.value(2), year, QStringLiteral("R") + seed); }))
        return 3;
    QRandomGenerator rng(seed.toUInt());
    VoucherWriter w;
    int i = 0;
    for (; i < count && !stopAsked(); ++i) {
        const QString mark = QStringLiteral("%1-%2").arg(seed).arg(i);
        VoucherData v = randomVoucher(b, year, rng);
        v.header.remark = mark;
        const bool in = untilServerBack(mark, [&](bool again) {
            if (again && Query(w.database(), QStringLiteral("ACJRN"))
                             .where(Cond::eq(QStringLiteral("REMARK"), mark))
                             .exists()) {
                say(QStringLiteral("FOUND ") + mark);
                return;
            }
            VoucherData attempt = v;
            say(QStringLiteral("SAVED %1 %2").arg(mark, w.saveNew(attempt).number));
        });
        if (!in)
            return 3;
    }
    say(QStringLiteral("DONE %1").arg(i));
    return 0;
}

// A stored voucher changed as a user would: the first pair gets new
// amounts, the second pair is replaced by a new one (lines deleted and added).
void changeVoucher(VoucherData& d, const Books& b, QRandomGenerator& rng)
{
    const double amount = double(rng.bounded(1, 1000000)) / 100.0;
    const bool red = d.lines[0].fields.redInk;
    d.lines[0].fields.amount = amount;
    d.lines[1].fields.amount = -amount;
    d.lines[1].fields.redInk = red;
    const VoucherData fresh = randomVoucher(b, d.header.date.year(), rng);
    d.lines.resize(2);
    for (int i = 2; i < 4; ++i) {
        VoucherLineData l = fresh.lines[size_t(i)];
        l.fields.item = 0;
        d.lines.push_back(l);
    }
}

int mixedJob(const QStringList& a, WorkerPort&)
{
    const int year = a.value(3).toInt();
    const Books b = openBooks(a.value(2), year, QStringLiteral("M") + a.value(4));
    QRandomGenerator rng(a.value(4).toUInt());
    VoucherWriter w;
    for (;;) {
        const int what = int(rng.bounded(10));
        const ResultSet stored = Query(w.database(), QStringLiteral("ACJRN")).select({QStringLiteral("JRN_NO")}).exec();
        if (what < 5 || stored.size() < 3) {
            VoucherData v = randomVoucher(b, year, rng);
            say(QStringLiteral("SAVED ") + w.saveNew(v).number);
            continue;
        }
        const QString no = stored.text(int(rng.bounded(stored.size())), QStringLiteral("JRN_NO"));
        if (what < 8) {
            VoucherData d = w.load(no);
            changeVoucher(d, b, rng);
            w.saveChanged(d);
            say(QStringLiteral("CHANGED ") + no);
        } else {
            say(QStringLiteral("DELETING ") + no);   // gone or not, should it die now
            w.remove(no);
            say(QStringLiteral("DELETED ") + no);
        }
    }
}

// The voucher a stalled save writes.
VoucherData stalledVoucher(int year)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{QStringLiteral("JRN_DA"), QDate(year, 5, 5)}});
    const struct {
        const char* account;
        double amount;
    } lines[] = {{"6101", 10}, {"2101", -10}, {"6101", 5}, {"4101", -5}};
    for (const auto& l : lines) {
        VoucherLineData d;
        d.fields = VoucherLine::fromRecord({{QStringLiteral("SBJ_NO"), QString::fromLatin1(l.account)},
                    {QStringLiteral("DEP_NO"), QStringLiteral("A0")}, {QStringLiteral("JRAMT"), l.amount}});
        v.lines.push_back(d);
    }
    return v;
}

int stallJob(const QStringList& a, WorkerPort&)
{
    const int year = a.value(3).toInt();
    openBooks(a.value(2), year, QStringLiteral("STALL"));
    // A voucher written and posted whose save never ends: the workstation
    // stops before the commit.
    VoucherData v = stalledVoucher(year);
    VoucherWriter w;
    Transaction save(w.database());
    w.saveNew(v);
    say(QStringLiteral("STALLED"));
    QThread::sleep(120);   // the test kills this process now
    say(QStringLiteral("NOT STALLED"));
    return 1;
}

int interruptedJob(const QStringList& a, WorkerPort&)
{
    LogDriverMessages();
    const int year = a.value(3).toInt();
    openBooks(a.value(2), year, QStringLiteral("STALL"));
    VoucherWriter w;
    std::string line;
    try {
        Transaction save(w.database());
        VoucherData v = stalledVoucher(year);
        w.saveNew(v);
        say(QStringLiteral("STALLED"));
        std::getline(std::cin, line);
        Database::userStepEnded();
        save.commit();
        say(QStringLiteral("SAVED"));
    } catch (const QwError& e) {
        say(QStringLiteral("FAILED:") + e.message());
    }
    // The user's next step, once told, with the server back: waited for as
    // long as a user would.
    std::getline(std::cin, line);
    Database::userStepEnded();
    if (!qEnvironmentVariableIsEmpty("QW_TEST_WAIT_LIMITS"))
        Database::setWaitLimits({});
    VoucherData again = stalledVoucher(year);
    say(QStringLiteral("SAVED ") + w.saveNew(again).number);
    return 0;
}

void type(VoucherEntryController& c, const QString& field, const QString& text)
{
    Table& l = c.Lines();
    if (!l.isEditing())
        l.edit();
    l.field(field).setText(text);
}

int enterJob(const QStringList& a, WorkerPort&)
{
    const QString root = QDir(a.value(2)).absolutePath() + QLatin1Char('/');
    const int year = a.value(3).toInt();
    const QDate date = QDate::fromString(a.value(5), QStringLiteral("yyyy-MM-dd"));
    DataRootDir = root;
    CurrentYear = year;
    CurrentUserName = a.value(4);
    WorkDir = QDir(a.value(6)).absolutePath() + QLatin1Char('/');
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
    const QString amount = a.value(7);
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

// The databases of a workstation in the voucher window: data root, open
// year, and its own work folder.
void openDesk(const QString& rootArg, int year, const QString& user, const QString& work)
{
    const QString root = QDir(rootArg).absolutePath() + QLatin1Char('/');
    DataRootDir = root;
    CurrentYear = year;
    CurrentUserName = user;
    WorkDir = QDir(work).absolutePath() + QLatin1Char('/');
    QDir().mkpath(WorkDir);
    SetDatabaseDir(SysDatabase(), root + QStringLiteral("CO000001/"));
    SetDatabaseDir(DataDatabase(), YearDataDir(QStringLiteral("CO000001"), year));
    SetDatabaseDir(TempDatabase(), WorkDir);
}

int overwriteJob(const QStringList& a, WorkerPort&)
{
    openDesk(a.value(2), a.value(3).toInt(), a.value(4), a.value(5));
    VoucherEntryController c;
    c.Create();
    if (!c.LocateVoucher(a.value(6)) || !c.Edit()) {
        say(QStringLiteral("ERROR:not editing"));
        return 2;
    }
    c.Buffer().field(QStringLiteral("REMARK")).setText(a.value(7));
    say(QStringLiteral("EDITING"));
    std::string line;
    while (std::getline(std::cin, line) && line != "GO") {
    }
    try {
        if (!c.Save()) {
            say(QStringLiteral("ERROR:not saved"));
            return 3;
        }
        say(QStringLiteral("SAVED"));
    } catch (const EEditConflict& e) {
        say(QStringLiteral("REFUSED:") + e.message());
    }
    say(QStringLiteral("SHOWN ") + c.Headers().field(QStringLiteral("REMARK")).asString());
    return 0;
}

int statusJob(const QStringList& a, WorkerPort&)
{
    openDesk(a.value(2), a.value(3).toInt(), a.value(4), a.value(5));
    const QString number = a.value(6);
    const QString what = a.value(7);
    const ResultSet h = Query(DataDatabase().get(), QStringLiteral("ACJRN"))
                            .select({QStringLiteral("PRN_OK"), QStringLiteral("ADJUST")})
                            .where(Cond::eq(QStringLiteral("JRN_NO"), number))
                            .exec();
    bool done = false;
    if (what == QLatin1String("approve"))
        done = ApproveVouchers({number}) == 1;
    else if (what == QLatin1String("unapprove"))
        done = SetVoucherApproval(number, true, false);
    else if (what == QLatin1String("book") && !h.isEmpty())
        done = SetVoucherStatus(number, {h.value(0, 0).toBool(), h.text(0, QStringLiteral("ADJUST"))},
                                h.value(0, 0).toBool(), QStringLiteral("X"));
    else if (what == QLatin1String("print"))
        done = SetVoucherPrinted(number);
    else if (what == QLatin1String("delete")) {
        VoucherWriter().remove(number);
        done = true;
    } else if (what == QLatin1String("describe")) {
        Cond line = Cond::eq(QStringLiteral("JRN_NO"), number);
        if (!a.value(9).isEmpty())
            line &= Cond::eq(QStringLiteral("SBJ_NO"), a.value(9));
        const ResultSet l =
            Query(DataDatabase().get(), QStringLiteral("ACJRM")).where(line).orderBy(QStringLiteral("ITEM")).limit(1).exec();
        if (!l.isEmpty()) {
            ChangeLineDescription(number, l.number(0, QStringLiteral("ITEM")), l.text(0, QStringLiteral("DSP_NAME")),
                                  a.value(8));
            done = true;
        }
    } else if (what == QLatin1String("resave")) {
        VoucherWriter w;
        VoucherData d = w.load(number);
        if (!d.lines.empty()) {
            const VoucherData read = d;
            d.lines[0].fields.remark = QStringLiteral("ADMIN 改过");
            w.saveChanged(d, &read);
            done = true;
        }
    } else if (what == QLatin1String("replace")) {
        const QStringList accounts = a.value(8).split(QLatin1Char(' '));
        done = ReplaceVoucherAccount(accounts.value(0), accounts.value(1), 1, 12) > 0;
    } else if (what == QLatin1String("recode")) {
        const QStringList accounts = a.value(8).split(QLatin1Char(' '));
        RenameAccountCode(accounts.value(0), accounts.value(1));
        done = true;
    }
    say(done ? QStringLiteral("DONE") : QStringLiteral("ERROR:not done"));
    return done ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    WorkerPort port;
    SetUiPort(&port);
    const QStringList a = app.arguments();
    const QStringList limits = qEnvironmentVariable("QW_TEST_WAIT_LIMITS").split(QLatin1Char(','));
    if (limits.size() == 3)
        Database::setWaitLimits({limits[0].toInt(), limits[1].toInt(), limits[2].toInt()});
    try {
        const QString job = a.value(1);
        if (job == QLatin1String("write"))
            return writeJob(a, port);
        if (job == QLatin1String("endless"))
            return endlessJob(a, port);
        if (job == QLatin1String("mixed"))
            return mixedJob(a, port);
        if (job == QLatin1String("stall"))
            return stallJob(a, port);
        if (job == QLatin1String("interrupted"))
            return interruptedJob(a, port);
        if (job == QLatin1String("retrying"))
            return retryingJob(a, port);
        if (job == QLatin1String("enter"))
            return enterJob(a, port);
        if (job == QLatin1String("overwrite"))
            return overwriteJob(a, port);
        if (job == QLatin1String("status"))
            return statusJob(a, port);
    } catch (const QwError& e) {
        say(QStringLiteral("ERROR:") + e.message());
        return 3;
    } catch (const ESilentAbort&) {
        say(QStringLiteral("ERROR:aborted"));
        return 4;
    }
    QTextStream(stderr) << "unknown job" << Qt::endl;
    return 5;
}
