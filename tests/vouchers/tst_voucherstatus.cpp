// The status marks of a voucher and the batch approval: what the list holds,
// what approval writes, the right it asks and the record lock it respects.
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support/ModalWatch.h"
#include "support_books.h"
#include "vouchers/ui/TChgJrnFm.h"
#include "vouchers/VoucherStatus.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableView>

#include <QProcess>
#include "support/WorkerProcess.h"

#include <QtTest>

using namespace qw;

// Every test starts from a freshly opened year with the same eight vouchers, one of them approved,
// and calls the approval functions directly or through their dialogs. What was written is read
// back with queries of its own, not from the objects under test. The rights come from a row in the
// company database that a test can replace, and a second program can hold a voucher open to stand
// for another workstation.
class TstVoucherStatus : public bookstest::YearCase {
    Q_OBJECT

    void addVoucher(const QString& no, const QDate& date, bool approved, const QString& adjust = "O")
    {
        // Inserted directly, past the code that saves vouchers, so a test can start from any mix
        // of approval and kind.
        InsertRow(db, "ACJRN", {{"JRN_NO", no}, {"JRN_DA", date}, {"REMARK", QStringLiteral("备注") + no},
                                {"USERNAME", "CLERK"}, {"CLSFLD", approved}, {"ADJUST", adjust}, {"PRN_OK", false}});
    }
    QVariant header(const QString& no, const QString& field)
    {
        return Query(db, "ACJRN").select({field}).where(Cond::eq("JRN_NO", no)).scalar();
    }
    // Sorted by number, so the tests can compare the whole list and also notice a voucher approved
    // by mistake.
    QStringList approved()
    {
        QStringList out;
        const ResultSet rs = Query(db, "ACJRN").select({"JRN_NO"}).where(Cond::eq("CLSFLD", true)).orderBy({"JRN_NO"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            out << rs.text(i, "JRN_NO");
        return out;
    }
    void setRights(bool approval)
    {
        QString items(250, '1');
        // The text counts from 0, so position 5 is item 6. The other 249 items stay at '1', which
        // leaves this right as the only difference between the two settings.
        items[5] = approval ? '1' : '0';   // item 6: status and approval
        // The old row goes first, so calling this again within a test replaces the rights and does
        // not add a second row for the user.
        DeleteRows(root->companyDb(), "VGPASS", Cond::eq("USER_NAME", "CLERK"));
        InsertRow(root->companyDb(), "VGPASS",
                  {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, '1')}, {"RIGHTS1", items}});
    }
    // Another workstation opens the voucher for editing and keeps it while
    // the test runs.
    std::vector<std::unique_ptr<qwtest::LockHoldingProgram>> elsewhere;
    void holdElsewhere(const QString& no)
    {
        elsewhere.push_back(std::make_unique<qwtest::LockHoldingProgram>(root->yearDir(), "OTHER", "ACJRN", no));
        // Waiting for the answer makes sure the lock is in place before the test tries to write.
        QCOMPARE(elsewhere.back()->answer(), QString("LOCKED"));
    }
    // Collects the numbers in the order of the work table. The count the fill returns must match
    // the rows found; if not, an extra entry spoils the comparison with any expected list.
    QStringList listOf(const QDate& from, const QDate& to)
    {
        Table work(TempDatabase().get(), "_CHGJRN");
        const int n = FillBatchApproval(work, from, to);
        QStringList out;
        for (work.first(); work.hasRecord() && !work.eof(); work.next())
            out << work.field("JRN_NO").asString();
        if (n != out.size())
            out << "count differs";
        return out;
    }

private Q_SLOTS:
    void init()
    {
        openYear();
        setRights(true);
        // The days lie around the range from 15 to 20 March that most tests use: 14 and 21 are
        // just outside it, 15 and 20 on its edges. On the 15th there is also an approved voucher
        // and one of kind T.
        addVoucher("260301001", {2026, 3, 1}, false);
        addVoucher("260314001", {2026, 3, 14}, false);
        addVoucher("260315001", {2026, 3, 15}, false);
        addVoucher("260315002", {2026, 3, 15}, true);
        addVoucher("260315003", {2026, 3, 15}, false, "T");
        addVoucher("260318001", {2026, 3, 18}, false);
        addVoucher("260320001", {2026, 3, 20}, false);
        addVoucher("260321001", {2026, 3, 21}, false);
    }
    void cleanup()
    {
        // The programs holding locks must end before the year they work in is closed.
        elsewhere.clear();
        closeYear();
    }

