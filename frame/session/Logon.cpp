#include "frame/session/Logon.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/ExceptionLog.h"
#include "frame/data/Database.h"
#include "frame/data/Holders.h"
#include "frame/session/Globals.h"
#include "frame/session/Passwords.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/shell/SessionHooks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/TextLists.h"
#include "frame/shell/UiPort.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>


namespace qw {

namespace {

ResultSet userRow(const std::shared_ptr<Database>& db, const QString& user)
{
    return Query(db, vgpass::kTable).where(Cond::eq(vgpass::kUserName, user)).limit(1).exec();
}

// The company's settings row: its count and the computer holding the mark,
// found by its short name. A logon or logoff made after another workstation
// changed the short name still counts on the company's one row.
struct CountRow {
    bool found = false;
    qint64 rowid = 0;
    int tuser = 0;
    QString pcid;
    QString holder;   // the program holding the maintenance mark
};

CountRow countRow(const std::shared_ptr<Database>& db, const QString& companyCode, bool orTheOneRow = false)
{
    CountRow r;
    Table t(db, syspar::kTable);
    t.open();
    if (!t.locate(syspar::kCusAb, companyCode)) {
        if (!orTheOneRow)
            return r;
        t.first();
        if (!t.hasRecord())
            return r;
    }
    r.found = true;
    r.rowid = t.rowId();
    r.tuser = int(t.field(syspar::kTuser).asInteger());
    r.pcid = t.field(syspar::kPcid).asString();
    r.holder = t.field(syspar::kHolder).asString();
    return r;
}

void writeCount(const std::shared_ptr<Database>& db, const CountRow& row, int tuser, const QString& pcid,
                const QString& holder)
{
    Table t(db, syspar::kTable);
    t.open();
    t.gotoBookmark({row.rowid});
    t.edit();
    t.setValue(syspar::kTuser, tuser);
    t.setValue(syspar::kPcid, pcid);
    t.setValue(syspar::kHolder, holder);
    t.post();
}

void writeCount(const std::shared_ptr<Database>& db, const CountRow& row, int tuser)
{
    writeCount(db, row, tuser, row.pcid, row.holder);
}

bool sameComputer(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Whose a mark is (a user's logon, the maintenance mark), by the program
// stored with it.
enum class MarkOwner {
    This,         // this program
    Ended,        // a program that has ended for sure
    Running,      // another program that still runs, or one that cannot be told for sure
    Unrecorded,   // stored without its program (by an earlier release): its computer tells
};

MarkOwner ownerOf(const QString& holder, const std::shared_ptr<Database>& db)
{
    if (holder.trimmed().isEmpty())
        return MarkOwner::Unrecorded;
    if (IsOwnHolder(holder))
        return MarkOwner::This;
    return HolderGone(holder, db) ? MarkOwner::Ended : MarkOwner::Running;
}

// A logon mark of this computer that a logon here may take over (after a
// crash, or a logoff that was not stored): not one of another program
// still running, on this computer or any.
bool logonLeftHere(const ResultSet& u, const std::shared_ptr<Database>& db)
{
    return sameComputer(u.text(0, vgpass::kPcid), GetComputerNameText())
        && ownerOf(u.text(0, vgpass::kHolder), db) != MarkOwner::Running;
}

enum class LoginCheck { Ok, NoUser, BadPassword, Online };

LoginCheck checkLogin(const QString& user, const QString& password, bool onlineCheck, int* recNo)
{
    auto db = SysDatabase().get();
    const ResultSet rs = userRow(db, user);
    if (rs.isEmpty())
        return LoginCheck::NoUser;
    if (!VerifyPassword(password, rs.text(0, vgpass::kPassword)))
        return LoginCheck::BadPassword;
    if (recNo)
        *recNo = Query(db, vgpass::kTable).count().where(Cond::lt(vgpass::kUserName, user)).scalar().toInt() + 1;
    if (onlineCheck && rs.text(0, vgpass::kLogon) == QLatin1String("1") && !logonLeftHere(rs, db))
        return LoginCheck::Online;
    return LoginCheck::Ok;
}

bool reportLogin(LoginCheck r)
{
    switch (r) {
    case LoginCheck::Ok: return true;
    case LoginCheck::NoUser: ShowMsg(QStringLiteral("用户名称错误  "), 2); break;
    case LoginCheck::BadPassword: ShowMsg(QStringLiteral("密码错误  "), 2); break;
    case LoginCheck::Online: ShowMsg(QStringLiteral("该用户已上线  "), 2); break;
    }
    return false;
}

// A logon's row of the view log gets its time out, whether the logon ends or
// is taken back.
void closeViewRow(const std::shared_ptr<Database>& db, qint64 viewRow)
{
    Table view(db, vgview::kTable);
    view.open();
    try {
        view.gotoBookmark({viewRow});
        view.edit();
        view.setValue(vgview::kOuDa, QDateTime::currentDateTime());
        view.post();
    } catch (const EDbError&) {
        // The logon's row is gone: nothing to complete.
    }
    view.close();
}

// The count and the logon mark of a logon that failed after it was counted
// are taken back, so the failed logon does not stay counted.
void takeBackLogon(const QString& user, bool counted, qint64 viewRow)
{
    auto db = SysDatabase().get();
    Transaction tx(db);
    Update(db, vgpass::kTable)
        .set(vgpass::kLogon, QString())
        .where(Cond::eq(vgpass::kUserName, user) && Cond::startsWith(vgpass::kHolder, OwnHolderKey(db)))
        .exec();
    if (counted) {
        const CountRow count = countRow(db, CompanyCode, true);
        if (count.found && count.tuser != kMaintenanceMark && count.tuser > 0)
            writeCount(db, count, count.tuser - 1);
    }
    if (viewRow > 0)
        closeViewRow(db, viewRow);
    tx.commit();
}

const QString kMaintenanceRefusal = QStringLiteral("系统正在执行维护作业，请稍后进入  ");
const QString kOthersOnline = QStringLiteral("其它用户正在使用中，无法完成此作业!!!");
const QString kLeftoverMarkCleared = QStringLiteral("本电脑先前中断的维护作业所留下的维护标记已清除");

// This computer's maintenance mark, left by a program of it that has
// ended (killed in the middle of exclusive work): cleared, the count made
// again from the users marked online. True when it was cleared.
bool clearLeftoverMark(const std::shared_ptr<Database>& db, CountRow& count)
{
    if (!count.found || count.tuser != kMaintenanceMark || count.pcid != GetComputerNameText())
        return false;
    const MarkOwner owner = ownerOf(count.holder, db);
    if (owner != MarkOwner::Ended && owner != MarkOwner::Unrecorded)
        return false;
    const int online =
        Query(db, vgpass::kTable).count().where(Cond::eq(vgpass::kLogon, QStringLiteral("1"))).scalar().toInt();
    writeCount(db, count, online, QString(), QString());
    count.tuser = online;
    count.pcid.clear();
    count.holder.clear();
    return true;
}

// The same as a step of its own (a job about to start), told to the user.
CountRow countClearingLeftoverMark(const QString& companyCode)
{
    auto db = SysDatabase().get();
    CountRow count = countRow(db, companyCode);
    if (count.tuser != kMaintenanceMark || count.pcid != GetComputerNameText())
        return count;
    bool cleared = false;
    {
        Transaction tx(db);
        count = countRow(db, companyCode);
        cleared = clearLeftoverMark(db, count);
        tx.commit();
    }
    if (cleared)
        ShowMsg(kLeftoverMarkCleared, 2);
    return count;
}

} // namespace

bool CheckLogin(const QString& user, const QString& password, bool onlineCheck)
{
    int recNo = 0;
    const LoginCheck r = checkLogin(user, password, onlineCheck, &recNo);
    if (r != LoginCheck::NoUser && r != LoginCheck::BadPassword)
        CurrentUserRecNo = recNo;
    return reportLogin(r);
}

namespace {

// Once, after a logoff whose record could not be stored: what was not
// stored and what follows from it. Without the server the company window
// cannot list anything either, so the program leaves.
void tellLogoffLost(const std::shared_ptr<Database>& db, const QString& user, const std::exception_ptr& lost,
                    bool leaving)
{
    QString why;
    bool unknown = false;
    try {
        std::rethrow_exception(lost);
    } catch (const ESaveCut& e) {
        why = QStringLiteral("与资料库伺服器的连线中断");
        unknown = e.outcome() == ESaveCut::Unknown;
        WriteExceptionLog(QStringLiteral("EDbError"), e.message() + QStringLiteral(" [%1]").arg(e.detail()));
    } catch (const QwError& e) {
        why = e.message();
        WriteExceptionLog(QStringLiteral("EDbError"), e.message() + QStringLiteral(" [%1]").arg(e.detail()));
    }
    const bool serverAway = leaving && db->onServer() && db->gaveUpThisStep();
    ShowMsg(QStringLiteral("用户 %1 退出系统的记录%2 (%3); 帐务资料不受影响, 该用户下次登录时, 这次会记为非法离开%4")
                .arg(user, unknown ? QStringLiteral("是否已存入不明") : QStringLiteral("未能存入"), why,
                     serverAway ? QStringLiteral("; 资料库伺服器无法连线, 程式即将结束") : QString()),
            2);
    if (serverAway) {
        CompanyChosen = false;
        QCoreApplication::quit();
    }
}

// Once per data root: this program could not make its presence there, so
// nobody can tell when it ends.
void tellPresenceProblem(const std::shared_ptr<Database>& db)
{
    const QString problem = OwnPresenceProblem(db);
    static QSet<QString> told;
    if (problem.isEmpty() || told.contains(DataRootDir))
        return;
    told.insert(DataRootDir);
    ShowMsg(problem + QStringLiteral("; 其它工作站无法确认本程式是否仍在执行: 本程式锁定的资料, "
                                     "在本程式非正常结束后仍会保持锁定, 须由 ADMIN 强制修改. "
                                     "请系统管理员让每个使用者都能在该目录建立档案"),
            2);
}

// The user is taken by value: the caller may pass CurrentUserName, which a
// logoff clears before it says whose logoff was not stored.
bool setUserLogon(QString user, bool on, bool leaving);

} // namespace

bool SetUserLogon(const QString& user, bool on) { return setUserLogon(user, on, false); }

void LogOffLeaving(const QString& user)
{
    if (!user.isEmpty())
        setUserLogon(user, false, true);
}

namespace {

bool setUserLogon(QString user, bool on, bool leaving)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString me = GetComputerNameText();
    auto db = SysDatabase().get();
    bool wasOnline = false;
    bool refused = false;
    bool onlineElsewhere = false;
    bool unknownUser = false;
    bool counted = false;
    bool autoQuit = false;
    bool restricted = false;
    bool clearedMark = false;
    qint64 viewRow = 0;
    // Why a logoff's record could not be stored: leaving the program is
    // never held up by it.
    std::exception_ptr logoffLost;
    try {
        Transaction tx(db);   // the write lock of the company folder: checks and counts are one step
        std::unique_ptr<LeftLocksFreed> locksFreed;   // ends before tx: its parts are stored by tx
        const ResultSet u = userRow(db, user);
        CountRow count = countRow(db, CompanyCode, true);
        const bool marked = !u.isEmpty() && u.text(0, vgpass::kLogon) == QLatin1String("1");
        const MarkOwner logonOwner = marked ? ownerOf(u.text(0, vgpass::kHolder), db) : MarkOwner::This;
        const MarkOwner markOwner = count.found && count.tuser == kMaintenanceMark ? ownerOf(count.holder, db)
                                                                                  : MarkOwner::This;
        if (u.isEmpty() && on) {
            unknownUser = true;
        } else if (on && count.found && count.tuser == kMaintenanceMark
                   && (count.pcid != me || markOwner == MarkOwner::Running)) {
            refused = true;
        } else if (on && logonOwner == MarkOwner::Running) {
            // Checked again under the write lock: two programs logging the
            // user on at once, or one that passed the check before.
            onlineElsewhere = true;
        } else {
            // A user deleted while logged on still logs off: the count goes
            // down. A logon mark taken over meanwhile (this program was
            // taken for ended) is the other program's: it stays, and so
            // does the count it stands in.
            const bool stillOurs = on || u.isEmpty() || !marked || logonOwner == MarkOwner::This
                                || logonOwner == MarkOwner::Unrecorded;
            wasOnline = on && marked;
            autoQuit = !u.isEmpty() && u.value(0, vgpass::kAutoquit).toBool();
            restricted = !u.isEmpty() && u.value(0, vgpass::kCtrluser).toInt() != 0;
            if (wasOnline)
                InsertRow(db, badout::kTable,
                          {{badout::kUserName, user}, {badout::kPcid, u.text(0, vgpass::kPcid)},
                           {badout::kInDt, u.value(0, vgpass::kLogtime)}});
            if (stillOurs) {
                Update upd(db, vgpass::kTable);
                if (on)
                    upd.set(vgpass::kLogon, QStringLiteral("1"))
                        .set(vgpass::kPcid, me)
                        .set(vgpass::kLogtime, now)
                        .set(vgpass::kHolder, OwnHolder(db));
                else
                    upd.set(vgpass::kLogon, QString());
                upd.where(Cond::eq(vgpass::kUserName, user)).exec();
            }

            if (count.found && stillOurs) {
                int tuser = count.tuser;
                QString pcid = count.pcid;
                QString holder = count.holder;
                if (tuser == kMaintenanceMark) {
                    // Only this computer's own mark, of no other program
                    // still running, can be met here: a logon would have
                    // been refused above. No exclusive work of this program
                    // runs while it logs on or off, so the mark is a
                    // leftover: the holder counts as one user still logged on.
                    if (pcid == me && markOwner != MarkOwner::Running) {
                        tuser = on ? (wasOnline ? 1 : 2) : 0;
                        pcid.clear();
                        holder.clear();
                        clearedMark = true;
                    }
                } else if (on) {
                    if (!wasOnline)
                        ++tuser;
                } else {
                    tuser = qMax(0, tuser - 1);
                }
                counted = on && !wasOnline;
                if (tuser != count.tuser || pcid != count.pcid)
                    writeCount(db, count, tuser, pcid, holder);
            }

            if (on) {
                viewRow = InsertRow(db, vgview::kTable,
                                    {{vgview::kUsername, user}, {vgview::kPcid, me}, {vgview::kInDa, now}});
            } else if (LogonViewRecNo > 0) {
                closeViewRow(db, LogonViewRecNo);
            }
            // The records of windows left without asking the server go
            // with the logoff, or stay held with it not stored: the logon
            // mark left then stands for them (LeftWithoutLogoff).
            if (!on && LocksLeftHeld()) {
                locksFreed = std::make_unique<LeftLocksFreed>(db);
                locksFreed->commit();
            }
            tx.commit();
            if (locksFreed)
                locksFreed->stored();
        }
    } catch (const QwError&) {
        if (on)
            throw;
        logoffLost = std::current_exception();
    }
    if (unknownUser) {
        ShowMsg(QStringLiteral("用户名称错误  "), 2);
        return false;
    }
    if (refused) {
        ShowMsg(kMaintenanceRefusal, 2);
        return false;
    }
    if (onlineElsewhere) {
        ShowMsg(QStringLiteral("该用户已上线  "), 2);
        return false;
    }
    if (clearedMark && on)
        ShowMsg(kLeftoverMarkCleared, 2);
    if (!on) {
        LoggedOn = false;
        RestrictedUser = restricted;
        LogonViewRecNo = 0;
        if (Session.saveUserToolBox) {
            try {
                Session.saveUserToolBox(user);
            } catch (const QwError&) {
                // Only the tool box's place: said with the logoff when that
                // failed too, else in the log.
                if (!logoffLost)
                    LogUnshownException(std::current_exception(), QStringLiteral("退出系统时存入工具盒的位置"));
            }
        }
        CurrentUserName.clear();
        if (logoffLost)
            tellLogoffLost(db, user, logoffLost, leaving);
        return true;
    }
    // The user is counted: every later step that fails takes the logon back.
    const QString previousUser = CurrentUserName;
    try {
        // Marks left by programs of this computer that have ended without
        // logging off (the computer stopped, the program killed): once per
        // company and program; another program of this computer that still
        // runs keeps its own.
        static QSet<QString> cleared;
        const QString company = Database::normalizeFolder(SysDatabase().dir()) + QLatin1Char('|') + me.toUpper();
        if (!cleared.contains(company)) {
            ClearStaleMarks([&me, &db](const MarkHolder& m) {
                return sameComputer(m.computer, me) && ownerOf(m.holder, db) == MarkOwner::Ended;
            }, user);
            cleared.insert(company);
        }
        auto root = Database::open(DataRootDir);
        Transaction tx(root);
        const Cond mine = Cond::eq(comp_id::kPcid, me);
        if (Query(root, comp_id::kTable).where(mine).exists())
            Update(root, comp_id::kTable)
                .set(comp_id::kCmpNo, CurrentCompanyNo)
                .set(comp_id::kUsername, user)
                .where(mine)
                .exec();
        else
            InsertRow(root, comp_id::kTable,
                      {{comp_id::kPcid, me}, {comp_id::kCmpNo, CurrentCompanyNo}, {comp_id::kUsername, user}});
        tx.commit();
        LoggedOn = true;
        RestrictedUser = restricted;
        UseDebitCreditEntry = autoQuit;
        LogonViewRecNo = viewRow;
        CurrentUserName = user;
        if (Session.loadUserToolBox)
            Session.loadUserToolBox(user);
        UseUserWorkFolder(user);
    } catch (...) {
        LoggedOn = false;
        LogonViewRecNo = 0;
        CurrentUserName = previousUser;
        try {
            takeBackLogon(user, counted, viewRow);
        } catch (...) {
        }
        throw;
    }
    // Records of windows left at a logoff that was not stored while this
    // program went on.
    if (LocksLeftHeld()) {
        try {
            FreeLocksLeftHeld();
        } catch (const QwError&) {
            LogUnshownException(std::current_exception(), QStringLiteral("登录时释放之前离开的视窗所锁定的资料"));
        }
    }
    if (wasOnline)
        ShowMsg(QStringLiteral("你上次非法离开，请注意  "), 2);
    tellPresenceProblem(db);
    return true;
}

} // namespace

StaleMarks ClearStaleMarks(const std::function<bool(const MarkHolder&)>& stale, const QString& keepUser)
{
    // Each holder is asked about once.
    QHash<QString, bool> told;
    const auto isStale = [&](const MarkHolder& m) {
        const QString key = m.computer + QLatin1Char('\n') + m.holder;
        auto it = told.constFind(key);
        if (it == told.constEnd())
            it = told.insert(key, stale(m));
        return *it;
    };
    StaleMarks r;
    if (DataDatabase().isSet() && Database::folderHasDatabase(DataDatabase().dir()))
        r.locks += ClearStaleRecordLocks(DataDatabase().get(), isStale);
    auto db = SysDatabase().get();
    r.locks += ClearStaleRecordLocks(db, isStale);
    Transaction tx(db);
    const ResultSet marks = Query(db, vgpass::kTable)
                                .select({vgpass::kUserName, vgpass::kPcid, vgpass::kLogtime, vgpass::kHolder})
                                .where(Cond::eq(vgpass::kLogon, QStringLiteral("1")))
                                .exec();
    int online = marks.size();
    for (int i = 0; i < marks.size(); ++i) {
        const QString user = marks.text(i, vgpass::kUserName);
        const QString holder = marks.text(i, vgpass::kHolder);
        if (user == keepUser || !isStale({marks.text(i, vgpass::kPcid), holder}))
            continue;
        InsertRow(db, badout::kTable,
                  {{badout::kUserName, user},
                   {badout::kPcid, marks.text(i, vgpass::kPcid)},
                   {badout::kInDt, marks.value(i, vgpass::kLogtime)}});
        Update(db, vgpass::kTable)
            .set(vgpass::kLogon, QString())
            .where(Cond::eq(vgpass::kUserName, user) && Cond::eq(vgpass::kHolder, holder))
            .exec();
        ++r.logons;
        --online;
    }
    const CountRow count = countRow(db, CompanyCode, true);
    if (count.found) {
        int tuser = count.tuser;
        QString pcid = count.pcid;
        QString holder = count.holder;
        if (tuser == kMaintenanceMark) {
            if (!pcid.isEmpty() && isStale({pcid, holder})) {
                tuser = online;
                pcid.clear();
                holder.clear();
                r.maintenance = true;
            }
        } else {
            tuser = qMax(0, tuser - r.logons);
        }
        if (tuser != count.tuser || pcid != count.pcid)
            writeCount(db, count, tuser, pcid, holder);
    }
    tx.commit();
    return r;
}

void ClearStaleMarksCommand()
{
    if (CurrentUserName != QLatin1String("ADMIN"))
        ShowMsg(QStringLiteral("错误: 权限不足"), 1);
    auto db = SysDatabase().get();
    // Only what programs that have ended for sure left: not this program's,
    // not one still running on any computer, not one that cannot be told.
    const StaleMarks r = ClearStaleMarks([&db](const MarkHolder& m) { return ownerOf(m.holder, db) == MarkOwner::Ended; });
    ShowMsg(QStringLiteral("已清除已结束的程式所留下的记录锁定 %1 笔、登录标记 %2 笔%3")
                .arg(r.locks)
                .arg(r.logons)
                .arg(r.maintenance ? QStringLiteral("及维护标记") : QString()),
            2);
}

bool CheckMaintenanceMode()
{
    auto db = SysDatabase().get();
    const ResultSet rs = Query(db, syspar::kTable).select({syspar::kTuser, syspar::kPcid, syspar::kHolder}).limit(1).exec();
    if (rs.isEmpty() || rs.value(0, syspar::kTuser).toInt() != kMaintenanceMark)
        return false;
    // This computer's own mark lets its user in, unless another program of
    // it still holds it; one left by a program that ended is cleared at the
    // logon.
    if (rs.text(0, syspar::kPcid) != GetComputerNameText()
        || ownerOf(rs.text(0, syspar::kHolder), db) == MarkOwner::Running) {
        ShowMsg(kMaintenanceRefusal, 2);
        return true;
    }
    return false;
}

bool SetMaintenanceMode(const QString& companyCode, bool on)
{
    const QString me = GetComputerNameText();
    auto db = SysDatabase().get();
    bool othersOnline = false;
    bool cleared = false;
    {
        Transaction tx(db);
        CountRow count = countRow(db, companyCode);
        if (!count.found)
            return false;
        if (on) {
            // What a killed job of this computer left does not keep out its rerun.
            cleared = clearLeftoverMark(db, count);
            // Checked again under the write lock: nobody may log on between
            // the check and the mark.
            if (count.tuser > 1) {
                othersOnline = true;
                if (cleared)
                    tx.commit();
            } else {
                writeCount(db, count, kMaintenanceMark, me, OwnHolder(db));
                tx.commit();
            }
        } else if (count.tuser == kMaintenanceMark && count.pcid == me) {
            // Only a mark of this program's: another program of this
            // computer may hold it since.
            const MarkOwner owner = ownerOf(count.holder, db);
            if (owner == MarkOwner::This || owner == MarkOwner::Unrecorded) {
                writeCount(db, count, 1, QString(), QString());
                tx.commit();
            }
        }
    }
    if (cleared)
        ShowMsg(kLeftoverMarkCleared, 2);
    if (othersOnline)
        ShowMsg(kOthersOnline, 1);
    return true;
}

bool HoldsMaintenanceMode(const QString& companyCode)
{
    const CountRow count = countRow(SysDatabase().get(), companyCode);
    return count.found && count.tuser == kMaintenanceMark && count.pcid == GetComputerNameText()
        && IsOwnHolder(count.holder);
}

void RequireNoOtherWindows(bool callerIsChildWindow)
{
    const int allowed = callerIsChildWindow ? 2 : 1;
    const int open = Session.childWindowCount ? Session.childWindowCount() : 0;
    if (open > allowed)
        ShowMsg(QStringLiteral("执行此作业前请关闭已打开的所有窗体!!!"), 1);
}

void RequireSingleUser(bool callerIsChildWindow)
{
    RequireNoOtherWindows(callerIsChildWindow);
    const CountRow count = countClearingLeftoverMark(CompanyCode);
    if (count.found && count.tuser > 1)
        ShowMsg(kOthersOnline, 1);
}

void RunExclusive(bool callerIsChildWindow, const std::function<void()>& work)
{
    RequireSingleUser(callerIsChildWindow);
    // Without the mark the work would not have the company to itself.
    if (!SetMaintenanceMode(CompanyCode, true))
        return;
    try {
        work();
    } catch (...) {
        try {
            SetMaintenanceMode(CompanyCode, false);
        } catch (...) {
        }
        throw;
    }
    SetMaintenanceMode(CompanyCode, false);
}

bool UserExists(const QString& user)
{
    return !user.isEmpty() && Query(SysDatabase().get(), vgpass::kTable).where(Cond::eq(vgpass::kUserName, user)).exists();
}

bool PasswordMatches(const QString& user, const QString& password)
{
    const ResultSet rs = userRow(SysDatabase().get(), user);
    return !rs.isEmpty() && VerifyPassword(password, rs.text(0, vgpass::kPassword));
}

bool ChangeUserPasswordTexts(const QString& user, const QString& oldPassword, const QString& newPassword,
                             const QString& confirmation)
{
    return PasswordChange(user).Confirm(oldPassword, newPassword, confirmation);
}

bool PasswordChange::Confirm(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    m_result = Result::NotStored;
    // Everything read from here on belongs to the save: a server that cannot
    // be reached is told as the password not changed.
    const Database::SaveUnderWay saving;
    if (!m_lostSave.isEmpty()) {
        QString why;
        const Database::CommitOutcome outcome = Database::outcomeOfLostSave(m_lostSave, &why);
        if (outcome == Database::CommitOutcome::Unknown)
            throw ESaveCut(ESaveCut::Unknown, false,
                           QStringLiteral("上次更改密码的结果仍然不明 (%1), 这次没有更改密码; "
                                          "请确认伺服器及网路正常后再按「确认」, 会先确认上次的更改")
                               .arg(why),
                           QString(), m_lostSave);
        const QString lostNew = std::exchange(m_lostNew, QString());
        m_lostSave.clear();
        if (outcome == Database::CommitOutcome::Committed) {
            m_result = Result::Changed;
            ShowMsg(lostNew == newPassword
                        ? QStringLiteral("上次的密码更改已确认存入, 新密码已经生效, 不再重复更改  ")
                        : QStringLiteral("上次的密码更改已确认存入, 生效的是上次输入的新密码, 这次输入的没有存入; "
                                         "如要改用这次的新密码, 请以上次的新密码作为旧密码再更改一次  "),
                    2);
            return true;
        }
    }
    auto db = SysDatabase().get();
    const ResultSet rs = userRow(db, m_user);
    if (rs.isEmpty()) {
        m_result = Result::UserGone;
        return false;
    }
    if (!VerifyPassword(oldPassword, rs.text(0, vgpass::kPassword))) {
        m_result = Result::OldWrong;
        ShowMsg(QStringLiteral("密码错误  "), 1);
    }
    if (newPassword != confirmation) {
        m_result = Result::NotConfirmed;
        ShowMsg(QStringLiteral("新密码与新密码2不一致  "), 1);
    }
    if (!store(newPassword))
        return false;
    m_result = Result::Changed;
    ShowMsg(QStringLiteral("密码更改成功  "), 2);
    return true;
}

bool PasswordChange::store(const QString& newPassword)
{
    // Stored by its commit: a cut on the way is told as the server did it,
    // and one it could not tell is asked about at the next 确认.
    const Database::OutcomeHint hint(
        QStringLiteral("这个视窗保留了所输入的密码, 伺服器恢复后再按「确认」, 会先向伺服器确认新密码是否已生效, "
                       "已生效就不会再改一次; 也可以伺服器恢复后以新密码登录一次, 能登录即表示新密码已生效"));
    auto db = SysDatabase().get();
    try {
        Transaction tx(db);
        const int changed = Update(db, vgpass::kTable)
                                .set(vgpass::kPassword, HashPassword(newPassword))
                                .where(Cond::eq(vgpass::kUserName, m_user))
                                .exec();
        tx.commit();
        if (changed == 0) {
            m_result = Result::UserGone;
            return false;
        }
    } catch (const ESaveCut& e) {
        if (e.outcome() == ESaveCut::Unknown && !e.saveMark().isEmpty()) {
            m_lostSave = e.saveMark();
            m_lostNew = newPassword;
        }
        throw;
    }
    return true;
}

bool UnlockKeyboard(const QString& password)
{
    const QString admin = QStringLiteral("ADMIN");
    if (CurrentUserName == admin || CurrentUserName.isEmpty())
        return CheckLogin(admin, password, false);
    // The administrator's password opens quietly; the messages are the current user's.
    if (checkLogin(admin, password, false, nullptr) == LoginCheck::Ok)
        return true;
    return CheckLogin(CurrentUserName, password, false);
}

bool SwitchUser(const QString& oldUser, const QString& newUser)
{
    if (CheckMaintenanceMode())
        return false;
    if (newUser == oldUser)
        return true;
    if (!oldUser.isEmpty())
        SetUserLogon(oldUser, false);
    if (!SetUserLogon(newUser, true))
        return false;
    if (Session.showStatusUser)
        Session.showStatusUser(newUser);
    return true;
}

QString UserFolderName(const QString& user)
{
    QString n = user.trimmed();
    for (QChar& c : n)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        n = QStringLiteral("_");
    return n;
}

void UseUserWorkFolder(const QString& user)
{
    if (!DisklessWorkstation)
        return;
    const QString folder = DataRootFolder() + QStringLiteral("Temp/") + UserFolderName(user) + QLatin1Char('/');
    if (!QDir().mkpath(folder))
        throw EAppErr(QStringLiteral("错误: 无法写入 ") + QDir::toNativeSeparators(folder));
    WorkDir = folder;
    SetDatabaseDir(TempDatabase(), folder);
}

} // namespace qw
