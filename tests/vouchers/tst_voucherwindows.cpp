// The two voucher windows over their controllers: the command table's
// targets and the drill-down openers, the grid columns of each layout, the
// header controls by state, the actions by state and the status panel.
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/SharedLists.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TccDollarLabel.h"
#include "support/CellInk.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/MainWindowRoad.h"
#include "support_voucherfixture.h"
#include "support_voucherwindow.h"
#include "vouchers/ledger/VoucherWriter.h"
#include "vouchers/ui/VoucherCommands.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

QStringList shownColumns(TOTMMFm& w)
{
    QStringList out;
    for (int c = 0; c < w.gridModel()->columnCount(); ++c)
        if (!w.wwDBGrid1->isColumnHidden(c))
            out << w.gridModel()->fieldAt(c);
    return out;
}

QString lineText(TOTMMFm& w, int row, const QString& field)
{
    return w.gridModel()->index(row, columnOf(w, field)).data().toString().trimmed();
}

// Shown, active and composing a new voucher or entry.
bool showComposing(TOTMMFm& w)
{
    w.resize(900, 500);
    w.show();
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    w.NewAC->trigger();
    return true;
}

// The two windows a voucher is typed in: signed amounts, or debit and
// credit (with its control items dialog answered).
void addVoucherWindowRows()
{
    QTest::addColumn<bool>("debitCredit");
    QTest::addColumn<QString>("amount");
    QTest::newRow("signed window") << false << "JRAMT";
    QTest::newRow("debit and credit window") << true << "DEBIT";
}
std::unique_ptr<TACJRNFm> voucherWindow(bool debitCredit)
{
    UseDebitCreditEntry = debitCredit;
    if (!debitCredit)
        return std::make_unique<TACJRNFm>();
    auto dc = std::make_unique<TAcjrxFm>();
    dc->dcEntry()->controlItemsDialog = [](ControlItemsRequest&) { return true; };
    return dc;
}

// The three windows whose line grids take typed text.
std::unique_ptr<TLineEntryFm> lineWindow(int window)
{
    if (window == CommonEntryWindow)
        return std::make_unique<TAcmonFm>();
    return voucherWindow(window == DebitCreditWindow);
}

// Opens the editor of a cell of the current line and types the text into it
// key by key; the editor, which then holds what it took.
QLineEdit* typeIntoCellEditor(TOTMMFm& w, const QString& field, const QString& text)
{
    LineGrid* grid = w.wwDBGrid1;
    const QModelIndex cell = w.gridModel()->index(w.gridModel()->currentRow(), columnOf(w, field));
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor)
        qwtest::typeText(editor, text);
    return editor;
}

} // namespace

