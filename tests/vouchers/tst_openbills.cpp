// What is still open to settle: the open bills of a partner over a small
// year of posted vouchers and opening items, the open items of a control
// account, the offset pickers' columns and selection order, and a choice
// written into the voucher's lines.
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_linefixture.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/LineDspEditors.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/OpenBills.h"

#include <QtTest>

using namespace qw;
using linetest::Line;
using linetest::postVoucher;

namespace {

// Called without a remark, this gives the partner in eight columns and then the bill number, as in
// "ABC     B002"; a remark would start after nine columns kept for the bill.
QString dspOf(const QString& partner, const QString& bill, const QString& remark = QString())
{
    return ComposePartnerDsp(partner, bill, remark);
}

// "bill:amount" (with "R" for red ink) of every row in the table's order.
QStringList rowsOf(Table& t)
{
    // No sorting happens here, so the expected lists also pin the order in which the table was
    // built. The loop moves the table's cursor and leaves it at the end.
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << QString("%1:%2%3")
                   .arg(t.field("CSH_NO").asString())
                   .arg(t.field("JRAMT").asFloat())
                   .arg(t.field("FORCE_DC").asBoolean() ? "R" : "");
    return out;
}

} // namespace

// The tests share the books opened in initTestCase and differ in the work tables they build from
// them, which each test closes itself. The expected rows all come from the vouchers and opening
// items entered there, so a new entry for ABC or for account 2191 can change several tests at
// once.
class TstOpenBills : public linetest::LineCase {
    Q_OBJECT

private Q_SLOTS:
    // One year serves every test: none of them writes the books.
    void initTestCase()
    {
        // The year has to be open first: the inserts and postings below go into its books.
        openRoleYear();
        const QString hx = QStringLiteral("华新电子");

        // Opening items of the receivables.
        const auto opening = [this](const QString& table, const QString& ab, const QString& bill, double amount) {
            InsertRow(db, table, {{"SBJ_AB", ab}, {"CSH_NO", bill}, {"SBJ_NO", "1144"}, {"JRAMT", amount},
                                  {"R16", "opening"}});
        };
        // No voucher touches B000, so it stays open at its opening amount and is listed as
        // "B000:800".
        opening("ACREC", "ABC", "B000", 800);
        opening("ACREC", "ABC", "B004", 100);
        // B005 comes to 1000 - 999.996 = 0.004, which counts as settled: neither row is in the
        // expected list. Together with B002, where 0.01 stays open, this pair fixes the rounding
        // limit from both sides.
        opening("ACREC", "ABC", "B005", 1000);
        opening("ACREC", "ABC", "B005", -999.996);
        opening("ACREC", hx, "H01", 40);
        // Payables are credits and so negative. This item and the voucher of P01 below add up to
        // -140 instead of cancelling out, and both are listed.
        opening("ACPAY", "ABC", "P01", -70);

        // B001: invoiced 1000, paid 400 and 600: settled.
        postVoucher({2026, 1, 10}, {{"1144", 1000, dspOf("ABC", "B001", "2026/02/28")}, {"4101", -1000, "sale"}});
        // The payments carry no remark while the invoice has one, so the lines of a bill must be
        // matched on partner and bill number alone. 1000 - 400 - 600 = 0, and all three lines drop
        // out. The 5 posted below for "abc" under the same number would bring B001 back if letter
        // case were ignored.
        postVoucher({2026, 2, 1}, {{"1101", 400, "cash"}, {"1144", -400, dspOf("ABC", "B001")}});
        postVoucher({2026, 2, 15}, {{"1101", 600, "cash"}, {"1144", -600, dspOf("ABC", "B001")}});
        // B002: paid 999.99 of 1000: 0.01 stays open.
        postVoucher({2026, 3, 1}, {{"1144", 1000, dspOf("ABC", "B002")}, {"4101", -1000, "sale"}});
        // An open bill is listed with all its lines, not as one net row: the test expects 1000 and
        // -999.99, never 0.01.
        postVoucher({2026, 3, 9}, {{"1101", 999.99, "cash"}, {"1144", -999.99, dspOf("ABC", "B002")}});
        // B003: 500 and a red-ink debit of 200 (counting -200).
        postVoucher({2026, 4, 1}, {{"1144", 500, dspOf("ABC", "B003")}, {"4101", -500, "sale"}});
        // The last value marks red ink. The amount is stored as a positive 200 and the sign comes
        // from the flag, so the bill stands at 500 - 200 = 300 and the row reads "200R".
        postVoucher({2026, 4, 2}, {{"1144", 200, dspOf("ABC", "B003"), true}, {"4101", -200, "sale", true}});
        // B004 (an opening item) paid in the year: settled.
        postVoucher({2026, 4, 3}, {{"1101", 100, "cash"}, {"1144", -100, dspOf("ABC", "B004")}});
        // A description shorter than the partner's columns still belongs to the partner.
        postVoucher({2026, 4, 4}, {{"1144", 70, "ABC"}, {"4101", -70, "sale"}});
        // Not ABC's receivables: another partner, another letter case, the payables.
        postVoucher({2026, 5, 1}, {{"1144", 300, dspOf(hx, "H01")}, {"1144", 5, dspOf("abc", "B001")},
                                   {"4101", -305, "sale"}});
        // The description names ABC just as a receivable's does; it is the account, 2143 instead
        // of 1144, that keeps P01 out of the receivables.
        postVoucher({2026, 5, 2}, {{"5201", 70, "P-100             1       70.00"}, {"2143", -70, dspOf("ABC", "P01")}});

        // The control account 2191 (codes 8 partner, 12 contract, 20 remark).
        InsertRow(db, "LYC12", {{"SBJ_NO", "2191"}, {"JRN_NO", "OPEN1"}, {"ITEM", 1},
                                {"DSP_NAME", ComposeDsp({"ABC", "K1", "opening"}, {8, 12, 20})}, {"JRAMT", -300.0}});
        // This settles K1: -300 from the opening row and 300 here. The remarks "opening" and
        // "paid" differ, so an item is known by its first two codes, 8 + 12 = 20 columns, without
        // the remark.
        postVoucher({2026, 6, 1}, {{"2191", 300, ComposeDsp({"ABC", "K1", "paid"}, {8, 12, 20})},
                                   {"1101", -300, "cash"}});
        // Two items of different partners in one voucher, so the partner has to be read from the
        // line. 550 - 500 - 50 = 0 keeps the voucher balanced.
        postVoucher({2026, 6, 2}, {{"6101", 550, "fee"},
                                   {"2191", -500, ComposeDsp({"ABC", "K2", "due"}, {8, 12, 20})},
                                   {"2191", -50, ComposeDsp({QStringLiteral("大同"), "K9", ""}, {8, 12, 20})}});
    }
    // Runs before each data row too, so the messages and progress lines a test checks are its own.
    void init() { port->clear(); }
    void cleanupTestCase()
    {
        closeRoleYear();
    }

