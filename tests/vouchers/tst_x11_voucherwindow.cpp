// The built program on a real X server: log in to a company, open the
// voucher window from the menu, type vouchers with the keys a bookkeeper
// uses (Enter, Tab, Ins, the account picker), save them, and find them in
// the voucher tables as typed, with their totals posted.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestCompanies.h"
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

    // A company of this year's books, logged in, the voucher window open;
    // the main window.
    QString openVoucherWindow(qwtest::TestDataRoot& root)
    {
        vouchertest::makeBooks(root.yearDb(), root.companyDb());
        DeleteRows(root.companyDb(), "VGPASS", Cond::ne("USER_NAME", "ADMIN"));
        qwtest::ListOwnCompany(root, "001", QStringLiteral("测试公司"));
        // The save confirmation defaults to saving.
        Update(root.yearDb(), "ACCPAR").set("AUTO_F2", true).exec();
        Database::releaseAll();

        proc = std::make_unique<X11Program>(scratch, QStringList{root.root()});
        if (!proc->started())
            return QString();
        // The company window: the only user, no password.
        const QString company = proc->waitForWindow(QStringLiteral("^公司主档建档"));
        if (company.isEmpty())
            return QString();
        QTest::qWait(500);
        pressKeys(company, {"a", "Tab", "Tab", "space"});
        const QString main = proc->waitForWindow(QStringLiteral("^栖梧财务软件 --- "));
        if (main.isEmpty())
            return QString();
        QTest::qWait(500);
        // "例行" → "凭证建档作业".
        pressKeys(main, {"alt+1", "a"});
        if (!proc->waitForOutput(QStringLiteral("window ACJRNFm")))
            return QString();
        QTest::qWait(500);
        return main;
    }

    // Saves with F11 and the confirmation; the stored lines of the voucher of
    // the 15th of March, in line order, once they are there.
    ResultSet saveAndRead(const QString& main, const QString& yearDir, const QString& number)
    {
        pressKeys(main, {"F11"});
        const QString box = proc->waitForWindow(QStringLiteral("^澄岚财务软件$"));
        if (box.isEmpty() || !proc->waitForOutput(QStringLiteral("是否确定保存?")))
            return {};
        pressKeys(box, {"Return"});
        QElapsedTimer t;
        t.start();
        bool found = false;
        while (!found && t.elapsed() < 15000) {
            QTest::qWait(300);
            const auto db = Database::open(yearDir);
            found = Query(db, "ACJRN").where(Cond::eq("JRN_NO", number)).exists();
            Database::releaseAll();
        }
        const auto db = Database::open(yearDir);
        return Query(db, "ACJRM").where(Cond::eq("JRN_NO", number)).orderBy("ITEM").exec();
    }

    void typesAndSavesATwoLineVoucher()
    {
        // The company opens the year of today's calendar.
        const int year = QDate::currentDate().year();
        qwtest::TestPort port;
        qwtest::TestDataRoot root(year, QStringLiteral("ADMIN"));
        const QString yearDir = root.yearDir();
        const QString main = openVoucherWindow(root);
        QVERIFY2(!main.isEmpty(), proc ? proc->said().constData() : "not started");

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
        // On past the last cell: a new line.
        pressKeys(main, {"Tab", "Tab", "Tab"});
        typeText(main, "2101");
        pressKeys(main, {"Tab"});
        typeText(main, "-1500");
        pressKeys(main, {"Tab", "Tab"});
        typeText(main, "owed");
        pressKeys(main, {"Tab"});
        const QString number = QStringLiteral("%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg("0315001");
        const ResultSet lines = saveAndRead(main, yearDir, number);
        QVERIFY2(!lines.isEmpty(), proc->said().constData());
        const auto db = Database::open(yearDir);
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

    // The keys that crashed or silently damaged a voucher: Enter on an account
    // that is not unique opens the picker inside the typing, both when an
    // account is chosen and when Esc leaves it; Tab past the last cell; Ins
    // between two lines. Nothing is lost, no line is typed over, the lines
    // are numbered in the order shown.
    void pickerTabAndInsertKeepEveryLine()
    {
        const int year = QDate::currentDate().year();
        qwtest::TestPort port;
        qwtest::TestDataRoot root(year, QStringLiteral("ADMIN"));
        const QString yearDir = root.yearDir();
        const QString main = openVoucherWindow(root);
        QVERIFY2(!main.isEmpty(), proc ? proc->said().constData() : "not started");
        const QString picker = QStringLiteral("^挑选会计科目");

        pressKeys(main, {"F2", "ctrl+a"});
        typeText(main, QStringLiteral("%1/03/15").arg(year));
        pressKeys(main, {"Tab", "Insert"});
        // 1101 has sub-accounts: Enter opens the picker, which opens the
        // parent and chooses its first sub-account; the amount follows.
        typeText(main, "1101");
        pressKeys(main, {"Return"});
        QString box = proc->waitForWindow(picker);
        QVERIFY2(!box.isEmpty(), proc->said().constData());
        pressKeys(box, {"Return", "Down", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(proc->windows(picker).isEmpty(), 10000);
        // The focus is back in the voucher's amount cell by itself: the
        // amount is typed to whatever window has the keyboard now.
        QTest::qWait(500);
        xdo({"type", "--delay", "60", "500"});
        pressKeys(main, {"Tab", "Tab"});
        typeText(main, "cash");
        pressKeys(main, {"Tab", "Tab", "Tab"});
        // Line 2: Esc in the picker keeps the account cell for another try.
        typeText(main, "61");
        pressKeys(main, {"Return"});
        box = proc->waitForWindow(picker);
        QVERIFY2(!box.isEmpty(), proc->said().constData());
        pressKeys(box, {"Escape"});
        QTRY_VERIFY_WITH_TIMEOUT(proc->windows(picker).isEmpty(), 10000);
        typeText(main, "2101");
        pressKeys(main, {"Return"});
        typeText(main, "-800");
        pressKeys(main, {"Tab", "Tab"});
        typeText(main, "owed");
        // Line 3, then back up to line 2 and Ins a line before it.
        pressKeys(main, {"Tab", "Tab", "Tab"});
        typeText(main, "6101");
        pressKeys(main, {"Tab"});
        typeText(main, "200");
        pressKeys(main, {"Tab", "Tab"});
        typeText(main, "pens");
        pressKeys(main, {"Up", "Insert"});
        typeText(main, "6102");
        pressKeys(main, {"Tab"});
        typeText(main, "100");
        pressKeys(main, {"Tab", "Tab"});
        typeText(main, "ink");

        const QString number = QStringLiteral("%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg("0315001");
        const ResultSet lines = saveAndRead(main, yearDir, number);
        QVERIFY2(!lines.isEmpty(), proc->said().constData());
        QCOMPARE(proc->process().state(), QProcess::Running);
        struct Want {
            double item;
            const char* account;
            double amount;
            const char* dsp;
        };
        const QList<Want> want{{110, "110101", 500, "cash"}, {120, "6102", 100, "ink"},
                               {130, "2101", -800, "owed"}, {140, "6101", 200, "pens"}};
        QCOMPARE(lines.size(), want.size());
        for (int i = 0; i < want.size(); ++i) {
            QCOMPARE(lines.number(i, "ITEM"), want[i].item);
            QCOMPARE(lines.text(i, "SBJ_NO"), QString(want[i].account));
            QCOMPARE(lines.number(i, "JRAMT"), want[i].amount);
            QCOMPARE(lines.text(i, "DSP_NAME").trimmed(), QString(want[i].dsp));
        }
        const auto db = Database::open(yearDir);
        QCOMPARE(vouchertest::monthTotal(db, "110101", 3, true), 500.0);
        QCOMPARE(vouchertest::monthTotal(db, "2101", 3, false), 800.0);
        QCOMPARE(vouchertest::ledgerDifferences(db), QString());
        Database::releaseAll();
    }
};

QTEST_GUILESS_MAIN(TstX11VoucherWindow)
#include "tst_x11_voucherwindow.moc"
