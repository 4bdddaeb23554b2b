// Building a line's control description by its account role: which dialog
// or register runs, with which amounts, and what comes back into the line.
#include "frame/rules/Accounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_linefixture.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/LineRecords.h"

#include <QtTest>

using namespace qw;

namespace {

// The kinds that get a scripted handler before each test and lose it afterwards. Both loops run
// over this list, so a kind added here also needs a name in kindName().
const LineRecordKind kKinds[] = {LineRecordKind::NoteReceivable, LineRecordKind::NotePayable,
                                 LineRecordKind::InputTax, LineRecordKind::OutputTax, LineRecordKind::FixedAsset};

// The short names appear both in the call log and, in angle brackets, in the text a scripted
// handler returns.
QString kindName(LineRecordKind k)
{
    switch (k) {
    case LineRecordKind::NoteReceivable: return "noteRec";
    case LineRecordKind::NotePayable: return "notePay";
    case LineRecordKind::InputTax: return "taxIn";
    case LineRecordKind::OutputTax: return "taxOut";
    case LineRecordKind::FixedAsset: return "asset";
    }
    // The switch has no default, so a compiler can warn about a kind without a case; this return
    // serves values outside the listed ones.
    return {};
}

} // namespace

// Replaces the global dialog and register hooks with scripted ones that write one line per call
// into calls and return a marked text such as <stock>. A test can then tell which hook ran, with
// which arguments, and whose answer ended up as the description.
class TstControlDescription : public linetest::LineCase {
    Q_OBJECT
    QStringList calls;
    TablePtr lines;

    // A line buffer with one line of the account and amount.
    void makeLine(const QString& account, double amount, const QString& dsp = QString())
    {
        // The voucher number set here is the one that reappears as no= in the logged register
        // calls, and SBJ4_NO is cut from the account as its first four characters.
        lines = linetest::lineBuffer({{"JRN_NO", "260310001"}, {"JRN_DA", QDate(2026, 3, 10)}, {"SBJ_NO", account},
                                      {"SBJ4_NO", account.left(4)}, {"DEP_NO", "B0"}, {"PRJ_NO", "P1"},
                                      {"REMARK", "rem"}, {"JRAMT", amount}, {"DSP_NAME", dsp}});
    }

    // Flags are logged as 1 or 0, and amounts as the hook receives them, so the expected strings
    // also pin down sign and rounding.
    void scriptDialogs()
    {
        VoucherLineDialogs.stockLine = [this](const QString&, bool material, bool purchase, double amount, QObject*) {
            calls << QString("stock %1 purchase=%2 %3").arg(material ? "material" : "product").arg(purchase).arg(amount);
            return QStringLiteral("<stock>");
        };
        VoucherLineDialogs.partnerLine = [this](const QString& account, const QString&, bool multi,
                                                const OffsetCallback& cb, bool receivable, QObject*) {
            // cb tells only whether a callback was handed over; the callback itself is not called
            // here.
            calls << QString("partner %1 %2 multi=%3 cb=%4")
                         .arg(account, receivable ? "rec" : "pay").arg(multi).arg(bool(cb));
            return QStringLiteral("<partner>");
        };
        VoucherLineDialogs.controlItem = [this](const ControlAccountDef& d, const QString&, bool multi,
                                                const OffsetCallback&, QObject*) {
            calls << QString("control %1 %2/%3/%4 flag=%5 multi=%6")
                         .arg(d.account).arg(d.width1).arg(d.width2).arg(d.width3).arg(d.id2Flag).arg(multi);
            return QStringLiteral("<control>");
        };
        for (LineRecordKind k : kKinds)
            SetLineRecordHandler(k, [this](const LineRecordRequest& r) {
                // The two-argument arg() fills two markers in one go: kind and operation take %1
                // and %2, mode and amount %3 and %4, voucher number and previous text %5 and %6.
                calls << QString("%1 %2 mode=%3 %4 no=%5 prev=%6")
                             .arg(kindName(r.kind), r.op == LineRecordOp::Ensure ? "ensure" : "edit")
                             .arg(r.mode).arg(r.amount).arg(r.voucherNo, r.previous);
                return LineRecordResult{true, "<" + kindName(r.kind) + ">", 0};
            });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The year is opened once for all tests, so a test that changes its tables has to put them
        // back.
        openRoleYear();
    }
    void init()
    {
        port->clear();
        calls.clear();
        // The account parameters are kept after they are read; discarding them makes each test
        // read them from the books again.
        DiscardParamAccounts();
        scriptDialogs();
    }
    void cleanup()
    {
        // The hooks are global and refer to this object, so they are emptied after each test,
        // including the ones a test has removed itself.
        VoucherLineDialogs = {};
        for (LineRecordKind k : kKinds)
            SetLineRecordHandler(k, {});
        if (lines)
            CloseTable(lines);
    }
    void cleanupTestCase()
    {
        closeRoleYear();
    }

