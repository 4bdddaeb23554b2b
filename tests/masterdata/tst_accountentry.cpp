// The chart-of-accounts window's logic: new accounts under their main
// account, the number and category checks, the side by class, the delete
// guards, the opening trial balance and the clearing of openings.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/support_chart.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QSignalSpy>
#include <QtTest>

using namespace qw;

namespace {

// One character per right, with 1 for granted, so a test can take away a single right by replacing
// one character.
QString allRights() { return QString(250, QLatin1Char('1')); }

// A port that lets the test look at the data while the progress runs.
class WatchPort : public qwtest::TestPort {
public:
    std::function<void()> onLine;
    // The base class records the line before the hook runs, so the hook sees the port with that
    // line already noted.
    void progressLine(const QString& text) override
    {
        TestPort::progressLine(text);
        if (onLine)
            onLine();
    }
};

} // namespace

// A new data root, port and controller are built for each test row, so figures, locks and settings
// written by one row never reach the next. The controller is driven as its window would drive it,
// and the results are read back from the tables.
class TstAccountEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<WatchPort> port;
    std::shared_ptr<Database> db;
    std::unique_ptr<AccountEntryController> entry;
    // Filled by the port's onLine hook while ClearOpenings runs, because the mark is back to its
    // old value by the time the call returns.
    int markDuringClear = 0;

    // Enters text as a user would. The number checks and the filling from the main account run
    // inside this call, so a refused number throws from here and not from Save.
    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    // Puts a value in the record without typing it, so that a test can leave Save to find an
    // unknown category or currency.
    void set(const QString& field, const QVariant& v) { entry->DS().table()->setValue(field, v); }
    // TUSER holds the count of users logged on, and ClearOpenings puts 999 there for as long as it
    // needs the company to itself.
    int maintenanceMark() { return Query(root->companyDb(), "SYSPAR").select({"TUSER"}).scalar().toInt(); }
    // Reads the year's table and not the controller's data set, so a check on it proves what was
    // written. Numbers are stored without the point: ask for 214301, not 2143.01.
    QVariant stored(const QString& no, const QString& field)
    {
        return Query(db, "ACSBJ").select({field}).where(Cond::eq("SBJ_NO", no)).scalar();
    }
    bool exists(const QString& no) { return Query(db, "ACSBJ").where(Cond::eq("SBJ_NO", no)).exists(); }
    // A miss is reported as a failure here, but the return leaves just this helper and the calling
    // test goes on.
    void goTo(const QString& no) { QVERIFY(entry->MasterDataSet()->findKey({no})); }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<WatchPort>();
        db = root->yearDb();
        // The tests rely on this chart holding 1101, 1144 and 2143 as accounts without figures,
        // and 1102 with the sub-accounts 110201 and 110202.
        qwtest::AddSmallChart(db);
        // CLERK is the user the tests run under; the name comes back in USERNAME on a saved
        // account.
        InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", allRights()},
                                                 {"RIGHTS1", allRights()}, {"RIGHTS2", allRights()},
                                                 {"RIGHTS3", allRights()}});
        qwtest::EnsureTable(db, "ACDOL", {"DOL_NO:s:3", "DOL_NAME:s:12", "RATE:f"}, {"DOL_NO"});
        InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", "美元"}, {"RATE", 32.5}});
        // The company settings row the maintenance mark is kept in; one user logged on.
        CompanyCode = "QIWU";
        // With a count of 1 ClearOpenings may run; a count of 2 makes it refuse.
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", "QIWU").set("TUSER", 1).exec();
        // Created last, so that Create finds the tables, the user's rights and the settings row in
        // place.
        entry = std::make_unique<AccountEntryController>();
        entry->Create();
    }
    void cleanup()
    {
        // The controller goes first because it works on the database, and the root goes last
        // because the database belongs to it. The two globals between them outlive the fixture and
        // would otherwise carry over into the next test.
        entry.reset();
        CompanyCode.clear();
        RememberedAccountNo().clear();
        db.reset();
        port.reset();
        root.reset();
    }

    void newSubAccountTakesItsMainAccountsCategorySideAndNames()
    {
        QVERIFY(entry->New());
        QVERIFY(entry->CategoryEditable());
        // The first four characters, 2143, name the main account. Category 21, the credit side and
        // the name are copied from it, and the point is dropped, which gives 214301.
        type("SBJ_NO", "2143.01");
        // The category now follows from the main account, so the user may not choose another one.
        QVERIFY(!entry->CategoryEditable());
        QCOMPARE(entry->DS().table()->field("MID_NO").asString(), QString("21"));
        QVERIFY(!entry->DS().table()->field("IS_DEBIT").asBoolean());
        QCOMPARE(entry->DS().table()->field("SBJ_NAME").asString(), QString("应付帐款"));
        QSignalSpy added(entry.get(), &AccountEntryController::accountAdded);
        QVERIFY(entry->Save());
        QCOMPARE(stored("214301", "MID_NO").toString(), QString("21"));
        QCOMPARE(stored("214301", "IS_DEBIT").toBool(), false);
        QCOMPARE(stored("214301", "USERNAME").toString(), QString("CLERK"));
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.at(0).at(0).toString(), QString("214301"));
        // The lock belongs to the number being entered and ends with the save.
        QVERIFY(entry->CategoryEditable());
    }

    void typedNamesAreKeptAndAMissingMainAccountLeavesTheCategoryOpen()
    {
        QVERIFY(entry->New());
        type("SBJ_NAME", "中国银行");
        // Main account 1102 is found and locks the category, but its name is not copied over one
        // already typed.
        type("SBJ_NO", "110203");
        QCOMPARE(entry->DS().table()->field("SBJ_NAME").asString(), QString("中国银行"));
        QVERIFY(!entry->CategoryEditable());
        // The lock is decided again for each number typed: 9999 has no main account in the chart,
        // so the category opens once more.
        type("SBJ_NO", "9999");
        QVERIFY(entry->CategoryEditable());
    }

    void numberChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // A number needs at least four characters, digits in the first four and no blank after
        // them.
        QTest::newRow("three characters") << "110" << "科目代号输入错误!";
        QTest::newRow("letters in the main account") << "11A1" << "科目代号输入错误!";
        QTest::newRow("blank in the sub-account") << "1101 1" << "科目代号输入错误!";
        QTest::newRow("taken") << "1101" << "科目代号 1101 已经存在, 不能重复! ";
        // The point is removed before the search for duplicates, so 1102.01 is compared, and
        // reported, as 110201.
        QTest::newRow("taken, typed with the point") << "1102.01" << "科目代号 110201 已经存在, 不能重复! ";
    }
    void numberChecks()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QVERIFY(entry->New());
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, type("SBJ_NO", text));
        QCOMPARE(port->lastMessage(), message);
        QCOMPARE(port->messages.last().second, 1);
        // The refused text does not stay in the field, so the record cannot be saved with it.
        QVERIFY(entry->DS().table()->field("SBJ_NO").isNull());
    }

    // Only leaf accounts hold figures: no sub-account below an account with
    // totals or voucher lines, which would leave them on a parent.
    void noSubAccountBelowAnAccountWithFigures_data()
    {
        QTest::addColumn<QString>("figure");
        QTest::newRow("opening") << "ND_AMT00";
        QTest::newRow("a month's credit") << "NC_AMT07";
        // An empty figure stands for the case with a voucher line and no total.
        QTest::newRow("a voucher line") << "";
    }
    void noSubAccountBelowAnAccountWithFigures()
    {
        QFETCH(QString, figure);
        if (figure.isEmpty()) {
            qwtest::EnsureTable(db, "ACJRM", {"JRN_NO:s:9", "ITEM:f", "SBJ_NO:s:10", "JRAMT:f"}, {"JRN_NO", "ITEM"});
            // The amount is 0 on purpose: the line's presence is enough to refuse the sub-account,
            // whatever it adds up to.
            InsertRow(db, "ACJRM", {{"JRN_NO", "260115001"}, {"ITEM", 110}, {"SBJ_NO", "1101"}, {"JRAMT", 0.0}});
        } else {
            Update(db, "ACSBJ").set(figure, 5.0).where(Cond::eq("SBJ_NO", "1101")).exec();
        }
        QVERIFY(entry->New());
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, type("SBJ_NO", "1101.01"));
        QCOMPARE(port->lastMessage(), QString("1101 已有金额或凭证分录, 不能在其下建立子科目! 只有末级科目可以记帐."));
        // A sub-account of an account without figures is fine.
        type("SBJ_NO", "1144.01");
        QCOMPARE(entry->DS().table()->field("SBJ_NO").asString(), QString("114401"));
    }

    void categoryClassGivesTheSideButTheSaveCheckKeepsTheUsers()
    {
        QVERIFY(entry->New());
        type("SBJ_NO", "3101");
        // Category 31 proposes the credit side and 51 the debit side. The proposal is made when
        // the category is typed; Save does not make it again, so the side set afterwards is what
        // gets stored.
        type("MID_NO", "31");
        QVERIFY(!entry->DS().table()->field("IS_DEBIT").asBoolean());
        type("MID_NO", "51");
        QVERIFY(entry->DS().table()->field("IS_DEBIT").asBoolean());
        set("IS_DEBIT", false);   // the user's choice
        type("SBJ_NAME", "股本");
        QVERIFY(entry->Save());
        QCOMPARE(stored("3101", "IS_DEBIT").toBool(), false);
    }

    void saveIsStoppedSilentlyByAMissingCategoryOrCurrency_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("saved");
        QTest::newRow("no category") << "" << false << "" << false;
        QTest::newRow("unknown category") << "77" << false << "" << false;
        QTest::newRow("foreign without currency") << "11" << true << "" << false;
        QTest::newRow("foreign, unknown currency") << "11" << true << "JPY" << false;
        QTest::newRow("foreign with currency") << "11" << true << "USD" << true;
        QTest::newRow("home currency") << "11" << false << "" << true;
    }
    void saveIsStoppedSilentlyByAMissingCategoryOrCurrency()
    {
        QFETCH(QString, category);
        QFETCH(bool, foreign);
        QFETCH(QString, currency);
        QFETCH(bool, saved);
        QVERIFY(entry->New());
        type("SBJ_NO", "1201");
        set("MID_NO", category);
        set("IS_FOR", foreign);
        set("DOL_NO", currency);
        // Drops whatever was noted during entry, so the check for silence below covers Save alone.
        port->clear();
        if (saved) {
            QVERIFY(entry->Save());
        } else {
            QVERIFY_THROWS_EXCEPTION(ESilentAbort, entry->Save());
            QVERIFY(port->messages.isEmpty());
            // A stopped save leaves the new record open, and the user can complete it and save
            // again.
            QCOMPARE(entry->State(), int(StNew));
        }
        QCOMPARE(exists("1201"), saved);
    }

    void revaluationNeedsAForeignCurrencyAccount()
    {
        goTo("1101");
        QVERIFY(entry->Edit());
        set("IS_FOR", true);
        set("DOL_NO", "USD");
        set("IS_ADJ", true);
        // Revaluation is cleared at two points: at once when the foreign currency box is unticked,
        // and again in Save for a record whose IS_FOR was changed without the click.
        entry->ForeignCurrencyClicked(false);
        QVERIFY(!entry->DS().table()->field("IS_ADJ").asBoolean());
        set("IS_ADJ", true);
        set("IS_FOR", false);   // unticked without the click
        QVERIFY(entry->Save());
        QCOMPARE(stored("1101", "IS_ADJ").toBool(), false);
    }

    void anEditNeverOverwritesTotalsPostedMeanwhile()
    {
        goTo("1101");
        QVERIFY(entry->Edit());
        // Stands for a posting made while the edit is open. The record in the window still holds
        // the old totals, so a save that wrote back the whole row would wipe out the 50 and the 7.
        Update(db, "ACSBJ").add("ND_AMT03", 50).add("ND_AMT00", 7).where(Cond::eq("SBJ_NO", "1101")).exec();
        set("SBJ_NAME", "库存现金");
        QSignalSpy changed(entry.get(), &AccountEntryController::accountChanged);
        QVERIFY(entry->Save());
        QCOMPARE(stored("1101", "SBJ_NAME").toString(), QString("库存现金"));
        QCOMPARE(stored("1101", "ND_AMT03").toDouble(), 50.0);
        QCOMPARE(stored("1101", "ND_AMT00").toDouble(), 7.0);
        QCOMPARE(changed.size(), 1);
        // The signal's second argument carries the new name.
        QCOMPARE(changed.at(0).at(1).toString(), QString("库存现金"));
    }

    // LI edits an account; ADMIN takes it over (强制修改), renames it and
    // saves; then LI saves. A field both changed is not saved over: LI is
    // told and LI's window shows the account as ADMIN left it. A field only
    // LI changed is written beside ADMIN's name.
    void aSaveAfterTheAdministratorTookTheAccountOver_data()
    {
        QTest::addColumn<QString>("liField");
        // An empty refusal means that LI's save is expected to go through.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the same field") << "SBJ_NAME"
                                        << "这笔资料的 科目名称 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!";
        QTest::newRow("another field") << "SBJ_ENAME" << "";
    }
    void aSaveAfterTheAdministratorTookTheAccountOver()
    {
        QFETCH(QString, liField);
        QFETCH(QString, refusal);
        for (const char* user : {"LI", "ADMIN"}) {
            // Removes an earlier row of the same name first, so that each user has one row of
            // rights.
            DeleteRows(root->companyDb(), "VGPASS", Cond::eq("USER_NAME", user));
            InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", user}, {"PRIGHTS", allRights()},
                                                     {"RIGHTS1", allRights()}, {"RIGHTS2", allRights()},
                                                     {"RIGHTS3", allRights()}});
        }
        // A second controller with its own data set plays the other workstation. Both share the
        // global CurrentUserName, which therefore has to be switched before each one acts.
        AccountEntryController admin;
        admin.Create();
        CurrentUserName = "LI";
        goTo("1101");
        QVERIFY(entry->Edit());
        CurrentUserName = "ADMIN";
        QVERIFY(admin.MasterDataSet()->findKey({"1101"}));
        QVERIFY(admin.Edit());
        // LI's edit still holds the record lock, so ADMIN's edit goes ahead by overriding it and
        // the port is told so.
        QVERIFY(port->sawStarting(QStringLiteral("目前 会计科目建档 正使用中... ADMIN 强制修改!!!")));
        admin.DS().table()->field("SBJ_NAME").setText("库存现金");
        QVERIFY(admin.Save());
        CurrentUserName = "LI";
        type(liField, "LI-EDIT");
        QString told;
        try {
            QVERIFY(entry->Save());
        } catch (const EAppErr& e) {
            told = e.message();
        }
        // Restored before the comparisons, since a failing one returns at once and would leave LI
        // as the user for the following tests.
        CurrentUserName = "CLERK";
        QCOMPARE(told, refusal);
        QCOMPARE(stored("1101", "SBJ_NAME").toString(), QString("库存现金"));
        QCOMPARE(stored("1101", liField).toString(), refusal.isEmpty() ? QString("LI-EDIT") : QString("库存现金"));
        // Written or refused, LI's save leaves no record lock behind and brings the window back to
        // browsing with the stored name.
        QCOMPARE(stored("1101", "LOCKFLD").toBool(), false);
        QCOMPARE(entry->State(), int(StBrowse));
        QCOMPARE(entry->DS().table()->field("SBJ_NAME").asString(), QString("库存现金"));
    }

    void deleteGuards_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        // The opening figure and December are the two ends of the range of totals, so a guard that
        // skipped either end would show up here.
        QTest::newRow("opening balance only") << "1101" << "ND_AMT00" << "1101 已有交易,无法删除" << false;
        QTest::newRow("posted in December") << "1144" << "NC_AMT12" << "1144 已有交易,无法删除" << false;
        QTest::newRow("has sub-accounts") << "1102" << "" << "1102 有下级科目,无法删除" << false;
        QTest::newRow("clean leaf") << "110202" << "" << "是否确定删除该笔 会计科目建档 110202 ?" << true;
    }
    void deleteGuards()
    {
        QFETCH(QString, account);
        QFETCH(QString, total);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        if (!total.isEmpty())
            Update(db, "ACSBJ").set(total, 12.5).where(Cond::eq("SBJ_NO", account)).exec();
        // The data set was loaded in init, before the total was written, and has to be read again
        // to show it.
        entry->MasterDataSet()->refresh();
        goTo(account);
        QSignalSpy gone(entry.get(), &AccountEntryController::accountDeleted);
        // Yes to the delete question. The guards come before that question, so in the refused
        // cases the last message is the refusal.
        port->answer(1);
        QCOMPARE(entry->Delete(), deleted);
        QCOMPARE(port->lastMessage(), message);
        QCOMPARE(port->messages.last().second, deleted ? 3 : 4);
        QCOMPARE(exists(account), !deleted);
        QCOMPARE(gone.size(), deleted ? 1 : 0);
        // The record lock taken for the delete is given back.
        if (!deleted)
            QCOMPARE(stored(account, "LOCKFLD").toBool(), false);
    }

    void deleteWithoutTheRightDoesNothing()
    {
        // Takes away the single right at index 37, counted from 0. The row changes after Create
        // has run, so rights copied at that time would not show it.
        Update(root->companyDb(), "VGPASS").set("RIGHTS1", allRights().replace(37, 1, "0")).exec();
        goTo("110202");
        QVERIFY(!entry->Delete());
        QCOMPARE(port->lastMessage(), QString("错误: 权限不足"));
        QVERIFY(exists("110202"));
    }

    void modalWindowRemembersTheAccountItLeftOn()
    {
        entry->Modal = true;
        QVERIFY(entry->New());
        type("SBJ_NO", "110203");
        QVERIFY(entry->Save());
        QCOMPARE(RememberedAccountNo(), QString("110203"));
        goTo("110203");
        port->answer(1);
        QVERIFY(entry->Delete());
        // The deleted number cannot be remembered, so the account the window moved to takes its
        // place.
        QCOMPARE(RememberedAccountNo(), entry->CurrentAccountNo());
        QVERIFY(RememberedAccountNo() != "110203");
        // Asking for the delete request also clears it, so the second call returns false.
        QVERIFY(entry->TakeDeleteRequest());
        QVERIFY(!entry->TakeDeleteRequest());
    }

    void openingTrialBalance_data()
    {
        QTest::addColumn<double>("cashDebit");
        QTest::addColumn<double>("payableCredit");
        QTest::addColumn<QString>("message");
        QTest::newRow("balanced") << 1500.0 << 1500.0 << "期初余额 借方：1,500.00  贷方：1,500.00  借贷平衡";
        // Both sides are rounded to two decimals before they are compared: 100.004 and 100.001
        // each become 100.00 and count as balanced.
        QTest::newRow("differs below the decimals") << 100.004 << 100.001
                                                    << "期初余额 借方：100.00  贷方：100.00  借贷平衡";
        QTest::newRow("unbalanced") << 100.0 << 90.0 << "期初余额 借方：100.00  贷方：90.00  借贷不平衡";
    }
    void openingTrialBalance()
    {
        QFETCH(double, cashDebit);
        QFETCH(double, payableCredit);
        QFETCH(QString, message);
        // Cash gets a figure on both sides to prove that each account is netted first. In the
        // balanced case 1,520 debit less 20 credit gives 1,500, where plain column sums would give
        // 1,520 on each side.
        Update(db, "ACSBJ").set("ND_AMT00", cashDebit + 20).set("NC_AMT00", 20.0)
            .where(Cond::eq("SBJ_NO", "1101")).exec();
        Update(db, "ACSBJ").set("NC_AMT00", payableCredit).where(Cond::eq("SBJ_NO", "2143")).exec();
        port->answer(2);
        // False means that the user declined. After a yes the result is true even when the sides
        // differ; the message alone tells whether they balance.
        QVERIFY(!entry->VerifyOpenings());
        port->answer(1);
        QVERIFY(entry->VerifyOpenings());
        QCOMPARE(port->lastMessage(), message);
    }

    void clearingOpeningsRunsExclusivelyAndCounts_data()
    {
        QTest::addColumn<bool>("withOpenings");
        QTest::addColumn<QString>("message");
        QTest::newRow("two openings") << true << "共计清除期初余额共 2 笔";
        QTest::newRow("none") << false << "期初无任何资料可供清除";
    }
    void clearingOpeningsRunsExclusivelyAndCounts()
    {
        QFETCH(bool, withOpenings);
        QFETCH(QString, message);
        if (withOpenings) {
            Update(db, "ACSBJ").set("ND_AMT00", 10.0).set("FD_AMT00", 3.0).where(Cond::eq("SBJ_NO", "1101")).exec();
            Update(db, "ACSBJ").set("NC_AMT00", 10.0).where(Cond::eq("SBJ_NO", "2143")).exec();
        }
        // A month's total is neither cleared nor counted, so the expected count stays at 2 for
        // cash and payables.
        Update(db, "ACSBJ").set("ND_AMT01", 99.0).where(Cond::eq("SBJ_NO", "1144")).exec();
        InsertRow(db, "ACREC", {{"SBJ_AB", "大同"}, {"SBJ_NO", "1144"}, {"JRAMT", 5.0}});
        port->answer(1);
        markDuringClear = 0;
        // Reads the mark from the table in the middle of the run, at each progress line.
        port->onLine = [this] { markDuringClear = maintenanceMark(); };
        QCOMPARE(entry->ClearOpenings(), withOpenings ? 2 : 0);
        port->onLine = nullptr;
        // Holds in the case without openings too: the mark is taken and progress is shown before
        // it is known whether there is anything to clear.
        QCOMPARE(markDuringClear, 999);   // held while the rows are cleared
        QCOMPARE(maintenanceMark(), 1);   // released again
        QCOMPARE(port->lastMessage(), message);
        QCOMPARE(Query(db, "ACSBJ").sum("ND_AMT00").scalar().toDouble(), 0.0);
        QCOMPARE(Query(db, "ACSBJ").sum("NC_AMT00").scalar().toDouble(), 0.0);
        QCOMPARE(stored("1144", "ND_AMT01").toDouble(), 99.0);   // months stay
        if (withOpenings)
            QCOMPARE(stored("1101", "FD_AMT00").toDouble(), 3.0);   // foreign openings stay
        // The ACREC rows go as well, even when no account had an opening.
        QVERIFY(Query(db, "ACREC").exec().isEmpty());
        QCOMPARE(port->progressOpened, port->progressClosed);
    }

    void clearingOpeningsNotConfirmedOrNotExclusive()
    {
        Update(db, "ACSBJ").set("ND_AMT00", 10.0).where(Cond::eq("SBJ_NO", "1101")).exec();
        port->answer(2);
        // -1 tells a declined question apart from 0, which means that it ran and found nothing.
        QCOMPARE(entry->ClearOpenings(), -1);
        QVERIFY(port->progressLines.isEmpty());
        // Another user logged on.
        Update(root->companyDb(), "SYSPAR").set("TUSER", 2).exec();
        port->answer(1);
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, entry->ClearOpenings());
        QCOMPARE(port->lastMessage(), QString("其它用户正在使用中，无法完成此作业!!!"));
        QCOMPARE(stored("1101", "ND_AMT00").toDouble(), 10.0);
        // The refusal leaves the count of users as it was, neither raised to 999 nor put back to
        // 1.
        QCOMPARE(maintenanceMark(), 2);
    }
};

// No GUI application is created: the controller is tested without its window, and its questions go
// to the port.
QTEST_GUILESS_MAIN(TstAccountEntry)
#include "tst_accountentry.moc"
