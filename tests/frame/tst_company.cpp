// The company list: new companies with their folders made from the template,
// the administrator password, the year a company opens with, and the
// company-year globals.
#include "frame/rules/AppErrors.h"
#include "frame/session/Company.h"
#include "frame/session/CompanyYear.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/session/Passwords.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;

namespace {

// A data root as installed: the root tables and the template, no company yet.
// A case that makes no company goes without the template: on a server it is
// some 180 tables made anew, most of such a case's time.
class FreshRoot {
public:
    enum Template { WithTemplate, NoTemplate };
    // Expects an empty temporary folder from m_dir, which exists before this body runs. The global
    // folder names are set before the databases are created, and the data alias stays empty
    // because no company year is open yet. Nothing may still hold databases of an earlier case,
    // hence the release first.
    explicit FreshRoot(Template t = WithTemplate)
    {
        Database::releaseAll();
        DataRootDir = root();
        DbIniDir = root() + "DB_INI/";
        LocalWorkDir = root() + "LOCALTEMP/";
        WorkDir = LocalWorkDir;
        Database::create(root(), ScopeRoot);
        if (t == WithTemplate)
            Database::create(DbIniDir, ScopeTemplate);
        SetDatabaseDir(SysDatabase(), root());
        SetDatabaseDir(DataDatabase(), QString());
        SetDatabaseDir(TempDatabase(), WorkDir);
    }
    // The body runs before m_dir is destroyed, so the databases are released and the aliases
    // emptied while the folder still exists. Resetting the year keeps the next case from
    // inheriting an open company year.
    ~FreshRoot()
    {
        Database::releaseAll();
        SetDatabaseDir(SysDatabase(), QString());
        SetDatabaseDir(DataDatabase(), QString());
        SetDatabaseDir(TempDatabase(), QString());
        DataRootDir.clear();
        CurrentYear = 0;
    }
    QString root() const { return m_dir.path() + "/"; }
    std::shared_ptr<Database> rootDb() const { return Database::open(root()); }
    // QFile makes no folders, so any folder within name must exist beforehand. A failed QVERIFY
    // returns from this helper, not from the calling case, though the case is still marked as
    // failed.
    void writeFile(const QString& name, const QByteArray& text = "x")
    {
        QFile f(root() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private:
    QTemporaryDir m_dir;
};

// Stands in for keyboard entry by setting the text of a field in the window's own data set. The
// window must already be in a new record, which addCompany() ensures by calling New() first.
void type(CompanyWindow& w, const QString& field, const QString& text)
{
    w.DS().table()->field(field).setText(text);
}

QString dateText(const QDate& d) { return FormatDateText(true, d); }

} // namespace

// Qt Test runs init() and cleanup() around each case and around each row of a data-driven one; a
// slot ending in _data supplies the rows for the slot of the same name. A FreshRoot is local to
// its case, so it is gone before cleanup() runs.
class TstCompany : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestPort> port;
    // What the password prompt will return. The handler set in init() reads it when called, so a
    // case can change it between two calls. Empty text is a real answer, while cancelling is told
    // apart by nullopt.
    QString adminTyped;
    bool adminCancelled = false;

    // Goes through the whole entry of one company and returns false if New() is refused or Save()
    // fails. In the first case New() succeeds with the prompt returning empty text, because no
    // administrator password has been set there.
    bool addCompany(CompanyWindow& w, const QString& no, const QString& name, const QDate& start)
    {
        if (!w.New())
            return false;
        type(w, "CMP_NO", no);
        type(w, "CMP_AB", name);
        type(w, "B_YEAR", dateText(start));
        // Queued before Save(), which asks its question while it runs and so must find the answer
        // waiting.
        port->answer(1);   // "确认保存"
        return w.Save();
    }

private Q_SLOTS:
    // A new port for each run means messages and answers from an earlier case can't satisfy a
    // later check. The fixed computer name gives the remembered login a known computer to belong
    // to.
    void init()
    {
        port = std::make_unique<qwtest::TestPort>();
        MainlandMode = true;
        adminTyped.clear();
        adminCancelled = false;
        AdminPasswordUi.askPassword = [this]() -> std::optional<QString> {
            if (adminCancelled)
                return std::nullopt;
            return adminTyped;
        };
        CurrentCompanyNo.clear();
        CurrentUserName.clear();
        qputenv("QW_COMPUTER_NAME", "PC-A");
    }
    // Puts the process-wide settings back. The prompt handler captured this object, so it is
    // replaced by the default one rather than left behind.
    void cleanup()
    {
        AdminPasswordUi = AdminPasswordPrompts();
        port.reset();
        MainlandMode = false;
        UseRocYear = false;
        LoggedOn = false;
        CurrentUserName.clear();
        qunsetenv("QW_COMPUTER_NAME");
    }

