// Correcting staged vouchers before they are posted: moving a voucher to
// another date, adding and changing lines, deleting, the balance check.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/data/UseLocks.h"
#include "support_voucherfixture.h"
#include "vouchers/StagedPosting.h"
#include "frame/rules/EditConflict.h"
#include "vouchers/StagedVoucherEntry.h"
#include "vouchers/StagedVoucherWriter.h"

#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// Inserts straight into TACJRM, past the writer, so that a test sets item numbers, signs and red
// ink itself. No header comes with it: a voucher also needs stageHeader. The description is "D"
// and the number, as in D260105001, and the department is A0.
void stageLine(const std::shared_ptr<Database>& db, const QString& no, double item, const QDate& date,
               const QString& account, double amount, bool redInk = false)
{
    InsertRow(db, "TACJRM", {{"JRN_NO", no}, {"ITEM", item}, {"JRN_DA", date}, {"SBJ_NO", account},
                             {"DEP_NO", "A0"}, {"JRAMT", amount}, {"FORCE_DC", redInk}, {"DSP_NAME", "D" + no}});
}

// A header by itself is enough to occupy a number: the move test counts on that for 260109002.
void stageHeader(const std::shared_ptr<Database>& db, const QString& no, const QDate& date)
{
    InsertRow(db, "TACJRN", {{"JRN_NO", no}, {"JRN_DA", date}, {"POS", false}});
}

} // namespace

// The entry is a member, not a local of the tests, so that cleanup can still shut it when a failed
// check has left a test halfway.
class TstStagedVoucherEntry : public VoucherCase {
    Q_OBJECT

    std::unique_ptr<StagedVoucherEntry> entry;

    // The use has to be taken before the entry exists, because the entry is built from it and then
    // owns it. Tests stage their rows first; one that writes to TACJRM afterwards refreshes the
    // table itself.
    void openEntry()
    {
        auto use = StagedVoucherEntry::TakeUse();
        QVERIFY(use);
        entry = std::make_unique<StagedVoucherEntry>(std::move(use));
        entry->Create();
    }
    // This is the entry's own table, not a copy: moving its cursor decides which line ShownLine,
    // ToggleRedInk and DeleteVoucher act on.
    Table& lines() { return *entry->MasterDataSet(); }
    // Both keys are needed, since item numbers repeat from voucher to voucher: 1 and 2 occur in
    // 260105002 and in 260109001.
    void goTo(const QString& no, double item) { QVERIFY(lines().locate({"JRN_NO", "ITEM"}, {no, item})); }

