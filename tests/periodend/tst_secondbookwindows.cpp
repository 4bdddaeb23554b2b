// The synchronisation window and its command, and "转Ｂ" of both voucher
// windows with its confirmation and refusals.
#include "support_secondbook.h"

#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "periodend/ui/PeriodEndCommands.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TAcjrxFm.h"
#include "vouchers/VoucherEntryController.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using namespace secondbooktest;

// Each case drives the real window widgets against a freshly opened pair of books, then reads the
// outcome from three places: the messages and progress lines collected by port, the rows of B, and
// the header in A. The two data-driven cases post their voucher in A first, so that B can only
// hold what a transfer put there.
class TestSecondBookWindows : public TwoBooksCase {
    Q_OBJECT

private slots:
    void init()
    {
        openBooks();
        // The callback does nothing, because the cases only need the command targets registered,
        // not a window launched through them.
        registerPeriodEndCommands([](const WindowCommand&) {});
    }
    void cleanup()
    {
        // This flag is global and transferFromVoucherWindow sets it. Resetting it here works after
        // a failed case too, since Qt Test runs cleanup either way.
        UseDebitCreditEntry = false;
        closeBooks();
    }

    void windowDefaultsAndCommand()
    {
        QVERIFY(IsCommandTargetRegistered(QStringLiteral("ShowSameABForm")));
        TSameABFm w;
        QCOMPARE(w.windowTitle(), QStringLiteral("帐务同步作业"));
        QCOMPARE(w.DTPicker1->date(), QDate(2026, 1, 1));
        QCOMPARE(w.DTPicker2->date(), QDate(2026, 1, 31));
        QVERIFY(!w.CheckBox1->isChecked());
        QVERIFY(!w.CheckBox2->isChecked());
        QCOMPARE(w.CheckBox1->text(), QStringLiteral("凭证同步结转Ｂ帐"));
        QCOMPARE(w.CheckBox2->text(), QStringLiteral("ＡＢ帐同步结转作业"));
        QCOMPARE(w.BitBtn1->text(), QStringLiteral("开始同步"));
        QCOMPARE(w.BitBtn2->text(), QStringLiteral("离开同步"));
        // With the leaving button as default, a stray Enter closes the window rather than starting
        // a run.
        QVERIFY(w.BitBtn2->isDefault());
    }

    // Masters first, then vouchers; the masters' end message only without vouchers.
    void runByTicks_data()
    {
        QTest::addColumn<bool>("vouchers");
        QTest::addColumn<bool>("masters");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("bVouchers");
        QTest::newRow("vouchers") << true << false << QStringList{"记帐完毕, 共 1 笔"} << 1;
        QTest::newRow("masters") << false << true << QStringList{"Ａ帐Ｂ帐同步完成"} << 0;
        QTest::newRow("both") << true << true << QStringList{"记帐完毕, 共 1 笔"} << 1;
        QTest::newRow("neither") << false << false << QStringList{} << 0;
    }
    void runByTicks()
    {
        QFETCH(bool, vouchers);
        QFETCH(bool, masters);
        QFETCH(QStringList, messages);
        QFETCH(int, bVouchers);
        InsertRow(db, "DEPART", {{"DEP_NO", "C0"}, {"DEP_NAME", QStringLiteral("部门C0")}});
        // The voucher has a line on the new department C0. In the "vouchers" row it still reaches
        // B while DEPART there has no C0, so the two jobs are shown to be independent.
        post(QDate(2026, 1, 20), {{"6101", "C0", 12}, {"2101", "", -12}});
        // The dates stay at the window's defaults, January 2026, which take in the voucher of the
        // 20th.
        TSameABFm w;
        w.CheckBox1->setChecked(vouchers);
        w.CheckBox2->setChecked(masters);
        w.BitBtn1->click();
        QStringList shown;
        for (const auto& m : port->messages)
            shown << m.first;
        // The whole list is compared, so an extra message fails the case as much as a missing one.
        QCOMPARE(shown, messages);
        QCOMPARE(count(bdb, "ACJRN"), bVouchers);
        QCOMPARE(count(bdb, "DEPART", Cond::eq("DEP_NO", "C0")), masters ? 1 : 0);
    }

    void transferFromVoucherWindow_data()
    {
        QTest::addColumn<bool>("debitCredit");
        QTest::addColumn<QString>("adjust");
        QTest::addColumn<bool>("transferredBefore");
        QTest::addColumn<int>("answer");
        // Empty means the confirmation question was the only message.
        QTest::addColumn<QString>("last");
        // The state at the end, whoever caused it: "already copied" expects true because of the
        // earlier run, not the click.
        QTest::addColumn<bool>("copied");
        for (bool dc : {false, true}) {
            const QByteArray w = dc ? "debit/credit window: " : "signed window: ";
            QTest::newRow(w + "new voucher") << dc << QString() << false << 1 << QString() << true;
            QTest::newRow(w + "answered no") << dc << QString() << false << 2 << QString() << false;
            QTest::newRow(w + "already copied")
                << dc << QString() << true << 1 << QStringLiteral("此张凭证已结转过,或设定不传") << true;
            QTest::newRow(w + "A only") << dc << QStringLiteral("O") << false << 1
                                         << QStringLiteral("此张凭证已结转过,或设定不传") << false;
        }
    }
    void transferFromVoucherWindow()
    {
        QFETCH(bool, debitCredit);
        QFETCH(QString, adjust);
        QFETCH(bool, transferredBefore);
        QFETCH(int, answer);
        QFETCH(QString, last);
        QFETCH(bool, copied);
        const QString v = post(QDate(2026, 1, 12), {{"6101", "A0", 25}, {"2101", "", -25}}, adjust);
        // This must come before port->clear() below, so that the messages of this run are not
        // counted with those of the window.
        if (transferredBefore)
            SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        UseDebitCreditEntry = debitCredit;
        std::unique_ptr<TACJRNFm> w(debitCredit ? new TAcjrxFm : new TACJRNFm);
        QVERIFY(w->entry()->LocateVoucher(v));
        port->clear();
        // The answer is queued before the trigger because the question is asked while the action
        // runs; 1 confirms and 2 declines.
        port->answer(answer);
        QCOMPARE(w->Jrn2BAc->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
        w->Jrn2BAc->trigger();
        QCOMPARE(port->messages.value(0).first, QStringLiteral("是否确定结转凭证 %1 至Ｂ帐?").arg(v));
        QCOMPARE(port->messages.size() > 1 ? port->lastMessage() : QString(), last);
        QCOMPARE(count(bdb, "ACJRN"), copied ? 1 : 0);
        // A's header carries a B number exactly when B holds the copy, so a refused or declined
        // transfer must leave it empty.
        QCOMPARE(aHeader(v, "B_JRN_NO").toString().isEmpty(), !copied);
        if (copied && !transferredBefore) {
            QVERIFY(port->progressLines.contains(QStringLiteral("结转中..., 请稍待...")));
            // The open window shows the new number without locating the voucher again. 260112001
            // is 12 January 2026 as yymmdd, then 001 for the first voucher of that day in B.
            QCOMPARE(w->entry()->Headers().field("B_JRN_NO").asString(), QStringLiteral("260112001"));
        }
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());
    }
};

QTEST_MAIN(TestSecondBookWindows)
#include "tst_secondbookwindows.moc"