    void newCompaniesGetNumberedFoldersFromTheTemplate()
    {
        FreshRoot fr;
        // These files go into the template before any company is made. LAYOUT.TXT must reach the
        // new year folder; the lock, network, hidden and read-only files must not.
        fr.writeFile("DB_INI/LAYOUT.TXT");
        fr.writeFile("DB_INI/OLD.LCK");
        fr.writeFile("DB_INI/PDOXUSRS.NET");
        fr.writeFile("DB_INI/.HIDDEN");
        fr.writeFile("DB_INI/RO.TXT");
        // Done after writing, because a file that is already read-only could not be opened for
        // writing.
        QFile::setPermissions(fr.root() + "DB_INI/RO.TXT", QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        const int thisYear = QDate::currentDate().year();

        CompanyWindow w;
        w.Create();
        QCOMPARE(w.FormShow(), CompanyWindow::Focus::None);
        QVERIFY(w.CompanyList().isEmpty());
        QVERIFY(!w.LoginPanelEnabled());

        QVERIFY(addCompany(w, "001", "甲公司", QDate::currentDate()));
        QVERIFY(port->saw("资料档创建成功!"));
        // The new company's year opens once its folders are there: no error before.
        QVERIFY(!port->saw("安装错误"));
        QCOMPARE(CurrentCompanyNo, QString("001"));
        // A start date in the previous year shows that the year folder follows the date entered
        // and not the calendar.
        QVERIFY(addCompany(w, "002", "乙公司", QDate(thisYear - 1, 7, 1)));

        const ResultSet rows = Query(fr.rootDb(), "COMPANY").orderBy("CMP_NO").exec();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.text(0, "DB_DIR"), QString("CO000001\\"));
        QCOMPARE(rows.text(1, "DB_DIR"), QString("CO000002\\"));
        QCOMPARE(rows.value(0, "UPDTYPE").toInt(), 1);
        QCOMPARE(rows.value(0, "CLDTYPE").toInt(), 1);

        const struct {
            QString company;
            int year;
        } made[] = {{"CO000001", thisYear}, {"CO000002", thisYear - 1}};
        // Tables are split by level: the year folder holds the bookkeeping tables but neither the
        // users nor the company list, while the company folder holds users, rights and exactly one
        // settings row.
        for (const auto& m : made) {
            const QString yearDir = fr.root() + m.company + QStringLiteral("/YEAR%1/").arg(m.year);
            auto year = Database::open(yearDir);
            QVERIFY(year->hasTable("ACCPAR") && year->hasTable("ACSBJ") && year->hasTable("ERRREP"));
            QVERIFY(!year->hasTable("VGPASS") && !year->hasTable("COMPANY"));
            QVERIFY(QFile::exists(yearDir + "LAYOUT.TXT"));
            for (const char* skipped : {"OLD.LCK", "PDOXUSRS.NET", ".HIDDEN", "RO.TXT"})
                QVERIFY2(!QFile::exists(yearDir + skipped), skipped);
            auto company = Database::open(fr.root() + m.company);
            // The list is separated by semicolons, and section() keeps what stands before the
            // first dot, so an entry with a file extension is looked up by its bare table name.
            for (const QString& t : CompanyTableList.split(';'))
                QVERIFY2(company->hasTable(t.section('.', 0, 0)), qPrintable(t));
            QVERIFY(Query(company, "VGPASS").where(Cond::eq("USER_NAME", "ADMIN")).exists());
            QVERIFY(Query(company, "VGPRI").where(Cond::eq("FUN_NO", "044")).exists());
            QCOMPARE(Query(company, "SYSPAR").count().scalar().toInt(), 1);
        }

        // The window stands on the company just made, opened in its latest year.
        QCOMPARE(CurrentCompanyNo, QString("002"));
        QCOMPARE(SysDatabase().dir(), Database::normalizeFolder(fr.root() + "CO000002"));
        // Company 002 has just the one year, so that year opens although it lies before the
        // calendar year.
        QCOMPARE(CurrentYear, thisYear - 1);
        QCOMPARE(w.CompanyList(), QStringList({"001     甲公司", "002     乙公司"}));
        QCOMPARE(w.CompanyIndex(), 1);
        QVERIFY(w.UserList().contains("ADMIN"));
        QVERIFY(w.LoginPanelEnabled());

        // Index 0 is company 001, since the list is in number order. Selecting it must move both
        // the system database and the current year, not merely the highlight.
        w.SelectCompany(0);
        QCOMPARE(SysDatabase().dir(), Database::normalizeFolder(fr.root() + "CO000001"));
        QCOMPARE(CurrentYear, thisYear);
        QVERIFY(!UseRocYear);

        // The refused login comes first, to show that it leaves the window usable: the focus goes
        // to the password and the next attempt succeeds. Empty text is accepted for the ADMIN of a
        // new company.
        QVERIFY(!w.Login("ADMIN", "wrong"));
        QCOMPARE(port->lastMessage(), QString("密码错误  "));
        QCOMPARE(w.LoginFocus(), CompanyWindow::Focus::Password);
        QVERIFY(w.Login("ADMIN", ""));
        QCOMPARE(w.ModalResult(), int(MrOk));
        QVERIFY(LoggedOn);
        QCOMPARE(CurrentUserName, QString("ADMIN"));
        QCOMPARE(CurrentCompanyNo, QString("001"));

        // The next start at this computer preselects company and user.
        CurrentCompanyNo.clear();
        CurrentUserName.clear();
        CompanyWindow again;
        again.Create();
        QCOMPARE(again.FormShow(), CompanyWindow::Focus::Password);
        QCOMPARE(CurrentCompanyNo, QString("001"));
        QCOMPARE(again.CompanyIndex(), 0);
        QCOMPARE(again.UserIndex(), int(again.UserList().indexOf("ADMIN")));
    }