    // Rows are expected by bill number, the line without one first, and inside a bill the opening
    // item before the vouchers. B001, B004 and B005 are missing because they are settled.
    void openBills_data()
    {
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("receivables of ABC")
            << "1144" << "ABC" << true
            << QStringList{":70", "B000:800", "B002:1000", "B002:-999.99", "B003:500", "B003:200R"};
        QTest::newRow("typed with trailing blanks") << "1144" << "ABC  " << true
                                                    << QStringList{":70", "B000:800", "B002:1000", "B002:-999.99",
                                                                   "B003:500", "B003:200R"};
        // Four Chinese characters take two columns each and fill the partner's eight, so no blank
        // separates the name from the bill number.
        QTest::newRow("chinese partner") << "1144" << QStringLiteral("华新电子") << true
                                         << QStringList{"H01:40", "H01:300"};
        QTest::newRow("payables of ABC") << "2143" << "ABC" << false << QStringList{"P01:-70", "P01:-70"};
        // An unknown partner gives an empty table, not a null one; the test uses the result
        // without checking the pointer.
        QTest::newRow("no such partner") << "1144" << "XYZ" << true << QStringList{};
    }
    void openBills()
    {
        QFETCH(QString, main);
        QFETCH(QString, partner);
        QFETCH(bool, receivable);
        // Compared as differences, so the test does not depend on what earlier rows left in the
        // counters. The progress display must be opened and closed once even when no bill is
        // found.
        const int opened = port->progressOpened, closed = port->progressClosed;
        TablePtr bills = BuildOpenBillTable(main, partner, receivable);
        // Left at its end.
        QVERIFY(bills->isEmpty() || bills->eof());
        QTEST(rowsOf(*bills), "rows");
        QCOMPARE(port->progressOpened, opened + 1);
        QCOMPARE(port->progressClosed, closed + 1);
        CloseTable(bills);
    }

