// The note key that note lines carry and the cheque number the payable
// window proposes, against figures worked by hand.
#include "frame/session/Globals.h"
#include "support_notefixture.h"
#include "treasury/NoteKinds.h"

#include <QtTest>

using namespace qw;
using namespace notetest;

// Checks the fixed-column note key in both directions and the next cheque number derived from an
// account's last note. Each key row builds a key from field values, compares it blank for blank,
// then reads number and partner back out of it. The cheque tests store payable notes and ask for
// the proposal, which depends on the order within the account.
class TstNoteKeys : public NoteCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    void noteKey_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<QString>("ab");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QString>("slip");
        QTest::addColumn<QString>("key");
        // Columns: 1-8 partner, 9-18 note, 19-28 due date, 29-40 slip.
        QTest::newRow("receivable") << false << true << "大同" << "AB001" << QDate(2026, 3, 15) << "R1"
                                    << "大同    AB001     20260315  R1          ";
        // A missing date still takes its ten columns as blanks, so the slip number starts at
        // column 29 as usual.
        QTest::newRow("no due date") << false << true << "大同" << "AB001" << QDate() << "R1"
                                     << "大同    AB001               R1          ";
        // A ten-digit number fills columns 9-18 and runs straight into the date. Of the 15 slip
        // digits only 12 fit.
        QTest::newRow("long slip cut at 40") << false << true << "ACME" << "1234567890" << QDate(2026, 12, 1)
                                             << "123456789012345"
                                             << "ACME    123456789020261201  123456789012";
        // 2026 less 1911 is 115, so the date has seven digits and three blanks follow it.
        QTest::newRow("Taiwan calendar") << true << true << "大同" << "AB001" << QDate(2026, 3, 15) << "R1"
                                         << "大同    AB001     1150315   R1          ";
        QTest::newRow("payable") << false << false << "中钢" << "CH0001" << QDate(2026, 5, 31) << "P9"
                                 << "中钢    CH0001    20260531  P9          ";
        // The note window keeps a leading blank: the number read back keeps it too.
        QTest::newRow("number with a leading blank") << false << true << "大同" << " AB001" << QDate(2026, 3, 15) << "R1"
                                                     << "大同     AB001    20260315  R1          ";
    }
    void noteKey()
    {
        QFETCH(bool, roc);
        QFETCH(bool, receivable);
        QFETCH(QString, ab);
        QFETCH(QString, ticket);
        QFETCH(QDate, due);
        QFETCH(QString, slip);
        QFETCH(QString, key);
        // A global switch, set in each row so that none depends on the row before.
        UseRocYear = roc;
        // Supplies the field names of the chosen side, so one body covers both kinds of note.
        const NoteTables& k = NoteTables::of(receivable ? NoteSide::Receivable : NoteSide::Payable);
        const QVariantMap note{{k.partnerAb, ab}, {"TICKET", ticket}, {"DUE_DA", due}, {k.slipNo, slip}};
        const QString got = NoteKeyOf(k, note);
        QCOMPARE(got, key);
        // Reading back drops the padding behind the number but must keep a blank in front of it.
        QCOMPARE(NoteNumberOfKey(got), ticket);
        QCOMPARE(PartnerOfKey(got), ab);
    }

    void chequeNumber_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        QTest::newRow("digits carried") << "AB000123" << "AB000124";
        QTest::newRow("more digits") << "999" << "1000";
        // The first run of digits counts: 12 becomes 13, and X7 behind it is lost.
        QTest::newRow("tail dropped") << "CH12X7" << "CH13";
        // Without digits the letters are not kept either.
        QTest::newRow("no digits") << "ABC" << "1";
        // The width of four digits is kept, with the carry going into the leading zeros.
        QTest::newRow("zeros kept") << "K0099" << "K0100";
    }
    void chequeNumber()
    {
        QFETCH(QString, last);
        QFETCH(QString, next);
        // The only payable note in the books, under the fixture's bank 110202, so it is the last
        // one whatever its number.
        addNotePay(last, 10, QDate(2026, 1, 5), QDate(2026, 2, 5), {{"ITEM", 1}});
        QCOMPARE(NextChequeNumber("110202"), next);
    }

    // The proposal follows the last note of the account by ITEM, not the
    // highest number; an account without notes proposes nothing.
    void chequeNumberFollowsTheAccountsOrder()
    {
        addNotePay("X100", 10, QDate(2026, 1, 5), QDate(2026, 2, 5), {{"ITEM", 1}});
        addNotePay("X050", 10, QDate(2026, 1, 6), QDate(2026, 2, 6), {{"ITEM", 2}});
        addNotePay("Y900", 10, QDate(2026, 1, 6), QDate(2026, 2, 6), {{"ITEM", 9}, {"SBJ_NO", "110201"}});
        // X050 has the higher ITEM, so it is followed although X100 is the higher number. Y900 has
        // ITEM 9 but belongs to the other account.
        QCOMPARE(NextChequeNumber("110202"), QString("X051"));
        QCOMPARE(NextChequeNumber("110201"), QString("Y901"));
        // No notes gives an empty proposal, unlike a last number without digits, which gives 1.
        QCOMPARE(NextChequeNumber("1101"), QString());
    }
};

// Keys and numbers need no windows, so a core application will do.
QTEST_GUILESS_MAIN(TstNoteKeys)
#include "tst_notekeys.moc"
