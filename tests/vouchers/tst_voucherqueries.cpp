// The voucher query's conditions, its schemes, the user-item query, the line
// searches and the book-style line queries, each checked against lines of a
// small year picked by hand.
#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support_linefixture.h"
#include "vouchers/VoucherLineSearch.h"
#include "vouchers/VoucherQueries.h"
#include "vouchers/VoucherStatus.h"
#include "vouchers/ledger/BalanceQueries.h"

#include <QtTest>

using namespace qw;
using linetest::postVoucher;

namespace {

// Field positions of the voucher query's list.
enum { FDate = 1, FNo = 2, FCreated = 3, FAdjust = 4, FRemark = 5, FAccount = 6, FAmount = 7, FDsp = 8,
       // Rows name a field by its index in the list from VoucherQueryFields(), so these numbers
       // must keep step with that list. Index 0 is left out because a row with field 0 ends the
       // condition, as the "none row" case shows.
       FLineRemark = 9, FRed = 10, FUser = 11, FDept = 12, FProject = 13, FMonSeq = 14 };

// Goes through the same formatter as the program's own date texts, so the date cases do not depend
// on a fixed date layout.
QString shortDate(int y, int m, int d) { return FormatDateText(true, QDate(y, m, d)); }

// The conjunction ties a row to the one before it, so it has no meaning on the first row.
QueryRow row(int field, int rel, const QString& value, int conj = AndRow) { return {field, rel, value, conj}; }

// Builds a full condition from the few rows a case cares about. A condition has six row slots, so
// the list may hold at most six; the copy loop does not check this.
QueryCondition cond(std::initializer_list<QueryRow> rows, int approval = AnyApproval)
{
    QueryCondition c;
    int i = 0;
    for (const QueryRow& r : rows)
        c.rows[size_t(i++)] = r;
    // Unused slots get field and relation -1 and no value, so a case with no rows leaves the
    // approval filter as the sole restriction.
    for (; i < 6; ++i)
        c.rows[size_t(i)] = row(-1, -1, QString());
    c.approval = approval;
    return c;
}

// The descriptions of the work table's rows, in order.
QStringList dsps(Table& t)
{
    // Walks the table from its first row and leaves it at the end, so read single fields before
    // calling this. Row order is kept, which means comparing the result also checks the query's
    // sorting.
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field("DSP_NAME").asString();
    return out;
}

// The Chinese literals are decoded as UTF-8, so this source must stay saved in that encoding.
QString text(const char* s) { return QString::fromUtf8(s); }

} // namespace

// QTest keeps a data column's values by meta type, so the type must be declared before addColumn
// and QFETCH use it. The macro specialises a Qt template and therefore has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(QueryCondition)

class TstVoucherQueries : public linetest::LineCase {
    Q_OBJECT
    QString v1, v2, v3, v4, v5, v6;

private Q_SLOTS:
    // Runs once, before the first test, and every test then reads the same six vouchers. A test
    // that changes them or adds lines has to put things back, or the expected lists of later tests
    // no longer fit.
    void initTestCase()
    {
        openRoleYear();
        UseRocYear = false;
        // No date is closed at the start. The closed-date test sets this global for a moment and
        // returns it to the null date.
        ClosingDate = QDate();
        // The cash book case passes no account of its own, yet expects the lines standing against
        // 1101.
        Update(db, "ACCPAR").set("SBJ_1101", "1101").exec();
        // V1 and V3 stay unapproved, V2 and V4 are approved.
        v1 = postVoucher({2026, 3, 1}, {{"1101", 100, text("c1 现金收入")}, {"4101", -100, text("s1 租金 50%_收入")}});
        // Debits are positive and credits negative, and each voucher sums to zero. The quotes in
        // the first description are there for the cases which look for quote characters.
        v2 = postVoucher({2026, 3, 15}, {{"6101", 250, text("e1 Rent's \"x\"")}, {"1101", -250, text("c2 付现;")}});
        // In NP000001N0001 the first eight columns are the partner part and N0001 starts at column
        // 9, where the note and stock document searches read. INV12345 instead has its number at
        // the very start.
        v3 = postVoucher({2026, 4, 2}, {{"1273", 30, text("INV12345 进项")}, {"2141", -30, "NP000001N0001"}});
        v4 = postVoucher({2026, 4, 20}, {{"1141", 500, "NR000001R0009"}, {"2264", -500, text("OUT99 销项")}});
        // 1101 becomes a main account with a sub-account from here on.
        bookstest::addAccount(db, "110101", "11", true);
        // V5 and V6 are posted last but dated between the others. Results listed by date therefore
        // differ from results listed by posting order. Each is the third voucher of its month,
        // after V1 and V2 in March and V3 and V4 in April.
        v5 = postVoucher({2026, 3, 20}, {{"110101", 40, text("c3 零用金")}, {"4101", -40, text("s2 租金")}});
        v6 = postVoucher({2026, 4, 10}, {{"110101", 60, text("c4 零用金")}, {"4101", -60, text("s3 租金")}});
        // The flag is written straight into the voucher headers, without going through any
        // approval step.
        Update(db, "ACJRN").set("CLSFLD", true).where(Cond::in("JRN_NO", {v2, v4, v5, v6})).exec();
        // The remark belongs to the header, so a remark condition finds both lines of V1.
        Update(db, "ACJRN").set("REMARK", text("租房押金")).where(Cond::eq("JRN_NO", v1)).exec();
        // Marks the single line which the red ink case must find.
        Update(db, "ACJRM").set("FORCE_DC", true).where(Cond::eq("DSP_NAME", "NR000001R0009")).exec();
        // P1 is set on one line and not on its counter-line, so project queries must work by line
        // and not by voucher.
        Update(db, "ACJRM").set("PRJ_NO", "P1").where(Cond::eq("DSP_NAME", text("e1 Rent's \"x\""))).exec();
        // A project no line uses must not give a row.
        InsertRow(db, "ACPRJ", {{"PRJ_NO", "P2"}, {"PRJ_NAME", text("空专案")}});
    }
    void cleanupTestCase() { closeRoleYear(); }