class TstVoucherWindows : public vouchertest::VoucherCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup()
    {
        SetVoucherEntryOpeners({}, {});
        closeYear();
    }

    void commandsAndDrillDown()
    {
        QList<WindowCommand> list;
        // The voucher entry windows; the staged-voucher window has tests of its own.
        registerVoucherCommands([&list](const WindowCommand& c) {
            if (c.command == QLatin1String("ACJRNAc"))
                list << c;
        });
        UnregisterCommandTarget(QStringLiteral("PostTransferVouchers"));
        QCOMPARE(list.size(), 2);
        const CommandRow* row = FindCommand(QStringLiteral("ACJRNAc"));
        QVERIFY(row);
        QCOMPARE(list[0].target, CommandTarget(*row));
        QCOMPARE(list[1].target, QString::fromLatin1(row->altTarget));
        for (const WindowCommand& c : list) {
            QCOMPARE(c.command, CommandName(*row));
            std::unique_ptr<QWidget> w(c.create(nullptr));
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("qw::") + c.target);
        }
        // The drill-down opens the user's window, which refuses a voucher of another year.
        for (bool dc : {false, true}) {
            UseDebitCreditEntry = dc;
            port->clear();
            OpenVoucherByNumber(QStringLiteral("250101001"));
            QVERIFY(port->saw(QStringLiteral("错误: 250101001 非当年度凭证")));
        }
    }

    void signedWindowLayoutAndStates()
    {
        TACJRNFm w;
        QCOMPARE(w.windowTitle(), QStringLiteral("凭证作业[浏览中]"));
        QCOMPARE(shownColumns(w), (QStringList{"SBJ_NO", "JRAMT", "DEP_NO", "DSP_NAME", "REMARK", "PRJ_NO", "SBJ_NAME"}));
        QVERIFY(w.EditAc->isVisible());
        QVERIFY(!w.PickAc->isEnabled());
        w.NewAC->trigger();
        QCOMPARE(w.entry()->State(), int(StNew));
        QVERIFY(w.JRN_DAEdit->isEnabled());
        QVERIFY(!w.JRN_NOEdit->isEnabled());
        QVERIFY(w.REMARKEdit->isEnabled());
        QVERIFY(w.PickAc->isEnabled());
        QVERIFY(w.NewAC->isEnabled());
        QVERIFY(!w.EditAc->isVisible());
        QVERIFY(!w.ClsJrnAc->isVisible());
        typeCell(w, "SBJ_NO", "6101");
        typeCell(w, "JRAMT", "1000");
        QCOMPARE(w.DebitLabel->text(), QStringLiteral("1,000.00"));
        // The foreign layout puts rate and foreign amount after the amount.
        w.JrmFmtAc->trigger();
        QCOMPARE(shownColumns(w).mid(0, 4), (QStringList{"SBJ_NO", "JRAMT", "RATE", "FOR_AMT"}));
        w.JrmFmtAc->trigger();
        QCOMPARE(shownColumns(w).size(), 7);
        port->answer(1);
        w.CancelAc->trigger();
        QCOMPARE(w.entry()->State(), int(StBrowse));
        QVERIFY(!w.JRN_DAEdit->isEnabled());
    }

    // A click on another line's amount while an amount is being typed: the
    // typed amount goes in, and the cursor stands in the cell clicked, so the
    // next amount goes there (not into that line's account, which would
    // open the account picker).
    void clickLandsInTheCellClicked_data()
    {
        addVoucherWindowRows();
    }
    void clickLandsInTheCellClicked()
    {
        QFETCH(bool, debitCredit);
        QFETCH(QString, amount);
        std::unique_ptr<TACJRNFm> w = voucherWindow(debitCredit);
        QVERIFY(showComposing(*w));
        typeCell(*w, "SBJ_NO", "6101");
        w->InsertItemAc->trigger();
        typeCell(*w, "SBJ_NO", "6102");
        LineGrid* grid = w->wwDBGrid1;
        const int col = columnOf(*w, amount);
        QVERIFY(col >= 0);
        const int first = w->gridModel()->currentRow() == 0 ? 1 : 0;   // the inserted line went before
        const int other = 1 - first;
        // Typing into the first line's amount.
        grid->setFocus();
        grid->setCurrentIndex(w->gridModel()->index(first, col));
        QTest::qWait(0);
        grid->edit(grid->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        QTest::keyClicks(editor, QStringLiteral("300"));
        // Click into the other line's amount.
        const QPoint at = grid->visualRect(w->gridModel()->index(other, col)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(grid->currentIndex(), w->gridModel()->index(other, col));
        QTest::qWait(50);
        QCOMPARE(grid->currentIndex(), w->gridModel()->index(other, col));
        QCOMPARE(lineText(*w, first, amount), QStringLiteral("300.00"));
        // The next amount typed goes into that cell.
        QTest::keyClick(grid, Qt::Key_4, {}, 0);   // opens the cell's editor with it
        QWidget* typing = QApplication::focusWidget();
        QVERIFY(typing && typing != grid);
        QTest::keyClicks(typing, QStringLiteral("50"));
        QTest::keyClick(typing, Qt::Key_Return);
        grid->settleNow();
        QCOMPARE(lineText(*w, other, amount), QStringLiteral("450.00"));
        QCOMPARE(lineText(*w, other, "SBJ_NO"), QStringLiteral("6102"));
        QVERIFY(port->messages.isEmpty());
        port->answer(1);
        w->CancelAc->trigger();
        UseDebitCreditEntry = false;
    }

    // Down on the last line gives a new line with its account cell current;
    // Down or Up from that line while nothing is in it takes it away again,
    // in the voucher window and in the common-entry window alike.
    void downAndUpOnTheLastLine_data()
    {
        QTest::addColumn<bool>("commonEntry");
        QTest::addColumn<QString>("description");   // a common entry's line needs one to be stored
        QTest::newRow("voucher window") << false << QString();
        QTest::newRow("common-entry window") << true << QStringLiteral("文具");
    }
    void downAndUpOnTheLastLine()
    {
        QFETCH(bool, commonEntry);
        QFETCH(QString, description);
        std::unique_ptr<TLineEntryFm> w;
        if (commonEntry)
            w.reset(new TAcmonFm);
        else
            w.reset(new TACJRNFm);
        QVERIFY(showComposing(*w));
        typeCell(*w, "SBJ_NO", "6101");
        if (!description.isEmpty())
            typeCell(*w, "DSP_NAME", description);
        LineGrid* grid = w->wwDBGrid1;
        TableGridModel* m = w->gridModel();
        grid->setFocus();
        QCOMPARE(m->rowCount(), 1);
        const struct {
            Qt::Key key;
            int rows;
        } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1}};
        for (const auto& step : steps) {
            QTest::keyClick(grid, step.key);
            QTRY_COMPARE(m->rowCount(), step.rows);
            QTest::qWait(20);
            QCOMPARE(m->rowCount(), step.rows);
            if (step.rows == 2) {
                QCOMPARE(grid->currentIndex().row(), 1);
                QCOMPARE(w->CurrentField(), QStringLiteral("SBJ_NO"));
            }
        }
        QCOMPARE(lineText(*w, 0, "SBJ_NO"), QStringLiteral("6101"));
        QVERIFY(port->messages.isEmpty());
        port->answer(1);
        w->CancelAc->trigger();
    }

    void amountTypedThenDownOnTheLastLine_data()
    {
        addVoucherWindowRows();
    }
    // An amount typed and left at once with Down on the last line is the
    // line's amount, and the new line starts at its account.
    void amountTypedThenDownOnTheLastLine()
    {
        QFETCH(bool, debitCredit);
        QFETCH(QString, amount);
        std::unique_ptr<TACJRNFm> w = voucherWindow(debitCredit);
        QVERIFY(showComposing(*w));
        typeCell(*w, "SBJ_NO", "6101");
        LineGrid* grid = w->wwDBGrid1;
        grid->setFocus();
        grid->setCurrentIndex(w->gridModel()->index(0, columnOf(*w, amount)));
        QTest::keyClick(grid, Qt::Key_7, {}, 0);   // opens the cell's editor with it
        QWidget* typing = QApplication::focusWidget();
        QVERIFY(typing && typing != grid);
        QTest::keyClicks(typing, QStringLiteral("50"));
        QTest::keyClick(typing, Qt::Key_Down);
        QTRY_COMPARE(w->gridModel()->rowCount(), 2);
        QCOMPARE(lineText(*w, 0, amount), QStringLiteral("750.00"));
        QCOMPARE(grid->currentIndex().row(), 1);
        QCOMPARE(w->CurrentField(), QStringLiteral("SBJ_NO"));
        QVERIFY(port->messages.isEmpty());
        port->answer(1);
        w->CancelAc->trigger();
        UseDebitCreditEntry = false;
    }

    // Every text cell of the voucher windows' line grids stops at its
    // field's columns while typed, a Chinese character counting two, and
    // the stored line keeps what the cell showed. The mixed texts reach one
    // column short of the limit, where the next Chinese character no longer
    // fits; the codes typed exist as cut, so that they are taken as typed.
    // Saved with F11 from a line's amount cell, the next voucher (F2, its
    // date, Tab through the header into the grid) starts at its first
    // line's account: the grid once kept the amount column of the voucher
    // before, so that an account typed fast went in as 11,010,101.00 and
    // the keys after it into the department.
    void aNewVoucherStartsAtItsFirstAccount_data() { addVoucherWindowRows(); }
    void aNewVoucherStartsAtItsFirstAccount()
    {
        QFETCH(bool, debitCredit);
        QFETCH(QString, amount);
        std::unique_ptr<TACJRNFm> w = voucherWindow(debitCredit);
        QVERIFY(showComposing(*w));
        typeTwoLinesEndingOnAnAmount(*w, debitCredit, amount);
        LineGrid* grid = w->wwDBGrid1;
        port->answer(1);
        QTest::keyClick(grid, Qt::Key_F11);
        QTRY_COMPARE(w->entry()->State(), int(StBrowse));
        QCOMPARE(vouchertest::rowCount(db, "ACJRN"), 1);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->JRN_DAEdit));
        QCOMPARE(w->entry()->State(), int(StNew));
        qwtest::typeText(w->JRN_DAEdit, "2026/03/15");
        for (int tabs = 0; tabs < 12 && !grid->isAncestorOf(QApplication::focusWidget())
                           && QApplication::focusWidget() != grid;
             ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::qWait(0);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        QCOMPARE(grid->currentIndex(), w->gridModel()->index(0, columnOf(*w, "SBJ_NO")));
        // Key by key where the keys go: the first opens the cell's editor.
        for (const char key : {'6', '1', '0', '2'})
            QTest::keyClick(QApplication::focusWidget(), key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        grid->settleNow();
        QCOMPARE(lineText(*w, 0, "SBJ_NO"), QString("6102"));
        QCOMPARE(ParseAmountText(lineText(*w, 0, amount), -1), 0.0);
        QVERIFY2(port->messages.size() == 1, qPrintable(port->lastMessage()));   // the save's question
        UseDebitCreditEntry = false;
    }

    void lineGridTextCellsStopAtTheirColumns_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString ascii = QStringLiteral("Stationery for the Beijing branch in March 2026");
        const QString asciiKept = QStringLiteral("Stationery for the Beijing branch in Mar");
        const QString chinese = QStringLiteral("北京分公司三月份办公用品报销款项明细附件五张");
        const QString chineseKept = QStringLiteral("北京分公司三月份办公用品报销款项明细附件");
        const QString mixedKept = QStringLiteral("A北京分公司三月份办公用品报销款项明细附");
        const struct {
            int window;
            const char* name;
        } windows[] = {{SignedWindow, "voucher"}, {DebitCreditWindow, "debit and credit"},
                       {CommonEntryWindow, "common entry"}};
        for (const auto& w : windows) {
            const QStringList descriptions = w.window == DebitCreditWindow ? QStringList{"REMARK"}
                                                                           : QStringList{"DSP_NAME", "REMARK"};
            for (const QString& f : descriptions) {
                const QByteArray at = QByteArray(w.name) + " " + f.toLatin1();
                QTest::newRow(at + " ASCII") << w.window << f << ascii << asciiKept;
                QTest::newRow(at + " Chinese") << w.window << f << chinese << chineseKept;
                QTest::newRow(at + " mixed") << w.window << f << "A" + chinese << mixedKept;
            }
            if (w.window == DebitCreditWindow)
                continue;
            const QByteArray name(w.name);
            QTest::newRow(name + " DEP_NO ASCII") << w.window << "DEP_NO" << "ABC" << "AB";
            QTest::newRow(name + " DEP_NO Chinese") << w.window << "DEP_NO" << "部门" << "部";
            QTest::newRow(name + " DEP_NO mixed") << w.window << "DEP_NO" << "A部" << "A";
            QTest::newRow(name + " PRJ_NO ASCII") << w.window << "PRJ_NO" << "PRJ123456" << "PRJ12345";
            QTest::newRow(name + " PRJ_NO Chinese") << w.window << "PRJ_NO" << "专案甲乙丙" << "专案甲乙";
            QTest::newRow(name + " PRJ_NO mixed") << w.window << "PRJ_NO" << "P专案甲乙" << "P专案甲";
        }
    }
    void lineGridTextCellsStopAtTheirColumns()
    {
        QFETCH(int, window);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        for (const QString& dept : {"AB", "部", "A"})
            InsertRow(db, "DEPART", {{"DEP_NO", dept}, {"DEP_NAME", "部门" + dept}});
        for (const QString& project : {"PRJ12345", "专案甲乙", "P专案甲"})
            InsertRow(db, "ACPRJ", {{"PRJ_NO", project}, {"PRJ_NAME", "专案" + project}});
        std::unique_ptr<TLineEntryFm> w = lineWindow(window);
        QVERIFY(showComposing(*w));
        const bool common = window == CommonEntryWindow;
        if (common) {
            w->lineEntry()->Buffer().field("JRN_NO").setText("C9");
            w->lineEntry()->Buffer().field("REMARK").setText(QStringLiteral("文具"));
        }
        // 6101 debit 300 with the typed cell, 2101 credit 300.
        const QString debit = window == DebitCreditWindow ? "DEBIT" : "JRAMT";
        typeCell(*w, "SBJ_NO", "6101");
        typeCell(*w, debit, "300");
        if (common && field != "DSP_NAME")
            typeCell(*w, "DSP_NAME", QStringLiteral("文具"));
        const int row = w->gridModel()->currentRow();
        QLineEdit* editor = typeIntoCellEditor(*w, field, typed);
        QVERIFY(editor);
        QCOMPARE(editor->text(), kept);
        QTest::keyClick(editor, Qt::Key_Tab);
        w->wwDBGrid1->settleNow();
        QCOMPARE(lineText(*w, row, field), kept);
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        // Tab from the last cell of the last line gives a new line.
        if (w->gridModel()->rowCount() == 1)
            w->InsertItemAc->trigger();
        typeCell(*w, "SBJ_NO", "2101");
        if (window == DebitCreditWindow)
            typeCell(*w, "CREDIT", "300");
        else
            typeCell(*w, "JRAMT", "-300");
        if (common)
            typeCell(*w, "DSP_NAME", QStringLiteral("文具"));
        port->answer(1);
        w->SaveAc->trigger();
        QCOMPARE(w->lineEntry()->State(), int(StBrowse));
        const QString lines = common ? "ACMOM" : "ACJRM";
        QCOMPARE(Query(db, lines).select({field}).where(Cond::eq("SBJ_NO", "6101")).scalar().toString().trimmed(),
                 kept);
        UseDebitCreditEntry = false;
    }

    // A posted voucher's red-ink line (a cost taken back, as a staged
    // allocation posts it) shows its amount red and underlined, the
    // ordinary debit beside it in black: otherwise the two read as debits
    // that add up to more than the debit total.
    void postedRedInkLineIsRedAndUnderlined_data()
    {
        QTest::addColumn<bool>("debitCredit");
        QTest::addColumn<QString>("amount");
        QTest::newRow("signed window") << false << "JRAMT";
        QTest::newRow("debit and credit window") << true << "vDebit";
    }
    void postedRedInkLineIsRedAndUnderlined()
    {
        QFETCH(bool, debitCredit);
        QFETCH(QString, amount);
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 3, 10)}});
        for (const auto& [account, jramt, red] : {std::tuple{"6101", 3000.0, false}, std::tuple{"6101", 1000.0, true},
                                                  std::tuple{"4101", -2000.0, false}}) {
            VoucherLineData l;
            l.fields = VoucherLine::fromRecord({{"SBJ_NO", account}, {"JRAMT", jramt}, {"FORCE_DC", red}});
            v.lines.push_back(l);
        }
        const QString number = VoucherWriter().saveNew(v).number;
        std::unique_ptr<TACJRNFm> w = voucherWindow(debitCredit);
        w->resize(1000, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->entry()->LocateVoucher(number));
        QCOMPARE(w->entry()->State(), int(StBrowse));
        QCOMPARE(w->gridModel()->rowCount(), 3);
        QCOMPARE(lineText(*w, 1, amount), QStringLiteral("1,000.00"));
        const int column = columnOf(*w, amount);
        const qwtest::CellInk ordinary = qwtest::cellInk(w->wwDBGrid1, w->gridModel()->index(0, column));
        const qwtest::CellInk red = qwtest::cellInk(w->wwDBGrid1, w->gridModel()->index(1, column));
        QVERIFY(!qwtest::redUnderlined(ordinary));
        QVERIFY2(qwtest::redUnderlined(red), qPrintable(QStringLiteral("%1 red pixels, longest run %2")
                                                            .arg(red.redPixels).arg(red.longestRedRun)));
        UseDebitCreditEntry = false;
    }

    // In the foreign layout the rate and foreign amount take typing on a
    // line of a foreign-currency account only.
    void foreignCellsOpenOnForeignLinesOnly()
    {
        TACJRNFm w;
        QVERIFY(showComposing(w));
        w.JrmFmtAc->trigger();
        typeCell(w, "SBJ_NO", "6101");
        const auto opens = [&w](const QString& field) {
            const QModelIndex cell = w.gridModel()->index(w.gridModel()->currentRow(), columnOf(w, field));
            w.wwDBGrid1->setFocus();
            w.wwDBGrid1->setCurrentIndex(cell);
            w.wwDBGrid1->edit(cell);
            const bool open = w.wwDBGrid1->indexWidget(cell) || qobject_cast<QLineEdit*>(QApplication::focusWidget());
            w.wwDBGrid1->setFocus();
            return open;
        };
        QVERIFY(!opens("RATE"));
        QVERIFY(!opens("FOR_AMT"));
        typeCell(w, "SBJ_NO", "1102");
        QVERIFY(opens("RATE"));
        port->answer(1);
        w.CancelAc->trigger();
    }

    // 速拷 copies from the line above on the screen. Ins puts a line before
    // the current one, so the order the lines were typed in is not the one
    // shown: A, Ins, B, Ins, C shows C, B, A, and B once took A's text from
    // below. Steps: a text types a line with it, "+" is 增加, "v" Down on
    // the last line (a line appended), "@" a text stands on that line.
    void fastCopyTakesTheLineAboveOnScreen_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("field");    // typed and copied
        QTest::addColumn<QString>("column");   // where 速拷 is pressed
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("copied");
        const struct {
            const char* name;
            int window;
            const char* field;
            const char* column;
        } windows[] = {{"signed", SignedWindow, "DSP_NAME", "DSP_NAME"},
                       {"debit-credit, remark", DebitCreditWindow, "REMARK", "REMARK"},
                       {"debit-credit, description", DebitCreditWindow, "DSP_NAME", "SBJ_NO"},
                       {"common entry", CommonEntryWindow, "DSP_NAME", "DSP_NAME"}};
        const struct {
            const char* name;
            QStringList steps;
            const char* copied;
        } cases[] = {
            {"a line typed after the one below it", {"AAA", "+", "BBB", "+", "CCC", "@BBB"}, "CCC"},
            {"a line appended", {"AAA", "v", "BBB", "v"}, "BBB"},
            {"a line inserted in the middle", {"AAA", "v", "BBB", "@BBB", "+"}, "AAA"},
            // Stored, not the line being added: it keeps its own.
            {"the first line, nothing above", {"AAA", "+", "BBB", "+", "CCC", "@AAA", "@CCC"}, "CCC"},
            // Nothing stands above its place: the first line's.
            {"a line inserted above the first", {"AAA", "v", "BBB", "@AAA", "+"}, "AAA"},
        };
        for (const auto& w : windows)
            for (const auto& c : cases)
                QTest::addRow("%s: %s", w.name, c.name)
                    << w.window << QString(w.field) << QString(w.column) << c.steps << QString(c.copied);
    }
    void fastCopyTakesTheLineAboveOnScreen()
    {
        QFETCH(int, window);
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(QStringList, steps);
        QFETCH(QString, copied);
        std::unique_ptr<TLineEntryFm> w = lineWindow(window);
        const bool throughDialog = window == DebitCreditWindow && field == QLatin1String("DSP_NAME");
        // The debit-credit window takes a line's description in its control items dialog.
        QString describing;
        if (auto* dc = qobject_cast<TAcjrxFm*>(w.get()))
            dc->dcEntry()->controlItemsDialog = [&](ControlItemsRequest& r) {
                if (throughDialog)
                    r.line->setValue("DSP_NAME", describing);
                return true;
            };
        QVERIFY(showComposing(*w));
        LineGrid* grid = w->wwDBGrid1;
        TableGridModel* m = w->gridModel();
        Table& lines = w->lineEntry()->Lines();
        const auto stand = [&](int row, const QString& on) {
            grid->setFocus();
            grid->setCurrentIndex(m->index(row, columnOf(*w, on)));
            grid->settleNow();
        };
        for (const QString& step : steps) {
            if (step == QLatin1String("+")) {
                w->InsertItemAc->trigger();
            } else if (step == QLatin1String("v")) {
                const int rows = m->rowCount();
                stand(rows - 1, "SBJ_NO");
                QTest::keyClick(grid, Qt::Key_Down);
                QTRY_COMPARE(m->rowCount(), rows + 1);
            } else if (step.startsWith(QLatin1Char('@'))) {
                // Down the grid to the line that holds the text.
                int row = 0;
                for (stand(row, column); lines.field(field).asString().trimmed() != step.mid(1); stand(row, column))
                    QVERIFY2(++row < m->rowCount(), qPrintable(step));
                QCOMPARE(m->currentRow(), row);
            } else {
                describing = step;
                typeCell(*w, "SBJ_NO", "6101");
                if (throughDialog)
                    QTRY_COMPARE(lines.field("DSP_NAME").asString(), step);
                else
                    typeCell(*w, field, step);
            }
        }
        stand(m->currentRow(), column);
        w->FastCpAc->trigger();
        QCOMPARE(lines.field(field).asString().trimmed(), copied);
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        port->answer(1);
        w->CancelAc->trigger();
        UseDebitCreditEntry = false;
    }

    void debitCreditWindowLayout()
    {
        UseDebitCreditEntry = true;
        TAcjrxFm w;
        QCOMPARE(shownColumns(w), (QStringList{"SBJ_NO", "REMARK", "vDebit", "vCredit"}));
        w.dcEntry()->controlItemsDialog = [](ControlItemsRequest&) { return true; };
        w.NewAC->trigger();
        QCOMPARE(shownColumns(w), (QStringList{"SBJ_NO", "REMARK", "DEBIT", "CREDIT"}));
        typeCell(w, "SBJ_NO", "6101");
        typeCell(w, "DEBIT", "-500");
        QCOMPARE(w.DebitTotalLabel->value(), -500.0);
        QCOMPARE(w.CreditTotalLabel->value(), 0.0);
        QVERIFY(w.CtrlF8);
        QCOMPARE(w.CtrlF8->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F8));
        port->answer(1);
        w.CancelAc->trigger();
        QCOMPARE(shownColumns(w), (QStringList{"SBJ_NO", "REMARK", "vDebit", "vCredit"}));
    }
};

QTEST_MAIN(TstVoucherWindows)
#include "tst_voucherwindows.moc"
