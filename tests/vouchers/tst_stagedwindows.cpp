// The staged-voucher window and the posting dialog over their engines: the
// command table's targets, the grid, the actions by state, the dialogs
// driving a move, an added line and the posting.
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/data/UseLocks.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TableGridView.h"
#include "support/MainWindowRoad.h"
#include "support/ModalWatch.h"
#include "support_voucherfixture.h"
#include "vouchers/StagedPosting.h"
#include "vouchers/StagedVoucherEntry.h"
#include "vouchers/StagedVoucherWriter.h"
#include "vouchers/ui/TF1J1DFm.h"
#include "vouchers/ui/TF1J2DFm.h"
#include "vouchers/ui/TF1J4DFm.h"
#include "vouchers/ui/TTACJRMFm.h"
#include "vouchers/ui/TTAcjrmDFm.h"
#include "vouchers/ui/VoucherCommands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace qw;

// The tests stage first and open the window afterwards. A handler for a dialog is set before the
// action that opens it, because the action returns when the dialog has closed. Messages and
// answers go through the port.
class TstStagedWindows : public vouchertest::VoucherCase {
    Q_OBJECT

    void stageTwo()
    {
        // Two balanced vouchers of two lines give grid rows 0 to 3, with items 10 and 20 in both.
        // The lines have no department, and the note belongs to the second voucher, the one that
        // the date dialog moves.
        const QDate d(2026, 1, 5);
        for (const QString& no : {QString("260105001"), QString("260105002")}) {
            InsertRow(db, "TACJRN", {{"JRN_NO", no}, {"JRN_DA", d}, {"POS", false}});
            InsertRow(db, "TACJRM", {{"JRN_NO", no}, {"ITEM", 10.0}, {"JRN_DA", d}, {"SBJ_NO", "6101"}, {"JRAMT", 100.0}});
            InsertRow(db, "TACJRM", {{"JRN_NO", no}, {"ITEM", 20.0}, {"JRN_DA", d}, {"SBJ_NO", "2101"}, {"JRAMT", -100.0}});
        }
        InsertRow(db, "TTICKET", {{"TICKET", "T1"}, {"RECPAY0_DA", d}, {"RECPAY0_NO", "260105002"}});
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeYear(); }

    void commandsAreRegistered()
    {
        QStringList targets;
        // The window command arrives through the callback, while the posting command is put into
        // the shell's own list of targets. That list outlives this test, so the posting is taken
        // out again at the end.
        registerVoucherCommands([&](const WindowCommand& c) { targets << c.target; });
        QVERIFY(targets.contains("TTACJRMFm"));
        QVERIFY(IsCommandTargetRegistered("PostTransferVouchers"));
        UnregisterCommandTarget("PostTransferVouchers");
    }