    // Each row holds a condition and the descriptions it must find, in result order: by date, then
    // by line within the voucher. For example, all approved lines come as V2 (15 March), V5 (20
    // March), V6 (10 April), V4 (20 April).
    void conditionsFindExactlyTheirLines_data()
    {
        QTest::addColumn<QueryCondition>("condition");
        QTest::addColumn<QStringList>("expected");
        // The letters stand for line descriptions: a and b are V1, c and d V2, e and f V3, g and h
        // V4, c3 and s2 V5, c4 and s3 V6.
        const QString a = text("c1 现金收入"), b = text("s1 租金 50%_收入"), c = text("e1 Rent's \"x\""),
                      d = text("c2 付现;"), e = text("INV12345 进项"), f = "NP000001N0001", g = "NR000001R0009",
                      h = text("OUT99 销项"), c3 = text("c3 零用金"), s2 = text("s2 租金"), c4 = text("c4 零用金"),
                      s3 = text("s3 租金");
        const auto add = [](const char* name, const QueryCondition& q, const QStringList& l) {
            QTest::newRow(name) << q << l;
        };
        add("no rows, unapproved only", cond({}, OnlyUnapproved), {a, b, e, f});
        add("no rows, approved only", cond({}, OnlyApproved), {c, d, c3, s2, c4, s3, g, h});
        add("date on or after", cond({row(FDate, RelGe, shortDate(2026, 4, 10))}), {c4, s3, g, h});
        add("date equal", cond({row(FDate, RelEq, shortDate(2026, 3, 15))}), {c, d});
        add("date before", cond({row(FDate, RelLt, shortDate(2026, 3, 15))}), {a, b});
        // Two rows on the same field must both hold: V1 drops out by the first, V6 and V4 by the
        // second, which leaves V2, V5 and V3.
        add("date not equal", cond({row(FDate, RelNe, shortDate(2026, 3, 1)), row(FDate, RelLe, shortDate(2026, 4, 2))}),
            {c, d, c3, s2, e, f});
        add("account equal", cond({row(FAccount, RelEq, "1101")}), {a, d});
        // Finds 1101, 110101 and 1141, but not 1273.
        add("account starts with", cond({row(FAccount, RelStartsWith, "11")}), {a, d, c3, c4, g});
        // Account numbers compare as text. Taken as numbers, 110101 would also be greater than
        // 4101 and c3 and c4 would appear.
        add("account greater", cond({row(FAccount, RelGt, "4101")}), {c});
        // The sign counts: 250 and 500 are found, while -250 and -500 are not, although their size
        // is above 200.
        add("amount above", cond({row(FAmount, RelGt, "200")}), {c, g});
        add("amount equal negative", cond({row(FAmount, RelEq, "-250")}), {d});
        // The stored text begins with "INV", so a match that ignored case would find e here.
        add("description starts with, case as stored", cond({row(FDsp, RelStartsWith, "inv")}), {});
        add("description starts with", cond({row(FDsp, RelStartsWith, "INV")}), {e});
        add("description ends with", cond({row(FDsp, RelEndsWith, "N0001")}), {f});
        // As wildcards, a lone % or _ would match every line. Only b contains these characters, so
        // finding just b in this case and the next two shows that they are escaped.
        add("percent and underscore literal", cond({row(FDsp, RelContains, "50%_")}), {b});
        add("percent alone literal", cond({row(FDsp, RelContains, "%")}), {b});
        add("underscore alone literal", cond({row(FDsp, RelContains, "_")}), {b});
        add("star is plain", cond({row(FDsp, RelContains, "*")}), {});
        add("single quote", cond({row(FDsp, RelContains, "'")}), {c});
        add("double quote", cond({row(FDsp, RelContains, "\"")}), {c});
        add("whole text with quotes", cond({row(FDsp, RelEq, c)}), {c});
        add("semicolon", cond({row(FDsp, RelContains, ";")}), {d});
        add("remark contains", cond({row(FRemark, RelContains, text("租"))}), {a, b});
        add("remark empty", cond({row(FRemark, RelIsNull, QString()), row(FDate, RelLt, shortDate(2026, 4, 1))}),
            {c, d, c3, s2});
        add("remark not empty", cond({row(FRemark, RelNotNull, QString())}), {a, b});
        add("red ink true", cond({row(FRed, RelEq, "True")}), {g});
        add("project equal", cond({row(FProject, RelEq, "P1")}), {c});
        // V2 is the second voucher of March. V4 has the same sequence in April, which is why the
        // date row is needed.
        add("month sequence", cond({row(FMonSeq, RelEq, "2"), row(FDate, RelLt, shortDate(2026, 4, 1))}), {c, d});
        // A text relation on a number field works on its digits, here the 3 shared by V5 and V6.
        add("month sequence as digits", cond({row(FMonSeq, RelStartsWith, "3")}), {c3, s2, c4, s3});
        // The approval filter holds for every row, also those after "或者".
        add("or rows keep the approval filter",
            cond({row(FAccount, RelEq, "1101"), row(FAccount, RelEq, "2141", OrRow)}, OnlyApproved), {d});
        // The same two rows as above without the filter: a and f now appear as well, since they
        // belong to the unapproved V1 and V3.
        add("or rows without filter", cond({row(FAccount, RelEq, "1101"), row(FAccount, RelEq, "2141", OrRow)}),
            {a, d, f});
        add("and binds before or",
            cond({row(FAccount, RelEq, "1101"), row(FAmount, RelGt, "400", OrRow),
                  row(FAccount, RelStartsWith, "11", AndRow)}),
            {a, d, g});
        // No line has an amount above 1000, so if the third row were still applied nothing would
        // be found. Getting a and d proves that reading stops at the row with the empty value.
        add("empty value cuts the rows",
            cond({row(FAccount, RelEq, "1101"), row(FDsp, RelEq, QString()), row(FAmount, RelGt, "1000")}), {a, d});
        add("none row ends the rows", cond({row(FAccount, RelEq, "1101"), row(0, 0, QString()),
                                            row(FAmount, RelGt, "1000")}),
            {a, d});
    }
    void conditionsFindExactlyTheirLines()
    {
        QFETCH(QueryCondition, condition);
        QFETCH(QStringList, expected);
        const QueryBuild b = BuildVoucherQuery(VoucherQueryFields(), condition);
        // -1 means that no row held an unreadable date. Both checks come before the run, so a
        // condition that fails to build is reported as such and not as a wrong result.
        QCOMPARE(b.badDateRow, -1);
        QVERIFY(!b.invalid);
        // The work table lives in the temporary database, apart from the year's tables it is
        // filled from.
        Table work(TempDatabase().get(), VoucherQueryWorkTable);
        QCOMPARE(RunVoucherQuery(work, b), int(expected.size()));
        QCOMPARE(dsps(work), expected);
    }