    // Two staged vouchers of 5 January and one of 9 January; the first of
    // the 5th has an invoice and a note, the 9th already holds 260109001 and
    // 260109002 (a header without lines).
    void stageTwoDays()
    {
        // Seven lines in all, 2 + 3 + 2; the line counts in the tests below start from that 7.
        const QDate d5(2026, 1, 5), d9(2026, 1, 9);
        stageHeader(db, "260105001", d5);
        stageLine(db, "260105001", 10, d5, "6101", 100);
        stageLine(db, "260105001", 20, d5, "2101", -100);
        stageHeader(db, "260105002", d5);
        stageLine(db, "260105002", 1, d5, "6101", 30);
        // The amount is stored as a positive 10; the red ink flag makes the balance check subtract
        // it.
        stageLine(db, "260105002", 2, d5, "6101", 10, true);
        stageLine(db, "260105002", 3, d5, "2101", -25);
        stageHeader(db, "260109001", d9);
        stageLine(db, "260109001", 1, d9, "6101", 5);
        stageLine(db, "260109001", 2, d9, "2101", -5);
        stageHeader(db, "260109002", d9);
        // Invoice and note name their voucher by number and date, so a move has to rewrite both
        // columns in both tables.
        InsertRow(db, "TACTAX", {{"TAX_NO", "AB00000001"}, {"TAX_DA", d5}, {"JRN_NO", "260105001"}});
        InsertRow(db, "TTICKET", {{"TICKET", "T1"}, {"RECPAY0_DA", d5}, {"RECPAY0_NO", "260105001"}});
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup()
    {
        // The entry goes before the year is closed, since it still works on that year's tables.
        // The test of the posting has already reset it, hence the condition.
        if (entry)
            entry->Destroy();
        entry.reset();
        closeYear();
    }

    void aMoveTakesTheNextFreeNumberOfTheDateAndCarriesItsInvoicesAndNotes()
    {
        stageTwoDays();
        openEntry();
        goTo("260105001", 20);
        // Called from the second line of the voucher: the move takes the whole voucher, whichever
        // of its lines is current.
        const QString moved = entry->MoveToDate(entry->ShownLine(), QDate(2026, 1, 9));
        // 001 and 002 of the 9th are taken (002 by a header alone).
        QCOMPARE(moved, QString("260109003"));
        // The cursor follows the voucher to its new number instead of staying at the old place in
        // the grid.
        QCOMPARE(entry->CurrentNumber(), moved);
        const ResultSet l = Query(db, "TACJRM").where(Cond::eq("JRN_NO", moved)).orderBy("ITEM").exec();
        QCOMPARE(l.size(), 2);
        for (int i = 0; i < l.size(); ++i)
            QCOMPARE(l.value(i, "JRN_DA").toDate(), QDate(2026, 1, 9));
        QCOMPARE(Query(db, "TACJRN").select({"JRN_DA"}).where(Cond::eq("JRN_NO", moved)).scalar().toDate(), QDate(2026, 1, 9));
        // The old header has to go with the lines; left behind, it would still occupy 260105001.
        QVERIFY(!Query(db, "TACJRN").where(Cond::eq("JRN_NO", "260105001")).exists());
        const ResultSet tax = Query(db, "TACTAX").exec();
        QCOMPARE(tax.text(0, "JRN_NO"), moved);
        QCOMPARE(tax.value(0, "TAX_DA").toDate(), QDate(2026, 1, 9));
        const ResultSet note = Query(db, "TTICKET").exec();
        QCOMPARE(note.text(0, "RECPAY0_NO"), moved);
        QCOMPARE(note.value(0, "RECPAY0_DA").toDate(), QDate(2026, 1, 9));
        // The other voucher of the 5th stays where it was.
        QCOMPARE(Query(db, "TACJRM").where(Cond::eq("JRN_NO", "260105002")).count().scalar().toInt(), 3);
        // No date, nothing moved.
        QCOMPARE(entry->MoveToDate(entry->ShownLine(), QDate()), QString());
    }

    // The new item is the highest of the voucher plus one, 20 + 1 = 21, although the current line
    // is 10.
    void anAddedLineFollowsTheHighestLineOfItsVoucher()
    {
        stageTwoDays();
        openEntry();
        goTo("260105001", 10);
        // The values given hold no date: the line takes 5 January from its voucher. The amount
        // 12.345 is stored with two decimals, as 12.35.
        const double item = entry->AddLine(entry->ShownLine(), {"6102", 12.345, "B0", QStringLiteral("加"), ""});
        QCOMPARE(item, 21.0);
        const ResultSet l = Query(db, "TACJRM").where(Cond::eq("JRN_NO", "260105001") && Cond::eq("ITEM", 21.0)).exec();
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.text(0, "SBJ_NO"), QString("6102"));
        QCOMPARE(l.number(0, "JRAMT"), 12.35);
        QCOMPARE(l.text(0, "DEP_NO"), QString("B0"));
        QCOMPARE(l.value(0, "JRN_DA").toDate(), QDate(2026, 1, 5));
        QCOMPARE(entry->MasterDataSet()->field("ITEM").asFloat(), 21.0);
        // The seven staged lines and the new one.
        QCOMPARE(entry->LineCount(), 8);
    }

