#include "support_voucherfixture.h"

#include "frame/Query.h"
#include "frame/Table.h"
#include "vouchers/ledger/LedgerCheck.h"
#include "vouchers/ledger/LedgerPosting.h"

using namespace qw;

namespace vouchertest {

namespace {
void addAccount(const std::shared_ptr<Database>& db, const QString& no, const QString& mid, bool debitSide,
                const QString& currency = QString(), bool userItems = false)
{
    InsertRow(db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", QStringLiteral("科目") + no}, {"MID_NO", mid},
                            {"IS_DEBIT", debitSide}, {"IS_FOR", !currency.isEmpty()}, {"DOL_NO", currency},
                            {"IS_DEF", userItems}});
}
} // namespace

void grantAll(const std::shared_ptr<Database>& company, const QString& user)
{
    const QString all(250, QLatin1Char('1'));
    DeleteRows(company, "VGPASS", Cond::eq("USER_NAME", user));
    InsertRow(company, "VGPASS", {{"USER_NAME", user}, {"PRIGHTS", all}, {"RIGHTS1", all}, {"RIGHTS2", all},
                                  {"RIGHTS3", all}});
}

void makeBooks(const std::shared_ptr<Database>& db, const std::shared_ptr<Database>& company)
{
    for (const auto& [mid, big] : QList<QPair<QString, QString>>{{"11", "1"}, {"21", "2"}, {"41", "4"}, {"61", "6"}})
        InsertRow(db, "ACMID", {{"MID_NO", mid}, {"BIG_NO", big}, {"MID_NAME", QStringLiteral("类") + mid}});
    addAccount(db, "1101", "11", true);
    addAccount(db, "110101", "11", true);
    addAccount(db, "110102", "11", true, QString(), true);
    addAccount(db, "1102", "11", true, "USD");
    addAccount(db, "1141", "11", true);
    addAccount(db, "1201", "11", true);
    addAccount(db, "2101", "21", false);
    addAccount(db, "4101", "41", false);
    addAccount(db, "6101", "61", true);
    addAccount(db, "6102", "61", true);
    for (const auto& [d, up] : QList<QPair<QString, QString>>{{"A0", ""}, {"A1", "A0"}, {"B0", ""}})
        InsertRow(db, "DEPART", {{"DEP_NO", d}, {"UP_DEP", up}, {"DEP_NAME", QStringLiteral("部门") + d}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", QStringLiteral("美元")}, {"RATE", 30.0}, {"RATE3", 31.5}});
    InsertRow(db, "ACSBJA", {{"SBJ_NO", "110102"}, {"A_ON01", true}, {"A_ON08", true}});
    grantAll(company, "CLERK");
    grantAll(company, "BOSS");
}

void type(VoucherEntryController& c, const QString& field, const QString& text)
{
    Table& l = c.Lines();
    if (!l.isEditing())
        l.edit();
    l.field(field).setText(text);
}

void typeLine(VoucherEntryController& c, const QString& account, const QString& amount, const QString& dept,
              const QString& dsp)
{
    type(c, "SBJ_NO", account);
    type(c, "JRAMT", amount);
    if (!dept.isEmpty())
        type(c, "DEP_NO", dept);
    if (!dsp.isEmpty())
        type(c, "DSP_NAME", dsp);
}

void addLine(VoucherEntryController& c, const QString& account, const QString& amount, const QString& dept,
             const QString& dsp)
{
    c.AppendLine();
    typeLine(c, account, amount, dept, dsp);
}

void setDate(VoucherEntryController& c, const QDate& date)
{
    c.Buffer().field("JRN_DA").setText(date.toString("yyyy/MM/dd"));
}

QString ledgerDifferences(const std::shared_ptr<Database>& db)
{
    QStringList out;
    for (const LedgerDifference& d : CheckLedgerTotals(db)) {
        out << d.describe();
        if (out.size() >= 5)
            break;
    }
    return out.join("; ");
}

double monthTotal(const std::shared_ptr<Database>& db, const QString& account, int month, bool debit)
{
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

} // namespace vouchertest