    void batchList_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("list");
        // Both end days belong to the range. 260315002 is left out because it is approved already,
        // while kind T is listed like the rest.
        QTest::newRow("range") << QDate(2026, 3, 15) << QDate(2026, 3, 20)
                               << QStringList{"260315001", "260315003", "260318001", "260320001"};
        QTest::newRow("one day") << QDate(2026, 3, 15) << QDate(2026, 3, 15) << QStringList{"260315001", "260315003"};
        // No voucher is dated the 16th, so the list has to begin at the next one there is, on the
        // 18th.
        QTest::newRow("start between days") << QDate(2026, 3, 16) << QDate(2026, 3, 18) << QStringList{"260318001"};
        QTest::newRow("nothing unapproved") << QDate(2026, 3, 19) << QDate(2026, 3, 19) << QStringList{};
        // The start lies behind the last voucher, 21 March; the search for a first record finds
        // nothing and the list must stay empty.
        QTest::newRow("after the last voucher") << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QStringList{};
    }
    void batchList()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, list);
        QCOMPARE(listOf(from, to), list);
    }

    void approvingASelectionTouchesItAlone()
    {
        // The last number does not exist. The batch passes over it and counts only the two it
        // approved, where the single switch below raises an error.
        QCOMPARE(ApproveVouchers({"260320001", "260315001", "260399001"}), 2);
        QCOMPARE(approved(), (QStringList{"260315001", "260315002", "260320001"}));
        // The voucher that was not chosen must not be left with a lock mark either.
        QCOMPARE(header("260318001", "LOCKFLD").toBool(), false);
        // The approved ones drop out of the list: of the four in the range, 260315003 and
        // 260318001 remain.
        QCOMPARE(listOf({2026, 3, 15}, {2026, 3, 20}), (QStringList{"260315003", "260318001"}));
    }

    void singleSwitchesBothWays()
    {
        // The number is followed by the approval as it was and the approval wanted, so the first
        // call takes one back and the second gives one.
        QVERIFY(SetVoucherApproval("260315002", true, false));
        QVERIFY(SetVoucherApproval("260318001", false, true));
        QCOMPARE(approved(), QStringList{"260318001"});
        // A voucher that is gone raises ERecordGone, so the caller cannot take it for a refusal,
        // which returns false.
        QVERIFY_THROWS_EXCEPTION(ERecordGone, SetVoucherApproval("260399001", false, true));
    }

    void statusSwitch_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("after");
        // An empty book means that none was chosen, and the kind stored before is kept. A chosen
        // book replaces it whatever it was: T with O chosen becomes O, T with nothing chosen stays
        // T.
        QTest::newRow("A to AB") << "O" << "X" << "X";
        QTest::newRow("AB to A") << "X" << "O" << "O";
        QTest::newRow("other kind kept") << "T" << "" << "T";
        QTest::newRow("blank kept") << "" << "" << "";
        QTest::newRow("other kind chosen") << "T" << "O" << "O";
    }
    void statusSwitch()
    {
        QFETCH(QString, before);
        QFETCH(QString, book);
        QFETCH(QString, after);
        Update(db, "ACJRN").set("ADJUST", before).where(Cond::eq("JRN_NO", "260318001")).exec();
        // The pair in braces is the state before the change, print mark first and then kind; the
        // last two arguments are the state wanted.
        QVERIFY(SetVoucherStatus("260318001", {false, before}, true, book));
        QCOMPARE(header("260318001", "ADJUST").toString().trimmed(), after);
        QCOMPARE(header("260318001", "PRN_OK").toBool(), true);
        // The state before is now what the first call stored. Only the print mark goes back this
        // time.
        QVERIFY(SetVoucherStatus("260318001", {true, after}, false, book));
        QCOMPARE(header("260318001", "PRN_OK").toBool(), false);
    }

    // The right is asked by each writing function itself, not just by the menu: the switches
    // return false and the batch returns 0.
    void withoutTheRightNothingChanges()
    {
        setRights(false);
        QVERIFY(!MayApproveVouchers());
        QVERIFY(port->saw(QStringLiteral("错误: 权限不足")));
        QVERIFY(!SetVoucherApproval("260318001", false, true));
        // Taking an approval back needs the right as well, so 260315002 must still be approved at
        // the end.
        QVERIFY(!SetVoucherApproval("260315002", true, false));
        QVERIFY(!SetVoucherStatus("260318001", {false, "O"}, true, "X"));
        QCOMPARE(ApproveVouchers({"260318001", "260320001"}), 0);
        QCOMPARE(approved(), QStringList{"260315002"});
        QCOMPARE(header("260318001", "ADJUST").toString(), QString("O"));
        QCOMPARE(header("260318001", "PRN_OK").toBool(), false);
    }

    void aVoucherEditedElsewhereIsLeftAlone()
    {
        holdElsewhere("260318001");
        try {
            // The held voucher stands in the middle on purpose, to show what happens on either
            // side of it.
            ApproveVouchers({"260315001", "260318001", "260320001"});
            QFAIL("the batch approved a voucher held by another edit");
        } catch (const EAppErr& e) {
            QVERIFY(e.message().contains("260318001"));
        }
        // The batch works in the order given and stops at the held voucher: the one before it
        // stays approved, the one after it is not reached.
        QCOMPARE(approved(), (QStringList{"260315001", "260315002"}));
        // The mark belongs to the other program's edit, so the failed batch must leave it set.
        QCOMPARE(header("260318001", "LOCKFLD").toBool(), true);

        // The plus sign turns each lambda into a plain function pointer. Without it the two would
        // have different types and could not stand in one list.
        for (auto write : {+[] { return SetVoucherApproval("260318001", false, true); },
                           +[] { return SetVoucherStatus("260318001", {false, "O"}, true, "X"); }}) {
            try {
                write();
                QFAIL("a switch changed a voucher held by another edit");
            } catch (const EAppErr& e) {
                QCOMPARE(e.message(), QString("同时修改中..., 请稍后再试!"));
            }
        }
        QCOMPARE(header("260318001", "CLSFLD").toBool(), false);
        QCOMPARE(header("260318001", "ADJUST").toString(), QString("O"));
    }

    void pickListApprovesTheRowsChosen()
    {
        // Declared before the window that works on it, so the table is destroyed after the window.
        Table work(TempDatabase().get(), "_CHGJRN");
        FillBatchApproval(work, {2026, 3, 15}, {2026, 3, 20});
        TChgJrn3Fm list(work);
        QCOMPARE(list.windowTitle(), QStringLiteral("批次审核(空白键切换选择)"));
        QCOMPARE(list.OkBtn->text(), QStringLiteral("审核"));
        QCOMPARE(list.Grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("已审核"));
        // Every column of the list, on either engine.
        QStringList row;
        // Column 0 is the mark, so the comparison starts at 1. Row 2 is 260318001, the third of
        // the four unapproved vouchers from 15 to 20 March.
        for (int c = 1; c < list.Grid->model()->columnCount(); ++c)
            row << list.Grid->model()->index(2, c).data().toString().trimmed();
        QCOMPARE(row, (QStringList{"260318001", "2026/03/18", QStringLiteral("备注260318001"), "CLERK"}));
        // Rows 3 and 0 are chosen out of order, and row 1 is switched on and off again, which must
        // leave it unchosen. Rows 0 and 3 are 260315001 and 260320001.
        list.model()->toggleRow(3);
        list.model()->toggleRow(0);
        list.model()->toggleRow(1);
        list.model()->toggleRow(1);
        list.OkBtn->click();
        QCOMPARE(list.approvedCount(), 2);
        // The choice is emptied after approving, so a second OK would not work on the same rows
        // again.
        QCOMPARE(list.model()->selection().count(), 0);
        QCOMPARE(approved(), (QStringList{"260315001", "260315002", "260320001"}));
    }

    // 审核 on a voucher, then 批次审核 over its days with every voucher chosen:
    // the dialog comes back showing the voucher approved as the batch stored
    // it, so that 确认 or leaving keeps the batch, and only 未审核 chosen
    // then takes the voucher's approval back.
    void theApprovalDialogKeepsWhatItsBatchApproved_data()
    {
        QTest::addColumn<bool>("chooseUnapproved");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("approvedAfter");
        // All five vouchers of the days from 15 to 20 March, including 260315002, which was
        // approved from the start.
        const QStringList all{"260315001", "260315002", "260315003", "260318001", "260320001"};
        QTest::newRow("确认") << false << true << all;
        QTest::newRow("离开") << false << false << all;
        QTest::newRow("未审核 chosen, 确认")
            << true << true << QStringList{"260315002", "260315003", "260318001", "260320001"};
    }
    void theApprovalDialogKeepsWhatItsBatchApproved()
    {
        QFETCH(bool, chooseUnapproved);
        QFETCH(bool, confirm);
        QFETCH(QStringList, approvedAfter);
        Table headers(db, "ACJRN");
        headers.open();
        // The dialog works on the record the table stands on, so the table is placed on an
        // unapproved voucher that the batch will include.
        QVERIFY(headers.findKey({"260315001"}));
        QString shown;
        qwtest::onModal<TChgJrn2Fm>([&](TChgJrn2Fm* dlg) {
            shown = dlg->rb02->isChecked() ? "未审核" : "?";
            dlg->DTPicker1->setDate({2026, 3, 15});
            dlg->DTPicker2->setDate({2026, 3, 20});
            // The callback for the inner list is set before the button that opens it is clicked,
            // because that click blocks until the list is closed.
            qwtest::onModal<TChgJrn3Fm>([](TChgJrn3Fm* list) {
                list->AllBtn->click();
                list->OkBtn->click();
            });
            dlg->BitBtn1->click();
            // Read before anything else is clicked, so it shows what the dialog made of the batch
            // by itself.
            shown += dlg->rb01->isChecked() ? " 已审核" : " ?";
            if (chooseUnapproved)
                dlg->rb02->click();
            (confirm ? dlg->bbtnOK : dlg->bbtnCancel)->click();
        });
        RunVoucherApprovalSwitch(headers, nullptr);
        QCOMPARE(shown, QStringLiteral("未审核 已审核"));
        QCOMPARE(approved(), approvedAfter);
        // The open table must show the stored approval at once, without the caller looking the
        // voucher up again.
        QCOMPARE(headers.field("CLSFLD").asBoolean(), !chooseUnapproved);
    }

    void approvalDialogDates()
    {
        TChgJrn2Fm dlg;
        const QDate today = QDate::currentDate();
        // The first day takes its year from CurrentYear and its month from today: with a book year
        // of 2026 and a today in May it is 2026/5/1, whatever year today falls in. The last day is
        // simply today.
        QCOMPARE(dlg.DTPicker1->date(), QDate(CurrentYear, today.month(), 1));
        QCOMPARE(dlg.DTPicker2->date(), today);
        QCOMPARE(dlg.bbtnOK->text(), QStringLiteral("确认"));
    }
};

QTEST_MAIN(TstVoucherStatus)
#include "tst_voucherstatus.moc"
