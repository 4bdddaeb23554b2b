/*
 * Builds the small set of books that formula tests calculate on, and writes the formula
 * definitions they evaluate. MakeBooks() comes first, since it creates the data root that the
 * other helpers work in; it fills the chart directly and books its entries through the voucher
 * writer. The formula writers replace whole tables in the open company, so a test can call them
 * repeatedly. MakeCompanies() adds two more companies for work across several sets of books, one
 * of them with a different base currency.
 */
#include "support_formulabooks.h"

#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestCompanies.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QTest>

using namespace qw;

namespace formulabooks {

namespace {

// One voucher line with a signed amount: debits are positive, credits negative, and the lines of
// each voucher below sum to zero.
struct Line {
    QString account;
    double amount = 0;
    QString project;
    bool red = false;
};

// Saves through VoucherWriter instead of inserting rows, so the books receive what a real voucher
// leaves behind. Without a database the writer's default books are used; MakeCompanies() passes
// one to reach the second company.
void post(const QDate& date, const QList<Line>& lines, const std::shared_ptr<Database>& into = nullptr)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"CLSFLD", true}});
    for (const Line& l : lines) {
        VoucherLineData d;
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"JRAMT", l.amount}, {"PRJ_NO", l.project}, {"FORCE_DC", l.red}});
        v.lines.push_back(d);
    }
    if (into)
        VoucherWriter(into, CurrentYear).saveNew(v);
    else
        VoucherWriter().saveNew(v);
}

// Pads with blanks to three places, so that sorting as text follows the numbers: " 10" comes after
// "  2". This holds up to 999.
QString number(int n) { return QStringLiteral("%1").arg(n, 3); }

} // namespace

// The caller owns the result and must keep it while it uses the books. The data root has to exist
// before yearDb() is asked for, and the accounts before the vouchers that name them.
std::unique_ptr<Books> MakeBooks()
{
    auto b = std::make_unique<Books>();
    b->root = std::make_unique<qwtest::TestDataRoot>();
    b->port = std::make_unique<qwtest::TestPort>();
    // These settings are global to the process and are not restored here.
    MainlandMode = true;
    AmountDecimals = 2;
    const auto db = b->root->yearDb();
    const struct {
        const char* no;
        const char* name;
        const char* big;
    } cats[] = {{"11", "流动资产", "1"}, {"21", "流动负债", "2"}, {"31", "股本", "3"},
                {"41", "营业收入", "4"}, {"51", "营业成本", "5"}};
    for (const auto& c : cats)
        InsertRow(db, "ACMID", {{"MID_NO", c.no}, {"MID_NAME", QString::fromUtf8(c.name)}, {"BIG_NO", c.big}});
    const struct {
        const char* no;
        const char* name;
        const char* mid;
        bool debit;
        // Opening debit and credit. Both columns add up to 6100: 1000 + 5000 + 100 against 30 +
        // 500 + 5570. A changed opening needs a matching one on the other side.
        double od, oc;
    } chart[] = {
        {"1001", "现金", "11", true, 1000, 0},     {"1002", "银行存款", "11", true, 5000, 0},
        {"1131", "应收帐款", "11", true, 0, 0},    {"113101", "甲客户", "11", true, 100, 0},
        {"113102", "乙客户", "11", true, 0, 30},   {"2121", "应付帐款", "21", false, 0, 500},
        {"3101", "股本", "31", false, 0, 5570},    {"4101", "销货收入", "41", false, 0, 0},
        {"5101", "销货成本", "51", true, 0, 0},
    };
    for (const auto& a : chart)
        InsertRow(db, "ACSBJ", {{"SBJ_NO", a.no}, {"SBJ_NAME", QString::fromUtf8(a.name)}, {"MID_NO", a.mid},
                                {"IS_DEBIT", a.debit}, {"ND_AMT00", a.od}, {"NC_AMT00", a.oc}});
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "P01"}, {"PRJ_NAME", QStringLiteral("一号工程")}});

    // The dates are part of the fixture: 31 March and 31 December are the last days of their
    // periods, so a range that drops its end date loses 80 or 10. Account 1002, for example,
    // stands at 5000 + 300 + 80 = 5380 at the end of March.
    post({2026, 1, 10}, {{"1001", 200, "P01"}, {"4101", -200, "P01"}});
    post({2026, 2, 15}, {{"1002", 300}, {"4101", -300}});
    post({2026, 3, 10}, {{"5101", 120}, {"1001", -120}});
    post({2026, 3, 20}, {{"1001", 50}, {"2121", -50}});
    post({2026, 3, 25}, {{"1001", 25, "P01", true}, {"4101", -25, "P01", true}});
    post({2026, 3, 31}, {{"1002", 80}, {"4101", -80}});
    post({2026, 4, 5}, {{"113101", 40}, {"4101", -40}});
    post({2026, 12, 31}, {{"1001", 10}, {"4101", -10}});
    return b;
}

