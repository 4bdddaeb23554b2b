// A box that waits for the user while this workstation holds a save's
// transaction open holds every other workstation's saves (and on a server
// has the session ended after a minute): the test port notices such a box,
// on a data file and on a server alike, so that every test catches one.
// The progress window waits for no one, and the private work folder holds
// no one else.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace qw;

namespace {

// Shows one kind of box, or steps the progress window, through the port as
// engine and window code reach it.
void showBox(const QString& kind)
{
    if (kind == QLatin1String("message"))
        ShowMsg(QStringLiteral("资料已存入"), 2);
    else if (kind == QLatin1String("confirmation"))
        ShowMsg(QStringLiteral("是否确定?"), 3);
    else if (kind == QLatin1String("error")) {
        try {
            ShowMsg(QStringLiteral("错误"), 1);
        } catch (const ESilentAbort&) {
        }
    } else if (kind == QLatin1String("system"))
        Ui().systemMessage(QStringLiteral("系统讯息"), true);
    else if (kind == QLatin1String("exception box"))
        Ui().showError(QStringLiteral("资料库错误"));
    else if (kind == QLatin1String("open file"))
        Ui().chooseOpenFile(QStringLiteral("开启档案"), QString(), QString());
    else if (kind == QLatin1String("save file"))
        Ui().chooseSaveFile(QStringLiteral("储存档案"), QString(), QString());
    else if (kind == QLatin1String("password"))
        Ui().askPassword(QStringLiteral("请输入密码"));
    else if (kind == QLatin1String("progress")) {
        const ProgressShown shown(QStringLiteral("处理中"));
        StepProgress(QStringLiteral("第 1 笔"));
    }
}

} // namespace

class TstBoxInSave : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;

    // Runs `box` while the scope named holds what it names.
    void within(const QString& scope, const std::function<void()>& box)
    {
        const auto year = root->yearDb();
        if (scope == QLatin1String("none")) {
            box();
        } else if (scope == QLatin1String("year save")) {
            Transaction tx(year);
            box();
            tx.commit();
        } else if (scope == QLatin1String("company save")) {
            Transaction tx(root->companyDb());
            box();
            tx.commit();
        } else if (scope == QLatin1String("savepoint")) {
            Transaction outer(year);
            {
                Transaction inner(year);
                inner.commit();
            }
            Transaction inner(year);
            box();
            inner.commit();
            outer.commit();
        } else if (scope == QLatin1String("save lock")) {
            SaveLock lock(year, QStringLiteral("ACJRN"));
            box();
            lock.commit();
        } else if (scope == QLatin1String("work folder")) {
            Transaction tx(TempDatabase().get());
            box();
            tx.commit();
        } else if (scope == QLatin1String("after commit")) {
            {
                Transaction tx(year);
                tx.commit();
            }
            box();
        } else if (scope == QLatin1String("after failure")) {
            try {
                Transaction tx(year);
                throw EAppErr(QStringLiteral("不存档"));
            } catch (const EAppErr&) {
            }
            box();
        } else {
            QFAIL(qPrintable(scope));
        }
    }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        port->boxInTransactionFails = false;
    }
    void cleanup()
    {
        port.reset();
        root.reset();
    }

    void boxesAreNoticedOnlyWhileASharedSaveIsOpen_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("noticed");
        const QStringList kinds{"message", "confirmation", "error", "system", "exception box",
                                "open file", "save file", "password", "progress"};
        const struct {
            const char* scope;
            bool holds;
        } scopes[] = {{"none", false},        {"year save", true},   {"company save", true},
                      {"savepoint", true},    {"save lock", true},   {"work folder", false},
                      {"after commit", false}, {"after failure", false}};
        for (const auto& s : scopes)
            for (const QString& k : kinds)
                QTest::addRow("%s, %s", s.scope, qPrintable(k))
                    << QString::fromLatin1(s.scope) << k << (s.holds && k != QLatin1String("progress"));
    }
    void boxesAreNoticedOnlyWhileASharedSaveIsOpen()
    {
        QFETCH(QString, scope);
        QFETCH(QString, kind);
        QFETCH(bool, noticed);
        within(scope, [&] { showBox(kind); });
        QCOMPARE(port->boxesInTransaction.size(), noticed ? 1 : 0);
        // Whatever was open is closed again: nothing is noticed afterwards.
        QVERIFY(!Database::sharedTransactionOpen());
        showBox(kind);
        QCOMPARE(port->boxesInTransaction.size(), noticed ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TstBoxInSave)
#include "tst_boxinsave.moc"