    // Bad input is reported in two ways: a date gives the index of its row, while a bad amount or
    // logical value only sets a flag.
    void badValuesAreReported()
    {
        const QueryBuild date = BuildVoucherQuery(VoucherQueryFields(),
                                                  cond({row(FAccount, RelEq, "1101"), row(FDate, RelEq, "2026/13/45")}));
        // The index counts from 0, so the second row is reported as 1. The caller can use it to
        // point at the row.
        QCOMPARE(date.badDateRow, 1);
        // The middle character is the letter O, not a zero.
        const QueryBuild amount = BuildVoucherQuery(VoucherQueryFields(), cond({row(FAmount, RelEq, "1O0")}));
        QVERIFY(amount.invalid);
        // The red ink case above passes "True"; another word for yes is refused and not read as
        // false.
        const QueryBuild logical = BuildVoucherQuery(VoucherQueryFields(), cond({row(FRed, RelEq, "yes")}));
        QVERIFY(logical.invalid);
    }

    // The project condition leaves exactly one line. Its fields are read without calling first(),
    // so the run must leave the table standing on that row.
    void resultRowsCarryNamesAndHeaderFields()
    {
        Table work(TempDatabase().get(), VoucherQueryWorkTable);
        QCOMPARE(RunVoucherQuery(work, BuildVoucherQuery(VoucherQueryFields(), cond({row(FProject, RelEq, "P1")}))), 1);
        QCOMPARE(work.field("JRN_NO").asString(), v2);
        QCOMPARE(work.field("SBJ_NAME").asString(), text("科目6101"));
        QCOMPARE(work.field("PRJ_NAME").asString(), text("新厂"));
        // The date and month sequence let the user place the line in its voucher; V2 is the second
        // voucher of March.
        QCOMPARE(work.field("JRN_DA").asDate(), QDate(2026, 3, 15));
        QCOMPARE(work.field("MON_NO").asInteger(), 2);
        QCOMPARE(work.field("JRAMT").asFloat(), 250.0);
    }

