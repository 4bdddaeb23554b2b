// The two voucher windows over their controllers: the command table's
// targets and the drill-down openers, the grid columns of each layout, the
// header controls by state, the actions by state and the status panel.
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TccDollarLabel.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"
#include "vouchers/ui/VoucherCommands.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace qw;

namespace {

QStringList shownColumns(TOTMMFm& w)
{
    QStringList out;
    for (int c = 0; c < w.gridModel()->columnCount(); ++c)
        if (!w.wwDBGrid1->isColumnHidden(c))
            out << w.gridModel()->fieldAt(c);
    return out;
}

void typeCell(TOTMMFm& w, const QString& field, const QString& text)
{
    TableGridModel* m = w.gridModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->fieldAt(c) == field) {
            QVERIFY(m->setData(m->index(m->currentRow(), c), text, Qt::EditRole));
            // The text goes in once the grid has settled.
            w.wwDBGrid1->settleNow();
            return;
        }
    QFAIL(qPrintable("no column " + field));
}

int columnOf(TOTMMFm& w, const QString& field)
{
    for (int c = 0; c < w.gridModel()->columnCount(); ++c)
        if (w.gridModel()->fieldAt(c) == field)
            return c;
    return -1;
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