    void nextFolderName_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("onDisk");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty list") << QStringList() << QStringList() << "CO000001";
        // The highest number counts and gaps are not filled: with 1 and 7 listed, the next is 8,
        // not 2.
        QTest::newRow("one above the highest") << QStringList{"CO000001\\", "CO000007\\"} << QStringList() << "CO000008";
        QTest::newRow("no number in the name") << QStringList{"CO000ABC\\"} << QStringList() << "CO000002";
        QTest::newRow("not a company folder") << QStringList{"DATA\\"} << QStringList() << "CO000001";
        // Listed rows and folders on disk count together: 1 is listed and 2 is on disk, so the
        // next is 3.
        QTest::newRow("deleted company's folder") << QStringList{"CO000001\\"} << QStringList{"CO000002"} << "CO000003";
        QTest::newRow("folder left without a row") << QStringList() << QStringList{"CO000001"} << "CO000002";
    }
    void nextFolderName()
    {
        QFETCH(QStringList, listed);
        QFETCH(QStringList, onDisk);
        FreshRoot fr(FreshRoot::NoTemplate);
        int n = 0;
        // The company numbers just count up to keep the rows distinct; the folder name under test
        // comes from DB_DIR and the disk.
        for (const QString& d : listed)
            InsertRow(fr.rootDb(), "COMPANY", {{"CMP_NO", QString::number(++n)}, {"DB_DIR", d}});
        for (const QString& d : onDisk)
            QVERIFY(QDir().mkpath(fr.root() + d + "/YEAR2025"));
        QTEST(NextCompanyDirName(), "next");
    }

