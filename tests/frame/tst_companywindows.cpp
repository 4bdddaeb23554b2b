// The windows of the company list, login, users, settings and logs on a
// screen: they open on real data, take input through their controls and
// leave the data as their logic says.
#include "frame/session/CompanyYear.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/session/Passwords.h"
#include "frame/data/Query.h"
#include "frame/ui/TACCPARFm.h"
#include "frame/ui/TBadOutFm.h"
#include "frame/ui/TChgPassDFm.h"
#include "frame/ui/TCpOptFm.h"
#include "frame/ui/TErrRepFm.h"
#include "frame/ui/TLogViewFm.h"
#include "frame/ui/TPreTaxFm.h"
#include "frame/session/Startup.h"
#include "frame/session/SystemLogs.h"
#include "frame/ui/TLogListFm.h"
#include <QLabel>
#include "frame/ui/TSYSPARFm.h"
#include "frame/ui/TSelAcYrFm.h"
#include "frame/ui/TSelCompFm.h"
#include "frame/ui/TVGViewFm.h"
#include "frame/ui/TVgpassFm.h"
#include "frame/data/TableAccess.h"
#include "frame/session/Company.h"
#include "frame/session/UserRights.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridView.h"
#include "support/TestCompanies.h"
#include "support/TestDataRoot.h"
#include "support/ModalWatch.h"
#include "support/TestPort.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QScopeGuard>
#include <QtTest>

using namespace qw;

class TstCompanyWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    const int year = QDate::currentDate().year();

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>(year, "ADMIN");
        port = std::make_unique<qwtest::TestPort>();
        MainlandMode = true;
        qwtest::ListOwnCompany(*root, "001", "甲公司");
        // The company window opens the company anew.
        SetDatabaseDir(SysDatabase(), root->root());
        SetDatabaseDir(DataDatabase(), QString());
        CurrentUserName.clear();
        qputenv("QW_COMPUTER_NAME", "PC-A");
    }
    void cleanup()
    {
        MainlandMode = false;
        LoggedOn = false;
        port.reset();
        root.reset();
        qunsetenv("QW_COMPUTER_NAME");
    }

    void companyWindowLogsOn()
    {
        TSelCompFm fm;
        fm.show();
        QTRY_COMPARE(fm.ComboBox1->count(), 1);
        QCOMPARE(fm.ComboBox1->currentText(), QString("001     甲公司"));
        QVERIFY(fm.ComboBox2->findText("ADMIN") >= 0);
        QVERIFY(fm.BtnOK->isEnabled());
        fm.ComboBox2->setCurrentIndex(fm.ComboBox2->findText("ADMIN"));
        fm.PassEdit->setText("wrong");
        QTest::keyClick(fm.PassEdit, Qt::Key_Return);   // Enter presses "登录"
        QCOMPARE(port->lastMessage(), QString("密码错误  "));
        QVERIFY(fm.PassEdit->text().isEmpty());
        QVERIFY(!LoggedOn);
        fm.BtnOK->click();
        QVERIFY(LoggedOn);
        QCOMPARE(fm.controller()->ModalResult(), int(MrOk));
        QCOMPARE(CurrentUserName, QString("ADMIN"));
        QTRY_VERIFY(!fm.isVisible());
    }

    // The company this computer logged on to last is opened with its users
    // even when the table opened on its row (no move of the cursor).
    void lastCompanyOfThisComputerComesWithItsUsers()
    {
        InsertRow(root->rootDb(), "COMP_ID", {{"PCID", "PC-A"}, {"CMP_NO", "001"}, {"USERNAME", "ADMIN"}});
        TSelCompFm fm;
        fm.show();
        QTRY_COMPARE(fm.ComboBox1->count(), 1);
        QCOMPARE(fm.ComboBox2->currentText(), QString("ADMIN"));
        QTRY_VERIFY(fm.PassEdit->hasFocus());
        fm.BtnOK->click();
        QVERIFY(LoggedOn);
    }

    // Keeping the company list (new, cancel, delete) leaves the window open on
    // the list; only the login or "离开" end it.
    void companyWindowStaysOpenWhileTheListChanges_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("companies");
        QTest::newRow("new company saved") << "save" << QStringList{"001     甲公司", "002     乙公司"};
        QTest::newRow("new company cancelled") << "cancel" << QStringList{"001     甲公司"};
        QTest::newRow("company deleted") << "delete" << QStringList{};
    }
    void companyWindowStaysOpenWhileTheListChanges()
    {
        QFETCH(QString, action);
        AdminPasswordUi.askPassword = [] { return std::optional<QString>(QString()); };
        auto restore = qScopeGuard([] { AdminPasswordUi = AdminPasswordPrompts(); });
        TSelCompFm fm;
        fm.show();
        QTRY_COMPARE(fm.ComboBox1->count(), 1);
        if (action == "delete") {
            port->answer(1);   // "是否确定删除该笔 公司主档建档 ?"
            fm.DeleteAc->trigger();
        } else {
            fm.NewAC->trigger();
            QCOMPARE(fm.controller()->State(), int(StNew));
            auto* no = fm.findChild<QwDBEdit*>("CMP_NO");
            auto* name = fm.findChild<QwDBEdit*>("CMP_AB");
            no->setFocus();
            QTest::keyClicks(no, "002");
            name->setFocus();
            name->insert("乙公司");   // typed through an input method
            port->answer(1);   // "确认保存" or "确认操作"
            (action == "save" ? fm.SaveAc : fm.CancelAc)->trigger();
        }
        QCOMPARE(fm.controller()->State(), int(StBrowse));
        QTest::qWait(20);
        QVERIFY(fm.isVisible());
        QCOMPARE(fm.controller()->ModalResult(), int(MrNone));
        QStringList listed;
        for (int i = 0; i < fm.ComboBox1->count(); ++i)
            listed << fm.ComboBox1->itemText(i);
        QTEST(listed, "companies");
        if (action == "delete") {
            // With the list empty only "离开" is left, also through Esc.
            QVERIFY(!fm.BtnOK->isEnabled());
            QTest::keyClick(&fm, Qt::Key_Return);
            QCOMPARE(fm.controller()->ModalResult(), int(MrNone));
            QTest::keyClick(&fm, Qt::Key_Escape);
            QCOMPARE(fm.controller()->ModalResult(), int(MrCancel));
            QTRY_VERIFY(!fm.isVisible());
        }
        if (action == "save") {
            QVERIFY(port->messages.contains(qMakePair(QString("资料档创建成功!"), 2)));
            QVERIFY(QFileInfo(root->root() + "CO000002/YEAR" + QString::number(year)).isDir());
            // The new company is open for the login with its users.
            QCOMPARE(fm.ComboBox1->currentText(), QString("002     乙公司"));
            QVERIFY(fm.BtnOK->isEnabled());
            QVERIFY(fm.ComboBox2->findText("ADMIN") >= 0);
            QCOMPARE(SysDatabase().dir(), Database::normalizeFolder(root->root() + "CO000002"));
            // Its settings start with the short name typed: the captions name
            // the company, the logon count finds its row.
            const ResultSet settings = Query(Database::open(root->root() + "CO000002"), "SYSPAR").exec();
            QCOMPARE(settings.size(), 1);
            QCOMPARE(settings.text(0, "CUS_AB"), QString("乙公司"));
            QCOMPARE(settings.text(0, "CMPNAME"), QString("乙公司"));
            QCOMPARE(CompanyCode, QString("乙公司"));
            QVERIFY2(MainCaptionText().contains(QString("乙公司")), qPrintable(MainCaptionText()));
        }
    }

    // The first company of a data root: its user list has nobody chosen, and
    // "登录" without a user says what is missing instead of doing nothing.
    void loginWithoutAUserSaysSo()
    {
        DeleteRows(root->rootDb(), "COMPANY", Cond());
        AdminPasswordUi.askPassword = [] { return std::optional<QString>(QString()); };
        auto restore = qScopeGuard([] { AdminPasswordUi = AdminPasswordPrompts(); });
        TSelCompFm fm;
        fm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fm));
        fm.NewAC->trigger();
        auto* no = fm.findChild<QwDBEdit*>("CMP_NO");
        auto* name = fm.findChild<QwDBEdit*>("CMP_AB");
        no->setFocus();
        QTest::keyClicks(no, "001");
        name->setFocus();
        name->insert("甲公司");
        port->answer(1);
        fm.SaveAc->trigger();
        QCOMPARE(fm.controller()->State(), int(StBrowse));
        QTRY_VERIFY(fm.BtnOK->isEnabled());
        QVERIFY(fm.ComboBox2->findText("ADMIN") >= 0);
        fm.ComboBox2->setCurrentIndex(-1);
        port->clear();
        fm.BtnOK->click();
        QVERIFY(!LoggedOn);
        QVERIFY2(port->lastMessage().startsWith(QStringLiteral("用户 必须输入!\n请在「用户」栏")), qPrintable(port->lastMessage()));
        QTRY_VERIFY(fm.ComboBox2->hasFocus());
        // With the user chosen the same button logs in.
        fm.ComboBox2->setCurrentIndex(fm.ComboBox2->findText("ADMIN"));
        fm.BtnOK->click();
        QVERIFY(LoggedOn);
    }

    // The save question of a new company defaults to "确认保存" as the
    // company window of a fresh data root asks it (no parameters read yet):
    // Enter saves alike before and after the first company is made.
    void newCompanyAsksToSaveAsTheFreshDataRootDoes()
    {
        DeleteRows(root->rootDb(), "COMPANY", Cond());
        AdminPasswordUi.askPassword = [] { return std::optional<QString>(QString()); };
        const bool before = SaveDefaultsToOk;
        auto restore = qScopeGuard([before] {
            AdminPasswordUi = AdminPasswordPrompts();
            SaveDefaultsToOk = before;
        });
        SaveDefaultsToOk = true;   // as the program starts
        TSelCompFm fm;
        fm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fm));
        fm.NewAC->trigger();
        auto* no = fm.findChild<QwDBEdit*>("CMP_NO");
        no->setFocus();
        QTest::keyClicks(no, "001");
        port->clear();
        fm.SaveAc->trigger();   // the question answered as Enter answers it
        QCOMPARE(port->messages.value(0), qMakePair(QString("是否确定保存?"), 0));
        QCOMPARE(fm.controller()->State(), int(StBrowse));
        QTRY_VERIFY(fm.BtnOK->isEnabled());
        // The new company is open: its parameters keep Enter on "确认保存".
        QVERIFY(DataDatabase().dir().contains("CO000002"));
        QVERIFY(SaveDefaultsToOk);
    }

    // The user picked for the login stays picked through a password change:
    // the window, back in front, reads its company anew, and "登录" with the
    // new password then logs that user on.
    void passwordChangeKeepsTheUserPicked()
    {
        TSelCompFm fm;
        fm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fm));
        QTRY_VERIFY(fm.ComboBox2->findText("ADMIN") >= 0);
        QCOMPARE(fm.ComboBox2->currentIndex(), -1);   // no logon from this computer yet
        fm.ComboBox2->setCurrentIndex(fm.ComboBox2->findText("ADMIN"));
        qwtest::onModal<TChgPassDFm>([](TChgPassDFm* d) {
            d->Edit2->setText("new-pw");
            d->Edit3->setText("new-pw");
            d->BtnOK->click();
        });
        fm.ToolButton15->trigger();
        QCOMPARE(port->lastMessage(), QString("密码更改成功  "));
        QEvent back(QEvent::WindowActivate);
        QApplication::sendEvent(&fm, &back);
        QCoreApplication::processEvents();
        QCOMPARE(fm.ComboBox2->currentText(), QString("ADMIN"));
        fm.PassEdit->setText("new-pw");
        fm.BtnOK->click();
        QVERIFY2(LoggedOn, qPrintable(port->lastMessage()));
        QCOMPARE(CurrentUserName, QString("ADMIN"));
    }

    // Every field of the company settings writes its own column, whether the
    // user goes from field to field with Tab or clicks into each one.
    void companySettingsFieldsWriteTheirOwnColumns_data()
    {
        QTest::addColumn<bool>("clicking");
        QTest::newRow("Tab from field to field") << false;
        QTest::newRow("a click into each field") << true;
    }
    void companySettingsFieldsWriteTheirOwnColumns()
    {
        QFETCH(bool, clicking);
        OpenCompanyYear("CO000001", year);
        CurrentUserName = "ADMIN";
        // In the order of the window, the second-book company among them.
        const QList<std::pair<QString, QString>> typed{
            {"CUS_AB", "甲公司"},       {"CMPNAME", "甲公司股份有限公司"}, {"CHAIRMAN", "王大同"},
            {"TEL", "02-2345678"},      {"FAX", "02-8765432"},         {"UNICODE", "91350100M000100Y43"},
            {"ADDR", "台北市一路1号"},  {"ADDR_S", "台北市二路2号"},   {"CMP_PIC", "logo.png"},
            {"BAK_DIR", "/srv/备份"},   {"CMP_NO", "001"},             {"UX4_DIR", "/srv/库存"}};
        auto* w = new TSYSPARFm;
        auto closeIt = qScopeGuard([w] { w->close(); });
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->EditAc->trigger();
        QCOMPARE(w->controller()->State(), int(StEdit));
        QTRY_COMPARE(QApplication::focusWidget(), w->findChild<QwDBEdit*>("CUS_AB"));
        for (const auto& [field, text] : typed) {
            auto* e = w->findChild<QwDBEdit*>(field);
            QVERIFY2(e && e->isEnabled(), qPrintable(field));
            if (clicking) {
                QTest::mouseClick(e, Qt::LeftButton);
            } else {
                // Tab passes the paper-size list between the two folders.
                while (QApplication::focusWidget() && QApplication::focusWidget() != e
                       && !qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e));
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            bool ascii = true;
            for (const QChar c : text)
                ascii = ascii && c.unicode() < 128;
            if (ascii)
                QTest::keyClicks(e, text);
            else
                e->insert(text);   // as an input method hands it over
            if (!clicking)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        port->answer(1);
        w->SaveAc->trigger();
        QCOMPARE(w->controller()->State(), int(StBrowse));
        const ResultSet rs = Query(root->companyDb(), "SYSPAR").exec();
        QCOMPARE(rs.size(), 1);
        for (const auto& [field, text] : typed)
            QCOMPARE(rs.text(0, field).trimmed(), text);
        // The backup folder reaches the open year as well.
        QCOMPARE(Query(root->yearDb(), "SYSPARM").select({"BAK_DIR"}).scalar().toString(), QString("/srv/备份"));
    }

    void usersWindowStoresTheTypedPasswordAsADigest()
    {
        OpenCompanyYear("CO000001", year);
        CurrentUserName = "ADMIN";
        auto* fm = new TVgpassFm;
        fm->show();
        fm->NewAC->trigger();
        QCOMPARE(fm->controller()->State(), int(StNew));
        QVERIFY(fm->PASSWORD->isEnabled());
        QTest::keyClicks(fm->USER_NAME, "CASHIER");
        fm->USER_NAME->commit();
        QTest::keyClicks(fm->PASSWORD, "pw-cash");
        port->answer(1);
        fm->SaveAc->trigger();
        QCOMPARE(fm->controller()->State(), int(StBrowse));
        QVERIFY(fm->PASSWORD->text().isEmpty());
        const QString stored =
            Query(root->companyDb(), "VGPASS").select({"PASSWORD"}).where(Cond::eq("USER_NAME", "CASHIER")).scalar().toString();
        QVERIFY(IsPasswordDigest(stored));
        QVERIFY(VerifyPassword("pw-cash", stored));
        QVERIFY(fm->SetRightAc->isEnabled());
        fm->close();
    }

    void windowsOpenOnTheOpenCompany()
    {
        OpenCompanyYear("CO000001", year);
        CurrentUserName = "ADMIN";
        LogError("测试错误");
        InsertRow(root->companyDb(), "VGVIEW", {{"USERNAME", "ADMIN"}, {"PCID", "PC-A"}});
        InsertRow(root->companyDb(), "BADOUT", {{"USER_NAME", "ADMIN"}, {"PCID", "PC-A"}});
        {
            TErrRepFm err(true);
            err.show();
            QCOMPARE(err.DBGrid1->model()->rowCount(), 1);
            QCOMPARE(err.DBGrid1->model()->index(0, 1).data().toString(), QString("测试错误"));
        }
        for (QWidget* w : std::initializer_list<QWidget*>{new TVGViewFm, new TBadOutFm}) {
            w->show();
            QCOMPARE(static_cast<TLogListFm*>(w)->DBGrid1->model()->rowCount(), 1);
            w->close();
        }
        auto* log = new TLogViewFm;
        log->show();
        QCOMPARE(log->windowTitle(), QString("凭证异动历史- 凭证内容"));
        QVERIFY(log->Sg->rowCount() >= 1);
        log->ApplyChoice(1);
        QCOMPARE(log->windowTitle(), QString("凭证异动历史- 凭证单头"));
        log->close();

        auto* settings = new TSYSPARFm;
        settings->show();
        settings->EditAc->trigger();
        QCOMPARE(settings->controller()->State(), int(StEdit));
        QVERIFY(!settings->CopyAc->isEnabled());
        port->answer(1);
        settings->CancelAc->trigger();
        QVERIFY(settings->CopyAc->isEnabled());
        settings->close();

        TACCPARFm params;
        params.show();
        params.EditAc->trigger();
        QCOMPARE(params.controller()->State(), int(StEdit));
        QVERIFY(params.RoleEdits.value("SBJ_1101")->isEnabled());
        QVERIFY(!params.RoleEdits.value("SBJ4_1273")->isEnabled());   // the regional switch
        QVERIFY(!params.LINE2ON->isVisibleTo(&params));
        port->answer(1);
        params.CancelAc->trigger();

        TSelAcYrFm years;
        QCOMPARE(years.ListBox1->count(), 1);
        QCOMPARE(years.ListBox1->item(0)->text(), QStringLiteral("会计年度 %1 年").arg(year));

        TPreTaxFm tax;
        QVERIFY(tax.lbPreTax->text().contains(QString::number(year)));

        TCpOptFm copy;
        QCOMPARE(copy.windowTitle(), QString("拷贝选项"));
    }
};

QTEST_MAIN(TstCompanyWindows)
#include "tst_companywindows.moc"
