#include "vouchers/ledger/LedgerPosting.h"

#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/Query.h"
#include "frame/UiPort.h"

namespace qw {

namespace {

QString column(const char* prefix, int month)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kDepNo = QStringLiteral("DEP_NO");

} // namespace

QString AccountDebitColumn(int month) { return column("ND_AMT", month); }
QString AccountCreditColumn(int month) { return column("NC_AMT", month); }
QString DeptDebitColumn(int month) { return column("TRU_D", month); }
QString DeptCreditColumn(int month) { return column("TRU_C", month); }
QString BudgetColumn(int month) { return column("BGR_AMT", month); }

static bool postLine(const std::shared_ptr<Database>& accountsDb, const std::shared_ptr<Database>& deptDb,
                     const LedgerLine& line, bool add)
{
    if (!line.date.isValid())
        throw EAppErr(QStringLiteral("错误: 科目 %1 之凭证分录没有日期, 无法过帐!").arg(line.account));
    const int month = line.date.month();
    double sign = add ? 1.0 : -1.0;
    if (line.redInk)
        sign = -sign;
    const bool debit = line.amount > 0;
    // A credit line grows its credit column by its magnitude.
    const double delta = debit ? sign * line.amount : -sign * line.amount;

    // Inside a save no box may wait for an answer while every other
    // workstation waits for the lock: the save is refused and undone instead.
    const bool insideSave = accountsDb->transactionDepth() > 0;
    Transaction accountsTx(accountsDb);
    const int found = Update(accountsDb, QStringLiteral("ACSBJ"))
                          .add(debit ? AccountDebitColumn(month) : AccountCreditColumn(month), delta)
                          .where(Cond::eq(kSbjNo, line.account))
                          .exec();
    if (found == 0) {
        const QString missing = QStringLiteral("错误：%1 中不存在 %2").arg(QStringLiteral("ACSBJ"), line.account);
        if (insideSave)
            throw EAppErr(missing);
        accountsTx.commit();
        ShowMsg(missing, 2);
        return false;
    }
    Transaction deptTx(deptDb);
    const QString deptColumn = debit ? DeptDebitColumn(month) : DeptCreditColumn(month);
    const Cond row = Cond::eq(kSbjNo, line.account) && Cond::eq(kDepNo, line.department);
    if (Update(deptDb, QStringLiteral("ACBGM")).add(deptColumn, delta).where(row).exec() == 0) {
        // A new row starts like any new record: empty texts, zero numbers.
        QVariantMap values{{kSbjNo, line.account}, {kDepNo, line.department}, {deptColumn, delta}};
        const TableDef& def = deptDb->tableDef(QStringLiteral("ACBGM"));
        if (def.hasField(QStringLiteral("USERNAME")))
            values.insert(QStringLiteral("USERNAME"), CurrentUserName);
        if (def.hasField(QStringLiteral("CRE_DA")))
            values.insert(QStringLiteral("CRE_DA"), QDate::currentDate());
        InsertRow(deptDb, QStringLiteral("ACBGM"), values);
    }
    deptTx.commit();
    accountsTx.commit();
    return true;
}

bool PostLedgerLine(const std::shared_ptr<Database>& db, const LedgerLine& line, bool add)
{
    return postLine(db, db, line, add);
}

LedgerLine LedgerLineOf(Table& line)
{
    LedgerLine l;
    l.account = line.field(kSbjNo).asString();
    l.department = line.field(kDepNo).asString();
    l.date = line.field(QStringLiteral("JRN_DA")).asDate();
    l.amount = line.field(QStringLiteral("JRAMT")).asFloat();
    l.redInk = line.field(QStringLiteral("FORCE_DC")).asBoolean();
    return l;
}

void PostLineToLedgers(Table& line, Table& accounts, Table& departments, bool add)
{
    const LedgerLine l = LedgerLineOf(line);
    const bool posted = postLine(accounts.databasePtr(), departments.databasePtr(), l, add);
    if (posted && accounts.isOpen() && !accounts.isEditing())
        accounts.locate(kSbjNo, l.account);
}

} // namespace qw