    void deletedCompanyKeepsItsFolderAndDataWhichIsNotReused()
    {
        FreshRoot fr;
        const int y = QDate::currentDate().year();
        CompanyWindow w;
        w.Create();
        w.FormShow();
        QVERIFY(addCompany(w, "001", "甲公司", QDate::currentDate()));
        auto oldYear = Database::open(fr.root() + QStringLiteral("CO000001/YEAR%1").arg(y));
        // A marker row in the first company's year. It is read again through the same handle at
        // the end, to prove that neither the deletion nor the next company touched the data.
        InsertRow(oldYear, "ERRREP", {{"ERR_MESS", "旧资料"}});
        port->answer(1);   // confirms the deletion
        QVERIFY(w.Delete());
        QVERIFY(!Query(fr.rootDb(), "COMPANY").exists());
        QVERIFY(QFileInfo(fr.root() + "CO000001").isDir());

        // The company list is empty by now, so only the folder on disk can push the number to 2.
        // Company number 003 also shows that folder numbers don't follow company numbers.
        QVERIFY(addCompany(w, "003", "丙公司", QDate::currentDate()));
        QCOMPARE(Query(fr.rootDb(), "COMPANY").select({"DB_DIR"}).scalar().toString(), QString("CO000002\\"));
        QVERIFY(!port->saw("资料档已经存在,是否覆盖旧档？"));
        QCOMPARE(Query(oldYear, "ERRREP").select({"ERR_MESS"}).scalar().toString(), QString("旧资料"));
    }

    void companyListChangesNeedTheAdministratorPassword()
    {
        FreshRoot fr;
        // The two entries differ by surrounding blanks alone and are taken as equal. Case does
        // count, as the refused attempts below show.
        QVERIFY(ChangeAdminPasswordTexts(" s3cret ", "s3cret"));
        QCOMPARE(port->lastMessage(), QString("密码修改成功！"));
        const QString stored = Query(fr.rootDb(), "VGLOCK").select({"SUPERKEY"}).scalar().toString();
        QVERIFY(IsPasswordDigest(stored));
        QVERIFY(!stored.contains("s3cret"));

        CompanyWindow w;
        w.Create();
        w.FormShow();
        adminTyped = "S3CRET";
        port->clear();
        QVERIFY(!w.New());
        QCOMPARE(port->lastMessage(), QString("密码不正确！"));
        QCOMPARE(w.State(), int(StBrowse));
        // Cancelling refuses New() just as a wrong password does, but without a message. The port
        // is cleared first so that an earlier message can't be mistaken for one.
        adminCancelled = true;
        port->clear();
        QVERIFY(!w.New());
        QVERIFY(port->messages.isEmpty());
        adminCancelled = false;
        adminTyped = "  s3cret";
        QVERIFY(addCompany(w, "001", "甲公司", QDate::currentDate()));

        // A failed change must leave the stored password as it was, which the last check confirms.
        QVERIFY(!ChangeAdminPasswordTexts("new", "NEW"));
        QCOMPARE(port->lastMessage(), QString("两组密码不相同！"));
        QVERIFY(CheckAdminPasswordText("s3cret"));
    }

