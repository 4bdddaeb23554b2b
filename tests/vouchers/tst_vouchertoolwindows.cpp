// The batch print dialog, the reset of print marks, the gap report window and
// the four maintenance dialogs, driven by their controls; and the command
// table's targets of all six.
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support_voucherfixture.h"
#include "vouchers/ui/TMarkJrnDFm.h"
#include "vouchers/ui/VoucherCommands.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// Takes month and day from the number itself: 260301001 gives "03" and "01", so 1 March; the year
// is fixed at 2026. The two lines of 10 and -10 cancel out, so the voucher balances. It goes
// through VoucherWriter, unlike a bare insert, and the caller gets the number the writer returned.
QString saveVouchertoolwindows(const QString& number, const QString& kind = "O")
{
    const QDate date(2026, number.mid(2, 2).toInt(), number.mid(4, 2).toInt());
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_NO", number}, {"JRN_DA", date}, {"ADJUST", kind}});
    VoucherLineData a, b;
    a.fields = VoucherLine::fromRecord({{"SBJ_NO", "6101"}, {"JRAMT", 10.0}, {"DEP_NO", "A0"}});
    b.fields = VoucherLine::fromRecord({{"SBJ_NO", "2101"}, {"JRAMT", -10.0}, {"DEP_NO", "A0"}});
    v.lines = {a, b};
    return VoucherWriter().saveNew(v).number;
}

// Asks the database, not the dialog, so a mark that was only changed on screen would not count.
bool printedVouchertoolwindows(const std::shared_ptr<Database>& db, const QString& no)
{
    return Query(db, "ACJRN").select({"PRN_OK"}).where(Cond::eq("JRN_NO", no)).scalar().toBool();
}

} // namespace

