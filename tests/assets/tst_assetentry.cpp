// The asset register's entry checks: the default salvage value, the refused
// amounts and numbers, the closing date, the rights of the window's actions,
// the edit copy that never writes the months back, the status change, and
// where a voucher line's hook opens the window.
#include "assets/AssetEntry.h"
#include "assets/AssetRecords.h"
#include "assets/Depreciation.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "support_assetbooks.h"

#include <QtTest>

using namespace qw;

// Runs the entry controller with no window: tests type into the edit table the way a field would,
// read the result from the controller's buffer, and read saved rows back from the database. Each
// test, and each data row, gets freshly opened books from init and builds its own controller with
// makeEntry, because several tests set parameters or add assets first. The list windows are
// replaced by a picker that the test answers from a queue.
class TstAssetEntry : public assettest::AssetCase {
    Q_OBJECT
    std::unique_ptr<AssetEntryController> entry;
    // Each request the controller made for a list, in order, so a test can check which list opened
    // and how many did.
    QList<LookupRequest> lookups;
    // Choices handed to the picker, first in, first out. With nothing queued the picker returns
    // nullopt, which stands for a list closed without a choice.
    QList<std::optional<QString>> answers;

    // The picker is set before Create so that it is in place for everything the controller does
    // from then on. A second call would destroy the earlier controller and its unsaved edits.
    void makeEntry()
    {
        entry = std::make_unique<AssetEntryController>();
        entry->Picker = [this](const LookupRequest& r) -> std::optional<QString> {
            lookups << r;
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
        entry->Create();
    }
    // Goes through setText, so the checks and follow-up calculations tied to typing run. Compare
    // lifeAfterTheCostFillsTheSalvage, which writes to the buffer with setValue to avoid them.
    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    double buffer(const QString& field) { return entry->Buffer().field(field).asFloat(); }

private Q_SLOTS:
    void init()
    {
        openBooks();
        lookups.clear();
        answers.clear();
    }
    void cleanup()
    {
        // The controller goes first, while the books it was created on are still open.
        entry.reset();
        closeYear();
    }

    void defaultSalvageValue_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("life");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("salvage");
        QTest::newRow("straight line: a tenth") << 1 << "1401" << "" << 1000.0 << 100.0;
        // 1000 / (4 + 1) = 200. The life must be known by then, so the test types it before the
        // cost.
        QTest::newRow("declining: cost over life + 1") << 2 << "1401" << "4" << 1000.0 << 200.0;
        QTest::newRow("never depreciated: the whole cost") << 1 << "1402" << "" << 1000.0 << 1000.0;
    }
    void defaultSalvageValue()
    {
        QFETCH(int, method);
        QFETCH(QString, account);
        QFETCH(QString, life);
        QFETCH(double, cost);
        QFETCH(double, salvage);
        setParams(method, false);
        makeEntry();
        QVERIFY(entry->New());
        type("FIX_NO", "N1");
        // The class comes before the cost: a cost typed with no class is taken as nothing, as
        // amountsTypedBeforeAClassCountAsNothing shows.
        type("SBJ_NO", account);
        if (!life.isEmpty())
            type("C_YEAR", life);
        type("O_AMT", QString::number(cost));
        QCOMPARE(buffer("O_AMT"), cost);
        QCOMPARE(buffer("P_AMT"), salvage);
        // A salvage once there is not computed again.
        type("O_AMT", "3000");
        // With 1401 the salvage stays at 100 or 200 although the cost rose to 3000. With 1402 it
        // follows the cost, since the whole cost is the salvage there.
        QCOMPARE(buffer("P_AMT"), account == "1402" ? 3000.0 : salvage);
    }

    void lifeAfterTheCostFillsTheSalvage()
    {
        setParams(2, false);
        makeEntry();
        QVERIFY(entry->New());
        type("SBJ_NO", "1401");
        // Puts the cost in without typing it, so the salvage is still open when the life arrives.
        // Typing 4 must then fill it: 1000 / (4 + 1) = 200.
        entry->Buffer().setValue("O_AMT", 1000.0);
        type("C_YEAR", "4");
        QCOMPARE(buffer("P_AMT"), 200.0);
        // Text that is no number leaves a life of 0 rather than the old 4.
        type("C_YEAR", "x");
        QCOMPARE(entry->Buffer().field("C_YEAR").asInteger(), 0);
    }