    void openItems_data()
    {
        QTest::addColumn<bool>("partnerOnly");
        QTest::addColumn<bool>("deleteSettled");
        QTest::addColumn<QDate>("cutoff");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("progress");
        // The key keeps the padding of both codes: "ABC" filled to 8 columns and "K1" to 12.
        const QString k1 = "ABC     K1          ";
        const QString k2 = "ABC     K2          ";
        const QString k9 = QStringLiteral("大同    K9          ");
        // Three lines of 2191 read, then each line of an item summed, then
        // each line of a settled item removed: one count throughout.
        const auto steps = [](const QStringList& kinds) {
            QStringList out;
            int n = 0;
            for (const QString& k : kinds)
                out << QStringLiteral("%1... 第 %2 笔").arg(k).arg(++n);
            return out;
        };
        const QString r = QStringLiteral("整理中"), s = QStringLiteral("结转中"), d = QStringLiteral("删除中");
        // The line of 大同 is counted among the three read although it is not taken. K1 then has two
        // lines summed and two removed, and K2 one line summed: eight steps, numbered 1 to 8.
        QTest::newRow("a partner's open items") << true << true << QDate() << QStringList{k2 + "|-500|0"}
                                                << steps({r, r, r, s, s, d, d, s});
        // With deleteSettled off, K1's two rows stay and carry the flag instead, yet the progress
        // steps are the same as when they are removed.
        QTest::newRow("settled marked") << true << false << QDate()
                                        << QStringList{k1 + "|300|1", k1 + "|-300|1", k2 + "|-500|0"}
                                        << steps({r, r, r, s, s, d, d, s});
        QTest::newRow("every partner") << false << true << QDate() << QStringList{k2 + "|-500|0", k9 + "|-50|0"}
                                       << steps({r, r, r, s, s, d, d, s, s});
        // Lines after the cut-off are counted as read but not taken.
        QTest::newRow("cut-off before the dues") << false << true << QDate(2026, 6, 1) << QStringList{}
                                                 << steps({r, r, r, s, s, d, d});
    }
    void openItems()
    {
        QFETCH(bool, partnerOnly);
        QFETCH(bool, deleteSettled);
        QFETCH(QDate, cutoff);
        TablePtr items = NewTable("_T_C12", TempDatabase());
        // This caption is the first progress line the port records, which is why the comparison
        // below skips one line.
        ShowProgress(QStringLiteral("open items"));
        BuildOpenItems(*items, "2191", 20, DbcsFit("ABC", 8), partnerOnly, deleteSettled, cutoff);
        HideProgress();
        QVERIFY(items->isOpen());
        QStringList got;
        for (items->first(); !items->eof(); items->next())
            got << QString("%1|%2|%3")
                       .arg(items->field("ID1_NOS").asString())
                       .arg(items->field("JRAMT").asFloat())
                       .arg(int(items->field("DEL_FLAG").asBoolean()));
        QTEST(got, "rows");
        QTEST(port->progressLines.mid(1), "progress");
        CloseTable(items);
    }

