// The voucher query windows on screen: every command opens its window, the
// condition rows behave as the user expects, schemes are kept from the
// window, and each result window shows the lines, opens nothing for a
// restricted user and writes PDF and .xlsx.
#include "frame/shell/CommandTable.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "support/CellInk.h"
#include "support/CommandWindows.h"
#include "support/ModalWatch.h"
#include "support/PdfReadBack.h"
#include "support_linefixture.h"
#include "vouchers/ui/TACJRMQEFm.h"
#include "vouchers/ui/TACJRMQFm.h"
#include "vouchers/ui/TLineQueryDlg.h"
#include "vouchers/ui/TQRADefFm.h"
#include "vouchers/ui/TQRJRNFM.h"
#include "vouchers/ui/TQRJRNRFM.h"
#include "vouchers/ui/VoucherCommands.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using linetest::postVoucher;
using qwtest::onModal;

// The tests click through real windows over books that are filled once, in initTestCase, so what
// one test writes is still there for the next; Qt Test runs the slots in the order they are
// declared. The result windows are modal: a test first gives onModal a callback and then clicks
// OK, and the callback copies what it needs into locals and rejects the window. The checks come
// after the click has returned. Row counts start at -1 so that a window that never opened cannot
// look like an empty one.
class TstVoucherQueryWindows : public linetest::LineCase {
    Q_OBJECT
    QStringList errors;
    QTemporaryDir out;

    // The lines of account 1101 asked for in a condition dialog (none: 凭证查询),
    // amounts between -1000 and 1000 where it asks for them too.
    static void queryCashLines(const QString& dialog)
    {
        // An empty name stands for the condition rows of TQRJRNFM, which MakeLineQueryDialog is
        // not asked for; field 6 of its list is the account (科目代号).
        if (dialog.isEmpty()) {
            TQRJRNFM w;
            w.chooseField(0, 6);
            w.cmbValue[0]->setEditText("1101");
            w.bbtnOK->click();
            return;
        }
        // The factory hands over a plain pointer. It is owned here so that the dialog outlives the
        // result window opened from its OK button and is then deleted.
        std::unique_ptr<TLineQueryDlg> d(MakeLineQueryDialog(dialog));
        d->mkedValue->setText("1101");
        // The amount fields are null in a dialog that does not ask for amounts. The bounds take in
        // both lines of account 1101, 100 and -250, so the filter hides neither.
        if (d->mkedJramt1) {
            d->mkedJramt1->setText("-1000");
            d->mkedJramt2->setText("1000");
        }
        // The click does not return until the result window is closed, so the caller must have set
        // its onModal callback before calling this function.
        d->bbtnOK->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        openRoleYear();
        // Both globals are fixed because later checks depend on them: the search dialog must
        // propose 2026/1/1 to 2026/12/31, and the typed dates have a four-digit 2026.
        UseRocYear = false;
        CurrentYear = 2026;
        // Errors shown through this hook land in the list, not on the message port, so a test may
        // have to look in both places.
        SetErrorDisplay([this](const QString& text, bool) { errors << text; });
        // The two vouchers give account 1101 exactly two lines, 100 and -250, which is the row
        // count of 2 that several tests expect. The lines of each voucher add up to zero.
        postVoucher({2026, 3, 1}, {{"1101", 100, QStringLiteral("c1 现金")}, {"4101", -100, QStringLiteral("s1 收入")}});
        postVoucher({2026, 3, 15}, {{"6101", 250, QStringLiteral("e1 费用")}, {"1101", -250, QStringLiteral("c2 付现")}});
        // FORCE_DC makes the c2 line the red-ink one. The c1 line keeps the flag as posted, so the
        // ink test has one line of each kind.
        Update(db, "ACJRM").set("FORCE_DC", true).where(Cond::eq("DSP_NAME", QStringLiteral("c2 付现"))).exec();
    }
    void cleanupTestCase()
    {
        // The handler captured this object, so it is taken out before the object goes away.
        SetErrorDisplay({});
        closeRoleYear();
    }
    void init()
    {
        // Messages and the restricted flag outlive a test, and a check such as port->saw would
        // otherwise find the text of an earlier one.
        errors.clear();
        port->clear();
        RestrictedUser = false;
    }