    void accountDescriptionAndRedInkChangeOnlyTheCurrentLine()
    {
        stageTwoDays();
        openEntry();
        goTo("260105002", 1);
        QVERIFY(entry->SetAccount(entry->ShownLine(), "6102"));
        // Spaces alone count as no account. The refusal is a plain false, and the 6102 set just
        // before stays, as the query below shows.
        QVERIFY(!entry->SetAccount(entry->ShownLine(), "  "));
        QVERIFY(entry->SetDescription(entry->ShownLine(), QStringLiteral("新摘要")));
        entry->ToggleRedInk();
        const ResultSet l = Query(db, "TACJRM").where(Cond::eq("JRN_NO", "260105002")).orderBy("ITEM").exec();
        QCOMPARE(l.text(0, "SBJ_NO"), QString("6102"));
        QCOMPARE(l.text(0, "DSP_NAME"), QStringLiteral("新摘要"));
        QCOMPARE(l.value(0, "FORCE_DC").toBool(), true);
        QCOMPARE(l.text(1, "SBJ_NO"), QString("6101"));
        QCOMPARE(l.value(1, "FORCE_DC").toBool(), true);
        entry->ToggleRedInk();
        QCOMPARE(Query(db, "TACJRM").select({"FORCE_DC"}).where(Cond::eq("JRN_NO", "260105002") && Cond::eq("ITEM", 1.0)).scalar().toBool(), false);
    }

    void deleteRemovesTheVoucherButKeepsItsInvoicesAndNotes_data()
    {
        // The number is the button the port answers with: 1 confirms the question, 2 declines it.
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("confirmed") << 1 << true;
        QTest::newRow("declined") << 2 << false;
    }
    void deleteRemovesTheVoucherButKeepsItsInvoicesAndNotes()
    {
        QFETCH(int, button);
        QFETCH(bool, deleted);
        stageTwoDays();
        openEntry();
        goTo("260105001", 20);
        // The answer has to be ready before DeleteVoucher, which asks while it runs.
        port->answer(button);
        QCOMPARE(entry->DeleteVoucher(), deleted);
        QVERIFY(port->saw(QStringLiteral("是否确定删除该笔 进销存凭证 260105001 ?")));
        QCOMPARE(Query(db, "TACJRM").where(Cond::eq("JRN_NO", "260105001")).exists(), !deleted);
        QCOMPARE(Query(db, "TACJRN").where(Cond::eq("JRN_NO", "260105001")).exists(), !deleted);
        // The voucher had two lines, so 7 - 2 = 5 remain when the deletion was confirmed.
        QCOMPARE(entry->LineCount(), deleted ? 5 : 7);
        QCOMPARE(Query(db, "TACTAX").count().scalar().toInt(), 1);
        QCOMPARE(Query(db, "TTICKET").count().scalar().toInt(), 1);
    }

    // 260105002: 30 - 10 (red ink) - 25 = -5.
    void theBalanceCheckNamesTheFirstUnbalancedVoucher()
    {
        stageTwoDays();
        openEntry();
        goTo("260105001", 10);
        port->answer(1);
        QCOMPARE(entry->CheckBalance(), QString("260105002"));
        QVERIFY(port->saw(QStringLiteral("260105002 不平衡 -5.00")));
        // Left on the line after that voucher.
        QCOMPARE(entry->CurrentNumber(), QString("260109001"));
        QCOMPARE(lines().field("ITEM").asFloat(), 1.0);
        // The check names a voucher as it gets to it; 260105001 sums to 100 - 100 = 0 and is
        // passed.
        QVERIFY(port->progressLines.contains(QStringLiteral("260105001 检查中...")));

        // Balanced now: back to where the check started.
        goTo("260105002", 3);
        QVERIFY(entry->SetDescription(entry->ShownLine(), "x"));
        // With -20 instead of -25 the voucher comes to 30 - 10 - 20 = 0. The update goes past the
        // entry's table, so the refresh after it is needed for the check to see the new amount.
        Update(db, "TACJRM").set("JRAMT", -20.0).where(Cond::eq("JRN_NO", "260105002") && Cond::eq("ITEM", 3.0)).exec();
        lines().refresh();
        goTo("260105002", 2);
        // Cleared so that what is looked for below can only come from the second check.
        port->clear();
        port->answer(1);
        QCOMPARE(entry->CheckBalance(), QString());
        QVERIFY(port->saw(QStringLiteral("平衡检查正确!")));
        QCOMPARE(lines().field("ITEM").asFloat(), 2.0);
    }

