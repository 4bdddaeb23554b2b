/*
 * Prepares the books, users and global settings for the voucher entry tests, and gives them short
 * steps for saving, typing and checking. openBooks has to run first, as it creates the databases
 * and resets the globals the other helpers work under. Tests then either save a voucher whole
 * through saveVoucher or type it into a controller field by field, and read the stored results
 * back with the total and count helpers. A second workstation is played by a separate process on
 * the same data root.
 */
#include "support_voucherfixture.h"

#include "frame/rules/Accounts.h"
#include "frame/session/ExceptionLog.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "support/WorkerProcess.h"
#include "vouchers/ledger/LedgerPosting.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace qw;

namespace vouchertest {

using bookstest::addAccount;

void grantAll(const std::shared_ptr<Database>& company, const QString& user)
{
    const QString all(250, QLatin1Char('1'));
    // The old row goes first, so granting twice still leaves one row for the user.
    DeleteRows(company, "VGPASS", Cond::eq("USER_NAME", user));
    InsertRow(company, "VGPASS", {{"USER_NAME", user}, {"PRIGHTS", all}, {"RIGHTS1", all}, {"RIGHTS2", all},
                                  {"RIGHTS3", all}});
}

void makeBooks(const std::shared_ptr<Database>& db, const std::shared_ptr<Database>& company)
{
    bookstest::addCommonChart(db);
    addAccount(db, "1141", "11", true);
    addAccount(db, "6102", "61", true);
    InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", QStringLiteral("美元")}, {"RATE", 30.0}, {"RATE3", 31.5}});
    // 110102 is the one account that addCommonChart marks as having user items, so the item
    // switches belong to it.
    InsertRow(db, "ACSBJA", {{"SBJ_NO", "110102"}, {"A_ON01", true}, {"A_ON08", true}});
    grantAll(company, "CLERK");
    grantAll(company, "BOSS");
}

void VoucherCase::openBooks()
{
    openYear();
    makeBooks(db, root->companyDb());
    // These globals outlive a test case, so each is set again here in case the test before changed
    // it.
    AmountDecimals = 2;
    ClosingDate = QDate();
    RestrictedUser = false;
    UseRocYear = false;
    UseDebitCreditEntry = false;
    CurrentUserName = "CLERK";
    DiscardParamAccounts();
}

void TwoWorkstationsCase::openBooksForLi()
{
    openBooks();
    // After openBooks, which creates the company database and makes CLERK the current user.
    grantAll(root->companyDb(), "LI");
    grantAll(root->companyDb(), "ADMIN");
    CurrentUserName = "LI";
}

void TwoWorkstationsCase::closeBooksOfLi()
{
    // The user name is a global that closeYear does not touch.
    CurrentUserName = "CLERK";
    closeYear();
}

void TwoWorkstationsCase::actsOn(const QString& user, const QString& number, const QString& what, const QString& text)
{
    if (what.isEmpty())
        return;
    QProcess p;
    // The worker shares the data root but gets a work folder named after its user, such as
    // WORK_ADMIN, so it does not share one with a worker run for another user.
    p.start(qwtest::WorkerProgram("qw_voucherworker"),
            {"status", root->root(), "2026", user, root->root() + "WORK_" + user, number, what, text});
    // Waits up to two minutes. A failed check leaves only this function: the calling test is
    // marked as failed but runs on.
    QVERIFY(p.waitForFinished(120000));
    const QByteArray out = p.readAllStandardOutput();
    // Both a zero exit code and DONE are required; otherwise the worker's output becomes the
    // failure message.
    QVERIFY2(p.exitCode() == 0 && out.contains("DONE"), out.constData());
}

QString saveVoucher(const QDate& date, double amount, const QVariantMap& header, const QString& description)
{
    QVariantMap fields = header;
    // Inserted last, so the date argument replaces any JRN_DA in the header map.
    fields.insert("JRN_DA", date);
    VoucherData v;
    v.header = VoucherHeader::fromRecord(fields);
    // The signed amounts cancel out: 300 debits 6101 with 300 and credits 2101 with -300, and a
    // negative amount swaps the sides.
    for (const auto& [account, signedAmount] : {std::pair{"6101", amount}, {"2101", -amount}}) {
        QVariantMap line{{"SBJ_NO", account}, {"DEP_NO", "A0"}, {"JRAMT", signedAmount}};
        if (!description.isEmpty())
            line.insert("DSP_NAME", description + account);
        VoucherLineData l;
        l.fields = VoucherLine::fromRecord(line);
        v.lines.push_back(l);
    }
    return VoucherWriter().saveNew(v).number;
}

bool shown(const std::function<bool()>& step)
{
    try {
        return step();
    } catch (...) {
        // Every exception ends here, whereas runs catches only ESilentAbort. False can therefore
        // also mean that the step itself returned false.
        ExceptionHook(std::current_exception());
        return false;
    }
}

void type(VoucherEntryController& c, const QString& field, const QString& text)
{
    Table& l = c.Lines();
    // A line already being edited is left as it is, so several fields can be typed in turn.
    // Nothing is posted here.
    if (!l.isEditing())
        l.edit();
    l.field(field).setText(text);
}

void typeLine(VoucherEntryController& c, const QString& account, const QString& amount, const QString& dept,
              const QString& dsp)
{
    type(c, "SBJ_NO", account);
    type(c, "JRAMT", amount);
    // An empty department or description is not typed at all, so it keeps what the line already
    // holds and cannot be used to clear it.
    if (!dept.isEmpty())
        type(c, "DEP_NO", dept);
    if (!dsp.isEmpty())
        type(c, "DSP_NAME", dsp);
}

void addLine(VoucherEntryController& c, const QString& account, const QString& amount, const QString& dept,
             const QString& dsp)
{
    // Makes the new line first, because typeLine writes to whichever line is current.
    c.AppendLine();
    typeLine(c, account, amount, dept, dsp);
}

void setDate(VoucherEntryController& c, const QDate& date)
{
    // The year is written in Gregorian form, which matches UseRocYear being false after openBooks.
    c.Buffer().field("JRN_DA").setText(date.toString("yyyy/MM/dd"));
}

double monthTotal(const std::shared_ptr<Database>& db, const QString& account, int month, bool debit)
{
    // Each month and side has a column of its own in the account's row, so the month picks a
    // column, not a row.
    return Query(db, "ACSBJ")
        .select({debit ? AccountDebitColumn(month) : AccountCreditColumn(month)})
        .where(Cond::eq("SBJ_NO", account))
        .scalar()
        .toDouble();
}

double deptTotal(const std::shared_ptr<Database>& db, const QString& account, const QString& dept, int month,
                 bool debit)
{
    return Query(db, "ACBGM")
        .select({debit ? DeptDebitColumn(month) : DeptCreditColumn(month)})
        .where(Cond::eq("SBJ_NO", account) && Cond::eq("DEP_NO", dept))
        .scalar()
        .toDouble();
}

int rowCount(const std::shared_ptr<Database>& db, const QString& table)
{
    return Query(db, table).count().scalar().toInt();
}

int logEntries(const QString& text)
{
    QFile log(ExceptionLogPath());
    // Counts occurrences in the whole log, including those from before the test, so compare with
    // an earlier count when that matters. A log that cannot be opened counts as 0.
    return log.open(QIODevice::ReadOnly) ? int(QString::fromUtf8(log.readAll()).count(text)) : 0;
}

} // namespace vouchertest
