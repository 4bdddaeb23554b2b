// A record lock lasts as long as the step of the window that took it: the
// record's LOCKFLD and the row naming its holder in LOCKREC go when the edit
// is saved or cancelled, when the window closes, and with the record its
// delete removes. One user's window never frees a lock another user holds;
// the lock of a program that died passes to the next user.
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/shell/EntryController.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "assets/ui/TFXCLAFm.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/ui/TACSBJFm.h"
#include "support/WorkerProcess.h"
#include "support_voucherfixture.h"
#include "vouchers/ui/TACJRNFm.h"

#include <QAction>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// A lock-taking window, the table of its records and how the user adds one
// there (the window then stands on it).
struct LockingWindow {
    QString table;
    QString keyField;
    std::function<std::unique_ptr<TOTOMTFm>()> open;
    std::function<QString(TOTOMTFm&, qwtest::TestPort&)> add;   // the key of the record added
};

LockingWindow lockingWindow(const QString& caption)
{
    if (caption == QStringLiteral("凭证作业"))
        return {"ACJRN", "JRN_NO", [] { return std::make_unique<TACJRNFm>(); },
                [](TOTOMTFm& w, qwtest::TestPort& port) {
                    VoucherEntryController& c = *static_cast<TACJRNFm&>(w).entry();
                    if (!c.NewVoucher())
                        return QString();
                    setDate(c, QDate(2026, 3, 15));
                    typeLine(c, "6101", "300");
                    addLine(c, "2101", "-300");
                    port.answer(1);
                    w.SaveAc->trigger();
                    return c.Headers().field("JRN_NO").asString();
                }};
    if (caption == QStringLiteral("会计科目建档"))
        return {"ACSBJ", "SBJ_NO", [] { return std::make_unique<TACSBJFm>(); },
                [](TOTOMTFm& w, qwtest::TestPort& port) {
                    w.NewAC->trigger();
                    w.controller()->DS().table()->field("SBJ_NO").setText("610101");
                    port.answer(1);
                    w.SaveAc->trigger();
                    return static_cast<TACSBJFm&>(w).entry()->CurrentAccountNo();
                }};
    return {"FXCLA", "SBJ_NO1", [] { return std::make_unique<TFXCLAFm>(); },
            [](TOTOMTFm& w, qwtest::TestPort& port) {
                w.NewAC->trigger();
                w.controller()->DS().table()->field("SBJ_NO1").setText("1201");
                port.answer(1);
                w.SaveAc->trigger();
                return w.controller()->MasterDataSet()->field("SBJ_NO1").asString().trimmed();
            }};
}

// Another workstation's program holding one record of a table in edit
// (the entry_lock_holder helper), driven line by line.
class EditingProgram : public qwtest::LineDrivenProgram {
public:
    EditingProgram(const qwtest::TestDataRoot& root, const QString& user, const QString& table, const QString& key,
                   const QString& caption, std::unique_ptr<QTemporaryDir> work = std::make_unique<QTemporaryDir>())
        : LineDrivenProgram(qwtest::WorkerProgram("entry_lock_holder"),
                            {root.root(), "CO000001", QString::number(root.year()), user, table, key, work->path(),
                             caption}),
          m_work(std::move(work))
    {
    }
    ~EditingProgram() { quit(); }

private:
    std::unique_ptr<QTemporaryDir> m_work;
};

} // namespace

class TstLockRows : public TwoWorkstationsCase {
    Q_OBJECT

    // Who holds a lock, as "TABLE USER", sorted.
    QStringList holders()
    {
        QStringList out;
        const ResultSet rs = Query(db, "LOCKREC").exec();
        for (int i = 0; i < rs.size(); ++i)
            out << rs.text(i, "TBL_NAME").trimmed() + " " + rs.text(i, "USERNAME").trimmed();
        out.sort();
        return out;
    }
    bool locked(const QString& table, const QString& keyField, const QString& key)
    {
        return Query(db, table).select({"LOCKFLD"}).where(Cond::eq(keyField, key)).scalar().toBool();
    }

private Q_SLOTS:
    void init() { openBooksForLi(); }
    void cleanup() { closeBooksOfLi(); }