    // The caption is what tells the windows apart here. Seven of the query commands share one
    // caption, so they are added in a loop with the command as the row name.
    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("F1B8Ac") << "F1B8Ac" << "凭证查询";
        QTest::newRow("F1B9Ac") << "F1B9Ac" << "凭证自定义项目查询";
        for (const char* c : {"F1B1Ac", "F1B2Ac", "F1B3Ac", "F1B4Ac", "F1B5Ac", "F1B6Ac", "F1B7Ac"})
            QTest::newRow(c) << c << "凭证查询 -- 条件设定";
        QTest::newRow("F1EAc") << "F1EAc" << "日记帐 -- 条件设定";
        QTest::newRow("F1FAc") << "F1FAc" << "现金簿 -- 条件设定";
        QTest::newRow("F1GAc") << "F1GAc" << "明细分类帐查询 -- 条件设定";
        QTest::newRow("F1HAc") << "F1HAc" << "总分类帐查询 -- 条件设定";
        QTest::newRow("F1IAc") << "F1IAc" << "专案查询 -- 条件设定";
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        // The list comes from the same registration function the program calls, so a command
        // missing there fails here.
        const QList<WindowCommand> list = qwtest::registeredCommands(registerVoucherCommands);
        UnregisterCommandTarget(QStringLiteral("PostTransferVouchers"));
        // The query dialogs are one class under several targets.
        const auto w = qwtest::openCommandWindow(list, command, false);
        // Stops the test before the null window is used for its title.
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        w->show();
    }

    // The arrays count from 0, so cmbField[1] is the second row on screen. A row is open only when
    // the one before it has a field chosen; index 0 of the field list is "(无)".
    void rowsOpenCloseAndMoveUp()
    {
        TQRJRNFM w;
        QVERIFY(w.cmbField[0]->isEnabled());
        QVERIFY(!w.cmbField[1]->isEnabled());
        w.chooseField(0, 1);   // 凭证日期
        // The field chosen decides the relations offered and the first value: a date gets 6
        // relations and today, 强制借贷 a single relation and True, an account 11 relations.
        QCOMPARE(w.cmbRelation[0]->count(), 6);
        QCOMPARE(w.cmbValue[0]->currentText(), FormatDateText(true, QDate::currentDate()));
        QVERIFY(w.cmbField[1]->isEnabled());
        // The newly opened row starts with 并且 and no field, so it adds no condition until the user
        // picks one.
        QCOMPARE(w.cmbAndOr[1]->currentText(), QStringLiteral("并且"));
        QCOMPARE(w.cmbField[1]->currentIndex(), 0);
        w.chooseField(1, 10);   // 强制借贷
        QCOMPARE(w.cmbValue[1]->currentText(), QStringLiteral("True"));
        QCOMPARE(w.cmbRelation[1]->count(), 1);
        w.chooseField(2, 6);   // 科目代号
        QCOMPARE(w.cmbRelation[2]->count(), 11);
        // A test for null needs no value, so the value box closes; going back to a relation that
        // compares must open it again.
        w.chooseRelation(2, RelIsNull);
        QVERIFY(!w.cmbValue[2]->isEnabled());
        w.chooseRelation(2, RelStartsWith);
        QVERIFY(w.cmbValue[2]->isEnabled());
        w.cmbValue[2]->setEditText("11");
        // Set to "or" on purpose: a fresh row starts with 并且, so finding OrRow one row higher
        // proves that the conjunction moved too.
        w.cmbAndOr[2]->setCurrentIndex(OrRow);
        // "(无)" on row 2 moves row 3 up, with its conjunction.
        w.chooseField(1, 0);
        // Before the change the rows hold fields 1, 10 and 6. Clearing the second leaves 1 and 6,
        // with relation, value and conjunction carried along, and the third row is empty again.
        // The fourth row must then close, since the one before it has no field.
        QCOMPARE(w.cmbField[1]->currentIndex(), 6);
        QCOMPARE(w.cmbRelation[1]->currentIndex(), int(RelStartsWith));
        QCOMPARE(w.cmbValue[1]->currentText(), "11");
        QCOMPARE(w.cmbAndOr[1]->currentIndex(), int(OrRow));
        QCOMPARE(w.cmbField[2]->currentIndex(), 0);
        QVERIFY(!w.cmbField[3]->isEnabled());
        // A new query goes back to the opening state: only the field box of the first row can be
        // used, and its relation box waits for a field.
        w.NewAcExecute();
        QCOMPARE(w.cmbField[0]->currentIndex(), 0);
        QVERIFY(!w.cmbField[1]->isEnabled());
        QVERIFY(!w.cmbRelation[0]->isEnabled());
    }

    // The first window lives in its own block so that it is destroyed before the second is built;
    // what the second shows can then come only from what was stored.
    void schemesFromTheWindow()
    {
        {
            TQRJRNFM w;
            w.show();
            w.chooseField(0, 6);
            w.cmbValue[0]->setEditText("1101");
            w.RadioGroup1[OnlyApproved]->setChecked(true);
            // Stands in for the prompt that asks for a name, which would otherwise wait for a
            // user. An empty optional would mean that no name was given.
            w.AskSchemeName = [](const QString&) { return std::optional<QString>(QStringLiteral("现金")); };
            w.SaveasAcExecute();
            QCOMPARE(w.ComboBox1->count(), 1);
        }
        // Written straight into the table because DEF marks a built-in scheme. The second window
        // is built after this insert and lists it at index 1, behind 现金 at index 0.
        InsertRow(db, "QRJRN", {{"PRJNAME", QStringLiteral("内建")}, {"DEF", true}, {"FLD1", 0}, {"FLD2", -1}});
        TQRJRNFM w;
        w.show();
        // The scheme last used comes back with the window.
        QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("现金"));
        QCOMPARE(w.cmbField[0]->currentIndex(), 6);
        QCOMPARE(w.cmbValue[0]->currentText(), "1101");
        QVERIFY(w.RadioGroup1[OnlyApproved]->isChecked());
        w.loadScheme(1);
        // The stored 0 and -1 come back as a first row without a field and a second row that is
        // closed.
        QCOMPARE(w.cmbField[0]->currentIndex(), 0);
        QVERIFY(!w.cmbField[1]->isEnabled());
        w.DeleteAcExecute();   // built in: kept
        QCOMPARE(w.ComboBox1->count(), 2);
        // The same command that left the built-in scheme alone removes the user's own, and the box
        // falls back to the scheme that remains.
        w.loadScheme(0);
        w.DeleteAcExecute();
        QCOMPARE(w.ComboBox1->count(), 1);
        QCOMPARE(w.ComboBox1->currentText(), QStringLiteral("内建"));
        // Later tests open TQRJRNFM again and must not start from a scheme left behind here.
        DeleteRows(db, "QRJRN", Cond());
    }

    // The exports run inside the callback, while the result window still exists. The results are
    // kept in flags because the checks have to wait until the window is closed.
    void okShowsTheLinesAndExports()
    {
        TQRJRNFM w;
        w.chooseField(0, 6);
        w.cmbValue[0]->setEditText("1101");
        int rows = -1;
        bool pdf = false, xlsx = false;
        QString caption;
        const QString pdfPath = out.filePath("q.pdf"), xlsPath = out.filePath("q.xlsx");
        QStringList amounts;
        onModal<TQRJRNRFM>([&](TQRJRNRFM* r) {
            const WorkTableModel* m = r->DBGrid1->workModel();
            rows = m->rowCount();
            // The amount column is found by its field name, not its position. The test on the
            // field stands in the inner loop's condition, so the other columns contribute nothing.
            for (int c = 0; c < m->columns().size(); ++c)
                for (int row = 0; m->columns().at(c).field == "JRAMT" && row < rows; ++row)
                    amounts << m->index(row, c).data().toString();
            caption = r->windowTitle();
            pdf = r->exportPdf(pdfPath);
            xlsx = r->exportSheet(xlsPath);
            r->reject();
        });
        w.bbtnOK->click();
        QCOMPARE(rows, 2);
        QCOMPARE(caption, QStringLiteral("凭证综合查询"));
        QVERIFY(pdf && QFileInfo(pdfPath).size() > 0);
        QVERIFY(xlsx && QFileInfo(xlsPath).size() > 0);
        // The PDF prints the amounts as the grid shows them, under no unfilled heading.
        const QString printed = qwtest::PdfPagePacked(pdfPath, 1);
        // Without this count an empty list would let the loop below pass without comparing a
        // single amount.
        QCOMPARE(amounts.size(), 2);
        for (const QString& a : amounts)
            QVERIFY2(printed.contains(a), qPrintable(a + " not in " + printed));
        QVERIFY2(!printed.contains("JRN_Data"), qPrintable(printed));
    }

    // None of the three clicks may open a result window, so no onModal callback is set. The port
    // is not cleared in between; each step looks for a different text.
    void okMessages()
    {
        TQRJRNFM w;
        w.chooseField(0, 6);
        w.cmbValue[0]->setEditText("9999");
        w.bbtnOK->click();
        QVERIFY(port->saw(QStringLiteral("无任何相关凭证存在  ")));
        w.chooseField(0, 1);
        // Month 13 and day 40 do not exist, so the value is refused as a date before it can be
        // used as a condition.
        w.cmbValue[0]->setEditText("2026/13/40");
        w.bbtnOK->click();
        QVERIFY(port->saw(QStringLiteral("日期格式不正确!")));
        // Field 7 with letters as its value ends in the general message about a faulty query, not
        // in the one about dates.
        w.chooseField(0, 7);
        w.cmbValue[0]->setEditText("abc");
        w.bbtnOK->click();
        QVERIFY(port->saw(QStringLiteral("查询语句有误,请重新设置!")));
    }

    void userItemWindowUsesItsCaption()
    {
        const ResultSet line = Query(db, "ACJRM").where(Cond::eq("SBJ_NO", "6101")).exec();
        // The user item row carries the voucher number and item of the posted 6101 line, since
        // these tie it to that line. It is the only row of ACJRMA during the test.
        InsertRow(db, "ACJRMA", {{"JRN_NO", line.value(0, "JRN_NO")}, {"ITEM", line.value(0, "ITEM")},
                                 {"SBJ_NO", "6101"}, {"I_NAME01", QStringLiteral("合同甲")}});
        TQRADefFm w;
        // This window keeps no schemes, so its scheme box is null and code shared with TQRJRNFM
        // must allow for that.
        QVERIFY(!w.ComboBox1);
        QCOMPARE(w.cmbField[0]->itemText(2), QStringLiteral("自定义项01"));
        QString caption;
        int rows = -1;
        onModal<TQRJRNRFM>([&](TQRJRNRFM* r) {
            caption = r->windowTitle();
            rows = r->DBGrid1->workModel()->rowCount();
            r->reject();
        });
        // No condition is chosen: the query then lists the lines that have user items, which is
        // the single row inserted above.
        w.bbtnOK->click();
        QCOMPARE(caption, QStringLiteral("凭证自定义项目查询"));
        QCOMPARE(rows, 1);
        DeleteRows(db, "ACJRMA", Cond());
    }

    void searchDialogShowsItsLines()
    {
        std::unique_ptr<TLineQueryDlg> d(MakeLineQueryDialog("TF1B3DFm"));
        QCOMPARE(d->DTPicker1->date(), QDate(2026, 1, 1));
        QCOMPARE(d->DTPicker2->date(), QDate(2026, 12, 31));
        // The account is still empty, so OK must stop with a message and open nothing. The text
        // counts whether it came through the error hook or the port.
        d->bbtnOK->click();
        QVERIFY(errors.join("|").contains(QStringLiteral("会计科目 必须输入!")) || port->saw(QStringLiteral("会计科目 必须输入!")));
        d->mkedValue->setText("1101");
        // The range from -1000 to 1000 covers a debit of 100 and a credit of -250, so both lines
        // of the account are found.
        d->mkedJramt1->setText("-1000");
        d->mkedJramt2->setText("1000");
        int rows = -1;
        QString caption;
        onModal<TACJRMQFm>([&](TACJRMQFm* r) {
            rows = r->DBGrid1->workModel()->rowCount();
            caption = r->windowTitle();
            r->reject();
        });
        d->bbtnOK->click();
        QCOMPARE(rows, 2);
        QCOMPARE(caption, QStringLiteral("科目金额查询凭证"));
    }

    void bookWindowTotalsAndRestrictedUser()
    {
        std::unique_ptr<TLineQueryDlg> d(MakeLineQueryDialog("TF1GDFm"));
        d->mkedValue->setText("1101");
        int rows = -1;
        bool hasSum = false;
        QString before, after;
        // The window opens with the first line current, the c1 line of 1 March, and currentValue
        // reads from that line throughout.
        onModal<TACJRMQEFm>([&](TACJRMQEFm* r) {
            rows = r->DBGrid1->workModel()->rowCount();
            hasSum = r->SumBtn != nullptr;
            // The totals appear as a message. It must still be the last one on the port after the
            // window is closed, as checked below.
            r->SumExecute();
            // A restricted user neither opens the voucher nor edits the line.
            RestrictedUser = true;
            before = r->currentValue("DSP_NAME").toString();
            r->ChangeDspExecute();
            r->AcjrnAcExecute();
            after = r->currentValue("DSP_NAME").toString();
            RestrictedUser = false;
            // Writes the description with the restriction lifted. The grid value is read again
            // afterwards, and the stored line is checked by a query of its own, so both must have
            // changed.
            r->storeDescription(QStringLiteral("c1 新摘要"));
            after = r->currentValue("DSP_NAME").toString();
            r->reject();
        });
        d->bbtnOK->click();
        QCOMPARE(rows, 2);
        QVERIFY(hasSum);
        QVERIFY(port->lastMessage().contains(QStringLiteral("余额:")));
        QCOMPARE(before, QStringLiteral("c1 现金"));
        QCOMPARE(after, QStringLiteral("c1 新摘要"));
        QCOMPARE(Query(db, "ACJRM").select({"DSP_NAME"}).where(Cond::eq("SBJ_NO", "1101")).orderBy("JRN_NO").scalar().toString(),
                 QStringLiteral("c1 新摘要"));
    }

    // The red-ink line (c2 付现) shows its amount red and underlined in
    // every window that lists voucher lines, the ordinary line (c1) in black.
    void redInkLineIsRedAndUnderlined_data()
    {
        QTest::addColumn<QString>("dialog");   // none: 凭证查询
        QTest::newRow("凭证综合查询") << QString();
        QTest::newRow("科目金额查询凭证") << "TF1B3DFm";
        QTest::newRow("明细分类帐") << "TF1GDFm";
    }
    void redInkLineIsRedAndUnderlined()
    {
        QFETCH(QString, dialog);
        // The optionals stay empty when a line is not found, which keeps a missing line apart from
        // one drawn without red.
        std::optional<qwtest::CellInk> red, ordinary;
        // TLineResultDlg is the common base, so one callback serves whichever result window the
        // data row leads to.
        onModal<TLineResultDlg>([&](TLineResultDlg* r) {
            const WorkTableModel* m = r->DBGrid1->workModel();
            // The columns stand in different places in the different windows, so both are looked
            // up by field name.
            int amount = -1, dsp = -1;
            for (int c = 0; c < m->columns().size(); ++c) {
                if (m->columns().at(c).field == "JRAMT")
                    amount = c;
                if (m->columns().at(c).field == "DSP_NAME")
                    dsp = c;
            }
            for (int row = 0; row < m->rowCount(); ++row) {
                const QString text = m->index(row, dsp).data().toString().trimmed();
                // Only the red-ink line is matched by its text. The c1 line counts as the other
                // one because an earlier test has changed its description.
                if (text == QStringLiteral("c2 付现"))
                    red = qwtest::cellInk(r->DBGrid1, m->index(row, amount));
                else
                    ordinary = qwtest::cellInk(r->DBGrid1, m->index(row, amount));
            }
            r->reject();
        });
        queryCashLines(dialog);
        QVERIFY(red && ordinary);
        QCOMPARE(ordinary->redPixels, 0);
        QVERIFY2(qwtest::redUnderlined(*red),
                 qPrintable(QStringLiteral("%1 red pixels, longest run %2").arg(red->redPixels).arg(red->longestRedRun)));
    }

    // Where each title of a result window stands, as drawn, left to right
    // (L at the left, R at the right): the amount's over its figures.
    void theAmountTitleStandsOverItsFigures_data()
    {
        QTest::addColumn<QString>("dialog");   // none: 凭证查询
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("sides");
        // One letter for each title: the R in fifth place of ten is the amount here, and in third
        // place of five in the next row.
        QTest::newRow("凭证综合查询") << QString() << "qw::TQRJRNRFM" << "LLLLRLLLLL";
        QTest::newRow("科目金额查询凭证") << "TF1B3DFm" << "qw::TACJRMQFm" << "LLRLL";
    }
    void theAmountTitleStandsOverItsFigures()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, window);
        QFETCH(QString, sides);
        QString shown, opened;
        onModal<TLineResultDlg>([&](TLineResultDlg* r) {
            // The class name includes the namespace. Checking it first shows that a mismatch in
            // the titles is not just the wrong window.
            opened = QString::fromLatin1(r->metaObject()->className());
            shown = qwtest::titleSides(r->DBGrid1);
            r->reject();
        });
        queryCashLines(dialog);
        QCOMPARE(opened, window);
        QCOMPARE(shown, sides);
    }

    // Every result window shows the amounts as the books do: thousand
    // separators and the amount decimals, a credit with its sign.
    void resultAmountsShowSeparatorsAndDecimals_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("shown");
        // The expected texts are in the order of the rows, so the order is checked as well. The
        // value is an account in some rows and an amount in the 固定金额 row, where -7101 finds one
        // line; 日记帐 takes none and lists all six.
        QTest::newRow("明细分类帐查询") << "TF1GDFm" << "6101" << QStringList{"250.00", "7,101.00"};
        QTest::newRow("总分类帐查询") << "TF1HDFm" << "4101" << QStringList{"-100.00", "-7,101.00"};
        QTest::newRow("日记帐查询") << "TF1EDFm" << "" << QStringList{"100.00", "-100.00", "250.00", "-250.00",
                                                                 "7,101.00", "-7,101.00"};
        QTest::newRow("固定金额查询") << "TF1B1DFm" << "-7101" << QStringList{"-7,101.00"};
        QTest::newRow("凭证综合查询") << "TQRJRNFM" << "4101" << QStringList{"-100.00", "-7,101.00"};
    }
    void resultAmountsShowSeparatorsAndDecimals()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, value);
        QFETCH(QStringList, shown);
        // The body runs once for each data row, but the voucher may be posted only once or the
        // expected lists would be too long. Its amount exceeds a thousand so that the separator
        // shows. It leaves account 1101 alone, whose two lines other tests count.
        if (!Query(db, "ACJRM").where(Cond::eq("JRAMT", 7101.0)).exists())
            postVoucher({2026, 6, 1}, {{"6101", 7101, QStringLiteral("e2 费用")}, {"4101", -7101, QStringLiteral("s2 收入")}});
        QStringList texts;
        onModal<TLineResultDlg>([&](TLineResultDlg* r) {
            const WorkTableModel* m = r->DBGrid1->workModel();
            int amount = -1;
            for (int c = 0; c < m->columns().size(); ++c)
                if (m->columns().at(c).field == "JRAMT")
                    amount = c;
            for (int row = 0; row < m->rowCount(); ++row)
                texts << m->index(row, amount).data(Qt::DisplayRole).toString();
            r->reject();
        });
        if (dialog == "TQRJRNFM") {
            TQRJRNFM w;
            w.chooseField(0, 6);   // the account
            w.cmbValue[0]->setEditText(value);
            w.bbtnOK->click();
        } else {
            std::unique_ptr<TLineQueryDlg> d(MakeLineQueryDialog(dialog));
            // A dialog without this field has a null pointer here; the row then gives an empty
            // value.
            if (d->mkedValue)
                d->mkedValue->setText(value);
            d->bbtnOK->click();
        }
        QCOMPARE(texts, shown);
    }
};

QTEST_MAIN(TstVoucherQueryWindows)
#include "tst_voucherquerywindows.moc"