    void companyEntryIsChecked_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << "" << "2026/01/01" << "公司代号 必须输入!";
        QTest::newRow("number in use") << "001" << "2026/01/01" << "公司代号 001 已经存在, 不能重复! ";
        QTest::newRow("no start date") << "009" << "" << "开帐日期 必须输入!";
    }
    void companyEntryIsChecked()
    {
        QFETCH(QString, number);
        QFETCH(QString, start);
        FreshRoot fr(FreshRoot::NoTemplate);
        InsertRow(fr.rootDb(), "COMPANY", {{"CMP_NO", "001"}, {"CMP_AB", "甲公司"}});
        CompanyWindow w;
        w.Create();
        // FormShow() is left out on purpose: company 001 has a row but no folder, and showing the
        // window would abort as in companyWithoutYearFolderIsAnInstallError().
        QVERIFY(w.New());
        w.DS().table()->field("CMP_NO").assignText(number);
        w.DS().table()->field("B_YEAR").assignText(start);
        // The message is shown before the exception ends the save. The window stays in the new
        // record so the entry can be corrected, and the row count of 1 shows that nothing was
        // written.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, w.Save());
        QTEST(port->lastMessage(), "message");
        QCOMPARE(w.State(), int(StNew));
        QCOMPARE(Query(fr.rootDb(), "COMPANY").count().scalar().toInt(), 1);
    }

    void companyWithoutYearFolderIsAnInstallError()
    {
        FreshRoot fr(FreshRoot::NoTemplate);
        InsertRow(fr.rootDb(), "COMPANY", {{"CMP_NO", "001"}, {"CMP_AB", "甲公司"}});
        CompanyWindow w;
        w.Create();
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, w.FormShow());
        QCOMPARE(port->lastMessage(), QString("安装错误  "));
    }

    void openingYear_data()
    {
        // Years must be listed in ascending order, because the case takes the last one as the
        // latest folder.
        QTest::addColumn<QList<int>>("folders");
        QTest::addColumn<int>("calendarYear");
        QTest::addColumn<int>("opens");
        QTest::newRow("all older: the latest") << QList<int>{2023, 2025} << 2027 << 2025;
        QTest::newRow("current year there") << QList<int>{2024, 2025, 2026} << 2025 << 2025;
        // The opening year is the smaller of latest and calendar year: 2026 and 2025 give 2025,
        // even with no folder of that year; 2025 and 2027 in the first row also give 2025.
        QTest::newRow("current year missing") << QList<int>{2024, 2026} << 2025 << 2025;
        QTest::newRow("only a later one") << QList<int>{2026} << 2025 << 2025;
    }
    void openingYear()
    {
        QFETCH(QList<int>, folders);
        QFETCH(int, calendarYear);
        FreshRoot fr(FreshRoot::NoTemplate);
        for (int y : folders)
            QVERIFY(QDir().mkpath(fr.root() + QStringLiteral("CO000001/YEAR%1").arg(y)));
        // Decoys that begin like year folders. YEARX sorts after every numbered folder, so taking
        // the last name in order would pick it; a name counts only when YEAR is followed by just
        // the number.
        QVERIFY(QDir().mkpath(fr.root() + "CO000001/YEAR2025.OLD"));
        QVERIFY(QDir().mkpath(fr.root() + "CO000001/YEARX"));
        const LatestYear latest = LatestYearDir("CO000001\\");
        QCOMPARE(latest.year, folders.last());
        QCOMPARE(latest.dir, QStringLiteral("YEAR%1").arg(folders.last()));
        QTEST(CompanyOpeningYear(latest.year, calendarYear), "opens");
        QCOMPARE(LatestYearDir(QString()).year, 0);
    }

    void openCompanyYearReadsOnlyWhatChanged()
    {
        qwtest::TestDataRoot root(2026);
        root.addYear(2025);
        Update(root.companyDb(), "SYSPAR")
            .set("CUS_AB", "甲").set("CMPNAME", "甲股份有限公司").set("CMP_PIC", "LOGO.BMP").set("JRN_TYPE", 2)
            .set("CLOSE_DA", QDate(2026, 3, 31)).set("UX4_DIR", "/inv")
            .exec();
        Update(root.yearDb(), "ACCPAR").set("AMT_POS", 0).set("QTY_POS", 3).set("AUTO_F2", false).exec();
        // B1 is inserted before A1, so the default department A1 below can't come from insertion
        // order.
        InsertRow(root.yearDb(), "DEPART", {{"DEP_NO", "B1"}});
        InsertRow(root.yearDb(), "DEPART", {{"DEP_NO", "A1"}});
        SetDatabaseDir(SysDatabase(), root.root());
        SetDatabaseDir(DataDatabase(), QString());

        OpenCompanyYear("CO000001\\", 2026);
        QCOMPARE(CompanyCode, QString("甲"));
        QCOMPARE(CompanyName, QString("甲股份有限公司"));
        QCOMPARE(CompanyPictureFile, root.root() + "LOGO.BMP");
        QCOMPARE(VoucherPaperSize, 2);
        QCOMPARE(ClosingDate, QDate(2026, 3, 31));
        QCOMPARE(InventorySystemDir, QString("/inv"));
        QCOMPARE(CurrentYear, 2026);
        QCOMPARE(AmountDecimals, 0);
        QCOMPARE(QuantityDecimals, 3);
        QVERIFY(!SaveDefaultsToOk);
        QCOMPARE(DefaultDepartment(), QString("A1"));

        // The same company and year again: nothing is read.
        Update(root.companyDb(), "SYSPAR").set("CMPNAME", "改名").set("CMP_PIC", "").exec();
        OpenCompanyYear("CO000001", 2026);
        QCOMPARE(CompanyName, QString("甲股份有限公司"));
        // Another year: its parameters, the company's settings stay.
        OpenCompanyYear("CO000001", 2025);
        QCOMPARE(CurrentYear, 2025);
        // Year 2025 has its own parameter row, untouched by the update above, hence 2 decimals
        // instead of 0. It has no departments either, so the default is empty.
        QCOMPARE(AmountDecimals, 2);
        QCOMPARE(CompanyName, QString("甲股份有限公司"));
        QCOMPARE(DefaultDepartment(), QString());

        YearSwitch sw;
        QCOMPARE(sw.entries(), QStringList({"会计年度 2025 年", "会计年度 2026 年"}));
        // Entries run from the oldest year, so 2025 is index 0 and 2026 index 1. Before show() the
        // selection is 1; show() moves it to the year in use. Choosing an entry opens nothing
        // until accept().
        QCOMPARE(sw.selected(), 1);
        sw.show();
        QCOMPARE(sw.selected(), 0);
        sw.setSelected(1);
        QVERIFY(sw.accept());
        QCOMPARE(CurrentYear, 2026);
        QCOMPARE(DataDatabase().dir(), Database::normalizeFolder(root.yearDir()));
    }

    void folderNamesNeverLeaveTheDataRoot_data()
    {
        QTest::addColumn<QString>("dbDir");
        QTest::newRow("parent") << "..\\";
        QTest::newRow("absolute") << "/etc/";
        // Starts with a valid company folder, so looking at the beginning of the name is not
        // enough: the first step up cancels that folder and the second leaves the root.
        QTest::newRow("nested") << "CO000001/../../x";
    }
    void folderNamesNeverLeaveTheDataRoot()
    {
        QFETCH(QString, dbDir);
        QVERIFY_THROWS_EXCEPTION(EDbError, CompanyFolderName(dbDir));
    }

    void passwordDigests_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<QByteArray>("key");
        // Published PBKDF2-HMAC-SHA256 test vectors.
        QTest::newRow("1 round") << QByteArray("password") << QByteArray("salt") << 1
                                 << QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        QTest::newRow("4096 rounds") << QByteArray("password") << QByteArray("salt") << 4096
                                     << QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
        // The expected key sets the length asked for. Here it is 40 bytes, more than the 32 one
        // SHA-256 block gives, so a second block must be derived and cut to 8 bytes.
        QTest::newRow("two blocks") << QByteArray("passwordPASSWORDpassword")
                                    << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
                                    << QByteArray::fromHex("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9");
    }
    void passwordDigests()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, rounds);
        QFETCH(QByteArray, key);
        QCOMPARE(Pbkdf2HmacSha256(password, salt, rounds, int(key.size())), key);
    }

    void storedDigestsHideTheText()
    {
        const QString a = HashPassword("口令123");
        const QString b = HashPassword("口令123");
        QVERIFY(a != b);   // salted
        QVERIFY(!a.contains("口令123"));
        QVERIFY(VerifyPassword("口令123", a));
        QVERIFY(!VerifyPassword("口令12", a));
        // An empty stored value means no password: empty text matches it and other text does not.
        QVERIFY(VerifyPassword("", QString()));
        QVERIFY(!VerifyPassword("x", QString()));
        QVERIFY(!VerifyPassword("口令123", "口令123"));   // a clear text is never a match
    }
};

// Runs under a QCoreApplication without a display, so the window classes used here have to work
// without widgets.
QTEST_GUILESS_MAIN(TstCompany)
#include "tst_company.moc"
