// The condition-dialog base, the small dialogs of the frame and the pick dialog.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/TMainFm.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TCopyDialog.h"
#include "frame/ui/windows/TDefineFrm.h"
#include "frame/ui/windows/TGetFltFm.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/TPrintSetFm.h"
#include "frame/ui/windows/TRpDlgMFm.h"
#include "frame/ui/windows/TableGridModel.h"
#include "support/ChildWindowClicks.h"
#include "support/MainWindowRoad.h"
#include "support/ModalWatch.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace qw;
using qwtest::onModal;

namespace {

// A condition dialog with two checked edits, an unchecked one and a mask edit.
class CondDlg : public TRpDlgMFm {
public:
    // Creates the edits in the order first, plain, second, year and gives an exit check to first
    // and second only. Plain lies between them without a check, which lets the tests see that the
    // numbering passes over it.
    CondDlg()
    {
        auto* l = new QVBoxLayout(formArea());
        first = new QLineEdit(formArea());
        plain = new QLineEdit(formArea());
        second = new QLineEdit(formArea());
        year = new QLineEdit(formArea());
        // Four required digits with "_" for the blanks; the edit counts as full once the fourth is
        // typed.
        year->setInputMask("9999;_");
        for (QLineEdit* e : {first, plain, second, year})
            l->addWidget(e);
        // The run is logged before the text is tested, so a check that refuses is counted in
        // checks as well.
        setExitCheck(first, [this](QLineEdit* e) {
            checks << "first";
            if (e->text().isEmpty())
                ShowMsg("代号 必须输入!", 1);
        });
        setExitCheck(second, [this](QLineEdit*) { checks << "second"; });
    }
    // Owned by the form area, their parent, and gone with the dialog.
    QLineEdit *first, *plain, *second, *year;
    QStringList checks;
};

} // namespace