// Each test opens fresh books, saves the vouchers it needs through VoucherWriter, fills in a
// dialog and clicks its buttons. Questions and file names go to the port, so the answers must be
// queued before the click that asks for them; the messages and errors it collected are read
// afterwards. The results are then checked in the tables, and where vouchers move by date,
// ledgerDifferences must also come back empty.
class TstVoucherToolWindows : public VoucherCase {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        openBooks();
        // The print dialog must propose the whole of 2026, and the vouchers saved here are dated
        // in that year.
        CurrentYear = 2026;
    }
    void cleanup() { closeYear(); }

    void commandTargets()
    {
        QList<WindowCommand> list;
        // The registration only needs something to call with each command, so the list is filled
        // without a main window.
        registerVoucherToolCommands([&list](const WindowCommand& c) { list << c; });
        QCOMPARE(list.size(), 6);
        for (const WindowCommand& c : list) {
            const CommandRow* row = FindCommand(c.command);
            QVERIFY2(row, qPrintable(c.command));
            // Three sources must agree on each command: the target registered, the one in the
            // command table, and the class of the window actually built.
            QCOMPARE(c.target, CommandTarget(*row));
            // Created without a parent, so the pointer is the sole owner and deletes the window at
            // the end of the round.
            std::unique_ptr<QWidget> w(c.create(nullptr));
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("qw::") + c.target);
        }
    }

    // R2 prints at once; the dialog stays open; a second run finds nothing.
    void batchPrintTwice()
    {
        const QString a = saveVouchertoolwindows("260301001");
        const QString b = saveVouchertoolwindows("260302001");
        TF3ARDFm dlg;
        QCOMPARE(dlg.DTPicker1->date(), QDate(2026, 1, 1));
        QCOMPARE(dlg.DTPicker2->date(), QDate(2026, 12, 31));
        QVERIFY(dlg.rbJrnDa->isChecked());
        // Printed vouchers are left out by default. The later runs rely on this: a voucher is
        // printed again only after its mark was reset.
        QVERIFY(!dlg.ckbPrinted->isChecked());
        dlg.show();
        // The file name is asked for during the click, so it has to be waiting on the port
        // already.
        port->answerFile(m_dir.filePath("batch.pdf"));
        dlg.bbtnOK->click();
        QVERIFY(QFile::exists(m_dir.filePath("batch.pdf")));
        QVERIFY(printedVouchertoolwindows(db, a) && printedVouchertoolwindows(db, b));
        QVERIFY(dlg.isVisible());

        // The reset lists the batch; picking the first clears its mark.
        QTimer::singleShot(0, [] {
            auto* m = qobject_cast<TMarkJrnDFm*>(QApplication::activeModalWidget());
            QVERIFY(m);
            QCOMPARE(m->lsb01->count(), 2);
            // With the first entry current, bbtn03 selects from the top down to it, which is that
            // entry alone.
            m->lsb01->setCurrentRow(0);
            m->bbtn03->click();
            m->bbtnOK->click();
        });
        dlg.bbtn01->click();
        // Only the chosen voucher loses its mark; the other keeps it and so stays out of the next
        // run.
        QVERIFY(!printedVouchertoolwindows(db, a));
        QVERIFY(printedVouchertoolwindows(db, b));

        // The next default run prints the reset voucher alone, then nothing is left.
        port->answerFile(m_dir.filePath("again.pdf"));
        dlg.bbtnOK->click();
        QVERIFY(printedVouchertoolwindows(db, a));
        // Empties the port so that the message checked next can come only from this last run.
        port->clear();
        dlg.bbtnOK->click();
        QCOMPARE(port->lastMessage(), QStringLiteral("无任何资料可供列印!"));
    }

    // The range buttons select a range and deselect the rest, over any length.
    void markListRanges()
    {
        QStringList nos;
        // The numbers run from 260300001 to 260300300, padded to five digits after the month.
        for (int i = 1; i <= 300; ++i)
            nos << QStringLiteral("2603%1").arg(i, 5, 10, QLatin1Char('0'));
        TMarkJrnDFm m(nos);
        m.bbtn01->click();
        QCOMPARE(m.selectedVouchers().size(), 300);
        // The first button selects everything and the second nothing, which gives the range
        // buttons a known start.
        m.bbtn02->click();
        QVERIFY(m.selectedVouchers().isEmpty());
        m.bbtn03->click();   // no current entry: none
        QVERIFY(m.selectedVouchers().isEmpty());
        m.bbtn04->click();   // no current entry: all
        QCOMPARE(m.selectedVouchers().size(), 300);
        // Row 9 is the tenth entry. Up to it there are 10, from it to the end 300 - 9 = 291; it
        // belongs to both ranges. The second count would be 300 if the earlier selection were
        // kept.
        m.lsb01->setCurrentRow(9);
        m.bbtn03->click();
        QCOMPARE(m.selectedVouchers().size(), 10);
        m.bbtn04->click();
        QCOMPARE(m.selectedVouchers().size(), 291);
        QCOMPARE(m.selectedVouchers().first(), nos[9]);
    }

    void gapWindowAndSheet()
    {
        // With 002 and 004 saved, 001 and 003 are missing: the count of a day starts at 001 and
        // ends at its last voucher. Both gaps fit in one row of the grid.
        saveVouchertoolwindows("260301002");
        saveVouchertoolwindows("260301004");
        TF1C1RDFm w;
        w.FillVoucherGapGrid();
        QCOMPARE(w.sgrdSkipNo->rowCount(), 1);
        QCOMPARE(w.gridRows(), QList<QStringList>({{"260301001", "260301003"}}));
        const QString xlsx = m_dir.filePath("gaps.xlsx");
        QVERIFY(w.SaveAsSheet(xlsx));
        QVERIFY(QFileInfo(xlsx).size() > 0);
    }

    void renumberDialog()
    {
        saveVouchertoolwindows("260301003");
        TF1C2DFm dlg;
        dlg.show();
        // Seven digits are no complete voucher number, so OK must stop before the question.
        dlg.mkedJrnNo->setText("2603010");
        dlg.mkedNewSeq->setText("007");
        dlg.bbtnOK->click();
        // Too short: nothing asked, nothing changed.
        QVERIFY(port->messages.isEmpty());
        dlg.mkedJrnNo->setText("260301003");
        // The answer is queued only now, for the one click that gets as far as asking.
        port->answer(1);
        dlg.bbtnOK->click();
        // This is the first message on the port at all, which shows once more that the short
        // number asked nothing.
        QCOMPARE(port->messages.first().first, QStringLiteral("是否确定替换凭证号码？"));
        // Only the last three digits change: 260301003 with sequence 007 becomes 260301007.
        QVERIFY(Query(db, "ACJRN").where(Cond::eq("JRN_NO", "260301007")).exists());
        QVERIFY(dlg.isVisible());
    }

    void dateDialog()
    {
        saveVouchertoolwindows("260301003");
        TF1C3DFm dlg;
        dlg.show();
        dlg.mkedJrnNo->setText("260301003");
        dlg.mkedNewDate->setText("2026/04/02");
        port->answer(1);
        dlg.bbtnOK->click();
        // The number follows the new date: 2 April gives 260402, and as no other voucher has that
        // day the sequence starts at 001, not at the old 003.
        QVERIFY(port->saw(QStringLiteral("凭证编号由 260301003 更正为 260402001")));
        // An empty text means that the ledger agrees with the vouchers after the move.
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // The move is confirmed by an operation confirmation, whose default is
    // 取消操作 (what Enter answers): only 确认操作 moves the voucher.
    void dateCorrectionMovesOnlyWhenConfirmed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("number");   // the voucher afterwards
        QTest::newRow("确认操作") << 1 << "260402001";
        QTest::newRow("取消操作, the default") << 2 << "260301003";
    }
    void dateCorrectionMovesOnlyWhenConfirmed()
    {
        QFETCH(int, answer);
        QFETCH(QString, number);
        saveVouchertoolwindows("260301003");
        TF1C3DFm dlg;
        dlg.show();
        dlg.mkedJrnNo->setText("260301003");
        dlg.mkedNewDate->setText("2026/04/02");
        port->answer(answer);
        dlg.bbtnOK->click();
        // Reading with value(0) gives an empty pair when nothing was asked, so the comparison
        // fails cleanly where first() would not be allowed on an empty list.
        QCOMPARE(port->messages.value(0), qMakePair(QStringLiteral("是否确定更正凭证号码？"), 3));
        const ResultSet h = Query(db, "ACJRN").exec();
        // One header only: the move must not leave the voucher under its old number as well.
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.text(0, "JRN_NO"), number);
        QCOMPARE(ledgerDifferences(db), QString());
        QVERIFY(dlg.isVisible());
    }

    // What the user types is where the voucher goes: every digit of the
    // date counts, and a date typed halfway moves nothing.
    void typedDateMovesTheVoucher_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");    // the closing message, or the error that refused
        QTest::addColumn<QString>("number");   // where the voucher is afterwards
        QTest::addColumn<int>("month");
        // The voucher starts as 261231005 on 31 December. Some dates stay in December and one goes
        // to October, so both a change of day and a change of month are covered.
        QTest::newRow("december 20") << "20261220" << "凭证编号由 261231005 更正为 261220001" << "261220001" << 12;
        QTest::newRow("december 10") << "20261210" << "凭证编号由 261231005 更正为 261210001" << "261210001" << 12;
        QTest::newRow("october 1") << "20261001" << "凭证编号由 261231005 更正为 261001001" << "261001001" << 10;
        // The refusal shows the date as it stood in the field: one digit of the day in this row,
        // blanks for the month in the next.
        QTest::newRow("day typed halfway") << "2026122" << "2026/12/2 日期格式不符 YYYY/MM/DD" << "261231005" << 12;
        QTest::newRow("month left blank") << "2026__20" << "2026/  /20 日期格式不符 YYYY/MM/DD" << "261231005" << 12;
    }
    void typedDateMovesTheVoucher()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, number);
        QFETCH(int, month);
        saveVouchertoolwindows("261231005");
        TF1C3DFm dlg;
        dlg.show();
        // Typed key by key, so the input mask of the field takes part, which setting the text
        // directly would not show in the same way.
        QTest::keyClicks(dlg.mkedJrnNo, "261231005");
        QTest::keyClicks(dlg.mkedNewDate, typed);
        // Queued for the refused rows too. If one of them did ask, the move would go through and
        // the checks below would fail.
        port->answer(1);
        dlg.bbtnOK->click();
        const bool moved = number != "261231005";
        // A move ends with a message, a refusal with an error, so the expected text is looked for
        // in a different list.
        QCOMPARE(moved ? port->lastMessage() : port->errors.value(0), shown);
        if (!moved)
            QVERIFY(port->messages.isEmpty());   // not even asked
        const ResultSet h = Query(db, "ACJRN").exec();
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.text(0, "JRN_NO"), number);
        QCOMPARE(h.value(0, "JRN_DA").toDate().month(), month);
        // The 10 on account 6101 must be in the month where the voucher now is: for 1 October in
        // month 10, for a refused date still in month 12.
        QCOMPARE(monthTotal(db, "6101", month, true), 10.0);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    void typedNumbersRenumberTheVoucher()
    {
        saveVouchertoolwindows("261231005");
        TF1C2DFm dlg;
        dlg.show();
        QTest::keyClicks(dlg.mkedJrnNo, "261231005");
        QTest::keyClicks(dlg.mkedNewSeq, "010");
        port->answer(1);
        dlg.bbtnOK->click();
        QVERIFY(Query(db, "ACJRN").where(Cond::eq("JRN_NO", "261231010")).exists());
        // The old number must be gone, since renumbering changes the voucher and does not copy it.
        QVERIFY(!Query(db, "ACJRN").where(Cond::eq("JRN_NO", "261231005")).exists());
        // A sequence typed with a gap is no sequence: nothing asked, nothing changed.
        port->clear();
        // Both fields are cleared first because typed keys would be added to what is already
        // there. The underscore leaves the middle place of the sequence blank.
        dlg.mkedNewSeq->clear();
        QTest::keyClicks(dlg.mkedNewSeq, "1_2");
        dlg.mkedJrnNo->clear();
        QTest::keyClicks(dlg.mkedJrnNo, "261231010");
        dlg.bbtnOK->click();
        QVERIFY(port->messages.isEmpty());
        QVERIFY(Query(db, "ACJRN").where(Cond::eq("JRN_NO", "261231010")).exists());
    }

    void replaceDialog()
    {
        saveVouchertoolwindows("260301003");
        TF1C4DFm dlg;
        dlg.show();
        // The months cover the whole year by default, so the voucher of March is found without
        // setting them.
        QCOMPARE(dlg.mkedMonth1->text(), QString("1"));
        QCOMPARE(dlg.mkedMonth2->text(), QString("12"));
        dlg.mkedSbjNo->setText("6101");
        dlg.mkedNewSbjNo->setText("6102");
        // Reads the account back from the field, as the dialog needs it, without anything the
        // field adds for display.
        QCOMPARE(TF1C4DFm::accountOf(dlg.mkedNewSbjNo), QString("6102"));
        port->answer(1);
        dlg.bbtnOK->click();
        // One voucher was saved and one of its lines is on 6101, so the count is 1.
        QVERIFY(port->saw(QStringLiteral("凭证总共替换 1 笔")));
    }

    void deleteDialog()
    {
        // Saved with kind X, the value the dialog is later told to delete.
        saveVouchertoolwindows("260301003", "X");
        TF1C5DFm dlg;
        dlg.show();
        // Without a kind there is nothing to limit the deletion, so the dialog must stop before it
        // even asks.
        dlg.bbtnOK->click();
        QVERIFY(port->messages.isEmpty());
        dlg.mkedAdjust->setText("X");
        port->answer(1);
        dlg.bbtnOK->click();
        // The question names the kind typed. It is looked for among the messages because the count
        // of deleted vouchers follows it.
        QVERIFY(port->saw(QStringLiteral("是否确定集体删除凭证性质为 X 之所有凭证？")));
        QCOMPARE(port->lastMessage(), QStringLiteral("共删除凭证共 1 张."));
        // The same request again finds no voucher of kind X left, which confirms that the first
        // one removed it.
        port->answer(1);
        dlg.bbtnOK->click();
        QCOMPARE(port->lastMessage(), QStringLiteral("无任何凭证可供删除!"));
    }
};

QTEST_MAIN(TstVoucherToolWindows)
#include "tst_vouchertoolwindows.moc"