    void amountsTypedBeforeAClassCountAsNothing()
    {
        makeEntry();
        QVERIFY(entry->New());
        type("O_AMT", "500");
        QCOMPARE(buffer("O_AMT"), 0.0);
    }

    void refusedAmounts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative cost") << "O_AMT" << "-1";
        QTest::newRow("negative improvements") << "F_AMT" << "-5";
        QTest::newRow("negative salvage") << "P_AMT" << "-0.01";
        // The added asset costs 1200, so 1200.01 is one cent too much. The last check of the test
        // types exactly 1200, which is accepted: the limit itself is allowed.
        QTest::newRow("salvage above the cost") << "P_AMT" << "1200.01";
    }
    void refusedAmounts()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        addAsset("F1");
        makeEntry();
        QVERIFY(entry->MasterDataSet()->findKey({"F1", "00"}));
        QVERIFY(entry->Edit());
        const double before = buffer(field);
        // Here refusal gives "(silent)" when the text is rejected without a message and an empty
        // string when nothing is rejected. The buffer must keep its old amount after a rejection.
        QCOMPARE(refusal([&] { type(field, text); }), QString("(silent)"));
        QCOMPARE(buffer(field), before);
        QCOMPARE(refusal([&] { type("P_AMT", "1200"); }), QString());
    }

    // The number is the asset's, whatever continuation it has reached.
    void aNewAssetNeedsAFreeNumber()
    {
        addAsset("F1");
        // A second record of the same number with continuation 01. A new asset starts at 00, but
        // F1 is refused for the number alone, not for the pair.
        addAsset("F1", {{"FIX_ENO", "01"}});
        makeEntry();
        QVERIFY(entry->New());
        QCOMPARE(refusal([&] { type("FIX_NO", "F1"); }), QString("资产代号 F1 已经存在, 不能重复! "));
        QCOMPARE(refusal([&] { type("FIX_NO", " "); }), QString("资产代号 必须输入!"));
    }

    // Only some fields are typed; the rest must come from New. The salvage is expected to be 500,
    // a tenth of 5000, and not 5000 / (5 + 1), so the books opened by init use the straight line
    // method.
    void aNewAssetIsSavedWithItsDefaults()
    {
        makeEntry();
        QVERIFY(entry->New());
        QCOMPARE(entry->Buffer().field("FIX_ENO").asString(), QString("00"));
        QCOMPARE(entry->Buffer().field("STATUS").asString(), QString("0"));
        QCOMPARE(buffer("QTY"), 1.0);
        type("FIX_NO", "N1");
        type("FIX_NAME", "车床");
        type("SBJ_NO", "1401");
        type("DEP_NO", "A1");
        type("GAIN_DA", "2026/04/01");
        type("C_YEAR", "5");
        type("O_AMT", "5000");
        QVERIFY(entry->Save());
        QCOMPARE(assetValue("N1", "P_AMT").toDouble(), 500.0);
        QCOMPARE(assetValue("N1", "DEP_NO").toString(), QString("A1"));
        QCOMPARE(assetValue("N1", "USERNAME").toString(), QString("CLERK"));
        // The description joins the number, the continuation 00 with a 1 directly after it, the
        // cost and the date without slashes. whereAVoucherLineOpensTheRegister reads a text of the
        // same layout back into a key.
        QCOMPARE(entry->CurrentDescription(), QString("N1         001    5000        20260401  "));
    }

    // An unknown class or department opens its list; leaving it refuses the text.
    void unknownClassAndDepartmentOpenTheirLists()
    {
        makeEntry();
        QVERIFY(entry->New());
        // One answer only: it replaces the unknown "14" with 1401. The later unknown texts find
        // the queue empty, so the list closes without a choice and the text is refused.
        answers << QString("1401");
        type("SBJ_NO", "14");
        QCOMPARE(entry->Buffer().field("SBJ_NO").asString(), QString("1401"));
        QCOMPARE(lookups.last().title, QString("挑选固定资产科目"));
        QCOMPARE(refusal([&] { type("SBJ_NO", "6110"); }), QString("(silent)"));
        QCOMPARE(refusal([&] { type("DEP_NO", "ZZ"); }), QString("(silent)"));
        QCOMPARE(lookups.last().tableName, QString("DEPART"));
        type("DEP_NO", "B0");
        // Three lists for "14", "6110" and "ZZ". B0 is a known department and must not open a
        // fourth.
        QCOMPARE(lookups.size(), 3);
    }

    void acquisitionDateChecks()
    {
        makeEntry();
        QVERIFY(entry->New());
        QCOMPARE(refusal([&] { type("GAIN_DA", ""); }), QString("取得日期 必须输入!"));
        // Set after the controller exists, so the date is looked up at each check. The closing day
        // itself counts as closed: 31 March is refused and 1 April passes.
        ClosingDate = QDate(2026, 3, 31);
        QCOMPARE(refusal([&] { type("GAIN_DA", "2026/03/31"); }), QString("错误: 日期 2026/03/31 前之资料已关帐,不可更改!"));
        QCOMPARE(refusal([&] { type("GAIN_DA", "2026/04/01"); }), QString());
    }

    void closedAssetsCanBeNeitherEditedNorDeletedNorSplit()
    {
        addAsset("F1", {{"GAIN_DA", QDate(2026, 2, 1)}});
        // The same day as the acquisition date, the last one that is still closed.
        ClosingDate = QDate(2026, 2, 1);
        makeEntry();
        const QString closed("错误: 日期 2026/02/01 前之资料已关帐,不可更改!");
        QCOMPARE(refusal([&] { entry->Edit(); }), closed);
        QCOMPARE(refusal([&] { entry->Delete(); }), closed);
        QCOMPARE(refusal([&] { entry->CanRun(ActSplit); }), closed);
        // A refusal must have no side effects: the controller is not left in edit mode and the row
        // is still there.
        QCOMPARE(entry->State(), int(StBrowse));
        QCOMPARE(count("FXFIX"), 1);
    }

    void rightsOfTheActions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("action");
        QTest::newRow("new") << 119 << int(ActNew);
        QTest::newRow("edit") << 120 << int(ActEdit);
        QTest::newRow("delete") << 121 << int(ActDelete);
        QTest::newRow("find") << 122 << int(ActFind);
        QTest::newRow("status") << 123 << int(ActStatus);
        QTest::newRow("depreciation") << 124 << int(ActDepreciate);
        QTest::newRow("continuation") << 125 << int(ActContinue);
        QTest::newRow("transfer") << 126 << int(ActTransfer);
        // Splitting has no position of its own and shares 120 with editing.
        QTest::newRow("split") << 120 << int(ActSplit);
    }
    void rightsOfTheActions()
    {
        QFETCH(int, position);
        QFETCH(int, action);
        addAsset("F1");
        makeEntry();
        port->answer(1);
        QVERIFY(entry->CanRun(action));
        // The positions passed to grant are the ones taken away. The action was allowed just
        // before, so only the missing right can explain the refusal.
        grant({position});
        QVERIFY(!entry->CanRun(action));
    }

    // What the run and the transfer wrote while the record was being edited
    // stays: the edit copy never carries the months back.
    void aSaveLeavesTheMonthsAsTheRunWroteThem()
    {
        addAsset("F1", {{"D_AMT00", 5.0}});
        makeEntry();
        QVERIFY(entry->MasterDataSet()->findKey({"F1", "00"}));
        QVERIFY(entry->Edit());
        // The run writes January to the database after Edit has taken its copy, so the copy still
        // holds the old month. Saving the whole copy would wipe both this amount and the voucher
        // number set next.
        RunDepreciation(1, false, 1);
        Update(db, "FXFIX").set("JRN_NO01", "A60131001").exec();
        type("D_AMT00", "6");
        type("FIX_NAME", "改名");
        QVERIFY(entry->Save());
        QCOMPARE(assetValue("F1", "D_AMT00").toDouble(), 6.0);
        QCOMPARE(assetValue("F1", "FIX_NAME").toString(), QString("改名"));
        // 1200 cost - 120 salvage - 5 opening = 1075, spread over 12 months. The opening is the 5
        // that was stored when the run took place, not the 6 typed later.
        QCOMPARE(month("F1", 1), RoundAmount(2, 1075.0 / 12));
        QCOMPARE(voucherOf("F1", 1), QString("A60131001"));
    }

    void bookValuesOfTheRecord()
    {
        addAsset("F1", {{"F_AMT", 100.0}, {"D_AMT00", 500.0}, {"D_AMT01", 90.0}, {"D_AMT02", 90.01}});
        makeEntry();
        QVERIFY(entry->MasterDataSet()->findKey({"F1", "00"}));
        // 500 + 90 + 90.01 = 680.01 depreciated so far. The remainder below adds the improvement
        // and takes off the salvage: 1200 + 100 - 120 - 680.01 = 499.99.
        QCOMPARE(entry->MasterDataSet()->field("D_STOT").asFloat(), 680.01);
        QCOMPARE(entry->MasterDataSet()->field("U_STOT").asFloat(), 499.99);
    }

    void statusChange()
    {
        addAsset("F1");
        makeEntry();
        QVERIFY(entry->MasterDataSet()->findKey({"F1", "00"}));
        QVERIFY(entry->ChangeStatus(entry->ShownStatus(), "2", "2026/03/15", "报废出清"));
        QCOMPARE(assetValue("F1", "STATUS").toString(), QString("2"));
        QCOMPARE(assetValue("F1", "CAN_DA").toDate(), QDate(2026, 3, 15));
        QCOMPARE(assetValue("F1", "REMARK").toString(), QString("报废出清"));
        QCOMPARE(assetValue("F1", "USERNAME").toString(), QString("CLERK"));
        QCOMPARE(count("L_FXFIX"), 0);
        entry->MasterDataSet()->findKey({"F1", "00"});
        // Going back to status 0 with the empty date mask must clear the write-off date. The check
        // after it accepts either a null or an invalid date as cleared.
        QVERIFY(entry->ChangeStatus(entry->ShownStatus(), "0", "    /  /  ", QString()));
        QVERIFY(assetValue("F1", "CAN_DA").isNull() || !assetValue("F1", "CAN_DA").toDate().isValid());
    }

    void writeOffDateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("blank") << "    /  /  " << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("a date") << "2026/03/15" << true;
        QTest::newRow("no such day") << "2026/02/30" << false;
        // A half-filled mask is not the same as a blank one: blank means no date and passes, while
        // this must be refused.
        QTest::newRow("part of a date") << "2026/03/  " << false;
    }
    void writeOffDateTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(CheckWriteOffDateText(text), accepted);
    }

    void whereAVoucherLineOpensTheRegister_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("presetNo");
        QTest::newRow("typed number, nothing before") << int(LineRecordOp::Ensure) << "N7" << "" << "" << "|" << "N7";
        // The previous description holds F1 and "011", whose first two digits are the
        // continuation, so the key is F1|01. The newly typed N7 does not change which record
        // opens; it only becomes the preset number.
        QTest::newRow("the record the line named")
            << int(LineRecordOp::Ensure) << "N7" << "F1         011    1200        20260110" << "" << "F1|01" << "N7";
        QTest::newRow("continuation left blank") << int(LineRecordOp::Ensure) << "" << "F1" << "" << "F1|00" << "";
        // Edit takes its record from the number field and uses that number as the preset too, with
        // no continuation given and 00 assumed.
        QTest::newRow("control items by number") << int(LineRecordOp::Edit) << "" << "" << "F1" << "F1|00" << "F1";
    }
    void whereAVoucherLineOpensTheRegister()
    {
        QFETCH(int, op);
        QFETCH(QString, typed);
        QFETCH(QString, previous);
        QFETCH(QString, number);
        QFETCH(QString, key);
        QFETCH(QString, presetNo);
        LineRecordRequest r;
        r.kind = LineRecordKind::FixedAsset;
        r.op = LineRecordOp(op);
        r.voucherNo = "A60131001";
        r.account = "1401";
        r.department = "B0";
        r.description = typed;
        r.previous = previous;
        r.number = number;
        r.amount = 800;
        const AssetLineOpening o = PlanAssetLineRecord(r);
        QCOMPARE(o.fixNo + "|" + o.fixEno, key);
        QCOMPARE(o.presets.fixNo, presetNo);
        QCOMPARE(o.presets.account, QString("1401"));
        // The two operations preset different things. Ensure passes on the line's department and
        // amount for a possible new asset but no voucher number; Edit passes the voucher number
        // and leaves department and cost empty.
        const bool ensure = r.op == LineRecordOp::Ensure;
        QCOMPARE(o.presets.department, ensure ? QString("B0") : QString());
        QCOMPARE(o.presets.cost, ensure ? 800.0 : 0.0);
        QCOMPARE(o.presets.voucherNo, ensure ? QString() : QString("A60131001"));
    }
};

QTEST_MAIN(TstAssetEntry)
#include "tst_assetentry.moc"
