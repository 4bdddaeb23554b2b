// A database server that asks for a password nobody stored: the program asks
// the user at the first connection, again when it was wrong, keeps it for
// the session's further connections and writes it nowhere. The test runs a
// server of its own that wants a password.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "support/OwnTestServer.h"
#include "support/TestPort.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;

namespace {
const QString kPassword = QStringLiteral("Qiwu-测试'\\ pw");
}

class TstServerPassword : public QObject {
    Q_OBJECT

    qwtest::OwnTestServer m_server{QStringLiteral("pw")};
    QTemporaryDir m_data;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_server.scriptFound(), "QW_PG_SCRIPT names the test server script");
        QTemporaryDir pwDir;
        const QString pwFile = pwDir.filePath("pw");
        QFile f(pwFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kPassword.toUtf8() + '\n');
        f.close();
        QVERIFY(m_server.run("start", {pwFile}));
        // Nothing for libpq to find by itself.
        qunsetenv("PGPASSWORD");
        qputenv("PGPASSFILE", m_data.filePath("no-pgpass").toUtf8());
        qputenv("QW_DATA_SERVER", m_server.connection());
    }
    void cleanupTestCase()
    {
        Database::releaseAll();
        m_server.run("stop");
    }

    void withoutAPasswordTheConnectionIsRefused()
    {
        qwtest::TestPort port;
        const QString folder = m_data.filePath("cancelled") + '/';
        QDir().mkpath(folder);
        try {
            Database::create(folder, ScopeRoot);
            QFAIL("connected without the password");
        } catch (const EDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("未输入密码")), qPrintable(e.message()));
        }
        QCOMPARE(port.passwordPrompts.size(), 1);
        QVERIFY2(port.passwordPrompts[0].startsWith(QStringLiteral("请输入资料库伺服器")),
                 qPrintable(port.passwordPrompts[0]));
        QVERIFY(port.passwordPrompts[0].contains(m_server.dir()));
    }

    void passwordAskedOnceAndKeptForTheSession()
    {
        qwtest::TestPort port;
        port.answerPassword("not-it");
        port.answerPassword(kPassword);
        const QString first = m_data.filePath("root") + '/';
        QDir().mkpath(first);
        {
            const auto db = Database::create(first, ScopeRoot);
            InsertRow(db, "COMPANY", {{"CMP_NO", "000001"}});
        }
        QCOMPARE(port.passwordPrompts.size(), 2);
        QVERIFY(port.passwordPrompts[1].startsWith(QStringLiteral("密码不正确")));

        // Further connections of the session use it without asking.
        Database::releaseAll();
        QCOMPARE(Query(Database::open(first), "COMPANY").count().scalar().toInt(), 1);
        const QString second = m_data.filePath("other") + '/';
        QDir().mkpath(second);
        Database::create(second, ScopeRoot);
        QCOMPARE(port.passwordPrompts.size(), 2);

        // Written nowhere in the data folders.
        Database::releaseAll();
        QDirIterator it(m_data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(kPassword.toUtf8()), qPrintable(f.fileName()));
        }
    }
};

QTEST_GUILESS_MAIN(TstServerPassword)
#include "tst_serverpassword.moc"
