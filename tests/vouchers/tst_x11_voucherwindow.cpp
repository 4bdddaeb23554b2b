// The built program on a real X server: log in to a company, open the
// voucher window from the menu, type a two-line voucher, save it, and find
// it in the voucher tables with its totals posted.
#include "frame/Database.h"
#include "frame/Query.h"
#include "frame/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"
#include "support/X11Program.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace qw;
using namespace qwtest;

class TstX11VoucherWindow : public QObject {
    Q_OBJECT
    X11Scratch scratch;
    std::unique_ptr<X11Program> proc;

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = scratch.missing();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void cleanup() { proc.reset(); }

    void typesAndSavesATwoLineVoucher()
    {
        // The company opens the year of today's calendar.
        const int year = QDate::currentDate().year();
        qwtest::TestPort port;
        qwtest::TestDataRoot root(year, QStringLiteral("ADMIN"));
        vouchertest::makeBooks(root.yearDb(), root.companyDb());
        DeleteRows(root.companyDb(), "VGPASS", Cond::ne("USER_NAME", "ADMIN"));
        InsertRow(root.rootDb(), "COMPANY", {{"CMP_NO", "001"}, {"CMP_AB", QStringLiteral("测试公司")},
                                             {"DB_DIR", "CO000001"}, {"CLDTYPE", 1}});
        // The save confirmation defaults to saving.
        Update(root.yearDb(), "ACCPAR").set("AUTO_F2", true).exec();
        const QString yearDir = root.yearDir();
        Database::releaseAll();

        proc = std::make_unique<X11Program>(scratch, QStringList{root.root()});
        QVERIFY(proc->started());

        // The company window: the only user, no password.
        const QString company = proc->waitForWindow(QStringLiteral("^公司主档建档"));
        QVERIFY2(!company.isEmpty(), "the company window did not appear");
        QTest::qWait(500);
        pressKeys(company, {"a", "Tab", "Tab", "space"});
        const QString main = proc->waitForWindow(QStringLiteral("^栖梧财务软件 --- "));
        QVERIFY2(!main.isEmpty(), proc->said().constData());
        QTest::qWait(500);

        // "例行" → "凭证建档作业".
        pressKeys(main, {"alt+1", "a"});
        QVERIFY2(proc->waitForOutput(QStringLiteral("window ACJRNFm")), proc->said().constData());
        QTest::qWait(500);

        // New voucher on the 15th of March.
        pressKeys(main, {"F2"});
        pressKeys(main, {"ctrl+a"});
        typeText(main, QStringLiteral("%1/03/15").arg(year));
        pressKeys(main, {"Tab"});
        pressKeys(main, {"Insert"});
        typeText(main, "6101");
        pressKeys(main, {"Tab"});
        typeText(main, "1500");
        pressKeys(main, {"Tab", "Tab"});
        typeText(main, "pens");
        pressKeys(main, {"Tab", "Insert"});
        typeText(main, "2101");
        pressKeys(main, {"Tab"});
        typeText(main, "-1500");
        pressKeys(main, {"Tab", "Tab"});
        typeText(main, "owed");
        pressKeys(main, {"Tab"});
        // Save and confirm.
        pressKeys(main, {"F11"});
        const QString box = proc->waitForWindow(QStringLiteral("^澄岚财务软件$"));
        QVERIFY2(!box.isEmpty(), proc->said().constData());
        QVERIFY2(proc->waitForOutput(QStringLiteral("是否确定保存?")), proc->said().constData());
        pressKeys(box, {"Return"});

        const QString number = QStringLiteral("%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg("0315001");
        QElapsedTimer t;
        t.start();
        bool found = false;
        while (!found && t.elapsed() < 15000) {
            QTest::qWait(300);
            const auto db = Database::open(yearDir);
            found = Query(db, "ACJRN").where(Cond::eq("JRN_NO", number)).exists();
            Database::releaseAll();
        }
        QVERIFY2(found, proc->said().constData());
        const auto db = Database::open(yearDir);
        const ResultSet lines = Query(db, "ACJRM").where(Cond::eq("JRN_NO", number)).orderBy("ITEM").exec();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.text(0, "SBJ_NO"), QString("6101"));
        QCOMPARE(lines.number(0, "JRAMT"), 1500.0);
        QCOMPARE(lines.text(0, "DSP_NAME").trimmed(), QString("pens"));
        QCOMPARE(lines.text(1, "SBJ_NO"), QString("2101"));
        QCOMPARE(lines.number(1, "JRAMT"), -1500.0);
        QCOMPARE(Query(db, "ACJRN").select({"USERNAME"}).scalar().toString(), QString("ADMIN"));
        QCOMPARE(vouchertest::monthTotal(db, "6101", 3, true), 1500.0);
        QCOMPARE(vouchertest::monthTotal(db, "2101", 3, false), 1500.0);
        QCOMPARE(vouchertest::deptTotal(db, "6101", "A0", 3, true), 1500.0);
        QCOMPARE(vouchertest::ledgerDifferences(db), QString());
        Database::releaseAll();
    }
};

QTEST_GUILESS_MAIN(TstX11VoucherWindow)
#include "tst_x11_voucherwindow.moc"
