// LI's voucher window shows voucher 261231002 while ADMIN, at a workstation
// (a program) of its own, deletes it. LI's 删除 or 修改 then never acts on
// the voucher the window would stand on next (261231003, another user's):
// LI is told that 002 is gone, and the window shows where the vouchers now
// stand before anything is asked. With 002 still stored, the delete is asked
// of 002 alone.
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/shell/EntryController.h"
#include "support_voucherfixture.h"
#include "vouchers/ui/TACJRNFm.h"

#include <QAction>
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
};

QTEST_MAIN(TstVoucherChosen)
#include "tst_voucherchosen.moc"
