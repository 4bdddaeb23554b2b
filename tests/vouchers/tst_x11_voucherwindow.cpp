// The built program on a real X server: log in to a company, open the
// voucher window from the menu, type a two-line voucher, save it, and find
// it in the voucher tables with its totals posted.
#include "frame/Database.h"
#include "frame/Query.h"
#include "frame/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace qw;

namespace {

QString xdotool() { return QStandardPaths::findExecutable(QStringLiteral("xdotool")); }

QStringList xdo(const QStringList& args)
{
    QProcess p;
    p.start(xdotool(), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString waitForWindow(qint64 pid, const QString& pattern, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const QStringList found = xdo({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--name"), pattern});
        if (!found.isEmpty())
            return found.first();
        QTest::qWait(100);
    }
    return QString();
}

} // namespace

class TstX11VoucherWindow : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString program;
    std::unique_ptr<QProcess> proc;
    QByteArray out;

    bool waitForOutput(const QString& text, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (QString::fromUtf8(out).contains(text))
                return true;
            proc->waitForReadyRead(100);
            out += proc->readAll();
        }
        return QString::fromUtf8(out).contains(text);
    }
    // What the program said lately (messages, answers, windows).
    QByteArray said()
    {
        out += proc->readAll();
        QList<QByteArray> lines;
        for (const QByteArray& l : out.split('\n'))
            if (!l.contains("commands not in this build"))
                lines << l;
        return lines.mid(std::max<qsizetype>(0, lines.size() - 25)).join('\n');
    }
    void keys(const QString& window, const QStringList& list)
    {
        for (const QString& k : list) {
            xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), k});
            QTest::qWait(250);
        }
    }
    void typeText(const QString& window, const QString& text)
    {
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("--"), text});
        QTest::qWait(250);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (run under xvfb-run)");
        QVERIFY2(!xdotool().isEmpty(), "xdotool is missing: run scripts/install-deps.sh");
        program = qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qiwu");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("run"))));
        QFile::setPermissions(tmp.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void cleanup()
    {
        if (proc && proc->state() != QProcess::NotRunning) {
            proc->kill();
            proc->waitForFinished(5000);
        }
        proc.reset();
    }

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

        proc = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QW_LOCAL_WORK_DIR"), tmp.filePath(QStringLiteral("local")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qw.ui.info=true"));
        proc->setProcessEnvironment(env);
        proc->setProcessChannelMode(QProcess::MergedChannels);
        proc->start(program, {root.root()});
        QVERIFY(proc->waitForStarted(10000));
        const qint64 pid = proc->processId();

        // The company window: the only user, no password.
        const QString company = waitForWindow(pid, QStringLiteral("^公司主档建档"));
        QVERIFY2(!company.isEmpty(), "the company window did not appear");
        QTest::qWait(500);
        keys(company, {"a", "Tab", "Tab", "space"});
        const QString main = waitForWindow(pid, QStringLiteral("^栖梧财务软件 --- "));
        QVERIFY2(!main.isEmpty(), said().constData());
        QTest::qWait(500);

        // "例行" → "凭证建档作业".
        keys(main, {"alt+1", "a"});
        QVERIFY2(waitForOutput(QStringLiteral("window ACJRNFm")), said().constData());
        QTest::qWait(500);

        // New voucher on the 15th of March.
        keys(main, {"F2"});
        keys(main, {"ctrl+a"});
        typeText(main, QStringLiteral("%1/03/15").arg(year));
        keys(main, {"Tab"});
        keys(main, {"Insert"});
        typeText(main, "6101");
        keys(main, {"Tab"});
        typeText(main, "1500");
        keys(main, {"Tab", "Tab"});
        typeText(main, "pens");
        keys(main, {"Tab", "Insert"});
        typeText(main, "2101");
        keys(main, {"Tab"});
        typeText(main, "-1500");
        keys(main, {"Tab", "Tab"});
        typeText(main, "owed");
        keys(main, {"Tab"});
        // Save and confirm.
        keys(main, {"F11"});
        const QString box = waitForWindow(pid, QStringLiteral("^澄岚财务软件$"));
        QVERIFY2(!box.isEmpty(), said().constData());
        QVERIFY2(waitForOutput(QStringLiteral("是否确定保存?")), said().constData());
        keys(box, {"Return"});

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
        out += proc->readAll();
        QVERIFY2(found, said().constData());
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