    void theGridListsEveryLineAndTheActionsFollowTheState()
    {
        stageTwo();
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        w->FormActivate();
        QVERIFY(!w->ToolBar1->isVisible());
        QVERIFY(!w->NewAC->isVisible() && !w->DeleteAc->isVisible() && !w->FindAc->isVisible());
        QCOMPARE(w->lbCount->text(), QString("4"));
        // Columns the tests address by number: 0 voucher number, 1 account name, 2 description, 3
        // amount, 4 project, 6 department code, 7 department name.
        TableGridModel* m = w->DBGrid1->gridModel();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("凭证编号"));
        QCOMPARE(m->headerData(7, Qt::Horizontal).toString(), QStringLiteral("部门名称"));
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(m->flags(m->index(0, 3)) & Qt::ItemIsEditable);   // amount
        QVERIFY(m->flags(m->index(0, 6)) & Qt::ItemIsEditable);   // department
        QCOMPARE(m->data(m->index(0, 1)).toString(), QStringLiteral("科目6101"));
        for (QAction* a : {w->EdJrnDaAc, w->EdSbjAc, w->DelJrnAc, w->ChkJrnAc, w->EdDspAc, w->AddAcjrmAc, w->ForceAc})
            QVERIFY(a->isEnabled());
        QCOMPARE(w->ForceAc->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F11));
        QCOMPARE(w->ChkJrnAc->shortcut(), QKeySequence(Qt::Key_F9));

        // Insert and Down on the last row add nothing.
        w->DBGrid1->setCurrentIndex(m->index(3, 0));
        QTest::keyClick(w->DBGrid1, Qt::Key_Down);
        QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
        // Both counts are needed: a row begun but not yet posted would show in the grid and not in
        // the table.
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(Query(db, "TACJRM").count().scalar().toInt(), 4);

        // A typed amount is posted when the row is left.
        w->DBGrid1->setCurrentIndex(m->index(0, 3));
        QVERIFY(m->setData(m->index(0, 3), "150", Qt::EditRole));
        w->DBGrid1->setCurrentIndex(m->index(1, 3));
        QCOMPARE(Query(db, "TACJRM").select({"JRAMT"}).where(Cond::eq("JRN_NO", "260105001") && Cond::eq("ITEM", 10.0)).scalar().toDouble(), 150.0);

        // The department chosen by its name from the list goes into the code.
        QVERIFY(m->flags(m->index(1, 7)) & Qt::ItemIsEditable);
        // The editor is a child of the grid but owned here. It is declared after the window and so
        // destroyed before it, which takes it out of the grid's children and avoids a second
        // delete.
        std::unique_ptr<QWidget> editor(w->DBGrid1->itemDelegate()->createEditor(w->DBGrid1, QStyleOptionViewItem(), m->index(1, 7)));
        auto* box = qobject_cast<QComboBox*>(editor.get());
        QVERIFY(box);
        QCOMPARE(box->count(), 3);
        // An entry shows the department's name and carries its code as data, so the code is what
        // is searched for.
        box->setCurrentIndex(box->findData("B0"));
        // Written to the name column, yet what changes is DEP_NO; the name shown there afterwards
        // is looked up from the new code.
        w->DBGrid1->itemDelegate()->setModelData(box, m, m->index(1, 7));
        // Going to row 2 leaves row 1, and that posts the department.
        w->DBGrid1->setCurrentIndex(m->index(2, 3));
        QCOMPARE(Query(db, "TACJRM").select({"DEP_NO"}).where(Cond::eq("JRN_NO", "260105001") && Cond::eq("ITEM", 20.0)).scalar().toString(), QString("B0"));
        QCOMPARE(m->data(m->index(1, 7)).toString(), QStringLiteral("部门B0"));
        w->close();
    }

    // An amount typed into a line that another workstation's window saved
    // meanwhile: leaving the line says so, the grid shows the line as it is
    // now stored, and what the other saved stays.
    void aLineAnotherWorkstationSavedMeanwhileIsShownNotWrittenOver()
    {
        stageTwo();
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        w->FormActivate();
        TableGridModel* m = w->DBGrid1->gridModel();
        w->DBGrid1->setCurrentIndex(m->index(0, 3));
        // Row 0 is now edited but not posted, because the grid has not left it; the other window
        // saves 175 in between.
        QVERIFY(m->setData(m->index(0, 3), "150", Qt::EditRole));

        // A second entry in the same program plays the other workstation; its use is granted
        // beside the one the window holds.
        auto use = StagedVoucherEntry::TakeUse();
        QVERIFY(use);
        StagedVoucherEntry other(std::move(use));
        other.Create();
        Table& lines = *other.MasterDataSet();
        QVERIFY(lines.locate({"JRN_NO", "ITEM"}, {"260105001", 10.0}));
        lines.edit();
        lines.field("JRAMT").setText("175");
        lines.post();
        other.Destroy();

        // Leaving the row posts it, and here the post meets the 175. The refusal reaches the user
        // as one error through the port, not as an exception out of the grid.
        w->DBGrid1->setCurrentIndex(m->index(1, 3));
        QCOMPARE(port->errors, QStringList{QStringLiteral("这笔资料的 凭证金额 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!")});
        const auto stored = [this] {
            return Query(db, "TACJRM").select({"JRAMT"}).where(Cond::eq("JRN_NO", "260105001") && Cond::eq("ITEM", 10.0)).scalar().toDouble();
        };
        // Staged 100, typed 150, saved by the other 175: the three differ, so the stored amount
        // and the cell below show whose value is there.
        QCOMPARE(stored(), 175.0);
        QCOMPARE(m->data(m->index(0, 3)).toString(), QStringLiteral("175.00"));
        // Typed again over what is now there, it is saved.
        w->DBGrid1->setCurrentIndex(m->index(0, 3));
        QVERIFY(m->setData(m->index(0, 3), "160", Qt::EditRole));
        w->DBGrid1->setCurrentIndex(m->index(1, 3));
        QCOMPARE(stored(), 160.0);
        w->close();
    }

    // The window opens on its grid: nothing between the menu bar and the
    // grid, every column and a screenful of lines in sight, a description
    // of 40 columns whole and the largest amount a line holds whole, also
    // after a voucher went; the tool bar stays hidden once the window is
    // activated again.
    void theWindowOpensOnItsWholeGrid()
    {
        stageTwo();
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        // The positions and widths below are measured, so the window has to be laid out on the
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->FormActivate();
        QVERIFY(!w->ToolBar1->isVisible());
        TableGridView* grid = w->DBGrid1;
        // The gap in pixels between the lower edge of the menu bar and the top of the grid, both
        // in window coordinates. A menu bar at 0 with height 22 and a grid at 24 give 2, which
        // passes; a grid at 30 gives 8, which fails.
        const int below = grid->mapTo(w.get(), QPoint(0, 0)).y() - w->ModuleMenu->mapTo(w.get(), QPoint(0, 0)).y()
                          - w->ModuleMenu->height();
        QVERIFY2(below <= 2, qPrintable(QString::number(below)));
        // The header's length is the sum of the column widths; were it wider than the viewport,
        // the last columns would be reached by scrolling.
        QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(grid->horizontalHeader()->length()).arg(grid->viewport()->width())));
        // Whole division, so a line cut off at the bottom does not count: 449 pixels at 30 a line
        // are 14 lines, 450 are 15.
        const int lines = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();
        QVERIFY2(lines >= 15, qPrintable(QString::number(lines)));
        // Twenty Chinese characters take the 40 columns of a description. The text is measured in
        // the grid's own font, with 6 pixels to spare.
        const auto descriptionShown = [grid] {
            return grid->fontMetrics().horizontalAdvance(QString(20, QChar(0x8FDB))) + 6 <= grid->columnWidth(2);
        };
        // The sample amount below is written out with two decimals. Should the constant change,
        // this fails and tells that the sample has to change with it.
        QCOMPARE(AmountDecimals, 2);
        const auto amountShown = [grid] {
            return grid->fontMetrics().horizontalAdvance(QStringLiteral("-9,999,999,999,999.99")) + 6 <= grid->columnWidth(3);
        };
        QVERIFY(descriptionShown());
        QVERIFY(amountShown());
        // Confirms the deletion asked for by the next action. The first voucher goes with its two
        // lines, and the widths are measured again on the grid that was read anew.
        port->answer(1);
        w->DelJrnAc->trigger();
        QCOMPARE(w->lbCount->text(), QString("2"));
        QVERIFY(descriptionShown());
        QVERIFY(amountShown());
        w->close();
    }

    // The codes typed into the grid stop at their field's columns, a Chinese
    // character counting two: the key typed on a cell opens its editor, which
    // takes no more than the field keeps, and the line stores what it showed.
    // The codes exist as cut, so that they are taken as typed.
    void gridCodesStopAtTheirColumns_data()
    {
        // DEP_NO keeps 2 columns and PRJ_NO 8, and a character that would pass the end is dropped
        // whole. "A部" needs 1 + 2 = 3, so "A" stays; "P专案甲乙" needs 1 + 4 × 2 = 9, so "P专案甲" stays
        // with 7 columns and the eighth empty.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("department ASCII") << 6 << "DEP_NO" << "ABC" << "AB";
        QTest::newRow("department Chinese") << 6 << "DEP_NO" << "部门" << "部";
        QTest::newRow("department mixed") << 6 << "DEP_NO" << "A部" << "A";
        QTest::newRow("project ASCII") << 4 << "PRJ_NO" << "PRJ123456" << "PRJ12345";
        QTest::newRow("project Chinese") << 4 << "PRJ_NO" << "专案甲乙丙" << "专案甲乙";
        QTest::newRow("project mixed") << 4 << "PRJ_NO" << "P专案甲乙" << "P专案甲";
    }
    void gridCodesStopAtTheirColumns()
    {
        QFETCH(int, column);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        stageTwo();
        for (const QString& dept : {"AB", "部", "A"})
            InsertRow(db, "DEPART", {{"DEP_NO", dept}, {"DEP_NAME", QStringLiteral("部门") + dept}});
        for (const QString& project : {"PRJ12345", "专案甲乙", "P专案甲"})
            InsertRow(db, "ACPRJ", {{"PRJ_NO", project}, {"PRJ_NAME", QStringLiteral("专案") + project}});
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        // The editor is found through the application's focus widget, which needs the window to be
        // active.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TableGridModel* m = w->DBGrid1->gridModel();
        // Ties the column number in the table above to its field, so that a changed column order
        // fails here and not in a misleading comparison further down.
        QCOMPARE(m->fieldAt(column), field);
        w->DBGrid1->setFocus();
        w->DBGrid1->setCurrentIndex(m->index(0, column));
        // The first key opens the cell's editor with it, as on the keyboard.
        qwtest::typeText(w->DBGrid1, typed.left(1));
        // The first key went to the grid; from here the focus is in the editor it opened, and the
        // rest has to be typed there.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        qwtest::typeText(editor, typed.mid(1));
        QCOMPARE(editor->text(), kept);
        // Return ends the editor and hands the text to the model; the row itself is not posted
        // yet.
        QTest::keyClick(editor, Qt::Key_Return);
        // Leaving the line stores it.
        w->DBGrid1->setCurrentIndex(m->index(1, column));
        QTRY_COMPARE(m->index(0, column).data().toString().trimmed(), kept);
        // No message means that the code was taken as it stood, without a refusal or a question.
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        // Read from the table and not from the grid, so that a cut made for display alone would be
        // noticed. Trimming leaves padding out of the comparison.
        QCOMPARE(Query(db, "TACJRM").select({field})
                     .where(Cond::eq("JRN_NO", "260105001") && Cond::eq("ITEM", 10.0)).scalar().toString().trimmed(),
                 kept);
        w->close();
    }

    // A department typed into the last line of a transfer, whose row is never
    // left, is what the window closed with: Return given or the cell's
    // editor still open.
    void aDepartmentTypedIntoTheLastLineOutlivesTheClose_data()
    {
        QTest::addColumn<bool>("returnGiven");
        QTest::newRow("after Return") << true;
        QTest::newRow("editor open") << false;
    }
    void aDepartmentTypedIntoTheLastLineOutlivesTheClose()
    {
        QFETCH(bool, returnGiven);
        StagedVoucher v;
        v.date = QDate(2026, 1, 31);
        v.remark = QStringLiteral("转入");
        v.userName = QStringLiteral("转入");
        // The departments are left empty, so a B0 found at the end can only be the one typed.
        v.lines = {{"6101", QString(), QString(), 80.0}, {"2101", QString(), QString(), -80.0}};
        const QString number = WriteStagedVoucher(v);
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TableGridModel* m = w->DBGrid1->gridModel();
        // This voucher is the only one staged, so the last row is its second line, to which the
        // writer gives item 11.
        const int last = m->rowCount() - 1;
        w->DBGrid1->setFocus();
        w->DBGrid1->setCurrentIndex(m->index(last, 6));
        qwtest::typeText(w->DBGrid1, QStringLiteral("B"));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        qwtest::typeText(editor, QStringLiteral("0"));
        // After Return the name of B0 appears, though the row is still unposted. Without Return
        // the text is still in the editor, so closing has to take it over first and then post the
        // row.
        if (returnGiven) {
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(m->index(last, 7).data().toString(), QStringLiteral("部门B0"));
        }
        // The close has to succeed without a question or a refusal: both would show in the
        // messages checked next.
        QVERIFY(w->close());
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        QCOMPARE(Query(db, "TACJRM").select({"DEP_NO"})
                     .where(Cond::eq("JRN_NO", number) && Cond::eq("ITEM", 11.0)).scalar().toString().trimmed(),
                 QStringLiteral("B0"));
    }

    void theDateDialogMovesTheVoucherAndTheLineDialogAddsALine()
    {
        stageTwo();
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        // The controller's table is the one behind the grid, so this sets the line the window's
        // actions work on.
        QVERIFY(w->controller()->MasterDataSet()->locate({"JRN_NO", "ITEM"}, {"260105002", 10.0}));
        qwtest::onModal<TF1J1DFm>([](TF1J1DFm* d) {
            QCOMPARE(d->edOldNo->text(), QString("260105002"));
            QVERIFY(!d->edOldNo->isEnabled());
            d->edDate->setText("2026/02/03");
            d->bbtnOK->click();
        });
        w->EdJrnDaAc->trigger();
        // 3 February 2026 gives 260203 and its first free number 001; both lines have moved.
        QCOMPARE(Query(db, "TACJRM").where(Cond::eq("JRN_NO", "260203001")).count().scalar().toInt(), 2);
        QCOMPARE(Query(db, "TTICKET").select({"RECPAY0_NO"}).scalar().toString(), QString("260203001"));

        qwtest::onModal<TF1J4DFm>([](TF1J4DFm* d) {
            // The title shows the new number: after the move the window stands on the moved
            // voucher, so the line is added there without locating it again.
            QCOMPARE(d->windowTitle(), QStringLiteral("260203001 增加会计分录"));
            d->edAccount->setText("6102");
            d->edAmount->setText("12.5");
            d->edDsp->setText(QStringLiteral("补"));
            d->bbtnOK->click();
        });
        w->AddAcjrmAc->trigger();
        // The highest item of the voucher is 20, so the added line is 21.
        const ResultSet l = Query(db, "TACJRM").where(Cond::eq("JRN_NO", "260203001") && Cond::eq("ITEM", 21.0)).exec();
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.number(0, "JRAMT"), 12.5);
        // Four staged lines and the added one; the move changed no count.
        QCOMPARE(w->lbCount->text(), QString("5"));
        w->close();
    }

    // Every digit typed in the dialogs reaches the staged voucher, and an
    // account left as it was stays as it was.
    void typedDatesAndAccountsAreWhatIsStored()
    {
        stageTwo();
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        Table* t = w->controller()->MasterDataSet();
        QVERIFY(t->locate({"JRN_NO", "ITEM"}, {"260105002", 10.0}));
        qwtest::onModal<TF1J1DFm>([](TF1J1DFm* d) {
            // Typed keys go in at the cursor, so the field is emptied and the cursor put at its
            // start. The digits come without separators, as 20261220.
            d->edDate->clear();
            d->edDate->setCursorPosition(0);
            QTest::keyClicks(d->edDate, "20261220");
            d->bbtnOK->click();
            // If OK did not accept the input the dialog is still open. Rejecting it lets the
            // action return, and the checks below then fail instead of the test hanging.
            if (d->isVisible())
                d->reject();
        });
        w->EdJrnDaAc->trigger();
        const ResultSet moved = Query(db, "TACJRM").where(Cond::eq("JRN_NO", "261220001")).exec();
        // The stored number repeats the typed date, 261220 and 001, so a lost or shifted digit
        // would leave this query empty.
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved.value(0, "JRN_DA").toDate(), QDate(2026, 12, 20));

        const auto accountOf = [this](double item) {
            return Query(db, "TACJRM").select({"SBJ_NO"})
                .where(Cond::eq("JRN_NO", "261220001") && Cond::eq("ITEM", item)).scalar().toString().trimmed();
        };
        QVERIFY(t->locate({"JRN_NO", "ITEM"}, {"261220001", 10.0}));
        // OK is pressed with the new account untouched; the line has to keep 6101 and not become
        // empty or cut.
        qwtest::onModal<TF1J2DFm>([](TF1J2DFm* d) {
            d->bbtnOK->click();
            if (d->isVisible())
                d->reject();
        });
        w->EdSbjAc->trigger();
        QCOMPARE(accountOf(10.0), QStringLiteral("6101"));

        QVERIFY(t->locate({"JRN_NO", "ITEM"}, {"261220001", 10.0}));
        qwtest::onModal<TF1J2DFm>([](TF1J2DFm* d) {
            d->edNew->clear();
            d->edNew->setCursorPosition(0);
            // Six digits, longer than the 6101 stored so far; a field cut to the old length would
            // show below.
            QTest::keyClicks(d->edNew, "110102");
            d->bbtnOK->click();
            if (d->isVisible())
                d->reject();
        });
        w->EdSbjAc->trigger();
        QCOMPARE(accountOf(10.0), QStringLiteral("110102"));

        qwtest::onModal<TF1J4DFm>([](TF1J4DFm* d) {
            QTest::keyClicks(d->edAccount, "110101");
            d->edAmount->setText("1");
            d->bbtnOK->click();
            if (d->isVisible())
                d->reject();
        });
        w->AddAcjrmAc->trigger();
        // Item 21 is the added line, the highest item 20 plus one; its six digits came through the
        // other dialog.
        QCOMPARE(accountOf(21.0), QStringLiteral("110101"));
        w->close();
    }

    void aPostingKeepsTheWindowShutAndTheDialogShowsTheZeroRateChoice()
    {
        stageTwo();
        {
            // Holds the posting's use for this block, so create gives no window and the reason is
            // told. It has to end before the command below, which starts a posting of its own.
            StagedPosting running;
            QVERIFY(!TTACJRMFm::create());
            QVERIFY(port->saw(StagedInUseByPosting));
        }
        // The update returns how many rows it changed; 0 means that ACCPAR is empty, and the row
        // is then inserted.
        if (Update(db, "ACCPAR").set("TAX00_ON", true).exec() == 0)
            InsertRow(db, "ACCPAR", {{"TAX00_ON", true}});
        bool seen = false;
        qwtest::onModal<TTAcjrmDFm>([&](TTAcjrmDFm* d) {
            seen = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("进销存凭证过帐"));
            // With TAX00_ON set, this box comes checked and cannot be changed in the dialog.
            QVERIFY(d->CheckBox2->isChecked());
            QVERIFY(!d->CheckBox2->isEnabled());
            QVERIFY(!d->CheckBox1->isChecked());
            // Ticked here, this box shows in the result: both posted vouchers carry PRN_OK.
            d->CheckBox1->setChecked(true);
            d->bbtnOK->click();
        });
        PostTransferVouchersCommand();
        // The checks inside the handler run only if the dialog opened; without this line a dialog
        // that never came would go unnoticed there.
        QVERIFY(seen);
        // Both staged vouchers balance, 100 - 100 = 0, and both are posted; the message gives the
        // same count of 2.
        QCOMPARE(Query(db, "ACJRN").count().scalar().toInt(), 2);
        QCOMPARE(Query(db, "ACJRN").where(Cond::eq("PRN_OK", true)).count().scalar().toInt(), 2);
        QVERIFY(port->saw(QStringLiteral("正式转成会计凭证共 2 张.")));
    }
};

QTEST_MAIN(TstStagedWindows)
#include "tst_stagedwindows.moc"