    // Added through the window, then edited and saved, cancelled or the
    // window closed, or deleted: nothing of the lock stays behind once the
    // window is gone (a deleted voucher or account used to leave its
    // holder's row for good).
    void aLockEndsWithTheStepThatTookIt_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("ending");
        for (const QString& window : QStringList{"凭证作业", "会计科目建档", "固定资产分类"})
            for (const QString& ending : QStringList{"删除", "存档", "取消", "关闭"})
                QTest::newRow(qPrintable(window + ", " + ending)) << window << ending;
    }
    void aLockEndsWithTheStepThatTookIt()
    {
        QFETCH(QString, window);
        QFETCH(QString, ending);
        const LockingWindow kind = lockingWindow(window);
        std::unique_ptr<TOTOMTFm> w = kind.open();
        const QString key = kind.add(*w, *port);
        QVERIFY2(Query(db, kind.table).where(Cond::eq(kind.keyField, key)).exists(), qPrintable(port->lastMessage()));
        QCOMPARE(w->controller()->State(), int(StBrowse));
        port->clear();
        if (ending == "删除") {
            port->answer(1);
            w->DeleteAc->trigger();
            QVERIFY2(!Query(db, kind.table).where(Cond::eq(kind.keyField, key)).exists(),
                     qPrintable(port->lastMessage()));
        } else {
            w->EditAc->trigger();
            QCOMPARE(w->controller()->State(), int(StEdit));
            QVERIFY(locked(kind.table, kind.keyField, key));
            QCOMPARE(holders(), QStringList{kind.table + " LI"});
            port->answer(1);   // the save or the cancel asked on the way
            if (ending == "存档")
                w->SaveAc->trigger();
            else if (ending == "取消")
                w->CancelAc->trigger();
            else
                QVERIFY(w->close());
            QCOMPARE(w->controller()->State(), int(StBrowse));
        }
        w->close();
        w.reset();
        QCOMPARE(holders(), QStringList());
        QVERIFY(!Query(db, kind.table).where(Cond::eq("LOCKFLD", true)).exists());
    }

    // ADMIN deletes account 610101 while LI's other program edits it
    // (" ADMIN 强制修改!!!") and WANG's edits 6102, the account after it.
    // LI's window then fails to save what he typed, twice, and is
    // cancelled: it frees no lock of WANG's, which holds until WANG's
    // program ends his edit; once all three programs are done no lock row
    // is left.
    void aForcedDeleteFreesItsLockAndNoOtherUsers()
    {
        CurrentUserName = "ADMIN";
        TACSBJFm w;
        QCOMPARE(lockingWindow("会计科目建档").add(w, *port), QString("610101"));

        EditingProgram li(*root, "LI", "ACSBJ", "610101", QStringLiteral("会计科目建档"));
        QCOMPARE(li.reply(), QString("EDITING"));
        EditingProgram wang(*root, "WANG", "ACSBJ", "6102", QStringLiteral("会计科目建档"));
        QCOMPARE(wang.reply(), QString("EDITING"));
        QCOMPARE(holders(), (QStringList{"ACSBJ LI", "ACSBJ WANG"}));

        port->clear();
        port->answer(1);   // the forced take-over told
        port->answer(1);   // the delete asked
        w.DeleteAc->trigger();
        QVERIFY(port->sawStarting(QStringLiteral("目前 会计科目建档 正使用中... ADMIN 强制修改!!!")));
        QVERIFY2(!Query(db, "ACSBJ").where(Cond::eq("SBJ_NO", "610101")).exists(), qPrintable(port->lastMessage()));
        QCOMPARE(holders(), QStringList{"ACSBJ WANG"});

        QCOMPARE(li.ask(QStringLiteral("SET SBJ_NAME 杂项")), QString("OK"));
        for (const char* step : {"SAVE", "SAVE", "CANCEL"}) {
            const QString answer = li.ask(step);
            QVERIFY2(!answer.startsWith("SAVED") && !answer.startsWith("NO REPLY"), qPrintable(answer));
            QVERIFY(locked("ACSBJ", "SBJ_NO", "6102"));
            QCOMPARE(holders(), QStringList{"ACSBJ WANG"});
        }
        li.quit();
        QCOMPARE(Query(db, "ACSBJ").select({"SBJ_NAME"}).where(Cond::eq("SBJ_NO", "6102")).scalar().toString(),
                 QStringLiteral("科目6102"));

        QCOMPARE(wang.ask("CANCEL"), QString("CANCELLED"));
        wang.quit();
        QCOMPARE(holders(), QStringList());
        QVERIFY(!Query(db, "ACSBJ").where(Cond::eq("LOCKFLD", true)).exists());
    }

    // LI's program dies while it edits 6102: the program that held the
    // lock has ended for sure, so WANG, the next to edit the account, takes
    // it without a word; once WANG's edit ends nothing of either lock is left.
    void aDeadProgramsLockPassesToTheNextUser()
    {
        {
            EditingProgram li(*root, "LI", "ACSBJ", "6102", QStringLiteral("会计科目建档"));
            QCOMPARE(li.reply(), QString("EDITING"));
            const QString id = li.ask("WHO").section(QLatin1Char(' '), 1);
            li.kill();
            QVERIFY(qwtest::ProgramSessionsEnded(db, id));
        }
        QCOMPARE(holders(), QStringList{"ACSBJ LI"});
        grantAll(root->companyDb(), "WANG");
        TACSBJFm w;
        QVERIFY(w.entry()->MasterDataSet()->findKey({"6102"}));

        CurrentUserName = "WANG";
        port->clear();
        w.EditAc->trigger();
        QCOMPARE(w.entry()->State(), int(StEdit));
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        QCOMPARE(holders(), QStringList{"ACSBJ WANG"});
        port->answer(1);
        w.CancelAc->trigger();
        QCOMPARE(holders(), QStringList());
        QVERIFY(!locked("ACSBJ", "SBJ_NO", "6102"));
    }
};

QTEST_MAIN(TstLockRows)
#include "tst_lockrows.moc"
