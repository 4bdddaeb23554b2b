// The company settings and the accounting parameters: what a save writes and
// leaves alone, the globals it renews, the regional switch's locks, the role
// account checks and the estimated income tax.
#include "frame/session/AccountingParams.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/CompanySettings.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

// Runs the settings and parameter windows without a screen against a throwaway data root: each
// test opens a window, types through its table's fields, queues an answer for the save question
// and then reads the databases and globals back. Company-wide values sit in SYSPAR, those of a
// year in SYSPARM and ACCPAR. The globals belong to the whole process, so init and cleanup put
// them back around each test.
class TstCompanySettings : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;

    // Codes and items count from 1, while string positions count from 0. Item 301 sets r[300],
    // which lands in RIGHTS2 at offset 50, since each column holds 250 items. Keep code within 1
    // to 250 and items within 1 to 750.
    void grant(const QString& user, int code, const QList<int>& items)
    {
        QString p(250, ' '), r(750, ' ');
        p[code - 1] = '1';
        for (int i : items)
            r[i - 1] = '1';
        InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", user}, {"PRIGHTS", p}, {"RIGHTS1", r.mid(0, 250)},
                                                {"RIGHTS2", r.mid(250, 250)}, {"RIGHTS3", r.mid(500)}});
    }
    // Reads the stored row rather than the window's buffer, so a check made through it proves that
    // the save reached the database.
    QVariant syspar(const QString& f) { return Query(root->companyDb(), "SYSPAR").select({f}).scalar(); }
    QVariant accpar(const QString& f) { return Query(root->yearDb(), "ACCPAR").select({f}).scalar(); }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>(2026, "会计");
        port = std::make_unique<qwtest::TestPort>();
        grant("会计", 66, {190, 301});
        MainlandMode = true;
        UseRocYear = false;
    }
    void cleanup()
    {
        // The tests install lambdas that capture their locals by reference, so the hooks must be
        // dropped before another test could call them.
        Pickers = PickerHooks();
        MainlandMode = false;
        UseRocYear = false;
        AmountDecimals = 2;
        port.reset();
        root.reset();
    }

    void yearWithoutParametersRowGetsOneWithTheCompanyBackupFolder()
    {
        Update(root->companyDb(), "SYSPAR").set("BAK_DIR", "/srv/bak").exec();
        // With the year's row gone, Create alone has to bring it back; the test never calls Edit
        // or Save.
        DeleteRows(root->yearDb(), "SYSPARM", Cond());
        CompanySettingsWindow w;
        w.Create();
        QCOMPARE(Query(root->yearDb(), "SYSPARM").count().scalar().toInt(), 1);
        QCOMPARE(Query(root->yearDb(), "SYSPARM").select({"BAK_DIR"}).scalar().toString(), QString("/srv/bak"));
    }

    void saveRenewsTheOpenYearAndTheGlobalsButNotTheCountOrClosingDate()
    {
        const QString other = root->addYear(2025);
        // Both years start from the same old folder, so the checks after the save can tell the
        // open year from the other one.
        InsertRow(Database::open(other), "SYSPARM", {{"BAK_DIR", "/old"}});
        InsertRow(root->yearDb(), "SYSPARM", {{"BAK_DIR", "/old"}});
        Update(root->companyDb(), "SYSPAR").set("CMP_PIC", "OLD.BMP").exec();
        CompanySettingsWindow w;
        w.Create();
        QVERIFY(w.Edit());
        Table* b = w.DS().table();
        b->field("CUS_AB").setText("新简称");
        b->field("CMPNAME").setText("新公司全衔");
        b->field("JRN_TYPE").setText("2");
        b->field("CMP_PIC").setText("");
        w.ChooseBackupFolder("/srv/new");
        // Meanwhile other workstations log on and close a month.
        Update(root->companyDb(), "SYSPAR").set("TUSER", 3).set("PCID", "PC-B").set("CLOSE_DA", QDate(2026, 5, 31)).exec();
        // Queued beforehand because the question comes up inside Save, which does not return until
        // it is answered.
        port->answer(1);
        QVERIFY(w.Save());
        QCOMPARE(syspar("TUSER").toInt(), 3);
        QCOMPARE(syspar("PCID").toString(), QString("PC-B"));
        QCOMPARE(syspar("CLOSE_DA").toDate(), QDate(2026, 5, 31));
        QCOMPARE(syspar("BAK_DIR").toString(), QString("/srv/new"));
        QCOMPARE(syspar("USERNAME").toString(), QString("会计"));
        QCOMPARE(Query(root->yearDb(), "SYSPARM").select({"BAK_DIR"}).scalar().toString(), QString("/srv/new"));
        // Only the year that is open takes the new folder; 2025 keeps its own.
        QCOMPARE(Query(Database::open(other), "SYSPARM").select({"BAK_DIR"}).scalar().toString(), QString("/old"));
        QCOMPARE(CompanyCode, QString("新简称"));
        QCOMPARE(CompanyName, QString("新公司全衔"));
        QCOMPARE(VoucherPaperSize, 2);
        // Clearing the picture must empty the global too, not leave the previous file name in it.
        QCOMPARE(CompanyPictureFile, QString());
    }

    void secondBookCompanyMustBeInTheList()
    {
        InsertRow(root->rootDb(), "COMPANY", {{"CMP_NO", "002"}, {"CMP_AB", "乙"}});
        QStringList asked;
        std::optional<QString> answer;
        // The hook reads answer at call time: empty stands for a cancelled picker, and assigning
        // it later changes what the next call returns.
        Pickers.pickRecord = [&](const PickRequest& r) {
            asked << r.table + ":" + r.start;
            return answer;
        };
        CompanySettingsWindow w;
        w.Create();
        QVERIFY(w.Edit());
        Field f = w.DS().table()->field("CMP_NO");
        f.setText("002");
        QCOMPARE(f.asString(), QString("002"));
        QVERIFY(asked.isEmpty());
        // The picker starts from the rejected text, and cancelling it aborts the assignment, so
        // the field keeps 002.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, f.setText("999"));   // cancelled picker
        QCOMPARE(f.asString(), QString("002"));
        answer = QString("002");
        // Empty text is not accepted as "no company" here: it opens the picker too, with an empty
        // start.
        f.setText("");
        QCOMPARE(asked, QStringList({"COMPANY:999", "COMPANY:"}));
        QCOMPARE(f.asString(), QString("002"));
    }

    void settingsRights_data()
    {
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("canCopy");
        QTest::newRow("both") << QList<int>{190, 301} << true << true;
        QTest::newRow("edit only") << QList<int>{190} << true << false;
        QTest::newRow("none") << QList<int>{} << false << false;
    }
    void settingsRights()
    {
        QFETCH(QList<int>, items);
        // A second user is needed because init has already given 会计 both items. Item 190 decides
        // about editing and item 301 about copying.
        grant("出纳", 66, items);
        CurrentUserName = "出纳";
        CompanySettingsWindow w;
        w.Create();
        QVERIFY(!w.New());
        QVERIFY(!w.Delete());
        // Must come before Edit, since copying is refused during editing whatever the rights are.
        QTEST(w.CanCopy(), "canCopy");
        QTEST(w.Edit(), "canEdit");
        if (w.IsEditing())
            QVERIFY(!w.CanCopy());   // not while editing
    }

    void parameterFlagsFollowTheRoleAccounts_data()
    {
        QTest::addColumn<QVariantMap>("roles");
        QTest::addColumn<QList<bool>>("flags");   // INV_ON, MAT_ON, TAX_ON, RP_ON
        QTest::newRow("none") << QVariantMap() << QList<bool>{false, false, false, false};
        QTest::newRow("only merchandise stock") << QVariantMap{{"SBJ_1200", "1201"}} << QList<bool>{true, false, false, false};
        QTest::newRow("raw materials") << QVariantMap{{"SBJ4_1301", "1301"}} << QList<bool>{false, true, false, false};
        QTest::newRow("payables") << QVariantMap{{"SBJ_2143", "2143"}} << QList<bool>{false, false, false, true};
    }
    void parameterFlagsFollowTheRoleAccounts()
    {
        QFETCH(QVariantMap, roles);
        QFETCH(QList<bool>, flags);
        grant("主管", 29, {142});
        CurrentUserName = "主管";
        // The accounts typed below have to exist in the chart, otherwise the fields would turn to
        // the picker, which this test does not set up.
        for (const char* a : {"1201", "1301", "2143", "4101", "1273", "2264"})
            InsertRow(root->yearDb(), "ACSBJ", {{"SBJ_NO", a}});
        // INV_ON starts out true so that the rows expecting false prove that the save recomputes
        // the flag instead of leaving it alone.
        Update(root->yearDb(), "ACCPAR").set("SBJ4_4101", "4101").set("SBJ4_1273", "1273").set("INV_ON", true).exec();
        AccountingParamsWindow w;
        w.Create();
        QVERIFY(!w.New());
        QVERIFY(w.Edit());
        Table* b = w.DS().table();
        b->field("SBJ4_4101").setText("");
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            b->field(it.key()).setText(it.value().toString());
        // Under the regional switch the tax accounts keep what is stored.
        b->field("SBJ4_1273").setText("");
        b->field("SBJ4_2264").setText("2264");
        // The locked field ignores the assignment without raising an error, so the stored 1273
        // survives the attempt to clear it.
        QCOMPARE(b->field("SBJ4_1273").asString(), QString("1273"));
        port->answer(1);
        QVERIFY(w.Save());
        QCOMPARE(accpar("INV_ON").toBool(), flags[0]);
        QCOMPARE(accpar("MAT_ON").toBool(), flags[1]);
        QVERIFY(accpar("TAX_ON").toBool());
        // The lock works the other way as well: an account typed into an empty tax field is not
        // stored.
        QCOMPARE(accpar("SBJ4_2264").toString(), QString());
        QCOMPARE(accpar("RP_ON").toBool(), flags[3]);
    }

    void roleAccountOutsideTheChartOpensThePicker()
    {
        grant("主管", 29, {142});
        CurrentUserName = "主管";
        // 110101 turns 1101 into an account with sub-accounts, while 1102 stays a leaf.
        for (const char* a : {"1101", "110101", "1102"})
            InsertRow(root->yearDb(), "ACSBJ", {{"SBJ_NO", a}});
        QList<QPair<QString, bool>> asked;
        std::optional<QString> answer;
        Pickers.pickAccount = [&](const QString& start, bool leafOnly) {
            asked.append({start, leafOnly});
            return answer;
        };
        AccountingParamsWindow w;
        w.Create();
        QVERIFY(w.Edit());
        Table* b = w.DS().table();
        b->field("SBJ_1102").setText("1102");          // a leaf: taken
        b->field("SBJ4_5201").setText("1101");         // a main account may have sub-accounts
        QVERIFY(asked.isEmpty());
        b->field("SBJ_1101").setText("1101");          // has sub-accounts: the picker, cancelled
        // Unlike the company number field, a cancelled picker raises no ESilentAbort here.
        QCOMPARE(b->field("SBJ_1101").asString(), QString("1101"));
        answer = QString("110101");
        // 9999 is not in the chart, so the account picked replaces the typed text.
        b->field("SBJ_1105").setText("9999");
        QCOMPARE(b->field("SBJ_1105").asString(), QString("110101"));
        QCOMPARE(asked, (QList<QPair<QString, bool>>{{"1101", true}, {"9999", true}}));
    }

    void savedDecimalsReachTheGlobalsAndTheEstimatedTax()
    {
        grant("主管", 29, {142});
        CurrentUserName = "主管";
        AccountingParamsWindow w;
        w.Create();
        QVERIFY(w.Edit());
        // Zero decimals drive the tax checks below: "12,345.6" loses its grouping comma and is
        // rounded to 12346 before it is stored.
        w.DS().table()->field("AMT_POS").setValue(0);
        w.DS().table()->field("AUTO_F2").setValue(true);
        port->answer(1);
        QVERIFY(w.Save());
        QCOMPARE(AmountDecimals, 0);
        QVERIFY(SaveDefaultsToOk);

        QCOMPARE(EstimatedTaxText(), QString("0"));
        QVERIFY(SaveEstimatedTax("12,345.6"));
        QCOMPARE(Query(root->yearDb(), "ACTAX").select({"PRE_TAX"}).scalar().toDouble(), 12346.0);
        QCOMPARE(EstimatedTaxText(), QString("12346"));
        // Saving the amount already stored returns false, and the count below shows that no second
        // row appears.
        QVERIFY(!SaveEstimatedTax("12346"));
        QCOMPARE(Query(root->yearDb(), "ACTAX").count().scalar().toInt(), 1);
        QCOMPARE(EstimatedTaxLabel(), QString("请输入 2026 年度预计所得税"));
        UseRocYear = true;
        // The ROC year is the calendar year less 1911: 2026 - 1911 = 115.
        QCOMPARE(EstimatedTaxLabel(), QString("请输入 115 年度预计所得税"));
    }

    void parametersNeedTheRight()
    {
        // The function itself is granted but item 142 is not, so the window opens and only Edit is
        // refused.
        grant("出纳", 29, {});
        CurrentUserName = "出纳";
        AccountingParamsWindow w;
        w.Create();
        QVERIFY(!w.Edit());
        QCOMPARE(port->lastMessage(), QString("错误: 权限不足"));
        QCOMPARE(w.State(), int(StBrowse));
    }
};

QTEST_GUILESS_MAIN(TstCompanySettings)
#include "tst_companysettings.moc"
