/*
 * Builds a small company year for the note tests, enters notes, slips and discount batches, and
 * reads the results back. openBooks fills the root, port and db that the other methods share, and
 * closeBooks releases them. Rows can be put straight into the tables with the add methods, or
 * entered through the real controllers with the enter methods, which type into fields and answer
 * the save question through port. refusal and ledgerCheck turn the outcome into text, empty when
 * there is nothing to report.
 */
#include "support_notefixture.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "treasury/DiscountEntry.h"
#include "treasury/NoteEntry.h"

#include <QtTest>
#include "vouchers/ledger/LedgerCheck.h"

#include <QPair>
#include <QStringList>

using namespace qw;

namespace notetest {

namespace {

void account(const std::shared_ptr<Database>& db, const QString& no, const QString& mid, bool debit)
{
    InsertRow(db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", QStringLiteral("科目") + no}, {"MID_NO", mid}, {"IS_DEBIT", debit}});
}

// Table texts can come back with blanks behind them. Leading blanks stay, as they are part of a
// description.
QString trimRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

QList<Line> voucherLines(const std::shared_ptr<Database>& db, const QString& number)
{
    QList<Line> out;
    const ResultSet rs = Query(db, "ACJRM").where(Cond::eq("JRN_NO", number)).orderBy("ITEM").exec();
    for (int i = 0; i < rs.size(); ++i)
        out.append({rs.text(i, "SBJ_NO"), rs.number(i, "JRAMT"), trimRight(rs.text(i, "DSP_NAME")), rs.number(i, "ITEM")});
    return out;
}

// One line per voucher line, such as "1|1101|500.00|货款", so that a failed comparison shows the
// whole voucher.
QString describe(const QList<Line>& lines)
{
    QStringList out;
    for (const Line& l : lines)
        out << QStringLiteral("%1|%2|%3|%4").arg(l.item).arg(l.account).arg(l.amount, 0, 'f', 2).arg(l.dsp);
    return out.join("\n");
}

void NoteCase::openBooks()
{
    // The root comes first because the year's database is taken from it.
    root = std::make_unique<qwtest::TestDataRoot>(2026, QStringLiteral("CLERK"));
    port = std::make_unique<qwtest::TestPort>();
    db = root->yearDb();
    // These are program-wide settings that an earlier test may have changed, so each opening sets
    // them to known values.
    UseRocYear = false;
    ClosingDate = QDate();
    AmountDecimals = 2;
    for (const auto& [mid, big] : QList<QPair<QString, QString>>{{"11", "1"}, {"21", "2"}, {"73", "7"}})
        InsertRow(db, "ACMID", {{"MID_NO", mid}, {"BIG_NO", big}, {"MID_NAME", QStringLiteral("类") + mid}});
    for (const char* a : {"1101", "1102", "110201", "110202", "1141", "1142", "1144"})
        account(db, a, "11", true);
    for (const char* a : {"2102", "2141", "2143"})
        account(db, a, "21", false);
    account(db, "7301", "73", true);
    InsertRow(db, "DEPART", {{"DEP_NO", "A0"}, {"DEP_NAME", QStringLiteral("总部")}});
    const QVariantMap roles{{"SBJ_1101", "1101"}, {"SBJ_1141", "1141"}, {"SBJ_1142", "1142"}, {"SBJ_1144", "1144"},
                            {"SBJ_2102", "2102"}, {"SBJ_2141", "2141"}, {"SBJ_2143", "2143"}, {"SBJ_7301", "7301"}};
    // Updates the parameter row if there is one and inserts it otherwise, so the roles end up in a
    // single row either way.
    if (Query(db, "ACCPAR").exists()) {
        Update u(db, "ACCPAR");
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            u.set(it.key(), it.value());
        u.exec();
    } else {
        InsertRow(db, "ACCPAR", roles);
    }
    // Has to follow the write to ACCPAR above, so that the roles just set are the ones loaded.
    LoadParamAccounts();
    InsertRow(db, "IVCUS", {{"CUS_NO", "C00001"}, {"CUS_AB", QStringLiteral("大同")}, {"CUS_NAME", QStringLiteral("大同公司")}});
    InsertRow(db, "IVCUS", {{"CUS_NO", "C00002"}, {"CUS_AB", QStringLiteral("声宝")}, {"CUS_NAME", QStringLiteral("声宝公司")}});
    InsertRow(db, "IVVDR", {{"VDR_NO", "V00001"}, {"VDR_AB", QStringLiteral("中钢")}, {"VDR_NAME", QStringLiteral("中钢公司")}});
    grantAll(QStringLiteral("CLERK"));
}

void NoteCase::grantAll(const QString& user)
{
    const QString all(250, QLatin1Char('1'));
    const auto company = root->companyDb();
    // The old row goes first, which leaves the user with exactly one row. Rights are kept in the
    // company database, not in the year's.
    DeleteRows(company, "VGPASS", Cond::eq("USER_NAME", user));
    InsertRow(company, "VGPASS", {{"USER_NAME", user}, {"PRIGHTS", all}, {"RIGHTS1", all}, {"RIGHTS2", all},
                                  {"RIGHTS3", all}});
}

void NoteCase::closeBooks()
{
    // Undoes openBooks in reverse: the program-wide settings first, then db and port, and root
    // last, because the database came from it.
    DiscardParamAccounts();
    ClosingDate = QDate();
    UseRocYear = false;
    db.reset();
    port.reset();
    root.reset();
}

void NoteCase::addNoteRec(const QString& ticket, double amount, const QDate& issue, const QDate& due,
                          const QVariantMap& extra)
{
    QVariantMap m{{"TICKET", ticket}, {"TIC_AMT", amount}, {"REC0_DA", issue}, {"DUE_DA", due},
                  {"CUS_NO", "C00001"}, {"CUS_AB", QStringLiteral("大同")}, {"REC_NO", "R" + ticket},
                  {"SBJ_NO", "110201"}, {"STATUS", 0}, {"DEL_FLAG", false}};
    // Fields in extra win over the defaults above, so a test names only what differs, for instance
    // another STATUS.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        m.insert(it.key(), it.value());
    InsertRow(db, "CKREC", m);
}

void NoteCase::addNotePay(const QString& ticket, double amount, const QDate& issue, const QDate& due,
                          const QVariantMap& extra)
{
    QVariantMap m{{"TICKET", ticket}, {"TIC_AMT", amount}, {"PAY0_DA", issue}, {"DUE_DA", due},
                  {"VDR_NO", "V00001"}, {"VDR_AB", QStringLiteral("中钢")}, {"PAY_NO", "P" + ticket},
                  {"SBJ_NO", "110202"}, {"STATUS", 0}, {"DEL_FLAG", false}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        m.insert(it.key(), it.value());
    InsertRow(db, "CKPAY", m);
}

void NoteCase::addSlip(bool receivable, const QString& ticket, int item, const QString& slip, double total)
{
    // Receivable and payable slips differ in both the table and the name of the slip number field,
    // so the flag decides the two together.
    InsertRow(db, receivable ? "CKREM" : "CKPAM",
              {{"TICKET", ticket}, {"ITEM", item}, {receivable ? "ISU_NO" : "RCV_NO", slip}, {"TOTAL", total}});
}

void typeInto(EntryController& c, const QString& field, const QString& text)
{
    c.DS().table()->field(field).setText(text);
}

// Goes through the entry controller, so its checks and follow-up work apply, unlike addNoteRec and
// addNotePay. The bank account is typed before the ticket for a payable note and after the due
// date for a receivable one.
void NoteCase::enterNote(bool rec, const QString& ticket, double amount)
{
    NoteEntryController c(rec ? NoteSide::Receivable : NoteSide::Payable);
    c.Create();
    QVERIFY(c.New());
    if (!rec)
        typeInto(c, "SBJ_NO", "110202");
    typeInto(c, "TICKET", ticket);
    typeInto(c, "TIC_AMT", QString::number(amount));
    typeInto(c, rec ? "REC0_DA" : "PAY0_DA", "2026/03/02");
    typeInto(c, "DUE_DA", "2026/04/15");
    if (rec)
        typeInto(c, "SBJ_NO", "110201");
    typeInto(c, rec ? "CUS_NO" : "VDR_NO", rec ? "C00001" : "V00001");
    // The answer has to be waiting before Save, which asks for confirmation while it runs.
    port->answer(1);
    QVERIFY(c.Save());
    c.Destroy();
}

// Gives the first matching row by column name, or an empty map if the ticket isn't there.
QVariantMap NoteCase::note(bool receivable, const QString& ticket)
{
    const ResultSet rs = Query(db, receivable ? "CKREC" : "CKPAY").where(Cond::eq("TICKET", ticket)).exec();
    QVariantMap row;
    if (!rs.isEmpty())
        for (int c = 0; c < rs.columns().size(); ++c)
            row.insert(rs.columns()[c], rs.value(0, c));
    return row;
}

int NoteCase::count(const QString& table) { return Query(db, table).count().scalar().toInt(); }

// The refusal comes back through told and not as a return value, because QVERIFY can only be used
// in a function that returns void.
void NoteCase::enterSlip(bool receivable, const QString& ticket, const QString& slip, double total, QString& told)
{
    qw::NoteSlipEntryController s(sideOf(receivable), ticket);
    s.Create();
    QVERIFY(s.New());
    typeInto(s, receivable ? "ISU_NO" : "RCV_NO", slip);
    typeInto(s, "TOTAL", QString::number(total));
    port->answer(1);
    told = refusal([&] { QVERIFY(s.Save()); });
    // Ties the two outcomes together: a refused slip must leave the set empty, and a slip saved
    // without a message must be in it.
    QCOMPARE(s.MasterDataSet()->isEmpty(), !told.isEmpty());
    s.Destroy();
}

void NoteCase::enterBatch(const QString& batch, const QString& passAmount)
{
    qw::DiscountBatchEntryController c;
    c.Create();
    QVERIFY(c.New());
    typeInto(c, "CK1_NO", batch);
    typeInto(c, "REC1_DA", "2026/03/10");
    typeInto(c, "REC2_DA", "2026/03/12");
    // Without an amount the field isn't touched, so whatever the controller put there is what gets
    // saved.
    if (!passAmount.isEmpty())
        typeInto(c, "PAS_AMT", passAmount);
    typeInto(c, "SBJ_NO", "110201");
    port->answer(1);
    QVERIFY(c.Save());
    c.Destroy();
}

QString NoteCase::refusal(const std::function<void()>& action)
{
    // Only messages told during the action count. With 2 there before and 5 after, the search
    // looks at 4, 3 and 2, newest first, and takes the first whose second value is 1. An abort
    // without such a message gives "(silent)", and an action that ends normally gives an empty
    // text.
    const int before = port->messages.size();
    try {
        action();
    } catch (const ESilentAbort&) {
        for (int i = port->messages.size() - 1; i >= before; --i)
            if (port->messages[i].second == 1)
                return port->messages[i].first;
        return QStringLiteral("(silent)");
    } catch (const EAppErr& e) {
        return e.message();   // a refusal found inside a save, told once it is undone
    }
    return QString();
}

QString NoteCase::ledgerCheck()
{
    QStringList out;
    for (const LedgerDifference& d : CheckLedgerTotals(db))
        out << d.describe();
    // Debits are positive and credits negative, so the year's lines must add up to zero: 1050 -
    // 1000 - 50 = 0. The margin of 0.001 absorbs floating-point remainders but still catches a
    // difference of 0.01.
    const double sum = Query(db, "ACJRM").sum("JRAMT").scalar().toDouble();
    if (qAbs(sum) > 0.001)
        out << QStringLiteral("lines do not balance: %1").arg(sum);
    return out.join("; ");
}

} // namespace notetest
