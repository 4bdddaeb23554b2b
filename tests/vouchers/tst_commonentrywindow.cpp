// The common-entry window: its save check and line rules, the rate, foreign
// amount and amount inputs, the line tools, and the window opened by its
// menu command on stored entries.
#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/TableGridModel.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"
#include "vouchers/CommonEntryController.h"
#include "vouchers/ui/TAcmonFm.h"
#include "vouchers/ui/VoucherCommands.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// Enters a text the way a cell does, through setText(), which is where the tests expect rates,
// refusals and pickers to act. Edit state is opened only when the buffer is not in it yet.
void typeIn(CommonEntryController& c, const QString& field, const QString& text)
{
    Table& l = c.Lines();
    if (!l.isEditing())
        l.edit();
    l.field(field).setText(text);
}

// "account|amount|department|description|red": one line of an entry.
void typeLine(CommonEntryController& c, const QString& spec, bool first)
{
    // value() gives an empty string for a part that is not there, so a spec may stop early:
    // "2101|0" has no department, description or red mark.
    const QStringList p = spec.split('|');
    // New() already supplies one line, so the first spec fills that one and only later specs
    // append.
    if (!first)
        c.AppendLine();
    // The account goes in before the amount, because it decides whether the amount gets a rate and
    // a foreign amount.
    typeIn(c, "SBJ_NO", p.value(0));
    typeIn(c, "JRAMT", p.value(1));
    // A dash empties the department, while an empty part leaves the one the line already has, such
    // as the A0 of a new entry's first line.
    if (p.value(2) == QLatin1String("-"))
        c.Lines().setValue("DEP_NO", QString());
    else if (!p.value(2).isEmpty())
        typeIn(c, "DEP_NO", p.value(2));
    if (!p.value(3).isEmpty())
        typeIn(c, "DSP_NAME", p.value(3));
    if (p.value(4) == QLatin1String("red"))
        c.ToggleRedInk();
}

} // namespace

// Tests the controller directly and, in the last test, through its window. init() stores the head
// M01 without lines, so every test starts with one row in ACMON; the duplicate, rights and window
// tests rely on that head.
class TstCommonEntryWindow : public VoucherCase {
    Q_OBJECT
    std::unique_ptr<CommonEntryController> c;

    // A new entry with its code and lines typed; false when a message stopped it.
    bool compose(const QString& code, const QStringList& lines)
    {
        return runs([&] {
            QVERIFY(c->New());
            c->Buffer().setValue("REMARK", QStringLiteral("月结"));
            for (int i = 0; i < lines.size(); ++i)
                typeLine(*c, lines[i], i == 0);
            // The code is typed last because a duplicate is refused as soon as it is typed. That
            // refusal leaves the lambda, and whatever came after it would not be entered.
            c->Buffer().field("JRN_NO").setText(code);
        });
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        // The row names 1102 together with USD; 1102 is the one account for which these tests
        // expect the foreign layout and a rate.
        InsertRow(db, "ACFOR", {{"FOR_NO", "B01"}, {"DOL_NO", "USD"}, {"SBJ_1102", "1102"}});
        InsertRow(db, "ACMON", {{"JRN_NO", "M01"}, {"REMARK", QStringLiteral("已有")}});
        Pickers = {};
        c = std::make_unique<CommonEntryController>();
        c->Create();
    }
    void cleanup()
    {
        c.reset();
        // The hooks are global, and pickersOnEmptyCells() stores lambdas that refer to its local
        // list, so they must not stay behind after the test.
        Pickers = {};
        closeYear();
    }