// Opens the dialogs for real and works them with keys and clicks. The data root, the message port
// and the year database live for the whole class, while init() clears the messages and refills the
// customers before each test. A modal dialog blocks the call that opens it, so its handler is
// handed to onModal beforehand and copies what it sees into locals for checking after the call.
class TstDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;

    // Waits for activation because hasFocus() is true only in the active window, and most tests
    // here turn on focus.
    void show(QWidget* w)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        db = root->yearDb();
    }
    void init()
    {
        port->clear();
        // An empty Cond matches each row, so both tables are cleared. The employees stay empty:
        // the test that needs them adds its own.
        DeleteRows(db, "IVCUS", Cond());
        DeleteRows(db, "CPBEMP", Cond());
        // In key order these are rows 0 to 3, and the pick tests count on those positions and on
        // the total of four.
        for (const char* no : {"C0105", "C0106", "C0201", "C0302"})
            InsertRow(db, "IVCUS", {{"CUS_NO", no}, {"CUS_AB", QString("简") + no}, {"CUS_NAME", QString("名") + no}});
    }
    void cleanupTestCase()
    {
        // Released in reverse order of creation, so that the database handle is gone before the
        // data root it came from.
        db.reset();
        port.reset();
        root.reset();
    }

    void exitChecksAreNumberedAndRunOnLeaving()
    {
        CondDlg d;
        show(&d);
        QCOMPARE(TRpDlgMFm::exitSlotOf(d.first), QString("NewExit001"));
        QCOMPARE(TRpDlgMFm::exitSlotOf(d.second), QString("NewExit002"));
        QCOMPARE(TRpDlgMFm::exitSlotOf(d.plain), QString());
        d.first->setFocus();
        QTest::keyClick(d.first, Qt::Key_Tab);   // left empty
        QCOMPARE(port->lastMessage(), QString("代号 必须输入!"));
        // Waited for, as the focus may come back to the refused edit only after the key has been
        // handled.
        QTRY_VERIFY(d.first->hasFocus());
        QTest::keyClicks(d.first, "A1");
        QTest::keyClick(d.first, Qt::Key_Return);   // Enter moves on like Tab
        QVERIFY(d.plain->hasFocus());
        d.second->setFocus();
        d.year->setFocus();
        // First ran twice, once refusing the empty text and once passing "A1", and second ran when
        // the focus went to year. Leaving plain logged nothing.
        QCOMPARE(d.checks, QStringList({"first", "first", "second"}));
    }

    // A condition dialog that comes to the front becomes the main window's
    // active child, as a child window does.
    void activatedDialogIsTheActiveChild()
    {
        // Cleared so that a dialog of an earlier test cannot satisfy the comparison.
        ActiveChildForm = nullptr;
        CondDlg d;
        show(&d);
        QCOMPARE(ActiveChildForm.data(), static_cast<QWidget*>(&d));
    }

    void leavingThroughCancelSkipsTheCheckAndClearsTheEdit()
    {
        CondDlg d;
        show(&d);
        d.first->setFocus();
        QTest::keyClicks(d.first, "x");
        // Moving the focus to the button is enough to drop the text unchecked; the two checks
        // below come before it is pressed.
        d.bbtnCancel->setFocus();
        QVERIFY(d.checks.isEmpty());
        QCOMPARE(d.first->text(), QString());
        QTest::keyClick(d.bbtnCancel, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
    }

    void waysOutSkipTheCheck_data()
    {
        QTest::addColumn<bool>("child");   // in the main window, else a window of its own
        QTest::addColumn<QString>("way");
        // Two kinds of window times five ways give ten rows, each named after its pair.
        for (bool child : {false, true})
            for (const char* way : {"离开 clicked", "Esc", "Ctrl+Q", "Ctrl+F4", "close box"})
                QTest::addRow("%s, %s", child ? "child window" : "own window", way) << child << QString(way);
    }
    // The edit being typed in is left unchecked by every way out of the
    // dialog: its check would keep the user in with its message.
    void waysOutSkipTheCheck()
    {
        QFETCH(bool, child);
        QFETCH(QString, way);
        std::unique_ptr<TMainFm> frame;
        auto* d = new CondDlg;
        // Turns null if the dialog is deleted on closing, which the end of the test has to allow
        // for.
        QPointer<CondDlg> alive(d);
        // Owns the dialog only when it is a window of its own. As a child it is handed to the main
        // window, and a second owner would delete it twice.
        std::unique_ptr<CondDlg> owned(child ? nullptr : d);
        QMdiSubWindow* sub = nullptr;
        if (child) {
            frame = std::make_unique<TMainFm>();
            // An empty function takes the place of terminate, so that whatever the frame ends
            // through it cannot end the test run.
            frame->terminate = [] {};
            frame->show();
            QVERIFY(QTest::qWaitForWindowActive(frame.get()));
            sub = AddChildWindow(d);
            QVERIFY(sub);
            frame->MdiArea->setActiveSubWindow(sub);
        } else {
            show(d);
        }
        // This edit is empty, so its check would both log itself and show a message if it ran, and
        // the test looks for either.
        d->first->setFocus();
        QTRY_VERIFY(d->first->hasFocus());
        if (way == "离开 clicked")
            QTest::mouseClick(d->bbtnCancel, Qt::LeftButton);
        else if (way == "Esc")
            QTest::keyClick(d->first, Qt::Key_Escape);
        else if (way == "Ctrl+Q")
            QTest::keyClick(d->first, Qt::Key_Q, Qt::ControlModifier);
        else if (way == "Ctrl+F4")
            QTest::keyClick(d->first, Qt::Key_F4, Qt::ControlModifier);
        else if (sub)
            qwtest::clickCloseBox(sub);
        else
            d->close();   // as the window manager's close box
        // Lets focus changes and closings that are still queued take place before their effects
        // are judged.
        QCoreApplication::processEvents();
        QVERIFY2(d->checks.isEmpty(), qPrintable(port->lastMessage()));
        QVERIFY(port->messages.isEmpty());
        // A deleted dialog has left already; only one that still exists has to be seen hidden.
        if (alive)
            QTRY_VERIFY(!d->isVisible());
        // Only the dialog went: Ctrl+Q once reached the main window's 退出系统.
        if (frame)
            QVERIFY(frame->isVisible());
    }

    void okRunsTheFocusedEditsCheckFirst()
    {
        CondDlg d;
        show(&d);
        d.first->setFocus();
        // click() does not move the focus, so the edit is never left and the check has to be
        // started by the OK button itself.
        d.bbtnOK->click();   // the empty edit refuses: the dialog stays
        QCOMPARE(port->lastMessage(), QString("代号 必须输入!"));
        QVERIFY(d.isVisible());
        QTRY_VERIFY(d.first->hasFocus());
        QTest::keyClicks(d.first, "A1");
        d.bbtnOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void maskEditMovesOnWhenFullAndCtrlQLeaves()
    {
        CondDlg d;
        show(&d);
        d.year->setFocus();
        // The digits must start in the first place of the mask: "202" leaves one blank and the
        // focus stays, then the 6 fills it and the focus moves on.
        d.year->setCursorPosition(0);
        QTest::keyClicks(d.year, "202");
        QVERIFY(d.year->hasFocus());
        QTest::keyClick(d.year, Qt::Key_6);
        QVERIFY(!d.year->hasFocus());
        QCOMPARE(d.year->text(), QString("2026"));
        d.plain->setFocus();
        QTest::keyClick(d.plain, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // An edit limited in columns takes what its field keeps, a Chinese
    // character counting two, and hands the keys on once its columns are full.
    void columnLimitedEditKeepsItsColumnsAndMovesOnWhenFull_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<bool>("movedOn");
        // Three characters take 2 + 2 + 2 = 6 columns, so the fourth finds no room.
        QTest::newRow("Chinese fills the columns") << "甲乙丙丁" << "甲乙丙" << true;
        // 1 + 2 + 2 = 5 columns are used and the next character needs two, so it is refused whole.
        // One column stays free, hence the edit is not full and keeps the focus.
        QTest::newRow("a Chinese character would be split") << "A甲乙丙" << "A甲乙" << false;
        // The same 5 columns plus one for the letter make exactly 6.
        QTest::newRow("ASCII fills the odd column") << "A甲乙B" << "A甲乙B" << true;
        QTest::newRow("ASCII alone") << "ABCDEFG" << "ABCDEF" << true;
        QTest::newRow("short of the columns") << "甲乙" << "甲乙" << false;
    }
    void columnLimitedEditKeepsItsColumnsAndMovesOnWhenFull()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(bool, movedOn);
        CondDlg d;
        // Plain has no exit check, so nothing but the limit plays a part when the focus leaves it.
        SetDbcsMaxLength(d.plain, 6);
        show(&d);
        d.plain->setFocus();
        QTRY_VERIFY(d.plain->hasFocus());
        qwtest::typeText(d.plain, typed);
        QCOMPARE(d.plain->text(), kept);
        QCOMPARE(!d.plain->hasFocus(), movedOn);
    }

    void enterOnOkPressesIt()
    {
        CondDlg d;
        show(&d);
        // Filled in so that the exit check passes if the focus leaves this edit on its way to the
        // button.
        d.first->setText("A1");
        d.bbtnOK->setFocus();
        QTest::keyClick(d.bbtnOK, Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void filterTextAndItsField_data()
    {
        QTest::addColumn<int>("toggles");
        QTest::addColumn<bool>("alternative");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << 0 << false << "客户简称";
        QTest::newRow("once") << 1 << true << "客户全衔";
        QTest::newRow("twice") << 2 << false << "客户简称";
    }
    // GetFilterText returns whether the alternative field is chosen, not whether OK was pressed:
    // without a toggle it is false although the text was accepted. A cancelled dialog also gives
    // false, and then the text comes back empty.
    void filterTextAndItsField()
    {
        QFETCH(int, toggles);
        QString shown;
        QString title;
        onModal<TGetFltFm>([&](TGetFltFm* d) {
            title = d->windowTitle();
            // Each click swaps the field, so two of them lead back to the first label.
            for (int i = 0; i < toggles; ++i)
                d->BitBtn3->click();
            shown = d->Label2->text();
            d->mkedGetFlt->setText("台北");
            d->bbtnOK->click();
        });
        QString text;
        QTEST(GetFilterText("客户简称", text, 1), "alternative");
        QCOMPARE(text, QString("台北"));
        QTEST(shown, "label");
        QCOMPARE(title, QString("过滤资料"));
        // The text still holds the accepted value from the call before, which shows that
        // cancelling clears it rather than leaving it alone.
        onModal<TGetFltFm>([](TGetFltFm* d) {
            d->mkedGetFlt->setText("x");
            d->bbtnCancel->click();
        });
        QVERIFY(!GetFilterText("客户简称", text, 1));
        QCOMPARE(text, QString());
    }

    void copyProgressShowsTheShare_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("copied");
        QTest::addColumn<int>("bar");
        // 3 * 100 / 7 is 42.86, and the bar shows the whole part.
        QTest::newRow("3 of 7") << 7 << 3 << 42;
        QTest::newRow("all") << 7 << 7 << 100;
        // A total of zero must give an empty bar instead of a division by zero.
        QTest::newRow("no total") << 0 << 0 << 0;
    }
    void copyProgressShowsTheShare()
    {
        QFETCH(int, total);
        QFETCH(int, copied);
        TCopyDialog d;
        ShowCopyProgress(&d, "ACSBJ", "CO000002/YEAR2026", total, copied);
        QVERIFY(d.isVisible());
        QTEST(d.ProgressBar1->value(), "bar");
        QCOMPARE(d.CountLabel->text(), QString::number(total));
        QCOMPARE(d.SrcLabel->text(), QString("ACSBJ"));
    }

    void voucherPrinterIsKeptInItsFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("QE7WP.INI");
        {
            // This dialog is gone before the second one is built, so the choice can reach that one
            // only through the file.
            TPrintSetFm d({"P1", "P2"}, file);
            QCOMPARE(d.ComboBox1->currentIndex(), -1);   // no file: no choice
            // Without a choice nothing is saved, and no file is created either.
            QVERIFY(!d.saveChoice());
            QVERIFY(!QFile::exists(file));
            d.ComboBox1->setCurrentIndex(1);
            QVERIFY(d.saveChoice());
        }
        // The file keeps the printer's name, here the entry at index 1, and the second dialog
        // finds it again in a longer list.
        QCOMPARE(TPrintSetFm::readVoucherPrinter(file), QString("P2"));
        TPrintSetFm again({"P1", "P2", "P3"}, file);
        QCOMPARE(again.windowTitle(), QString("印表机设定"));
        QCOMPARE(again.ComboBox1->currentText(), QString("P2"));
        QVERIFY(again.Label4->text().endsWith("QE7WP.INI"));
    }

    void formulaHelpText()
    {
        TDefineFrm d;
        QCOMPARE(d.windowTitle(), QString("自定义公式说明"));
        const QStringList lines = TDefineFrm::HelpLines();
        // The count includes the empty last line, which is checked below.
        QCOMPARE(lines.size(), 67);
        QCOMPARE(lines.first(), QString("系统提供16种取数关系,带有4个内置函数(资产负债,损益表和现金流量表相同)."));
        QCOMPARE(lines[2], QString("    说明:各种取数关系只支持会计科目和科目中类取数,不支持科目大类取数,"));
        QVERIFY(lines.contains("  说明:A,B,C,D为资产负债表, 损益表的年初,年末栏位的代号."));
        QCOMPARE(lines.last(), QString());
        QVERIFY(d.Memo1->isReadOnly());
        show(&d);
        // Sent to the memo, which must not keep Escape from closing the dialog.
        QTest::keyClick(d.Memo1, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
    }

    void pickSearchesAndWritesTheKey()
    {
        Table t(db, "IVCUS");
        t.open();
        QLineEdit target;
        QString pickedInCallback;
        QStringList seen;   // checked once the dialog is gone
        onModal<TPickDlgMFm>([&](TPickDlgMFm* d) {
            seen << d->windowTitle() << d->Edit1->selectedText() << QString::number(d->BitBtn3->isVisible());
            QTest::keyClick(d->Edit1, Qt::Key_End);   // never reaches the edit: the text stays selected
            seen << d->Edit1->selectedText();
            // Setting the cursor drops the selection; otherwise the typed 2 would replace "C0"
            // instead of making it "C02".
            d->Edit1->setCursorPosition(2);
            QTest::keyClicks(d->Edit1, "2");
            seen << QString::number(d->gridModel()->currentRow()) << QString::number(d->DBGrid1->currentIndex().row());
            QTest::keyClick(d->Edit1, Qt::Key_Down);
            seen << QString::number(d->DBGrid1->currentIndex().row());
            d->DBGrid1->setFocus();
            QTest::keyClicks(d->DBGrid1, "1");   // typing in the list goes to the search box
            seen << d->Edit1->text() << QString::number(d->focusWidget() == d->Edit1);
            d->Edit1->setText("C0106");
            d->BitBtn1->click();
            // Still visible only if the pick was refused. Rejecting then ends the modal call,
            // which would otherwise never return.
            if (d->isVisible())
                d->reject();
        });
        PickTarget to;
        to.edit = &target;
        // The callback receives the table standing on the picked row, while the value of CUS_NO
        // goes into the target edit.
        QVERIFY(PickRecord(&t, "C0", "CUS_NO;CUS_AB", "客户代号;客户简称", "挑选客户", "客户代号",
                           [&](Table& x) { pickedInCallback = x.field("CUS_NO").asString(); }, "CUS_NO", to));
        // "C02" lands on C0201, row 2 in both the model and the view, and Down goes to row 3. The
        // 1 typed in the list is added to the search text, giving "C021", and the focus goes
        // along.
        QCOMPARE(seen, QStringList({"挑选客户", "C0", "1", "C0", "2", "2", "3", "C021", "1"}));
        QCOMPARE(target.text(), QString("C0106"));
        QCOMPARE(pickedInCallback, QString("C0106"));
    }

    void pickOnAnEmptyListSaysSo()
    {
        DeleteRows(db, "IVCUS", Cond());
        Table t(db, "IVCUS");
        t.open();
        QLineEdit target;
        target.setText("old");
        QStringList seen;
        onModal<TPickDlgMFm>([&](TPickDlgMFm* d) {
            // OK with no rows shows a message and leaves the dialog open, so the handler has to
            // cancel it afterwards.
            d->BitBtn1->click();
            seen << port->lastMessage() << QString::number(d->isVisible());
            d->BitBtn2->click();
        });
        PickTarget to;
        to.edit = &target;
        QVERIFY(!PickRecord(&t, "", "", "", "", "", {}, "CUS_NO", to));
        QCOMPARE(seen, QStringList({"无任何资料可供挑选!", "1"}));
        QCOMPARE(target.text(), QString("old"));
        // No table at all is an error of the caller: the message is shown and ESilentAbort thrown
        // before any dialog, so no handler is set up.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, PickRecord(nullptr, "", "", "", "", "", {}, "", to));
        QCOMPARE(port->lastMessage(), QString("UnversePick Params Error"));
    }

    void pickFilterComesAndGoes()
    {
        Table t(db, "IVCUS");
        t.open();
        QStringList captions;
        onModal<TPickDlgMFm>([&](TPickDlgMFm* d) {
            // The filter dialog opens from within the pick dialog's button, so its handler is set
            // up here, just before that click.
            onModal<TGetFltFm>([](TGetFltFm* f) {
                f->mkedGetFlt->setText("0201");
                f->bbtnOK->click();
            });
            d->BitBtn3->click();
            captions << d->BitBtn3->text() << QString::number(d->gridModel()->rowCount());
            // The second click takes the filter off without asking again, so it needs no handler.
            // "0201" had left only C0201, and now all four customers are back.
            d->BitBtn3->click();
            captions << d->BitBtn3->text() << QString::number(d->gridModel()->rowCount());
            d->BitBtn2->click();
        });
        QVERIFY(!PickRecord(&t, "", "CUS_NO", "", "", "", {}, "CUS_NO", PickTarget()));
        QCOMPARE(captions, QStringList({"反过滤", "1", "过滤", "4"}));
    }

    void pickByFieldTakesAUniquePrefixWithoutTheDialog_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("always");
        QTest::addColumn<bool>("dialog");
        // Only 0105 begins with "01", and the row after it, 0302, does not contain it.
        QTest::newRow("unique") << QStringList{"0105", "0302"} << false << false;
        QTest::newRow("two begin so") << QStringList{"0105", "0106"} << false << true;
        // 0201 does not begin with "01" but contains it, and as the next row that is enough to
        // bring up the dialog.
        QTest::newRow("next contains it") << QStringList{"0105", "0201"} << false << true;
        QTest::newRow("always") << QStringList{"0105", "0302"} << true << true;
    }
    void pickByFieldTakesAUniquePrefixWithoutTheDialog()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, always);
        QFETCH(bool, dialog);
        for (const QString& k : keys)
            InsertRow(db, "CPBEMP", {{"EMP_NO", k}, {"EMP_NAME", "员工" + k}});
        QLineEdit edit;
        edit.setText("01");
        bool shown = false;
        QString positioned;
        QStringList seen;
        // A handler is set up only where a dialog is expected; in the unique case the call has to
        // return by itself.
        if (dialog)
            onModal<TPickDlgMFm>([&](TPickDlgMFm* d) {
                shown = true;
                seen << d->windowTitle() << d->Edit1->text();
                // Read before the button is pressed, to show that the dialog already stood on 0105
                // when it opened.
                positioned = d->search().ChosenKey();
                d->BitBtn1->click();
            });
        QString picked;
        // The table name is given in lower case and still finds CPBEMP.
        QVERIFY(PickByField(&edit, "cpbemp", always, [&](Table& x) { picked = x.field("EMP_NO").asString(); }));
        QCOMPARE(shown, dialog);
        if (dialog)
            QCOMPARE(seen, QStringList({"挑选员工", "01"}));
        QCOMPARE(picked, QString("0105"));
        // Without the dialog the edit is left to the callback.
        QCOMPARE(edit.text(), dialog ? QString("0105") : QString("01"));
        if (dialog)
            QCOMPARE(positioned, QString("0105"));
        QVERIFY(!BrDmFm().CpbempQTa().isOpen());   // the shared table went back to closed
        // For ACJRN the call returns false, with no handler set up that could answer a dialog.
        QVERIFY(!PickByField(&edit, "ACJRN", true));
    }

    void standardDescriptionOfAUniqueCode()
    {
        // init() does not touch this table, so it is emptied here to make A1 the only code. No
        // handler is set up, as a unique code has to be answered without a dialog.
        DeleteRows(db, "ACDSP", Cond());
        InsertRow(db, "ACDSP", {{"DSP_NO", "A1"}, {"ITEM", 1}, {"DSP_NAME", "付薪资"}});
        QString desc;
        QVERIFY(PickStandardDsp("A1", desc));
        QCOMPARE(desc, QString("付薪资"));
    }
};

QTEST_MAIN(TstDialogs)
#include "tst_dialogs.moc"