    // The list keeps the order of choosing. Switching 2 off and on again moves it behind 7, and
    // selectAll replaces the earlier choice with 1 to n in row order.
    void selectionOrder()
    {
        OffsetSelection s;
        for (int n : {5, 2, 7})
            s.toggle(n);
        QCOMPARE(s.list(), (QStringList{"5", "2", "7"}));
        s.toggle(2);
        s.toggle(2);
        QCOMPARE(s.list(), (QStringList{"5", "7", "2"}));
        s.selectAll(3);
        QCOMPARE(s.list(), (QStringList{"1", "2", "3"}));
        s.clear();
        QVERIFY(s.list().isEmpty());
    }

    // Where partners are tracked, the items all belong to one partner: the column of code 1 is
    // left out and the partner's name stands in the caption in place of the account number.
    void controlColumns_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("formWidth");
        QTest::newRow("tracks partners") << 2 << QStringList{"Selected", "JRN_NO", "DSP_ID2", "DSP_ID3", "JRAMT"}
                                         << QList<int>{3, 9, 12, 20, 16}
                                         << QStringList{"选", "凭证编号", "合约", "说明", "凭证金额"}
                                         << QStringLiteral("ABC 多笔冲销(空白键或Enter切换选取)") << 0;
        QTest::newRow("identification codes")
            << 0 << QStringList{"Selected", "JRN_NO", "DSP_ID1", "DSP_ID2", "DSP_ID3", "JRAMT"}
            << QList<int>{3, 9, 8, 12, 20, 16} << QStringList{"选", "凭证编号", "客户", "合约", "说明", "凭证金额"}
            << QStringLiteral("2191 多笔冲销(空白键或Enter切换选取)") << 616;
    }
    void controlColumns()
    {
        QFETCH(int, flag);
        TablePtr items = NewTable("_T_C12", TempDatabase());
        // Settled items are removed and other partners left out, so K2 alone remains and the model
        // below has one row.
        BuildOpenItems(*items, "2191", 20, DbcsFit("ABC", 8), true, true);
        const OffsetPickerSpec s =
            ControlOffsetSpec(*items, flag, 8, "2191", ComposeDsp({"客户", "合约", "说明"}, {8, 12, 20}), 12);
        QStringList fields, captions;
        QList<int> widths;
        for (const OffsetColumn& c : s.columns) {
            fields << c.field;
            widths << c.width;
            captions << c.caption;
        }
        QTEST(fields, "fields");
        QTEST(widths, "widths");
        QTEST(captions, "captions");
        QTEST(s.caption, "caption");
        QTEST(s.formWidth, "formWidth");
        // The code cells are cut from the description.
        OffsetPickerModel m(*items, s);
        QCOMPARE(m.rowCount(), 1);
        // Looked up by name because the position depends on the flag: DSP_ID2 is column 2 without
        // the partner column and column 3 with it.
        const int code2 = int(fields.indexOf("DSP_ID2"));
        QCOMPARE(m.data(m.index(0, code2)).toString(), QString("K2          "));
        CloseTable(items);
    }

    // The control-account dialog's offset: the items of the partner typed in
    // code 1; the item taken fills the three codes; none open says so.
    void controlDialogOffset()
    {
        const ControlAccountDef d = LoadControlAccount("2191");
        ControlDspEditor e(d, ComposeDsp({"ABC", "", ""}, d.widths()));
        // The key covers all codes but the last: 8 + 12.
        QCOMPARE(e.openItemKeyWidth(), 20);
        TablePtr items = e.openItems();
        QVERIFY(items);
        QCOMPARE(items->recordCount(), 1);
        // The codes are read from the item's row, so the table must stay open until this call is
        // done. "due" is the remark of the voucher line that opened K2.
        e.itemTaken(*items);
        QCOMPARE(e.texts(), (QStringList{"ABC", "K2", "due"}));
        QCOMPARE(e.ComposeDescription(), ComposeDsp({"ABC", "K2", "due"}, {8, 12, 20}));
        CloseTable(items);

        ControlDspEditor none(d, "NOBODY");
        // With nothing open the editor returns a null table and tells the user through the port,
        // so callers have to test the pointer before using it.
        QVERIFY(!none.openItems());
        QCOMPARE(port->lastMessage(), QStringLiteral("2191 无任何未冲帐帐单!"));

        PartnerStockDspEditor partner(PartnerStockDspEditor::Customer, "XYZ", "114401");
        QVERIFY(!partner.openBills());
        QCOMPARE(port->lastMessage(), QStringLiteral("XYZ 无任何未冲帐帐单!"));
    }

    // The picker over ABC's bills, rows chosen in an order, written into the voucher's lines.
    void choiceIntoLines()
    {
        TablePtr bills = BuildOpenBillTable("1144", "ABC", true);
        const OffsetPickerSpec spec = ArApOffsetSpec(*bills, true);
        QCOMPARE(spec.caption, QStringLiteral("应收帐款多笔冲销(空白键切换选择)"));
        QCOMPARE(spec.columns[2].group, QStringLiteral("(ABC)凭证摘要"));
        OffsetPickerModel m(*bills, spec);
        QCOMPARE(m.rowCount(), 6);
        const int amountCol = int(spec.columns.size()) - 1;
        // The red-ink row's amount is marked, no other cell.
        QVERIFY(m.data(m.index(5, amountCol), OffsetPickerModel::RedInkRole).toBool());
        QVERIFY(!m.data(m.index(4, amountCol), OffsetPickerModel::RedInkRole).toBool());
        QCOMPARE(m.data(m.index(3, amountCol)).toString(), QString("-999.99"));
        QStringList chosen;
        // Nothing chosen yet, so there is no result to take over.
        QVERIFY(!m.result(chosen));
        // toggleRow and the check box feed the same selection. Model rows count from 0 and the
        // result from 1, so rows 5, 1 and 2 come out as "6", "2", "3", in the order chosen.
        m.toggleRow(5);   // B003 red 200
        m.setData(m.index(1, m.checkColumn()), Qt::Checked, Qt::CheckStateRole);   // B000 800
        m.toggleRow(2);   // B002 1000
        QCOMPARE(m.data(m.index(1, m.checkColumn()), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(m.result(chosen));
        QCOMPARE(chosen, (QStringList{"6", "2", "3"}));

        TablePtr src = OpenTable("ACJRM");
        TablePtr lines = NewTable("TMPACJRM", TempDatabase());
        CopyToWorkTable(*src, *lines, 0);
        CloseTable(src);
        // The line the user stands on, still without an amount. Three bills give three lines in
        // the end, so the first choice fills this one and the others are added, taking over its
        // department B0.
        lines->append();
        lines->setValue("SBJ_NO", "1144");
        lines->setValue("DEP_NO", "B0");
        lines->post();
        lines->first();
        ApplyOffsetChoice(*bills, chosen, [&](Table& c, int a, int mode) { AddControlLine(*lines, c, a, mode); }, 1);
        // Sorted by amount so that the check does not depend on the order in which the lines were
        // written.
        lines->setIndexFieldNames({"JRAMT"});
        QStringList got;
        for (lines->first(); !lines->eof(); lines->next())
            got << QString("%1 %2 %3")
                       .arg(lines->field("JRAMT").asFloat())
                       .arg(lines->field("DEP_NO").asString())
                       .arg(lines->field("DSP_NAME").asString().trimmed());
        // Each line offsets its bill, so the sign turns: 1000 becomes -1000 and 800 becomes -800.
        // The red 200 counts as -200 and therefore becomes 200. B000 brings along the remark of
        // its opening item.
        QCOMPARE(got, (QStringList{"-1000 B0 ABC     B002", "-800 B0 ABC     B000     opening", "200 B0 ABC     B003"}));
        CloseTable(lines);
        CloseTable(bills);
    }
};

// Runs without a GUI application, so the pickers and editors are tested through their models and
// methods, and a test added here cannot create widgets.
QTEST_GUILESS_MAIN(TstOpenBills)
#include "tst_openbills.moc"