    // An empty message means a refusal, or a save, without any error text. Apart from the
    // unbalanced rows, the typed lines balance, so that the named defect is the only ground for
    // refusing.
    void saveCheck_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("message");
        const QString dsp = QStringLiteral("|文具");
        QTest::newRow("balanced") << "M02" << QStringList{"6101|100|B0" + dsp, "2101|-100|A0" + dsp} << true << QString();
        QTest::newRow("unbalanced") << "M02" << QStringList{"6101|100|B0" + dsp, "2101|-90|A0" + dsp} << false
                                    << QStringLiteral("借贷不平衡，无法存挡  ");
        // A red-ink debit of 100 counts as -100 on the debit side.
        QTest::newRow("red-ink line balances") << "M02"
            << QStringList{"6101|300|B0" + dsp, "6101|100|B0" + dsp + "|red", "2101|-200|A0" + dsp} << true << QString();
        // The debit side stands at -100 and the credit side at 100. Ignoring the red ink would
        // make the two equal and let the entry through.
        QTest::newRow("red-ink line unbalances") << "M02"
            << QStringList{"6101|100|B0" + dsp + "|red", "2101|-100|A0" + dsp} << false
            << QStringLiteral("借贷不平衡，无法存挡  ");
        // Only the line supplied by New() is there, still without an account, and the save is
        // refused silently.
        QTest::newRow("no lines") << "M02" << QStringList{} << false << QString();
        // The third line carries 0, so the totals stay at 100 against 100 and the missing account
        // alone stops the save.
        QTest::newRow("a line without account") << "M02" << QStringList{"6101|100|B0" + dsp, "2101|-100|A0" + dsp, "|0||x"}
                                                << false << QString();
        QTest::newRow("a line without department") << "M02" << QStringList{"6101|100|-" + dsp, "2101|-100|A0" + dsp}
                                                   << false << QStringLiteral("部门代号不得为空");
        QTest::newRow("a line without description") << "M02" << QStringList{"6101|100|B0", "2101|-100|A0" + dsp}
                                                    << false << QStringLiteral("凭证摘要不得为空");
        QTest::newRow("a duplicate code") << "M01" << QStringList{"6101|100|B0" + dsp, "2101|-100|A0" + dsp} << false
                                          << QStringLiteral("分录编号 M01 已经存在, 不能重复! ");
        QTest::newRow("an empty code") << "  " << QStringList{"6101|100|B0" + dsp, "2101|-100|A0" + dsp} << false
                                       << QString();
    }
    void saveCheck()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, lines);
        QFETCH(bool, saved);
        QFETCH(QString, message);
        // The errors are gathered from the whole message list below, so it has to start empty.
        port->clear();
        compose(code, lines);
        // A refusal may leave Save() by way of an exception, so runs() takes it up; the row counts
        // below tell whether anything was stored.
        runs([&] { c->Save(); });
        // M01 from init() is the one head that is always there. It has no lines, so all rows in
        // ACMOM belong to the new entry.
        QCOMPARE(rowCount(db, "ACMON"), saved ? 2 : 1);
        QCOMPARE(rowCount(db, "ACMOM"), saved ? lines.size() : 0);
        // The refusal speaks (when typed and again on the save) or stays silent.
        QSet<QString> errors;
        // Only messages of kind 1 are compared; others may appear without failing the row. The set
        // folds repeats, as a duplicate code is reported both on typing and on saving.
        for (const auto& [text, kind] : port->messages)
            if (kind == 1)
                errors << text;
        QCOMPARE(errors, message.isEmpty() ? QSet<QString>{} : QSet<QString>{message});
        if (saved) {
            QCOMPARE(c->State(), int(StBrowse));
            const ResultSet l = Query(db, "ACMOM").orderBy("ITEM").exec();
            for (int i = 0; i < l.size(); ++i)
                QCOMPARE(l.text(i, "JRN_NO"), QStringLiteral("M02"));
            // EntryCount() covers M01 as well as M02, whereas the stored lines are those of M02
            // alone.
            QCOMPARE(c->EntryCount(), 2);
            QCOMPARE(c->StoredLineCount(), int(lines.size()));
        } else {
            // A refused save leaves the entry open, so the typed lines can still be corrected.
            QVERIFY(c->IsEditing());
        }
    }

    // Shows which of amount, rate and foreign amount gives way when another is typed. The creation
    // date picks the rate: 31.5 for March, 30 for January, none for May.
    void rateAndAmounts_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QDate>("created");
        QTest::addColumn<QStringList>("typed");   // field=text, in order
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("foreign");
        const QDate march(2026, 3, 10), may(2026, 5, 2), jan(2026, 1, 20);
        QTest::newRow("home account") << "6101" << march << QStringList{"JRAMT=100"} << 100.0 << 0.0 << 0.0;
        // Typing the amount derives the foreign amount: 315 / 31.5 = 10.
        QTest::newRow("the month's rate") << "1102" << march << QStringList{"JRAMT=315"} << 315.0 << 31.5 << 10.0;
        QTest::newRow("January's rate") << "1102" << jan << QStringList{"JRAMT=300"} << 300.0 << 30.0 << 10.0;
        // Without a rate the line falls back to 1, so the foreign amount equals the amount, 200.
        QTest::newRow("no rate for the month") << "1102" << may << QStringList{"JRAMT=200"} << 200.0 << 1.0 << 200.0;
        // No amount is typed here; it comes from 6.5 * 50 = 325, and the typed rate replaces the
        // month's.
        QTest::newRow("foreign amount times rate") << "1102" << march << QStringList{"RATE=6.5", "FOR_AMT=50"}
                                                   << 325.0 << 6.5 << 50.0;
        // With an amount already typed, a new rate moves the foreign amount and leaves the amount
        // alone: 315 / 30 = 10.5.
        QTest::newRow("a rate on an amount") << "1102" << march << QStringList{"JRAMT=315", "RATE=30"} << 315.0 << 30.0
                                             << 10.5;
        // 315 cannot be divided by 0, so the foreign amount becomes 0 and the amount stays.
        QTest::newRow("a zero rate clears the foreign amount") << "1102" << march << QStringList{"JRAMT=315", "RATE=0"}
                                                               << 315.0 << 0.0 << 0.0;
        QTest::newRow("a zero foreign amount clears the rate") << "1102" << march
                                                               << QStringList{"JRAMT=315", "FOR_AMT=0"} << 315.0 << 0.0
                                                               << 0.0;
        // The reverse of a rate typed on an amount: here the typed foreign amount is kept and the
        // amount follows, 20 * 7 = 140.
        QTest::newRow("a rate without amount") << "1102" << march << QStringList{"FOR_AMT=20", "RATE=7"} << 140.0
                                               << 7.0 << 20.0;
    }
    void rateAndAmounts()
    {
        QFETCH(QString, account);
        QFETCH(QDate, created);
        QFETCH(QStringList, typed);
        QFETCH(double, amount);
        QFETCH(double, rate);
        QFETCH(double, foreign);
        QVERIFY(c->New());
        // The date must be there before the account and amounts are typed, since the rate is
        // looked up by its month.
        c->Buffer().setValue("CRE_DA", created);
        typeIn(*c, "SBJ_NO", account);
        QCOMPARE(c->ForeignLayout(), account == QLatin1String("1102"));
        // Each step is split at its first equals sign and typed in list order; the order matters,
        // because each input recalculates from what is already in the line.
        for (const QString& t : typed)
            typeIn(*c, t.section('=', 0, 0), t.section('=', 1));
        Table& l = c->Lines();
        QCOMPARE(l.field("JRAMT").asFloat(), amount);
        QCOMPARE(l.field("RATE").asFloat(), rate);
        QCOMPARE(l.field("FOR_AMT").asFloat(), foreign);
        // The entry has a single line with a positive amount, so the debit total must equal it.
        // This also shows that the total follows an amount worked out from rate and foreign
        // amount.
        QCOMPARE(c->DebitTotal(), amount);
    }

    // A text that is no number used to become 0 without a word.
    void numberCellsRefuseOtherTexts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        for (const char* field : {"JRAMT", "FOR_AMT", "RATE"})
            for (const char* text : {"abc", "NaN", "inf"})
                QTest::addRow("%s %s", field, text) << QString(field) << QString(text);
    }
    void numberCellsRefuseOtherTexts()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QVERIFY(c->New());
        c->Buffer().setValue("CRE_DA", QDate(2026, 3, 15));
        typeIn(*c, "SBJ_NO", "1102");
        typeIn(*c, "JRAMT", "315");
        // After 315 on 1102 in March none of the three fields is 0: the amount is 315, the rate
        // 31.5 and the foreign amount 10. A refused text that still wrote 0 would therefore be
        // noticed.
        const double before = c->Lines().field(field).asFloat();
        QVERIFY(!runs([&] { typeIn(*c, field, text); }));
        QVERIFY(port->saw(QStringLiteral("错误: %1 不是有效的数字!").arg(text)));
        QCOMPARE(c->Lines().field(field).asFloat(), before);
        QCOMPARE(c->DebitTotal(), 315.0);
    }

    // Runs the line tools one after another on the same two lines, each step starting from the
    // amounts the last one left, then stores the entry and opens it again. Reordering the steps
    // changes the figures expected after them.
    void lineTools()
    {
        QVERIFY(c->New());
        QCOMPARE(c->LineCount(), 1);
        QCOMPARE(c->Lines().field("DEP_NO").asString(), QStringLiteral("A0"));   // the first department
        typeLine(*c, QStringLiteral("6101|250||文具"), true);
        typeLine(*c, QStringLiteral("2101|0"), false);
        QCOMPARE(c->LineCount(), 2);
        // The second line was typed without a description and takes the one of the line before it.
        c->CopyLineDsp();
        QCOMPARE(c->Lines().field("DSP_NAME").asString(), QStringLiteral("文具"));
        // The current line holds 0 against a debit of 250, so it is filled with -250. A negative
        // amount counts as credit, and the credit total shows it without its sign.
        c->AutoBalance();
        QCOMPARE(c->Lines().field("JRAMT").asFloat(), -250.0);
        QCOMPARE(c->CreditTotal(), 250.0);
        // Turning -250 into 250 moves the line to the debit side: 250 + 250 = 500.
        c->ChangeSign();
        QCOMPARE(c->Lines().field("JRAMT").asFloat(), 250.0);
        QCOMPARE(c->DebitTotal(), 500.0);
        c->ToggleRedInk();   // a red-ink debit: -250 on the debit side
        QCOMPARE(c->DebitTotal(), 0.0);
        // Undoes the red ink and then the sign, which brings the line back to -250; the entry
        // would not balance for the save below otherwise.
        c->ToggleRedInk();
        c->ChangeSign();
        // A new line left without an account is dropped.
        c->Lines().post();
        QVERIFY(c->AppendLine());
        QVERIFY(c->DropLineWithoutAccount());
        QCOMPARE(c->Lines().recordCount(), 2);
        c->Buffer().field("JRN_NO").setText("M02");
        QVERIFY(c->Save());
        const ResultSet l = Query(db, "ACMOM").orderBy("ITEM").exec();
        QCOMPARE(l.size(), 2);
        QVERIFY(l.number(0, "ITEM") < l.number(1, "ITEM"));
        QCOMPARE(l.number(1, "JRAMT"), -250.0);
        const ResultSet h = Query(db, "ACMON").where(Cond::eq("JRN_NO", "M02")).exec();
        // The test sets neither the creation date nor the user name; both are filled in on the way
        // to the stored head.
        QCOMPARE(h.value(0, "CRE_DA").toDate(), QDate::currentDate());
        QCOMPARE(h.text(0, "USERNAME"), QStringLiteral("CLERK"));

        // Edit keeps the code; the stored lines come back in the buffer.
        QVERIFY(c->Entries().findKey({"M02"}));
        // Edit() works on the entry the list stands on, hence the findKey() before it.
        QVERIFY(c->Edit());
        QCOMPARE(c->Lines().recordCount(), 2);
        QCOMPARE(c->DebitTotal(), 250.0);
        // M02 is stored by now, yet retyping an entry's own code must not count as a duplicate.
        QVERIFY(runs([&] { c->Buffer().field("JRN_NO").setText("M02"); }));
    }

    void pickersOnEmptyCells()
    {
        QStringList asked;
        // Both hooks note what they were asked for and the text they start from, so the test can
        // check the order of the calls as well as their results.
        Pickers.pickAccount = [&](const QString& start, bool) {
            asked << "account:" + start;
            return std::optional<QString>(QStringLiteral("1102"));
        };
        Pickers.pickRecord = [&](const PickRequest& r) {
            asked << r.table + ":" + r.start;
            return std::optional<QString>();
        };
        QVERIFY(c->New());
        // An account that is no unique beginning opens the picker; a foreign one switches the layout.
        typeIn(*c, "SBJ_NO", "9");
        QCOMPARE(c->Lines().field("SBJ_NO").asString(), QStringLiteral("1102"));
        QVERIFY(c->ForeignLayout());
        // An unknown department opens its picker; nothing picked refuses the input.
        QVERIFY(!runs([&] { typeIn(*c, "DEP_NO", "ZZ"); }));
        // An unknown project picked from nothing is cleared.
        typeIn(*c, "PRJ_NO", "P9");
        QCOMPARE(c->Lines().field("PRJ_NO").asString(), QString());
        // Each input opened exactly one picker, in typing order, and handed it the typed text as
        // the starting point.
        QCOMPARE(asked, (QStringList{"account:9", "DEPART:ZZ", "ACPRJ:P9"}));
    }

    // A user without rights gets neither a new entry nor an open one: both calls leave the
    // controller browsing and the tables as they were.
    void rightsOfTheWindow()
    {
        CurrentUserName = "NOBODY";
        runs([&] { c->New(); });
        QCOMPARE(c->State(), int(StBrowse));
        // Puts the list on a stored entry first, so that a missing selection cannot be the reason
        // why Edit() does nothing.
        QVERIFY(c->Entries().findKey({"M01"}));
        runs([&] { c->Edit(); });
        QCOMPARE(c->State(), int(StBrowse));
        QCOMPARE(rowCount(db, "ACMON"), 1);
    }

    // Follows the command from its registration to the finished window, then checks the window in
    // browse state, with the foreign columns switched on and off, and in edit state.
    void commandOpensTheWindowWithData()
    {
        InsertRow(db, "ACMOM", {{"JRN_NO", "M01"}, {"ITEM", 10}, {"SBJ_NO", "6101"}, {"JRAMT", 80.0},
                                {"DEP_NO", "B0"}, {"DSP_NAME", QStringLiteral("房租")}});
        InsertRow(db, "ACMOM", {{"JRN_NO", "M01"}, {"ITEM", 20}, {"SBJ_NO", "1102"}, {"JRAMT", -80.0},
                                {"DEP_NO", "A0"}, {"DSP_NAME", QStringLiteral("付款")}, {"RATE", 8.0}, {"FOR_AMT", 10.0}});
        QList<WindowCommand> list;
        // The callback is handed the voucher window commands; only the one for this window is
        // kept.
        registerVoucherCommands([&list](const WindowCommand& wc) {
            if (wc.command == QLatin1String("AcmonAc"))
                list << wc;
        });
        UnregisterCommandTarget(QStringLiteral("PostTransferVouchers"));
        QCOMPARE(list.size(), 1);
        const CommandRow* row = FindCommand(QStringLiteral("AcmonAc"));
        QVERIFY(row);
        // The registered window and the command table must name the same target.
        QCOMPARE(list[0].target, CommandTarget(*row));
        QCOMPARE(list[0].rightCode(), QStringLiteral("152"));
        // Created without a parent, so the unique_ptr is the owner and deletes the window when the
        // test ends; w is only a typed view of it.
        std::unique_ptr<QWidget> w0(list[0].create(nullptr));
        auto* w = qobject_cast<TAcmonFm*>(w0.get());
        QVERIFY(w);
        // The window loads an entry by itself on opening; nothing in the test selects M01.
        QCOMPARE(w->JRN_NOEdit->text(), QStringLiteral("M01"));
        QCOMPARE(w->gridModel()->rowCount(), 2);
        QCOMPARE(w->EntryCountLabel->text(), QStringLiteral("1"));
        QCOMPARE(w->AllLinesLabel->text(), QStringLiteral("2"));
        QCOMPARE(w->DebitLabel->text(), QStringLiteral("80.00"));
        // The stored credit line is -80, and the label shows it without the sign.
        QCOMPARE(w->CreditLabel->text(), QStringLiteral("80.00"));
        // The plain layout: the foreign columns are there, hidden.
        const auto shown = [w](const QString& field) {
            // A column index, which hides the controller member of the same name inside this
            // lambda.
            const int c = w->columnOf(field);
            return c >= 0 && !w->wwDBGrid1->isColumnHidden(c);
        };
        QVERIFY(!shown("RATE"));
        QVERIFY(!shown("FOR_AMT"));
        QVERIFY(!w->PickAc->isEnabled());
        QVERIFY(!w->PreviewAc->isVisible());
        w->JrmFmtAc->setEnabled(true);
        w->entry()->ToggleForeignLayout();
        // Once shown, the foreign columns have fixed places, directly after the first three
        // columns.
        QCOMPARE(w->columnOf("RATE"), 3);
        QCOMPARE(w->columnOf("FOR_AMT"), 4);
        QVERIFY(shown("RATE"));
        QVERIFY(shown("FOR_AMT"));
        w->entry()->ToggleForeignLayout();
        QVERIFY(!shown("RATE"));

        QVERIFY(w->entry()->Edit());
        QVERIFY(w->PickAc->isEnabled());
        QVERIFY(!w->EditAc->isVisible());
        // The code is locked while a stored entry is edited; a disabled box and a read-only one
        // are both accepted.
        QVERIFY(!w->JRN_NOEdit->isEnabled() || w->JRN_NOEdit->isReadOnly());
        // The answer has to be waiting before Cancel() is called, as a question asked there is
        // answered from the port.
        port->answer(1);
        QVERIFY(w->entry()->Cancel());
        QCOMPARE(w->entry()->State(), int(StBrowse));
    }
};

QTEST_MAIN(TstCommonEntryWindow)
#include "tst_commonentrywindow.moc"