    // With no current line the actions refuse without a message: an empty number, false, or item
    // 0.0, and nothing is written.
    void onAnEmptyTableEveryActionIsRefused()
    {
        openEntry();
        QCOMPARE(entry->MoveToDate(entry->ShownLine(), QDate(2026, 1, 9)), QString());
        QVERIFY(!entry->SetAccount(entry->ShownLine(), "6101"));
        QVERIFY(!entry->SetDescription(entry->ShownLine(), "x"));
        QCOMPARE(entry->AddLine(entry->ShownLine(), {"6101", 1, "", "", ""}), 0.0);
        QVERIFY(!entry->DeleteVoucher());
        // An empty result also means that everything balances, so CheckBalance reports through
        // this flag whether it ran. It starts as true so that the false has to come from the call.
        bool ran = true;
        QCOMPARE(entry->CheckBalance(&ran), QString());
        QVERIFY(!ran);
        QVERIFY(port->messages.isEmpty());
        QCOMPARE(Query(db, "TACJRM").count().scalar().toInt(), 0);
    }

    void aTypedDepartmentThatIsNoneKeepsTheOldOneWhenNothingIsPicked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("stored");
        QTest::newRow("existing") << "B0" << "" << "B0";
        QTest::newRow("none, cancelled") << "ZZ" << "" << "A0";
        QTest::newRow("none, picked") << "ZZ" << "A1" << "A1";
        QTest::newRow("cleared") << "" << "" << "";
    }
    void aTypedDepartmentThatIsNoneKeepsTheOldOneWhenNothingIsPicked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, picked);
        QFETCH(QString, stored);
        stageTwoDays();
        openEntry();
        int asked = 0;
        // Stands in for the pick list. Returning false is a cancelled pick, and the line then
        // keeps its A0; returning true means the field already holds the picked code.
        entry->PickCode = [&](Field f, const QString& table) {
            ++asked;
            if (table != "DEPART" || picked.isEmpty())
                return false;
            f.setValue(picked);
            return true;
        };
        goTo("260105001", 10);
        lines().edit();
        lines().field("DEP_NO").setText(typed);
        lines().post();
        // Just the unknown ZZ opens the pick list, and once; an existing code and an emptied cell
        // are taken as typed.
        QCOMPARE(asked, typed == "ZZ" ? 1 : 0);
        QCOMPARE(Query(db, "TACJRM").select({"DEP_NO"}).where(Cond::eq("JRN_NO", "260105001") && Cond::eq("ITEM", 10.0)).scalar().toString(), stored);
    }

    // Two workstations with the window open on one staged line, each typing
    // a cell of it: a cell the other saved while this one typed is never
    // written over; the window shows the line as it now is. Different cells
    // of the line both stay.
    void aCellAnotherWorkstationSavedMeanwhileIsNotWrittenOver_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("label");   // empty: both saved
        QTest::newRow("same department") << "DEP_NO" << "DEP_NO" << QStringLiteral("部");
        QTest::newRow("same amount") << "JRAMT" << "JRAMT" << QStringLiteral("凭证金额");
        QTest::newRow("my amount, their department") << "JRAMT" << "DEP_NO" << "";
        QTest::newRow("my department, their amount") << "DEP_NO" << "JRAMT" << "";
    }
    void aCellAnotherWorkstationSavedMeanwhileIsNotWrittenOver()
    {
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(QString, label);
        StagedVoucher v;
        v.date = QDate(2026, 1, 5);
        v.lines.push_back({.account = "6101", .department = "A0", .amount = 100});
        v.lines.push_back({.account = "2101", .department = "A0", .amount = -100});
        const QString no = WriteStagedVoucher(v);
        QVERIFY(!no.isEmpty());
        // The two workstations type different values for the same field, so the stored value tells
        // whose write stayed.
        const auto typed = [](const QString& field, bool first) -> QString {
            if (field == "DEP_NO")
                return first ? "B0" : "A1";
            return first ? "120" : "130";
        };
        // The writer gives the first line of a voucher item 10, which is the line both
        // workstations edit.
        const auto stored = [&](const QString& field) {
            return Query(db, "TACJRM").select({field}).where(Cond::eq("JRN_NO", no) && Cond::eq("ITEM", 10.0)).scalar();
        };

        openEntry();
        // A second use is granted while the first window is open: windows share the staged
        // vouchers, and just a posting shuts them out.
        auto otherUse = StagedVoucherEntry::TakeUse();
        QVERIFY(otherUse);
        StagedVoucherEntry other(std::move(otherUse));
        other.Create();
        Table& otherLines = *other.MasterDataSet();

        goTo(no, 10);
        // The order matters: this edit begins before the other workstation saves and is posted
        // after it, so the post has to compare with the line as it was when the edit began.
        lines().edit();
        lines().field(mine).setText(typed(mine, true));
        QVERIFY(otherLines.locate({"JRN_NO", "ITEM"}, {no, 10.0}));
        otherLines.edit();
        otherLines.field(theirs).setText(typed(theirs, false));
        otherLines.post();

        QString refused;
        try {
            lines().post();
        } catch (const EEditConflict& e) {
            refused = e.message();
        }
        if (label.isEmpty()) {
            QVERIFY2(refused.isEmpty(), qPrintable(refused));
            QCOMPARE(stored(mine).toString(), typed(mine, true));
        } else {
            QCOMPARE(refused, QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label));
            // A refused post also ends the edit and reads the line again, so the cell shows the
            // other's value and not the one typed here.
            QVERIFY(!lines().isEditing());
            QCOMPARE(lines().field(mine).asString(), typed(theirs, false));
        }
        // Holds in all four cases: the other's value stays, whether this post was refused or saved
        // a different cell.
        QCOMPARE(stored(theirs).toString(), typed(theirs, false));
        // The next edit starts from the line as stored, and is saved.
        QVERIFY(entry->SetDescription(entry->ShownLine(), QStringLiteral("再改")));
        QCOMPARE(stored("DSP_NAME").toString(), QStringLiteral("再改"));
        QCOMPARE(stored(theirs).toString(), typed(theirs, false));
        // Cleanup looks after the member entry alone, so this second one is shut here.
        other.Destroy();
    }

    void theWindowAndAPostingExcludeEachOther()
    {
        stageTwoDays();
        openEntry();
        // The constructor of the posting takes the use, and it fails while the window holds its
        // own.
        QVERIFY(!runs([] { StagedPosting p; }));
        QVERIFY(port->saw(StagedInUseByWindow));
        // Shutting the window gives its use back; without this the posting in the block below
        // could not start.
        entry->Destroy();
        entry.reset();
        {
            // Holds the posting's use until the end of the block, after which a window can be
            // opened again.
            StagedPosting p;
            QVERIFY(!StagedVoucherEntry::TakeUse());
            QVERIFY(port->saw(StagedInUseByPosting));
        }
        QVERIFY(StagedVoucherEntry::TakeUse());
    }
};

QTEST_MAIN(TstStagedVoucherEntry)
#include "tst_stagedvoucherentry.moc"