    // One row or more per account role. The sign of the amount is the side, positive for debit and
    // negative for credit, while the hooks are expected to get it without the sign. The result
    // column tells whether the line counts as handled, which is not the same as a hook having run.
    void byRole_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("dsp");

        const QString prev = "prev=old";
        // Two calls in a fixed order: the tax register gets 5 percent, 1000 * 0.05 = 50, in mode
        // 1, then the stock dialog gets the full 1000. The description is the answer of the second
        // call.
        QTest::newRow("purchase return credit: allowance invoice first")
            << "5203" << -1000.0 << "x"
            << QStringList{"taxIn ensure mode=1 50 no=260310001 " + prev, "stock product purchase=0 1000"} << true
            << "<stock>";
        QTest::newRow("purchase return debit: only the product")
            << "5203" << 1000.0 << "x" << QStringList{"stock product purchase=0 1000"} << true << "<stock>";
        // The mirror of the purchase return: here the debit brings the allowance invoice. 999 *
        // 0.05 = 49.95 shows that the cents are kept.
        QTest::newRow("sales return debit") << "4102" << 999.0 << "x"
                                            << QStringList{"taxOut ensure mode=1 49.95 no=260310001 " + prev,
                                                           "stock product purchase=0 999"}
                                            << true << "<stock>";
        QTest::newRow("sales return credit") << "4102" << -999.0 << "x"
                                             << QStringList{"stock product purchase=0 999"} << true << "<stock>";
        // Of the stock accounts in this table only 5201 sets the purchase flag.
        QTest::newRow("purchases: purchase flag") << "5201" << 80.0 << "" << QStringList{"stock product purchase=1 80"}
                                                  << true << "<stock>";
        // The role is found for a longer account number too, and the credit of -80 reaches the
        // dialog as 80.
        QTest::newRow("merchandise sub-account") << "120001" << -80.0 << ""
                                                 << QStringList{"stock product purchase=0 80"} << true << "<stock>";
        QTest::newRow("raw materials") << "1301" << 5.0 << "" << QStringList{"stock material purchase=0 5"} << true
                                       << "<stock>";
        QTest::newRow("receivable") << "1144" << 10.0 << "" << QStringList{"partner 1144 rec multi=1 cb=1"} << true
                                    << "<partner>";
        QTest::newRow("payable") << "214301" << -10.0 << "" << QStringList{"partner 214301 pay multi=1 cb=1"} << true
                                 << "<partner>";
        // Mode 0 passes the line's own amount, 300, and not a percentage of it as the return
        // accounts do.
        QTest::newRow("input tax debit") << "1273" << 300.0 << ""
                                         << QStringList{"taxIn ensure mode=0 300 no=260310001 " + prev} << true
                                         << "<taxIn>";
        // No call and a false result, so the line is treated like one of an ordinary account.
        QTest::newRow("input tax credit needs nothing") << "1273" << -300.0 << "" << QStringList{} << false << "";
        // Zero goes with the credit side for output tax: the register is asked even though there
        // is no amount yet.
        QTest::newRow("output tax zero line") << "2264" << 0.0 << ""
                                              << QStringList{"taxOut ensure mode=0 0 no=260310001 " + prev} << true
                                              << "<taxOut>";
        // The debit asks for nothing but still counts as handled, and the typed text comes back
        // unchanged.
        QTest::newRow("output tax debit keeps typed text") << "2264" << 5.0 << "typed" << QStringList{} << true
                                                           << "typed";
        QTest::newRow("notes receivable") << "1141" << -700.0 << ""
                                          << QStringList{"noteRec ensure mode=0 700 no=260310001 " + prev} << true
                                          << "<noteRec>";
        QTest::newRow("notes payable") << "2141" << 700.0 << ""
                                       << QStringList{"notePay ensure mode=0 700 no=260310001 " + prev} << true
                                       << "<notePay>";
        QTest::newRow("asset debit") << "1421" << 2000.0 << ""
                                     << QStringList{"asset ensure mode=0 2000 no=260310001 " + prev} << true
                                     << "<asset>";
        // Nothing is asked here either, but unlike the input tax credit the result is true, with
        // an empty description.
        QTest::newRow("asset credit needs nothing") << "1421" << -2000.0 << "" << QStringList{} << true << "";
        // The three widths and the flag come from the stored definition of control account 2191.
        QTest::newRow("control account") << "2191" << 1.0 << ""
                                         << QStringList{"control 2191 8/12/20 flag=2 multi=1"} << true << "<control>";
        QTest::newRow("ordinary account") << "6101" << 1.0 << "free" << QStringList{} << false << "free";
    }
    void byRole()
    {
        QFETCH(QString, account);
        QFETCH(double, amount);
        QFETCH(QString, typed);
        // The line holds the text "old", which is also passed as the previous description and
        // comes out as prev=old; the typed text travels separately in dsp.
        makeLine(account, amount, "old");
        QString dsp = typed;
        // The callback does nothing but is not empty, which gives cb=1 in the partner rows; the
        // final true gives multi=1.
        const bool ok = BuildControlDsp(*lines, dsp, "old", *lines, [](Table&, int, int) {}, nullptr, true);
        QTEST(calls, "expected");
        QTEST(ok, "result");
        QTEST(dsp, "dsp");
    }

    // The stored-description editor passes no callback and asks for the single choice.
    void notEditableAsksSingleChoice()
    {
        makeLine("1144", 10, "old");
        QString dsp;
        // The empty braces make a callback that tests false, hence cb=0, and the final false gives
        // multi=0.
        BuildControlDsp(*lines, dsp, "old", *lines, {}, nullptr, false);
        QCOMPARE(calls, QStringList{"partner 1144 rec multi=0 cb=0"});
    }

    void emptyPayablesFieldMakesOrdinaryLines()
    {
        // With the field empty, 2143 no longer counts as payables, and an empty setting must not
        // match every account either. The kept parameters are discarded next, or the old value
        // would still be in use.
        Update(db, "ACCPAR").set("SBJ_2143", "").exec();
        DiscardParamAccounts();
        makeLine("2143", -10, "");
        QString dsp = "free text";
        QVERIFY(!BuildControlDsp(*lines, dsp, "", *lines, {}, nullptr, true));
        QVERIFY(calls.isEmpty());
        QCOMPARE(dsp, QString("free text"));
        // Put back for the tests that follow, as they share the same year.
        Update(db, "ACCPAR").set("SBJ_2143", "2143").exec();
        DiscardParamAccounts();
    }

    // Without a register the typed description stays and the user is told.
    void missingRegisterKeepsTypedText()
    {
        // An empty handler takes the scripted one away, so this kind has no register for the rest
        // of the test.
        SetLineRecordHandler(LineRecordKind::NoteReceivable, {});
        makeLine("1141", 500, "");
        QString dsp = "ABC     TK-1";
        QVERIFY(BuildControlDsp(*lines, dsp, "", *lines, {}, nullptr, true));
        QCOMPARE(dsp, QString("ABC     TK-1"));
        QCOMPARE(port->messages.size(), 1);
        QVERIFY(port->messages[0].first.contains("应收票据"));
        QCOMPARE(port->messages[0].second, 2);
        dsp.clear();
        // With no typed text there is nothing to keep, so the same call now returns false.
        QVERIFY(!BuildControlDsp(*lines, dsp, "", *lines, {}, nullptr, true));
    }

    // A sub-account such as 114401 gets a role through its leading digits, and -1 stands for an
    // ordinary account. LoadControlAccount() reports an account without a definition through
    // found, not through an error.
    void roles()
    {
        QCOMPARE(LineRoleOf("114401"), int(10));
        QCOMPARE(LineRoleOf("1421"), int(88));
        QCOMPARE(LineRoleOf("2191"), int(99));
        QCOMPARE(LineRoleOf("6101"), int(-1));
        const ControlAccountDef d = LoadControlAccount("2191");
        QVERIFY(d.found && d.tracksPartner());
        QCOMPARE(d.widths(), (QList<int>{8, 12, 20}));
        QVERIFY(!LoadControlAccount("6101").found);
    }

    // Chosen rows (record numbers in the order chosen) become the current line
    // and appended lines.
    void offsetIntoLines()
    {
        // The amount is 0 so that the first chosen row can fill it; a line that already has an
        // amount keeps it.
        makeLine("1144", 0, "");
        TablePtr bills = NewTable("T_OFF", TempDatabase());
        PrepareWorkTable(*bills, "T_OFF",
                         {{"SBJ_AB", FieldType::String, 8}, {"CSH_NO", FieldType::String, 9},
                          {"R16", FieldType::String, 23}, {"JRAMT", FieldType::Float, 0, 2},
                          {"FORCE_DC", FieldType::Boolean}, {"RATE", FieldType::Float, 0, 4},
                          {"FOR_AMT", FieldType::Float, 0, 2}, {"DSP_NAME", FieldType::String, 40}},
                         {"CSH_NO"});
        // The table is keyed by CSH_NO, so record numbers 1 to 4 stand for B1 to B4 below.
        bills->open();
        const QList<std::tuple<QString, double, bool, double>> rows = {
            {"B1", 1000, false, 0}, {"B2", 250.5, false, 8.35}, {"B3", -40, false, 0}, {"B4", 60, true, 0}};
        for (const auto& [no, amt, red, foreign] : rows) {
            bills->append();
            bills->setValue("SBJ_AB", QStringLiteral("华新电子"));
            bills->setValue("CSH_NO", no);
            bills->setValue("R16", "2026/04/30");
            bills->setValue("JRAMT", amt);
            bills->setValue("FORCE_DC", red);
            // Only B2 is a foreign bill, and its figures agree: 8.35 * 30 = 250.5.
            bills->setValue("RATE", foreign ? 30.0 : 0.0);
            bills->setValue("FOR_AMT", foreign);
            bills->post();
        }
        lines->first();
        QList<int> appends;
        // Takes B2, B4 and B1 in that order. The first goes into the current line, the others are
        // appended, and the last one is announced by kLastOffsetRow instead of 1.
        const int n = ApplyOffsetChoice(*bills, {"2", "4", "1"},
                                        [&](Table& chosen, int append, int mode) {
                                            appends << append;
                                            AddControlLine(*lines, chosen, append, mode);
                                        },
                                        1);
        QCOMPARE(n, 3);
        QCOMPARE(appends, (QList<int>{0, 1, kLastOffsetRow}));
        QCOMPARE(bills->field("CSH_NO").asString(), QString("B1"));   // left on the last given

        // Sorted by amount, so the expected rows run -1000, -250.5, 60 whatever the order of
        // choosing was.
        lines->setIndexFieldNames({"JRAMT"});
        QList<QStringList> got;
        for (lines->first(); !lines->eof(); lines->next())
            got << QStringList{lines->field("SBJ_NO").asString(), lines->field("SBJ4_NO").asString(),
                               lines->field("DEP_NO").asString(), lines->field("PRJ_NO").asString(),
                               lines->field("REMARK").asString(), QString::number(lines->field("JRAMT").asFloat()),
                               QString::number(lines->field("FOR_AMT").asFloat()),
                               lines->field("DSP_NAME").asString()};
        // Each part is padded to its field width: 8 for the name, its four characters counting two
        // each, 9 for the number and 23 for the date, together the 40 of DSP_NAME.
        const QString dsp1 = QStringLiteral("华新电子B1       2026/04/30             ");
        const QString dsp2 = QStringLiteral("华新电子B2       2026/04/30             ");
        const QString dsp4 = QStringLiteral("华新电子B4       2026/04/30             ");
        QCOMPARE(got, (QList<QStringList>{
                          {"1144", "1144", "B0", "P1", "rem", "-1000", "0", dsp1},
                          {"1144", "1144", "B0", "P1", "rem", "-250.5", "-8.35", dsp2},
                          // a red-ink bill is settled by the same figure without red ink
                          {"1144", "1144", "B0", "P1", "rem", "60", "0", dsp4},
                      }));
        CloseTable(bills);
    }

    // The current line keeps an amount it already has; the description still follows the row.
    void currentLineKeepsItsAmount()
    {
        // The line starts with 123, and the chosen row offers -500; neither that figure nor its
        // opposite may replace it.
        makeLine("2191", 123, "");
        TablePtr items = NewTable("T_OFF2", TempDatabase());
        PrepareWorkTable(*items, "T_OFF2",
                         {{"DSP_NAME", FieldType::String, 40}, {"JRAMT", FieldType::Float, 0, 2},
                          {"FORCE_DC", FieldType::Boolean}, {"RATE", FieldType::Float, 0, 4},
                          {"FOR_AMT", FieldType::Float, 0, 2}});
        items->open();
        items->append();
        items->setValue("DSP_NAME", "ABC     K1");
        items->setValue("JRAMT", -500.0);
        items->post();
        lines->first();
        ApplyOffsetChoice(*items, {"1"}, [&](Table& c, int a, int m) { AddControlLine(*lines, c, a, m); }, 0);
        // The current line is left open for editing, so posting it is up to the caller.
        QVERIFY(lines->isEditing());
        QCOMPARE(lines->field("JRAMT").asFloat(), 123.0);
        QCOMPARE(lines->field("DSP_NAME").asString(), QString("ABC     K1"));
        lines->post();
        // A single chosen row goes into the current line and appends nothing.
        QCOMPARE(lines->recordCount(), 1);
        CloseTable(items);
    }

    // Looking back must not disturb the buffer: the position, a running edit and a line being
    // inserted all have to be the same afterwards.
    void previousLineDescription()
    {
        makeLine("6101", 1, "first");
        for (const char* d : {"second", "third"}) {
            lines->append();
            lines->setValue("SBJ_NO", "6101");
            lines->setValue("DSP_NAME", QString::fromLatin1(d));
            lines->post();
        }
        lines->first();
        // The first line has none before it and gets its own description.
        QCOMPARE(PreviousLineDsp(*lines), QString("first"));
        lines->next();
        QCOMPARE(PreviousLineDsp(*lines), QString("first"));
        lines->next();
        lines->edit();
        // The line is in edit state here, and the lookup has to reach its neighbour without
        // posting or dropping that edit.
        QCOMPARE(PreviousLineDsp(*lines), QString("second"));
        QVERIFY(lines->isEditing());
        lines->post();
        lines->append();
        // For a line not stored yet, the previous one is the last stored line.
        QCOMPARE(PreviousLineDsp(*lines), QString("third"));
        QCOMPARE(lines->state(), Table::State::Insert);
        // Drops the unfinished line before cleanup() closes the table.
        lines->cancel();
    }
};

QTEST_GUILESS_MAIN(TstControlDescription)
#include "tst_controldescription.moc"
