// LI's voucher window shows voucher 261231002 while ADMIN, at a workstation
// (a program) of its own, deletes it. LI's 删除 or 修改 then never acts on
// the voucher the window would stand on next (261231003, another user's):
// LI is told that 002 is gone, and the window shows where the vouchers now
// stand before anything is asked. With 002 still stored, the delete is asked
// of 002 alone. Whenever the window reads its vouchers again after
// another's delete, its footer counts what is stored.
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/shell/EntryController.h"
#include "support_voucherfixture.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TAcjrxFm.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

const QString kChosen = QStringLiteral("261231002");
const QString kNext = QStringLiteral("261231003");
const QString kAskDelete = QStringLiteral("是否确定删除该笔 凭证作业 261231002 ?");
const QString kGone = QStringLiteral("凭证 261231002 已被其它使用者删除, 视窗显示的是目前的资料!");

} // namespace

class TstVoucherChosen : public TwoWorkstationsCase {
    Q_OBJECT

    bool stored(const QString& number) { return Query(db, "ACJRN").where(Cond::eq("JRN_NO", number)).exists(); }

private Q_SLOTS:
    void init()
    {
        openBooksForLi();
        for (int i = 1; i <= 3; ++i)
            saveVoucher(QDate(2026, 12, 31), 100.0 * i);
        QVERIFY(stored(kNext));
    }
    void cleanup() { closeBooksOfLi(); }

    void onlyTheVoucherChosenIsActedOn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("删除, deleted meanwhile") << "删除" << "delete" << kGone << false << kNext;
        QTest::newRow("修改, deleted meanwhile") << "修改" << "delete" << kGone << false << kNext;
        QTest::newRow("删除, printed meanwhile") << "删除" << "print" << "" << true << kChosen;
        QTest::newRow("删除, nothing meanwhile") << "删除" << "" << "" << true << kChosen;
        QTest::newRow("修改, nothing meanwhile") << "修改" << "" << "" << false << kChosen;
    }
    void onlyTheVoucherChosenIsActedOn()
    {
        QFETCH(QString, action);
        QFETCH(QString, meanwhile);
        QFETCH(QString, told);
        QFETCH(bool, asked);
        QFETCH(QString, shownAfter);
        TACJRNFm w;
        QVERIFY(w.entry()->LocateVoucher(kChosen));
        adminActsOn(kChosen, meanwhile);
        // The window on what is stored when LI is told, and nothing asked before.
        QString shownWhenTold;
        bool askedBeforeTold = false;
        port->onMessage = [&](const QString& text) {
            if (text.startsWith(QStringLiteral("是否确定删除该笔")))
                askedBeforeTold = shownWhenTold.isEmpty();
            if (text == told)
                shownWhenTold = w.entry()->Headers().field("JRN_NO").asString();
        };
        port->clear();
        if (action == "删除")
            port->answer(2);   // the delete, if asked, declined
        (action == "删除" ? w.DeleteAc : w.EditAc)->trigger();
        QCOMPARE(port->saw(kAskDelete), asked);
        if (told.isEmpty()) {
            QVERIFY2(!port->saw(kGone), qPrintable(port->lastMessage()));
        } else {
            QVERIFY(port->saw(told));
            QVERIFY(!askedBeforeTold);
            QCOMPARE(shownWhenTold, shownAfter);
        }
        QCOMPARE(w.entry()->Headers().field("JRN_NO").asString(), shownAfter);
        QCOMPARE(w.entry()->State(), action == "修改" && told.isEmpty() ? int(StEdit) : int(StBrowse));
        if (w.entry()->State() == StEdit) {
            port->answer(1);
            QVERIFY(w.entry()->Cancel());
        }
        // Another user's voucher is untouched, and nobody's record lock stays.
        QVERIFY(stored(kNext));
        QCOMPARE(stored(kChosen), meanwhile != "delete");
        QVERIFY(!Query(db, "ACJRN").where(Cond::eq("LOCKFLD", true)).exists());
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // 凭证总张数 and 凭证分录数 (凭证共 and 分录共 of the signed-amount
    // window) follow the vouchers the window reads again: on its activation
    // after ADMIN deleted a voucher it does not show, and when its 删除
    // finds the voucher it shows gone.
    void footerCountsWhatIsStored_data()
    {
        QTest::addColumn<bool>("debitCredit");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("step");
        QTest::newRow("凭证建档, activated") << true << kNext << "activate";
        QTest::newRow("凭证建档, 删除 of the voucher gone") << true << kChosen << "删除";
        QTest::newRow("凭证作业, activated") << false << kNext << "activate";
    }
    void footerCountsWhatIsStored()
    {
        QFETCH(bool, debitCredit);
        QFETCH(QString, shown);
        QFETCH(QString, step);
        std::unique_ptr<TACJRNFm> w;
        if (debitCredit)
            w = std::make_unique<TAcjrxFm>();
        else
            w = std::make_unique<TACJRNFm>();
        QVERIFY(w->entry()->LocateVoucher(shown));
        const auto counts = [&w] { return w->VoucherCountLabel->text() + "/" + w->AllLinesLabel->text(); };
        QCOMPARE(counts(), QString("3/6"));
        adminActsOn(kChosen, "delete");
        port->clear();
        if (step == "activate") {
            w->FormActivate();
        } else {
            w->DeleteAc->trigger();
            QVERIFY(port->saw(kGone));
        }
        QCOMPARE(counts(), QString("2/4"));
    }
};

QTEST_MAIN(TstVoucherChosen)
#include "tst_voucherchosen.moc"