    // Saving adds a scheme at the end and makes it the active one, and loading makes the loaded
    // one active. The active index therefore goes from 1 after the second save to 0 after loading
    // the first scheme.
    void schemesRoundTripAndKeepBuiltIns()
    {
        QuerySchemes s;
        const QueryCondition first = cond({row(FAccount, RelStartsWith, "11"), row(FAmount, RelGt, "5", OrRow)},
                                          OnlyApproved);
        s.saveAs(text("科目方案"), first);
        s.saveAs("B", cond({row(FDsp, RelContains, "x")}));
        QCOMPARE(s.names(), QStringList({text("科目方案"), "B"}));
        QCOMPARE(s.activeIndex(), 1);
        const QueryCondition back = s.load(text("科目方案"));
        QCOMPARE(s.activeIndex(), 0);
        QCOMPARE(back.approval, OnlyApproved);
        // All six slots are compared, so the unused ones must come back as -1 with no value too.
        // The conjunction is checked only where it joins something: not on the first row and not
        // on empty slots.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(back.rows[size_t(i)].field, first.rows[size_t(i)].field);
            QCOMPARE(back.rows[size_t(i)].relation, first.rows[size_t(i)].relation);
            QCOMPARE(back.rows[size_t(i)].value, first.rows[size_t(i)].value);
            if (i > 0 && first.rows[size_t(i)].field >= 0)
                QCOMPARE(back.rows[size_t(i)].conjunction, first.rows[size_t(i)].conjunction);
        }
        // Saving under a stored name changes that scheme.
        s.saveAs("B", cond({row(FDsp, RelContains, "y")}));
        QCOMPARE(s.names().size(), 2);
        QCOMPARE(s.load("B").rows[0].value, "y");
        // A row with DEF set counts as built in and cannot be removed. It is inserted directly
        // into the table, since saveAs is for the user's own schemes.
        InsertRow(db, "QRJRN", {{"PRJNAME", text("内建")}, {"DEF", true}, {"FLD1", 0}});
        QVERIFY(!s.remove(text("内建")));
        QVERIFY(s.remove("B"));
        QCOMPARE(s.names(), QStringList({text("科目方案"), text("内建")}));
        // Clears the schemes, the built-in one included, which remove() would refuse.
        DeleteRows(db, "QRJRN", Cond());
    }

    void userItemQueryFollowsItemsNotPositions()
    {
        // Items 2 and 3 unnamed: item 4 stands at position 3 and stays an amount.
        Update(db, "A_DEF").set("I_NAME", "").where(Cond::in("D_NAME", {"I_NAME02", "I_NAME03"})).exec();
        // Two fixed fields come first, then the items that still have a name, with the gaps closed
        // up. A field's kind must follow its item number: item 4 moves to index 3 and must not
        // take over the kind of the item that stood there before.
        const QList<QueryField> fields = UserItemQueryFields();
        QCOMPARE(fields.size(), 2 + 8);
        QCOMPARE(fields.at(1).column, "ACJRM.SBJ_NO");
        QCOMPARE(fields.at(2).column, "ACJRMA.I_NAME01");
        QCOMPARE(fields.at(3).column, "ACJRMA.I_NAME04");
        QCOMPARE(fields.at(3).kind, QueryKind::Amount);
        // Items 5 and 6 are dates and item 7 is text; they now stand at indexes 4 to 6.
        QCOMPARE(fields.at(4).kind, QueryKind::Date);
        QCOMPARE(fields.at(5).kind, QueryKind::Date);
        QCOMPARE(fields.at(6).kind, QueryKind::Text);
        // The item row belongs to one voucher line, so the real line number is looked up first and
        // not assumed.
        const ResultSet line = Query(db, "ACJRM").where(Cond::eq("JRN_NO", v2) && Cond::eq("SBJ_NO", "6101")).exec();
        InsertRow(db, "ACJRMA", {{"JRN_NO", v2}, {"ITEM", line.value(0, "ITEM")}, {"SBJ_NO", "6101"},
                                 {"I_NAME01", text("合同甲")}, {"I_NAME04", 12.5}, {"I_NAME05", QDate(2026, 3, 20)}});
        Table work(TempDatabase().get(), VoucherQueryWorkTable);
        // Lines without an item row are never found.
        QCOMPARE(RunVoucherQuery(work, BuildVoucherQuery(fields, cond({}), true)), 1);
        // Row fields are indexes into the shortened list: 3 is item 4 with 12.5, 4 is item 5 with
        // the date, 2 is item 1 with the contract text. 12.5 passes the limit 10 and fails the
        // limit 20.
        QCOMPARE(RunVoucherQuery(work, BuildVoucherQuery(fields, cond({row(3, RelGt, "10")}), true)), 1);
        QCOMPARE(RunVoucherQuery(work, BuildVoucherQuery(fields, cond({row(3, RelGt, "20")}), true)), 0);
        QCOMPARE(RunVoucherQuery(work, BuildVoucherQuery(fields, cond({row(4, RelEq, shortDate(2026, 3, 20))}), true)), 1);
        QCOMPARE(RunVoucherQuery(work, BuildVoucherQuery(fields, cond({row(2, RelContains, text("合同"))}), true)), 1);
        // The table was filled several times by now and still holds one row, so each run replaces
        // the rows of the one before.
        QCOMPARE(dsps(work), QStringList{text("e1 Rent's \"x\"")});
        // Kinds are also used when checking values: "x" is refused because index 4 is a date, and
        // the only row is reported as 0.
        QVERIFY(BuildVoucherQuery(fields, cond({row(4, RelEq, "x")}), true).badDateRow == 0);
        // Without this, V2 would keep its item row for the tests that follow.
        DeleteRows(db, "ACJRMA", Cond());
    }

    // Every kind shares the same columns, and a case fills those its kind needs; the others stay
    // empty or 0.
    void searchesFindTheirLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QStringList>("expected");
        // The amount search looks for exactly lo and leaves hi aside. The sign decides the side:
        // 100 finds the debit of V1, and -100 in the next case its credit.
        QTest::newRow("debit amount") << int(SearchAmount) << QString() << 100.0 << 0.0 << QStringList{text("c1 现金收入")};
        QTest::newRow("credit amount signed") << int(SearchAmount) << QString() << -100.0 << 0.0
                                              << QStringList{text("s1 租金 50%_收入")};
        QTest::newRow("stock document at 9") << int(SearchStockDocument) << "N0001" << 0.0 << 0.0
                                             << QStringList{"NP000001N0001"};
        // A band from 0 to 0 is taken literally and does not mean "no limits", so the lines of 100
        // and -250 stay out.
        QTest::newRow("account zero band") << int(SearchAccountAmount) << "1101" << 0.0 << 0.0 << QStringList{};
        // The account must match exactly: 40 and 60 on 110101 lie within the band but are not
        // listed.
        QTest::newRow("account wide band") << int(SearchAccountAmount) << "1101" << -1000.0 << 1000.0
                                           << QStringList{text("c1 现金收入"), text("c2 付现;")};
        QTest::newRow("account credit band") << int(SearchAccountAmount) << "1101" << -300.0 << -1.0
                                             << QStringList{text("c2 付现;")};
        QTest::newRow("purchase invoice prefix") << int(SearchPurchaseInvoice) << "IN" << 0.0 << 0.0
                                                 << QStringList{text("INV12345 进项")};
        QTest::newRow("sales invoice prefix") << int(SearchSalesInvoice) << "OUT" << 0.0 << 0.0
                                              << QStringList{text("OUT99 销项")};
        // The beginning of a number is enough: R00 finds R0009 after the eight columns of
        // NR000001.
        QTest::newRow("note receivable") << int(SearchNoteReceivable) << "R00" << 0.0 << 0.0
                                         << QStringList{"NR000001R0009"};
        QTest::newRow("note payable") << int(SearchNotePayable) << "N0001" << 0.0 << 0.0
                                      << QStringList{"NP000001N0001"};
        QTest::newRow("note payable other") << int(SearchNotePayable) << "N0002" << 0.0 << 0.0 << QStringList{};
    }
    void searchesFindTheirLines()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QStringList, expected);
        Table work(TempDatabase().get(), LineSearchWorkTable);
        // The dates span the whole year, so only the kind and its values decide what is found.
        LineSearch s{kind, value, lo, hi, QDate(2026, 1, 1), QDate(2026, 12, 31)};
        QCOMPARE(FindVoucherLines(work, s), int(expected.size()));
        QCOMPARE(dsps(work), expected);
    }

    // A note's or a stock document's number stands after the partner's short
    // name fitted to eight columns, so after a Chinese name it starts at the
    // fourth to sixth character, always at column 9.
    void searchesReadTheNumberFromColumnNine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // Chinese characters take two columns. In the first four texts the number starts after 8,
        // 6, 4 and 5 characters, but always after eight columns. The last has XXXX in columns 9 to
        // 12, so its number stands at the ninth character yet at column 13.
        const QString ascii = "ACME    T0009", padded = text("华为    T0010"), filled = text("华为公司T0011"),
                      odd = text("A华为公 T0012"), ninthChar = text("华为公司XXXXT0013");
        QTest::newRow("receivable, ASCII short name") << int(SearchNoteReceivable) << "T0009" << QStringList{ascii};
        QTest::newRow("receivable, Chinese name and blanks") << int(SearchNoteReceivable) << "T0010"
                                                             << QStringList{padded};
        QTest::newRow("receivable, Chinese name filling the columns") << int(SearchNoteReceivable) << "T0011"
                                                                      << QStringList{filled};
        QTest::newRow("receivable, name cut at an odd column") << int(SearchNoteReceivable) << "T0012"
                                                               << QStringList{odd};
        // Guards against counting characters in place of columns: by characters this line would be
        // found.
        QTest::newRow("receivable, number at the ninth character only") << int(SearchNoteReceivable) << "T0013"
                                                                        << QStringList{};
        QTest::newRow("receivable, every number of a prefix") << int(SearchNoteReceivable) << "T00"
                                                              << QStringList{ascii, padded, filled, odd};
        QTest::newRow("payable, Chinese name") << int(SearchNotePayable) << "P0011" << QStringList{text("华为公司P0011")};
        QTest::newRow("stock document, Chinese name") << int(SearchStockDocument) << "P0010"
                                                      << QStringList{text("华为    P0010")};
        QTest::newRow("stock document, odd column") << int(SearchStockDocument) << "T0012" << QStringList{odd};
        // Finds both lines of the fifth voucher, one on 1141 and one on 2141, so the stock
        // document search is not tied to one side as the two note searches are.
        QTest::newRow("stock document, columns 9 to 12") << int(SearchStockDocument) << "XXXX"
                                                         << QStringList{ninthChar, text("华为公司XXXXP0013")};
    }
    void searchesReadTheNumberFromColumnNine()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        // Lines of June only, written straight into the line table (the
        // searches read nothing else) and gone again after each case.
        const QStringList names = {"ACME    ", text("华为    "), text("华为公司"), text("A华为公 "), text("华为公司XXXX")};
        // Collects the voucher numbers for the removal at the end.
        QVariantList numbers;
        for (int i = 0; i < names.size(); ++i) {
            // One voucher a day from 5 to 9 June, so that results sorted by date come in the order
            // of the names.
            const QDate day(2026, 6, 5 + i);
            // The sequence 001 is free on these days, since the shared vouchers are all in March
            // and April.
            const QString no = VoucherDayPrefix(day) + "001";
            numbers << no;
            // The suffix is padded to four digits and runs from 0009 for the first name to 0013
            // for the fifth, giving T0009 to T0013 and P0009 to P0013.
            const QString suffix = QString("%1").arg(9 + i, 4, 10, QLatin1Char('0'));
            InsertRow(db, "ACJRM", {{"JRN_NO", no}, {"ITEM", 1}, {"JRN_DA", day}, {"SBJ_NO", "1141"}, {"SBJ4_NO", "1141"},
                                    {"JRAMT", 10.0 * (i + 1)}, {"DSP_NAME", names[i] + "T" + suffix}});
            InsertRow(db, "ACJRM", {{"JRN_NO", no}, {"ITEM", 2}, {"JRN_DA", day}, {"SBJ_NO", "2141"}, {"SBJ4_NO", "2141"},
                                    {"JRAMT", -10.0 * (i + 1)}, {"DSP_NAME", names[i] + "P" + suffix}});
        }
        // A failed QCOMPARE returns from the function at once, so a delete at the end would be
        // skipped. The destructor runs on that way out too and keeps the June lines away from the
        // next case.
        struct Remove {
            std::shared_ptr<Database> db;
            QVariantList numbers;
            ~Remove() { DeleteRows(db, "ACJRM", Cond::in("JRN_NO", numbers)); }
        } remove{db, numbers};
        Table work(TempDatabase().get(), LineSearchWorkTable);
        // The June range also keeps out the shared lines.
        QCOMPARE(FindVoucherLines(work, {kind, value, 0, 0, QDate(2026, 6, 1), QDate(2026, 6, 30)}),
                 int(expected.size()));
        QCOMPARE(dsps(work), expected);
    }

    // Both ends of the range belong to it: V1 of 1 March is missed from 2 March on, but found when
    // both ends are 1 March. The last check leaves only the -250 of V2 for 1101.
    void searchesKeepToTheDates()
    {
        Table work(TempDatabase().get(), LineSearchWorkTable);
        QCOMPARE(FindVoucherLines(work, {SearchAmount, QString(), 100, 0, QDate(2026, 3, 2), QDate(2026, 12, 31)}), 0);
        QCOMPARE(FindVoucherLines(work, {SearchAmount, QString(), 100, 0, QDate(2026, 3, 1), QDate(2026, 3, 1)}), 1);
        QCOMPARE(FindVoucherLines(work, {SearchAccountAmount, "1101", -1000, 1000, QDate(2026, 3, 2), QDate(2026, 3, 15)}),
                 1);
    }

    void bookQueriesListTheirLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // All lines of V1, V2 and V5 in date order, the vouchers that fall in March.
        QTest::newRow("journal") << int(BookJournal) << QString()
                                 << QStringList{text("c1 现金收入"), text("s1 租金 50%_收入"), text("e1 Rent's \"x\""),
                                                text("c2 付现;"), text("c3 零用金"), text("s2 租金")};
        // The counter-lines of cash, not the cash lines themselves.
        QTest::newRow("cash book") << int(BookCash) << QString()
                                   << QStringList{text("s1 租金 50%_收入"), text("e1 Rent's \"x\"")};
        // c3 stands on 110101, so it is absent here and appears in the general ledger case, which
        // includes the sub-accounts.
        QTest::newRow("detail ledger exact") << int(BookDetail) << "1101"
                                             << QStringList{text("c1 现金收入"), text("c2 付现;")};
        QTest::newRow("detail ledger no prefix") << int(BookDetail) << "11" << QStringList{};
        QTest::newRow("general ledger sub-accounts") << int(BookGeneral) << "1101"
                                                     << QStringList{text("c1 现金收入"), text("c2 付现;"), text("c3 零用金")};
        QTest::newRow("project") << int(BookProject) << "P1" << QStringList{text("e1 Rent's \"x\"")};
    }
    void bookQueriesListTheirLines()
    {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        Table work(TempDatabase().get(), LedgerQueryWorkTable);
        QCOMPARE(FindLedgerLines(work, {kind, value, QDate(2026, 3, 1), QDate(2026, 3, 31)}), int(expected.size()));
        QCOMPARE(dsps(work), expected);
    }

    void captionsNameTheAccount()
    {
        QCOMPARE(LedgerQueryCaption({BookDetail, "4101", {}, {}}), text("科目4101  明细分类帐"));
        // The general ledger accepts the short "41" and still shows the name of 4101.
        QCOMPARE(LedgerQueryCaption({BookGeneral, "41", {}, {}}), text("科目4101  总分类帐"));
        QCOMPARE(LedgerQueryCaption({BookCash, "", {}, {}}), text("现金簿"));
    }

    void totalsFollowTheAccountsSide()
    {
        // 1101 and its sub-account before April: 100 - 250 + 40; April: 60 on the debit side.
        const LedgerTotals debit = LedgerQueryTotals({BookGeneral, "1101", QDate(2026, 4, 1), QDate(2026, 4, 30)});
        // The balance is the opening plus debits minus credits for a debit account: -110 + 60 - 0
        // = -50.
        QCOMPARE(debit.opening, -110.0);
        QCOMPARE(debit.debit, 60.0);
        QCOMPARE(debit.credit, 0.0);
        QCOMPARE(debit.balance, -50.0);
        // 4101 is a credit account: its opening of credits 140 shows as 140.
        const LedgerTotals credit = LedgerQueryTotals({BookDetail, "4101", QDate(2026, 4, 1), QDate(2026, 4, 30)});
        // For a credit account the signs turn round: 100 from V1 and 40 from V5 open at 140, and
        // the 60 of V6 raises the balance to 200.
        QCOMPARE(credit.opening, 140.0);
        QCOMPARE(credit.debit, 0.0);
        QCOMPARE(credit.credit, 60.0);
        QCOMPARE(credit.balance, 200.0);
        // The first three amounts end at a width of 19 characters, such as 13 blanks plus
        // "140.00". The balance gets 23, because its label is two Chinese characters shorter,
        // which is four columns.
        QCOMPARE(LedgerTotalsText(credit), text("期初金额: ") + QString(13, ' ') + "140.00\n\r" + text("借方金额: ")
                                               + QString(15, ' ') + "0.00\n\r" + text("贷方金额: ") + QString(14, ' ')
                                               + "60.00\n\r" + text("余额: ") + QString(17, ' ') + "200.00");
    }

    void descriptionChangeRefusedOnApprovedVoucher()
    {
        // Sorting by ITEM makes row 0 the first line of the voucher, whose stored number and
        // description are passed on.
        const ResultSet rs = Query(db, "ACJRM").where(Cond::eq("JRN_NO", v2)).orderBy("ITEM").exec();
        bool refused = false;
        try {
            ChangeLineDescription(v2, rs.number(0, "ITEM"), rs.text(0, "DSP_NAME"), "changed");
        } catch (const ESilentAbort&) {
            refused = true;
        }
        QVERIFY(refused);
        // The refusal must be shown to the user, since the exception itself carries no message to
        // the screen.
        QVERIFY(port->saw(text("错误: 该张凭证已审核,不可更改!")));
        // Reads the line again to make sure that nothing was written before the refusal.
        QCOMPARE(Query(db, "ACJRM").select({"DSP_NAME"}).where(Cond::eq("JRN_NO", v2)).orderBy("ITEM").scalar().toString(),
                 text("e1 Rent's \"x\""));
    }

    void descriptionChangeRefusedOnClosedDate()
    {
        // V1 is dated 1 March and is not approved, so the closing date is the only reason left to
        // refuse.
        ClosingDate = QDate(2026, 3, 31);
        const ResultSet rs = Query(db, "ACJRM").where(Cond::eq("JRN_NO", v1)).orderBy("ITEM").exec();
        bool refused = false;
        try {
            ChangeLineDescription(v1, rs.number(0, "ITEM"), rs.text(0, "DSP_NAME"), "changed");
        } catch (const ESilentAbort&) {
            refused = true;
        }
        // Reset before the check, because a failing QVERIFY returns at once and would leave March
        // closed for the later tests.
        ClosingDate = QDate();
        QVERIFY(refused);
    }

    void descriptionChangeWritesLogsAndKeepsAmounts()
    {
        // Sums the lines on 1101 itself, 100 - 250 = -150, without those of 110101.
        const auto total = [this] {
            return Query(db, "ACJRM").sum("JRAMT", "T").where(Cond::eq("SBJ_NO", "1101")).scalar().toDouble();
        };
        const double before = total();
        // Taken before the change and again after it, so that a change of text which also touched
        // the balances would show up.
        const double balance = GroupBalanceAt("1101", true, true, QString(), QDate(2026, 12, 31));
        const int logs = Query(db, "L_ACJRM").count().scalar().toInt();
        const ResultSet rs = Query(db, "ACJRM").where(Cond::eq("JRN_NO", v1)).orderBy("ITEM").exec();
        // Allowed, as V1 is unapproved and no date is closed at this point.
        ChangeLineDescription(v1, rs.number(0, "ITEM"), rs.text(0, "DSP_NAME"), text("c1 改后摘要"));
        const ResultSet after = Query(db, "ACJRM").where(Cond::eq("JRN_NO", v1)).orderBy("ITEM").exec();
        QCOMPARE(after.text(0, "DSP_NAME"), text("c1 改后摘要"));
        QCOMPARE(after.number(0, "JRAMT"), 100.0);
        QCOMPARE(total(), before);
        QCOMPARE(Query(db, "L_ACJRM").count().scalar().toInt(), logs + 1);
        // The log keeps the line as it was before the change, so the old description can still be
        // found there.
        QCOMPARE(Query(db, "L_ACJRM").select({"DSP_NAME"}).where(Cond::eq("JRN_NO", v1)).scalar().toString(),
                 text("c1 现金收入"));
        QCOMPARE(GroupBalanceAt("1101", true, true, QString(), QDate(2026, 12, 31)), balance);
        // Puts the shared line back with a plain update, which needs none of the checks of
        // ChangeLineDescription. Other tests look for this description.
        Update(db, "ACJRM").set("DSP_NAME", text("c1 现金收入")).where(Cond::eq("JRN_NO", v1) && Cond::eq("SBJ_NO", "1101")).exec();
    }
};

// Supplies main() and runs the private slots of the class. The generated moc file has to be
// included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstVoucherQueries)
#include "tst_voucherqueries.moc"