// Replaces the whole definition; the rows are numbered from 1 in list order, so the position in
// the list decides the place in the sheet. Expressions a and b belong to the D side, c and d to
// the C side.
void WriteSheetFormulas(const QList<SheetRow>& rows)
{
    const auto db = DataDatabase().get();
    DeleteRows(db, "ZCFZSD", Cond());
    int n = 0;
    for (const SheetRow& r : rows)
        InsertRow(db, "ZCFZSD", {{"ZC_NO", number(++n)}, {"DSbj_name", r.dName}, {"DSort", r.dSort},
                                 {"DCExpress", r.a}, {"DYExpress", r.b}, {"CSbj_name", r.cName}, {"CSort", r.cSort},
                                 {"CCExpress", r.c}, {"CYExpress", r.d}});
}

// Works like WriteSheetFormulas(), with a mark stored beside each of the two expressions.
void WriteIncomeFormulas(const QList<IncomeRow>& rows)
{
    const auto db = DataDatabase().get();
    DeleteRows(db, "SYSD", Cond());
    int n = 0;
    for (const IncomeRow& r : rows)
        InsertRow(db, "SYSD", {{"SY_NO", number(++n)}, {"Sbj_name", r.name}, {"ISort", r.sort}, {"SLExpress", r.a},
                               {"SYExpress", r.b}, {"SLMark", r.markA}, {"SYMark", r.markB}, {"KSMark", r.shown}});
}

// The folder name has to match the one MakeCompany() returns for company 002, which
// MakeCompanies() checks. DataRootDir is joined without a separator and so must end in a slash.
QString SecondYearDir() { return DataRootDir + QStringLiteral("CO000002/YEAR2026/"); }

void MakeCompanies(const Books& books)
{
    const auto root = Database::open(DataRootDir);
    // A second call finds company 001 already listed and returns, so no company or currency is
    // created twice.
    if (Query(root, "COMPANY").where(Cond::eq("CMP_NO", "001")).exists())
        return;
    qwtest::ListOwnCompany(*books.root, "001", QStringLiteral("本公司"));
    // In a helper a failing QCOMPARE returns only from the helper; the calling test runs on with
    // the companies incomplete.
    QCOMPARE(qwtest::MakeCompany("002", QStringLiteral("乙公司"), QDate(2026, 1, 1)), QString("CO000002"));
    QCOMPARE(qwtest::MakeCompany("003", QStringLiteral("丙公司"), QDate(2025, 7, 1)), QString("CO000003"));
    const auto open = DataDatabase().get();
    DeleteRows(open, "ACDOL", Cond());
    InsertRow(open, "ACDOL", {{"DOL_NO", "RMB"}, {"ERATE", 1.0}, {"ERATE3", 1.0}});
    InsertRow(open, "ACDOL", {{"DOL_NO", "USD"}, {"ERATE", 7.0}, {"ERATE3", 6.5}});
    const auto second = Database::open(SecondYearDir());
    // The second company counts in USD, with RMB at 0.14, whereas the open one counts in RMB with
    // USD at 7.0; conversions can therefore be tested in both directions.
    InsertRow(second, "ACDOL", {{"DOL_NO", "USD"}, {"ERATE", 1.0}, {"ERATE3", 1.0}});
    InsertRow(second, "ACDOL", {{"DOL_NO", "RMB"}, {"ERATE", 0.14}});
    InsertRow(second, "ACSBJ", {{"SBJ_NO", "1001"}, {"SBJ_NAME", QStringLiteral("现金")}, {"IS_DEBIT", true},
                                {"ND_AMT00", 300.0}});
    InsertRow(second, "ACSBJ", {{"SBJ_NO", "2121"}, {"SBJ_NAME", QStringLiteral("应付帐款")}, {"IS_DEBIT", false},
                                {"NC_AMT00", 100.0}});
    InsertRow(second, "ACSBJ", {{"SBJ_NO", "4101"}, {"SBJ_NAME", QStringLiteral("销货收入")}, {"IS_DEBIT", false}});
    // Goes into the second company's books, whose accounts must exist by now. Cash there rises
    // from 300 to 400.
    post({2026, 3, 15}, {{"1001", 100}, {"4101", -100}}, second);
}

void WriteNumberedRows(const QString& table, const QString& keyField, const QString& nameField, int count)
{
    const auto db = DataDatabase().get();
    DeleteRows(db, table, Cond());
    // All inserts share one transaction, which keeps large counts quick; nothing is kept unless
    // commit() is reached. The delete above lies outside it.
    Transaction tx(db);
    for (int i = 1; i <= count; ++i)
        InsertRow(db, table, {{keyField, number(i)}, {nameField, QStringLiteral("行%1").arg(i)}});
    tx.commit();
}

// Reads a table back as "key:name" strings in key order, which matches the numeric order only
// because number() pads the keys.
QStringList RowsOf(const QString& table, const QString& keyField, const QString& nameField)
{
    const ResultSet rs = Query(DataDatabase().get(), table).select({keyField, nameField}).orderBy(keyField).exec();
    QStringList out;
    for (int i = 0; i < rs.size(); ++i)
        out << rs.text(i, keyField) + QLatin1Char(':') + rs.text(i, nameField);
    return out;
}

} // namespace formulabooks
