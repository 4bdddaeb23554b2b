// Users and their rights: the rights test, writing flags, the users window
// with its refusals and stored password digests, the rights editor and the
// accounts of a restricted user.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/session/Passwords.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/session/Rights.h"
#include "frame/data/TableAccess.h"
#include "frame/session/UserRights.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace qw;

namespace {

// Builds a rights text of the given width, blank except for a 1 at each listed position. Positions
// count from 1, as rights codes do, so flags(10, {10}) is nine spaces and then a 1. A position
// must lie between 1 and width, as nothing here checks it.
QString flags(int width, const QList<int>& set)
{
    QString s(width, QLatin1Char(' '));
    for (int p : set)
        s[p - 1] = QLatin1Char('1');
    return s;
}

} // namespace

// QtTest calls init before and cleanup after every test function and every data row, so each case
// starts on a new data root with its own message port. The tests write users straight into VGPASS
// or through the windows, then read the stored row back with row() rather than trusting what a
// window shows.
class TstUserRights : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    // Records the messages shown and hands out answers queued beforehand; a test calls answer()
    // before the step that asks.
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;

    // Inserts the row directly, past the users window and its checks, so a test can store rights
    // texts of any length, even empty ones.
    void addUser(const QString& name, const QString& prights, const QString& r1 = QString(),
                 const QString& r2 = QString(), const QString& r3 = QString(), int restricted = 0)
    {
        InsertRow(db, "VGPASS", {{"USER_NAME", name}, {"PRIGHTS", prights}, {"RIGHTS1", r1}, {"RIGHTS2", r2},
                                 {"RIGHTS3", r3}, {"CTRLUSER", restricted}});
    }
    // Reads the user's row afresh from the database into a map by column name. An unknown user
    // gives an empty map, whose entries then read as empty text and 0.
    QVariantMap row(const QString& name)
    {
        const auto rs = Query(db, "VGPASS").where(Cond::eq("USER_NAME", name)).exec();
        QVariantMap m;
        if (!rs.isEmpty())
            for (const QString& c : rs.columns())
                m.insert(c, rs.value(0, c));
        return m;
    }
    // The rights the users window needs, for the clerk working it.
    void grantUserAdmin(const QString& name)
    {
        // Item positions run on through the three RIGHTS texts, 250 to each: 1 to 250 in RIGHTS1,
        // 251 to 500 in RIGHTS2, 501 to 750 in RIGHTS3. Position 278 is therefore character 278 -
        // 250 = 28 of RIGHTS2, while 158 stays as it is in RIGHTS1.
        addUser(name, flags(250, {44}), flags(250, {158}), flags(250, {278 - 250, 279 - 250, 280 - 250, 281 - 250}));
    }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>(2026, "主管");
        port = std::make_unique<qwtest::TestPort>();
        db = root->companyDb();
        grantUserAdmin("主管");
        // Has to be on before a test opens a new user: newUserStoresOnlyThePasswordDigest expects
        // AUTOQUIT to start out true because of it.
        MainlandMode = true;
        qputenv("QW_COMPUTER_NAME", "PC-A");
    }
    void cleanup()
    {
        // A test's picker may capture its local variables by reference, so it must not outlive
        // that test.
        Pickers = PickerHooks();
        MainlandMode = false;
        // The database handle came from the root and is let go before the root itself.
        db.reset();
        port.reset();
        root.reset();
        qunsetenv("QW_COMPUTER_NAME");
    }

    // Position -1 tests the code's own flag in PRIGHTS; any other position tests an item flag. The
    // column told says whether the refusal is also shown to the user: a flag that is merely not
    // set is reported, while a code or position out of range is refused silently.
    void rightsAreReadFromTheUserRow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("told");
        QTest::newRow("code 44 of 44 characters") << "044" << -1 << true << false;
        QTest::newRow("code beyond the text") << "045" << -1 << false << true;
        QTest::newRow("position 251 is RIGHTS2's first") << "044" << 251 << true << false;
        QTest::newRow("position 250 is not set") << "044" << 250 << false << true;
        // The item flag alone decides here: character 10 of PRIGHTS is blank, yet code 010 is
        // granted at position 750.
        QTest::newRow("position 750 is RIGHTS3's last") << "010" << 750 << true << false;
        QTest::newRow("position 751") << "044" << 751 << false << false;
        QTest::newRow("code 0") << "000" << -1 << false << false;
        QTest::newRow("code 251") << "251" << -1 << false << false;
        QTest::newRow("code not a number") << "A44" << -1 << false << false;
    }
    void rightsAreReadFromTheUserRow()
    {
        QFETCH(QString, code);
        QFETCH(int, position);
        QFETCH(bool, told);
        // 43 blanks and a 1 make a text of exactly 44 characters, so code 045 asks for a character
        // past its end.
        QString prights(43, QLatin1Char(' '));
        prights += QLatin1Char('1');
        // RIGHTS1 stays empty, which refuses position 250. RIGHTS2 holds only position 251, and
        // the 250th character of RIGHTS3 is position 500 + 250 = 750.
        addUser("会计", prights, QString(), "1", QString(249, QLatin1Char('x')) + "1");
        QTEST(CheckRight("会计", code, position), "granted");
        QCOMPARE(port->saw("错误: 权限不足"), told);
        // A refusal from the check above would otherwise still be listed and spoil the test for
        // silence below.
        port->clear();
        QVERIFY(!CheckRight("没有此人", "044", -1));
        QVERIFY(port->messages.isEmpty());
    }

    // The column value is the flag written at position, where -1 means the group itself; code and
    // itemsSet are the group flag and the item flags expected afterwards.
    void writingFlagsKeepsGroupAndItemsTogether_data()
    {
        QTest::addColumn<QString>("prights");
        QTest::addColumn<QString>("rights1");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("code");
        QTest::addColumn<QList<int>>("itemsSet");
        const QList<int> group{16, 17, 18, 19};
        QTest::newRow("marking the group marks its items") << "" << "" << -1 << true << true << group;
        QTest::newRow("clearing the group clears them") << flags(10, {10}) << flags(20, {16, 17, 18, 19}) << -1
                                                        << false << false << QList<int>{};
        QTest::newRow("marking an item marks the group") << "" << "" << 17 << true << true << QList<int>{17};
        // Item 19 is still set after 16 is cleared, so the group keeps its mark; the next row
        // clears the only item left and the group goes with it.
        QTest::newRow("clearing one of two items") << flags(10, {10}) << flags(20, {16, 19}) << 16 << false << true
                                                   << QList<int>{19};
        QTest::newRow("clearing the last item clears the group") << flags(10, {10}) << flags(20, {19}) << 19
                                                                 << false << false << QList<int>{};
    }
    void writingFlagsKeepsGroupAndItemsTogether()
    {
        QFETCH(QString, prights);
        QFETCH(QString, rights1);
        QFETCH(int, position);
        QFETCH(bool, value);
        QFETCH(QList<int>, itemsSet);
        addUser("会计", prights, rights1);
        Table t(db, "VGPASS");
        t.open();
        // WriteRightFlag gets no user name, only the table, so the table must stand on the user's
        // row first.
        QVERIFY(t.findKey({"会计"}));
        WriteRightFlag("010", position, value, {16, 17, 18, 19}, t);
        // The write has been posted and leaves no edit open on the table.
        QCOMPARE(t.state(), Table::State::Browse);
        const QVariantMap r = row("会计");
        QTEST(ReadRightFlag(r["PRIGHTS"].toString(), r["RIGHTS1"].toString(), "", -1, "010", ""), "code");
        for (int p : {16, 17, 18, 19})
            QCOMPARE(ReadRightFlag("", r["RIGHTS1"].toString(), "", p, "010", ""), itemsSet.contains(p));
        // Both texts come out at full width, whether they started empty or with 10 and 20
        // characters.
        QCOMPARE(r["PRIGHTS"].toString().size(), 250);
        QCOMPARE(r["RIGHTS1"].toString().size(), 250);
    }

    // Follows one user through three saves: created with a password, edited without typing one,
    // and edited with a new one. The digest is compared between saves, and CheckLogin shows that
    // the typed password still matches what is stored.
    void newUserStoresOnlyThePasswordDigest()
    {
        UsersWindow w;
        w.Create();
        QVERIFY(w.New());
        QVERIFY(w.UserNameEditable());
        w.DS().table()->field("USER_NAME").setText("出纳");
        w.SetPasswordText("pw-cash");
        QVERIFY(w.DS().table()->field("AUTOQUIT").asBoolean());   // the regional switch is on
        port->answer(1);
        QVERIFY(w.Save());
        QString stored = row("出纳")["PASSWORD"].toString();
        QVERIFY(IsPasswordDigest(stored));
        QVERIFY(!stored.contains("pw-cash"));
        QVERIFY(CheckLogin("出纳", "pw-cash", true));

        // Editing without typing a password keeps it.
        QVERIFY(w.MasterDataSet()->findKey({"出纳"}));
        QVERIFY(w.Edit());
        QVERIFY(w.UserNameEditable());
        w.DS().table()->field("CTRLUSER").setValue(1);
        port->answer(1);
        QVERIFY(w.Save());
        // SetPasswordText was not called during this edit, so the digest must be the very same
        // text as before.
        QCOMPARE(row("出纳")["PASSWORD"].toString(), stored);
        QCOMPARE(row("出纳")["CTRLUSER"].toInt(), 1);
        // Typing one replaces it.
        QVERIFY(w.Edit());
        w.SetPasswordText("pw-new");
        port->answer(1);
        QVERIFY(w.Save());
        stored = row("出纳")["PASSWORD"].toString();
        QVERIFY(IsPasswordDigest(stored) && !stored.contains("pw-new"));
        QVERIFY(CheckLogin("出纳", "pw-new", true));
        // No password text reaches the change log either.
        const ResultSet log = Query(root->yearDb(), "L_VGPASS").exec();
        // Without any log rows the loop below would pass without checking anything.
        QVERIFY(!log.isEmpty());
        for (int i = 0; i < log.size(); ++i)
            QVERIFY(log.text(i, "PASSWORD").isEmpty());
    }

    // On data files a user's record (company folder) and its change log
    // (year folder) are committed one after the other: when the second
    // cannot be (a long read holds the year file), the user is told that the
    // change is stored and its log is not, and the window goes on from what
    // is stored, blaming no one for it.
    void saveStoredInOneFolderOnlySaysSo()
    {
        if (db->onServer())
            QSKIP("on a server both folders are one transaction");
        UsersWindow w;
        w.Create();
        QVERIFY(w.New());
        w.DS().table()->field("USER_NAME").setText("出纳");
        port->answer(1);
        QVERIFY(w.Save());
        QVERIFY(w.MasterDataSet()->findKey({"出纳"}));
        QVERIFY(w.Edit());
        w.DS().table()->field("CTRLUSER").setValue(1);
        const QString logs = QStringLiteral("L_VGPASS");
        // Counted after the user was created, so that later counts show just what the two edits
        // add.
        const int logged = Query(root->yearDb(), logs).count().scalar().toInt();
        // Short limits make the blocked commit give up soon instead of holding up the test; the
        // defaults come back once the reader is gone.
        Database::setWaitLimits({100, 300});
        {
            // Another workstation reading the year file holds its commit off.
            QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
            reader.setDatabaseName(root->yearDb()->filePath());
            QVERIFY(reader.open());
            QSqlQuery read(reader);
            QVERIFY(read.exec(QStringLiteral("BEGIN")));
            // BEGIN alone takes no lock in SQLite. The first read takes a shared lock, which the
            // open transaction keeps until the ROLLBACK.
            QVERIFY(read.exec(QStringLiteral("SELECT count(*) FROM ACSBJ")) && read.next());
            port->clear();
            port->answer(1);
            // Save still returns true, because the user's record itself was stored; only the
            // message tells of the missing log entry.
            QVERIFY(w.Save());
            QVERIFY(read.exec(QStringLiteral("ROLLBACK")));
            // The query must let go of the connection before it is closed, and the block ends the
            // reader's own handle before removeDatabase, which expects the connection to be out of
            // use.
            read = QSqlQuery();
            reader.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
        Database::setWaitLimits({});
        QCOMPARE(port->messages.size(), 2);
        QVERIFY2(port->messages[1].first.startsWith(QStringLiteral("存档只完成了一部分: 资料已存入"))
                     && port->messages[1].first.contains(QStringLiteral("未能存入")),
                 qPrintable(port->messages[1].first));
        QCOMPARE(w.State(), int(StBrowse));
        QCOMPARE(row("出纳")["CTRLUSER"].toInt(), 1);
        QCOMPARE(Query(root->yearDb(), logs).count().scalar().toInt(), logged);
        // The next change starts from what is stored.
        port->clear();
        QVERIFY(w.MasterDataSet()->findKey({"出纳"}));
        QVERIFY(w.Edit());
        w.DS().table()->field("CTRLUSER").setValue(0);
        port->answer(1);
        QVERIFY(w.Save());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(row("出纳")["CTRLUSER"].toInt(), 0);
        // Only the new change is logged; the entry that could not be written earlier is not made
        // up for.
        QCOMPARE(Query(root->yearDb(), logs).count().scalar().toInt(), logged + 1);
    }

    // The target is the user the window is moved to, and an empty one leaves it where it opened.
    // An action ending in -noright is tried as 会计, who has no rights. Messages are compared
    // exactly, trailing blanks included.
    void usersWindowRefusals_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete ADMIN") << "delete" << "ADMIN" << "系统内定用户．已登录用户不可更改  ";
        QTest::newRow("delete a logged-on user") << "delete" << "主管" << "系统内定用户．已登录用户不可更改  ";
        QTest::newRow("delete without the right") << "delete-noright" << "会计" << "错误: 权限不足";
        QTest::newRow("new without the right") << "new-noright" << "" << "错误: 权限不足";
        QTest::newRow("duplicate name") << "duplicate" << "" << "用户名称 会计 已经存在, 不能重复! ";
        QTest::newRow("no name") << "noname" << "" << "用户名称 必须输入!";
    }
    void usersWindowRefusals()
    {
        QFETCH(QString, action);
        QFETCH(QString, target);
        addUser("会计", "");
        QVERIFY(SetUserLogon("主管", true));
        if (action.endsWith("-noright"))
            CurrentUserName = "会计";
        UsersWindow w;
        w.Create();
        if (!target.isEmpty())
            QVERIFY(w.MasterDataSet()->findKey({target}));
        const int users = Query(db, "VGPASS").count().scalar().toInt();
        // A refusal may come as a false result or as ESilentAbort; in both cases done stays false.
        bool done = false;
        try {
            if (action.startsWith("delete")) {
                done = w.Delete();
            } else if (action == "new-noright") {
                done = w.New();
            } else {
                QVERIFY(w.New());
                w.DS().table()->field("USER_NAME").assignText(action == "duplicate" ? "会计" : "");
                done = w.Save();
            }
        } catch (const ESilentAbort&) {
        }
        QVERIFY(!done);
        QTEST(port->lastMessage(), "message");
        // The refusal has to come before the delete question, so that the user is never asked to
        // confirm something that is then denied.
        for (const auto& m : std::as_const(port->messages))
            QVERIFY2(!m.first.startsWith("是否确定删除该笔"), qPrintable(m.first));
        QCOMPARE(Query(db, "VGPASS").count().scalar().toInt(), users);
    }

    void savingTheCurrentUserTakesItsEntrySwitchAtOnce()
    {
        QVERIFY(SetUserLogon("主管", true));
        // Makes sure the switch is off at first, or the check after saving would prove nothing.
        // The row's AUTOQUIT column is what sets it, without a new logon.
        QVERIFY(!UseDebitCreditEntry);
        UsersWindow w;
        w.Create();
        QVERIFY(w.MasterDataSet()->findKey({"主管"}));
        QVERIFY(w.Edit());
        w.DS().table()->field("AUTOQUIT").setValue(true);
        port->answer(1);
        QVERIFY(w.Save());
        QVERIFY(UseDebitCreditEntry);
    }

    // Works through function 017, whose six items start at position 54: first the refusal while
    // browsing, then the marks passing between group and items, then saving, and last taking over
    // the rights of 出纳.
    void rightsEditorEditsGroupsAndItems()
    {
        addUser("会计", "");
        addUser("出纳", flags(250, {17, 18}), flags(250, {54, 55}));
        UsersWindow users;
        users.Create();
        QVERIFY(users.MasterDataSet()->findKey({"会计"}));
        // The editor works on the users window's own data set, so the row that window stands on
        // decides whose rights are edited.
        RightsEditor ed(users.MasterDataSet());
        ed.Create();
        QCOMPARE(ed.BaseCaption(), QString("用户权限 - 会计"));
        QCOMPARE(users.MasterDataSet()->field("USER_NAME").asString(), QString("会计"));
        // Only functions are listed; groups of the menu are not.
        QVERIFY(!ed.Groups().isEmpty());
        int customers = -1;
        for (int i = 0; i < ed.Groups().size(); ++i) {
            QVERIFY(ed.Groups()[i].funNo.size() == 3 && ed.Groups()[i].funNo[0].isDigit());
            if (ed.Groups()[i].funNo == "017")
                customers = i;
        }
        QVERIFY(customers >= 0);
        ed.SelectGroup(customers);
        QCOMPARE(ed.Items().size(), 6);
        QCOMPARE(ed.Items()[0].item, 54);

        QVERIFY(!ed.ClickGroup(customers, true));   // browsing: undone
        QVERIFY(!ed.Groups()[customers].checked);

        QVERIFY(ed.Edit());
        QVERIFY(ed.ClickGroup(customers, true));
        for (const auto& e : ed.Items())
            QVERIFY(e.checked);
        // Clearing the items one by one ends with none set, which takes the group's mark away as
        // well.
        for (int i = 0; i < ed.Items().size(); ++i)
            QVERIFY(ed.ClickItem(i, false));
        QVERIFY(!ed.Groups()[customers].checked);
        // Index 1 is the second item, position 55. After saving, 55 must be set and 54 not, with
        // 017 marked again through its item.
        QVERIFY(ed.ClickItem(1, true));
        QVERIFY(ed.Groups()[customers].checked);
        port->answer(1);
        QVERIFY(ed.Save());
        QVariantMap r = row("会计");
        QVERIFY(ReadRightFlag(r["PRIGHTS"].toString(), r["RIGHTS1"].toString(), "", -1, "017", ""));
        QVERIFY(ReadRightFlag("", r["RIGHTS1"].toString(), "", 55, "017", ""));
        QVERIFY(!ReadRightFlag("", r["RIGHTS1"].toString(), "", 54, "017", ""));
        QCOMPARE(r["PRIGHTS"].toString().size(), 250);

        // "继承" copies another user's rights; a cancelled pick changes nothing.
        QVERIFY(ed.Edit());
        QVERIFY(!ed.Inherit(QString()));
        // Taking over the rights of the very user being edited is refused like a cancelled pick.
        QVERIFY(!ed.Inherit("会计"));
        QVERIFY(ed.Inherit("出纳"));
        port->answer(1);
        QVERIFY(ed.Save());
        r = row("会计");
        QCOMPARE(r["PRIGHTS"].toString(), row("出纳")["PRIGHTS"].toString());
        QCOMPARE(r["RIGHTS1"].toString(), row("出纳")["RIGHTS1"].toString());
    }

    void rightsOfAdminCannotBeEdited()
    {
        UsersWindow users;
        users.Create();
        QVERIFY(users.MasterDataSet()->findKey({"ADMIN"}));
        RightsEditor ed(users.MasterDataSet());
        ed.Create();
        // Edit shows its message and then aborts, so the editor is still browsing afterwards.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, ed.Edit());
        QCOMPARE(port->lastMessage(), QString("系统内定用户．已登录用户不可更改  "));
        QCOMPARE(ed.State(), int(StBrowse));
    }

    void restrictedUserGetsAllowedAccounts()
    {
        auto year = root->yearDb();
        for (const auto& [no, name] : {std::pair{"1101", "现金"}, {"1102", "银行存款"}, {"110201", "台银"},
                                       {"110202", "土银"}, {"2101", "短期借款"}})
            InsertRow(year, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", name}, {"MID_NO", "11"}});
        addUser("会计", "", "", "", "", 0);
        addUser("出纳", "", "", "", "", 1);
        UsersWindow users;
        users.Create();
        QVERIFY(users.MasterDataSet()->findKey({"会计"}));
        QVERIFY(!users.AccountsActionEnabled());
        QVERIFY(users.MasterDataSet()->findKey({"出纳"}));
        QVERIFY(users.AccountsActionEnabled());

        AllowedAccountsWindow acc(users.AllowedAccounts(), "出纳");
        acc.Create();
        QCOMPARE(acc.BaseCaption(), QString("出纳 --- 管制用户可用科目"));
        QStringList asked;
        // Stands in for the account picker: it notes each text it was opened with, picks 110202,
        // and returns nothing, as a cancelled pick does, for the text 9 or when not limited to
        // leaf accounts.
        Pickers.pickAccount = [&asked](const QString& start, bool leafOnly) -> std::optional<QString> {
            asked << start;
            if (!leafOnly || start == "9")
                return std::nullopt;
            return QString("110202");
        };
        // A text completing to one account takes it; an ambiguous one asks.
        for (const QString& typed : {QString("210"), QString("1102")}) {
            QVERIFY(acc.New());
            acc.DS().table()->field("SBJ_NO").setText(typed);
            port->answer(1);
            QVERIFY(acc.Save());
        }
        QCOMPARE(asked, QStringList{"1102"});
        const ResultSet rows = Query(year, "ACSBJR").orderBy("SBJ_NO").exec();
        QCOMPARE(rows.size(), 2);
        // Sorted as text, 110202 comes before 2101 although it was saved second.
        QCOMPARE(rows.text(0, "SBJ_NO"), QString("110202"));
        QCOMPARE(rows.text(0, "SBJ_NAME"), QString("土银"));
        QCOMPARE(rows.text(1, "SBJ_NO"), QString("2101"));
        QCOMPARE(rows.text(1, "USER_NAME"), QString("出纳"));
        // The same account twice, and a cancelled pick.
        QVERIFY(acc.New());
        // The duplicate is refused as soon as the field is set, not first on saving.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, acc.DS().table()->field("SBJ_NO").setText("2101"));
        QCOMPARE(port->lastMessage(), QString("科目代号 2101 已经存在, 不能重复! "));
        port->clear();
        // No account begins with 9, so the picker is asked and cancels; the entry is dropped
        // without a message.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, acc.DS().table()->field("SBJ_NO").setText("9"));
        QVERIFY(port->messages.isEmpty());
        port->answer(1);
        QVERIFY(acc.Cancel());
    }
};

// Runs on a QCoreApplication, so the window classes tested here have to work without widgets or a
// display.
QTEST_GUILESS_MAIN(TstUserRights)
#include "tst_userrights.moc"
