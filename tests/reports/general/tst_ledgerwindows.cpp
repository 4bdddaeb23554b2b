// The ledger and trial-balance windows driven as a user would: the options
// panel, the grids, navigation over the accounts, the drill-downs, and the
// PDF and .xlsx outputs, which must hold the figures of the work tables.
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/ui/LedgerReportCommands.h"
#include "vouchers/ledger/VoucherWriter.h"
#include "vouchers/ui/VoucherCommands.h"
#include "support/CellInk.h"
#include "support_ledgerbooks.h"
#include "support_reportchecks.h"
#include "tests/frame/ui/windows/support_reportfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

// Only the two date editors change here. The dates take effect once the test clicks bbtnOK, and
// their order isn't checked, so aBadPeriodKeepsThePanel can pass a reversed pair.
void setPeriodLedgerwindows(TLedgerBaseRDNFm* w, const QDate& b, const QDate& e)
{
    w->DTPicker1->setDate(b);
    w->DTPicker2->setDate(e);
}

} // namespace

// One set of books is built for the whole run, and the expected figures are written out as
// literals, so a test that adds vouchers has to take them away again. The port stands in for the
// user: it is given file names before an action asks for them and collects the messages the
// windows raise. Each test opens its own windows, and cleanup() destroys them.
class TstLedgerWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<ledgerbooks::Books> books;
    // Replaced before each test. A QTemporaryDir deletes its directory when destroyed, so files of
    // one test can't be mistaken for those of the next.
    std::unique_ptr<QTemporaryDir> out;

    // The window gets no parent and the caller doesn't own it: cleanup() deletes it as a top-level
    // widget. It is really shown, because tests ask isVisible() of its grids and measure what is
    // drawn.
    template <class W>
    W* open()
    {
        auto* w = new W;
        w->resize(1000, 700);
        w->show();
        return w;
    }

    // The PDF and the sheet of a trial balance hold the rows of its grid and work table.
    void verifyTrialOutputs(TF3F2RDNFm* w, const QList<QStringList>& grid, const QString& name)
    {
        // The export below goes straight to FrBaseRep and not through a window action, so the
        // report has to be prepared first.
        w->prepareReport();
        const QString pdf = out->filePath(name + ".pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        verifyPdfHoldsRows(pdf, grid);
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("会计期间:2026-03-01 至 2026-04-30")));
        QVERIFY(text.contains(QStringLiteral("栖梧测试公司")));
        QVERIFY(text.contains(QStringLiteral("列印人: CLERK")));

        // The answer must be waiting in the port before the action runs, since the export asks for
        // its file name during runAction().
        books->port->answerFile(out->filePath(name + ".xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(books->port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out->filePath(name + ".xlsx"));
        QCOMPARE(s.cells.value("A2").value, QStringLiteral("科目代号"));
        // Row 2 holds the column titles, so the figures start at row 3. The fields are listed in
        // the order of the sheet's columns.
        verifySheetHoldsRows(s, 3, *w->workTable(),
                             {"SBJ_NOBak", "SBJ_NAME", "L_JRAMT", "L_DRAMT", "M_JRAMT", "M_DRAMT", "Y_JRAMT", "Y_DRAMT"});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The company and user names are globals. verifyTrialOutputs() looks for both in the
        // printed text, so they must be set before a report is prepared.
        books = ledgerbooks::MakeBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
    }
    void cleanupTestCase() { books.reset(); }
    void init()
    {
        out = std::make_unique<QTemporaryDir>();
        // Messages left by an earlier test would upset checks on their number, such as the single
        // message aBadPeriodKeepsThePanel expects.
        books->port->clear();
    }
    void cleanup()
    {
        // Deleting one window can delete others that it owns. The QPointers turn null when that
        // happens, and deleting null does nothing, so no widget is deleted twice.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const auto& w : windows)
            delete w.data();
        // The openers outlive a test, and one of them captures a local variable of
        // detailLedgerWindow. Emptying them here keeps a later test from calling it and brings
        // back the state in which no voucher window is known.
        SetVoucherEntryOpeners({}, {});
    }

    void commandsAreRegistered()
    {
        QList<WindowCommand> list;
        // Registration hands each command to the callback, so the list can be examined without
        // launching anything. The rights check below pads to three digits: function 85 must carry
        // "085".
        registerLedgerReportCommands([&list](const WindowCommand& c) { list << c; });
        QCOMPARE(list.size(), 25);
        for (const WindowCommand& c : list) {
            // The right code is the function number (the balance-style trial
            // balance has none and shares "085", the employee list has "145");
            // each makes its own window class.
            if (c.functionNo() == 154)
                QCOMPARE(c.rightCode(), QStringLiteral("145"));
            else if (c.functionNo() > 0)
                QCOMPARE(c.rightCode(), QStringLiteral("%1").arg(c.functionNo(), 3, 10, QLatin1Char('0')));
            else
                QCOMPARE(c.rightCode(), QStringLiteral("085"));
            // ... and the command table names the window.
            const CommandRow* row = FindCommand(c.command);
            // A command missing from the table has to stop the test here, because the row is
            // dereferenced on the next line.
            QVERIFY(row);
            QCOMPARE(CommandTarget(*row), c.target);
            // Created without a parent, the window belongs to the unique_ptr and is gone before
            // the next command is tried.
            std::unique_ptr<QWidget> w(c.create(nullptr));
            // Qt reports the class name with its namespace, while the command's target is the bare
            // name, hence the prefix.
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("qw::") + c.target);
        }
    }

    void trialBalanceWindowAndItsOutputs()
    {
        auto* w = open<TF3F2RDNFm>();
        QVERIFY(w->panelShown());
        QCOMPARE(w->Sped->value(), 1);
        QVERIFY(w->CB1->isChecked());
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->Label2->text(), QStringLiteral("会计期间:2026-03-01 至 2026-04-30"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 12);
        // The figures run as opening, period and closing, each a debit and a credit: 1,300.00 with
        // a debit of -100.00 and a credit of 200.00 leaves 1,000.00. In the total line the two
        // sides of each pair must agree.
        QCOMPARE(grid.first(), (QStringList{"1101", "现金", "1,300.00", "", "-100.00", "200.00", "1,000.00", ""}));
        QCOMPARE(grid.last(), (QStringList{"", "  【合  计】", "8,500.00", "8,500.00", "2,300.00", "2,300.00",
                                           "9,250.00", "9,250.00"}));
        // Rows count from 0, so 11 is the last of the 12 lines, the total.
        QCOMPARE(w->DBGrid1->workModel()->band(11), WorkTableModel::TotalBand);

        // "查询" brings the panel back; "取消" puts back what was confirmed.
        w->runAction(w->FindBtn);
        QVERIFY(w->panelShown());
        // The 3 is never confirmed with bbtnOK, so cancelling has to bring back the 1 the report
        // was built with.
        w->Sped->setValue(3);
        w->bbtnCancel->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->Sped->value(), 1);

        // The grid texts were read before the panel was reopened, so this also shows that the
        // cancelled change left the report's rows alone.
        verifyTrialOutputs(w, grid, "tb");
    }

    // The printed trial balance heads every page with the company picture, when there is one.
    void trialBalancePrintsTheCompanyPicture_data()
    {
        QTest::addColumn<bool>("set");
        QTest::newRow("picture set") << true;
        QTest::newRow("none") << false;
    }
    void trialBalancePrintsTheCompanyPicture()
    {
        QFETCH(bool, set);
        auto* w = open<TF3F2RDNFm>();
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        w->bbtnOK->click();
        w->prepareReport();
        // An empty path stands for no picture. WritePicture() is evaluated only when the flag is
        // set, so the other case leaves no image file behind.
        verifyPictureOnEveryPage(*w->FrBaseRep, out->filePath("tbpic.pdf"),
                                 set ? WritePicture(out->filePath("logo.png")) : QString());
    }

    void aBadPeriodKeepsThePanel()
    {
        auto* w = open<TF3F2RDNFm>();
        // The beginning, 1 May, lies after the end, 1 April. Confirming must raise exactly one
        // message and leave the panel open for correction.
        setPeriodLedgerwindows(w, QDate(2026, 5, 1), QDate(2026, 4, 1));
        w->bbtnOK->click();
        QVERIFY(w->panelShown());
        QCOMPARE(books->port->systemMessages.size(), 1);
        QVERIFY(books->port->systemMessages.first().contains(QStringLiteral("不可大于")));
    }

    void balanceListDrillsIntoTheDetailLedger()
    {
        auto* w = open<TF3F1RDNFm>();
        QVERIFY(w->CB2->isChecked());
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        TLedgerBaseRDNFm::setAccount(w->mkedSbjNo1, "1101");
        TLedgerBaseRDNFm::setAccount(w->mkedSbjNo2, "1301");
        w->bbtnOK->click();
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 6);   // 1101, 1102, 1103, 1131, 1201 and the total; 1301 left out
        QCOMPARE(grid.at(4).at(0), QStringLiteral("1201"));
        QCOMPARE(grid.last().at(2), QStringLiteral("8,500.00"));
        // The balance list's class derives from TF3F2RDNFm, so the checks written for the trial
        // balance serve it as well.
        verifyTrialOutputs(w, grid, "bl");

        // The second line: 1102.
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(1, 0));
        // PrintSetBtn is the drill-down here, whatever its name suggests. It works on the grid's
        // current row, so the current index has to be set before it runs.
        w->runAction(w->PrintSetBtn);
        TF3E1RDNFm* d = TF3E1RDNFm::remembered();
        QVERIFY(d);
        // The tag records which window opened the ledger. The work table goes with it: "_F3E1Y"
        // when it comes from the balance list, "_F3E1Z" when it comes from the general ledger.
        QCOMPARE(d->tag(), int(TF3E1RDNFm::OpenedByBalanceList));
        QCOMPARE(d->confirmedOptions().accountFrom, QStringLiteral("1102"));
        QCOMPARE(d->confirmedOptions().accountTo, QStringLiteral("1102"));
        QCOMPARE(d->confirmedOptions().begin, QDate(2026, 3, 1));
        QCOMPARE(d->rowsTable()->tableName(), QStringLiteral("_F3E1Y"));
        QCOMPARE(d->SBJ_NOLb->text(), QStringLiteral("(1102) 银行存款"));
        QCOMPARE(d->DBGrid1->workModel()->rowCount(), 8);
        // The same line again: the same window, not built again.
        d->rowsTable()->first();
        d->rowsTable()->next();
        // The cursor on the second row serves as a marker. If the drill-down filled the table
        // anew, this row id would not be expected to stay current.
        const qint64 row = d->rowsTable()->rowId();
        w->runAction(w->PrintSetBtn);
        QCOMPARE(TF3E1RDNFm::remembered(), d);
        QCOMPARE(d->rowsTable()->rowId(), row);
        // The total line: the list's own range.
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(5, 0));
        // Row 5 is the total, which has no account of its own. The remembered window is used
        // again, but its options now take the range typed in the panel, up to 1301, even though
        // the list shows no line for 1301.
        w->runAction(w->PrintSetBtn);
        QCOMPARE(TF3E1RDNFm::remembered(), d);
        QCOMPARE(d->confirmedOptions().accountFrom, QStringLiteral("1101"));
        QCOMPARE(d->confirmedOptions().accountTo, QStringLiteral("1301"));
        QCOMPARE(d->masterTable()->recordCount(), 8);   // 1101 .. 1301 with the sub-accounts
    }

    void generalLedgerWindowAndItsOutputs()
    {
        auto* w = open<TF3E2RDNFm>();
        QCOMPARE(w->Sped->value(), 1);
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        TLedgerBaseRDNFm::setAccount(w->mkedSbjNo1, "1101");
        TLedgerBaseRDNFm::setAccount(w->mkedSbjNo2, "1102");
        w->bbtnOK->click();
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 8);
        QCOMPARE(grid.at(0), (QStringList{"1101", "现金", "03月", "【期初余额】", "", "", "借", "1,300.00"}));
        // The account's number and name stand on its opening line but are blank here, on the last
        // line of 1102.
        QCOMPARE(grid.at(7), (QStringList{"", "", "04月", "【本年累计】", "1,300.00", "550.00", "借", "5,750.00"}));
        QCOMPARE(w->Label2->text(), QStringLiteral("会计期间:2026-03-01 至 2026-04-30  币 别:(综合本位币)"));

        w->prepareReport();
        const QString pdf = out->filePath("gl.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        QList<QStringList> printed;
        for (const QStringList& r : grid)
            printed << r.mid(2);   // the print names the account on every line
        verifyPdfHoldsRows(pdf, printed);

        books->port->answerFile(out->filePath("gl.xlsx"));
        w->runAction(w->OutBtnAc);
        verifySheetHoldsRows(ReadSheet(out->filePath("gl.xlsx")), 3, *w->rowsTable(),
                             {"SBJ_NO", "SBJ_NAME", "Month", "DSP_NAME", "C_JRAMT", "D_JRAMT", "F_DeBit", "L_JRAMT"});

        // One account per page.
        w->runAction(w->FindBtn);
        // The choice counts only after bbtnOK, and the report must then be prepared again. The
        // export overwrites the earlier gl.pdf.
        w->CB3->setChecked(true);
        w->bbtnOK->click();
        w->prepareReport();
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf);
        // The extracted text holds one form feed for each page, so two of them mean one page for
        // 1101 and one for 1102.
        QCOMPARE(text.count(QLatin1Char('\f')), 2);
        QVERIFY(text.contains(QStringLiteral("会计科目:(1102) 银行存款")));

        // A double click on a row of 1102 opens its detail ledger in a window of the general ledger.
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(4, 0));
        w->runAction(w->PrintSetBtn);
        TF3E1RDNFm* d = TF3E1RDNFm::remembered();
        QCOMPARE(d->tag(), int(TF3E1RDNFm::OpenedByGeneralLedger));
        QCOMPARE(d->rowsTable()->tableName(), QStringLiteral("_F3E1Z"));
        QCOMPARE(d->confirmedOptions().accountFrom, QStringLiteral("1102"));
        QVERIFY(d->CB5->isChecked());
    }

    void generalLedgerInForeignCurrency()
    {
        auto* w = open<TF3E2RDNFm>();
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        // "USD" is matched anywhere in the entry's text, so the test doesn't depend on how the
        // rest of the entry reads.
        w->DOL_CB->setCurrentIndex(w->DOL_CB->findText("USD", Qt::MatchContains));
        w->bbtnOK->click();
        // A foreign currency swaps the grids: wwDBGrid1 takes the place of DBGrid1, and the sheet
        // is built on a template.
        QVERIFY(w->foreignLayout());
        QVERIFY(w->wwDBGrid1->isVisible());
        QVERIFY(!w->DBGrid1->isVisible());
        QCOMPARE(w->ExcelTemplate, QStringLiteral("F3E2.xls"));
        // The template's header pushes the first data row to 4, where the home-currency sheet
        // starts at 3. The cast is needed because QCOMPARE wants both sides to have the same type.
        QCOMPARE(w->ExcelStartRow, qint16(4));
        books->port->answerFile(out->filePath("glf.xlsx"));
        w->runAction(w->OutBtnAc);
        const SheetReadBack s = ReadSheet(out->filePath("glf.xlsx"));
        QVERIFY(!s.cells.contains("A2"));   // the template's own header
        QCOMPARE(s.cells.value("A4").value, QStringLiteral("1103"));
        verifySheetHoldsRows(s, 4, *w->rowsTable(),
                             {"SBJ_NO", "SBJ_NAME", "Month", "DSP_NAME", "WC_JRAMT", "C_JRAMT", "WD_JRAMT", "D_JRAMT",
                              "F_DeBit", "WL_JRAMT", "L_JRAMT"});
        // E and F are the fifth and sixth fields above, the same debit in USD and in home
        // currency: 100.00 at a rate of 6.5 makes 650.00.
        QCOMPARE(s.cells.value("E5").value.toDouble(), 100.0);
        QCOMPARE(s.cells.value("F5").value.toDouble(), 650.0);
    }

    void detailLedgerWindow()
    {
        auto* w = open<TF3E1RDNFm>();
        // A ledger opened directly is remembered too, not just one reached by a drill-down.
        QCOMPARE(TF3E1RDNFm::remembered(), w);
        QVERIFY(w->CB5->isChecked());
        QVERIFY(w->CB6->isChecked());
        QVERIFY(!w->ItemGroup->isEnabled());
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        // Only the upper end of the range is set. The accounts then run from 1101, the first in
        // the books, to 1131.
        TLedgerBaseRDNFm::setAccount(w->mkedSbjNo2, "1131");
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(),
                 QStringLiteral("会计期间:2026-03-01 至 2026-04-30 部门:(所有部门) 币别:(综合本位币)"));
        QCOMPARE(w->SBJ_NOLb->text(), QStringLiteral("(1101) 现金"));
        QVERIFY(!w->FirstBtn->isEnabled());
        QVERIFY(w->NextBtn->isEnabled());
        // A reversal is booked as a negative debit: the opening 1,300.00 less the 200.00 credited
        // before it, less 100.00, leaves 1,000.00.
        QCOMPARE(gridTexts(w->DBGrid1).at(2),
                 (QStringList{"260320 001", "冲销", "-100.00", "", "借", "1,000.00"}));
        w->runAction(w->NextBtn);
        QCOMPARE(w->SBJ_NOLb->text(), QStringLiteral("(1102) 银行存款"));
        QVERIFY(w->priorBtn->isEnabled());
        w->runAction(w->LastBtn);
        QCOMPARE(w->SBJ_NOLb->text(), QStringLiteral("(1131) 应收帐款"));
        QVERIFY(!w->NextBtn->isEnabled());
        QVERIFY(!w->LastBtn->isEnabled());
        w->runAction(w->FirstBtn);
        QCOMPARE(w->SBJ_NOLb->text(), QStringLiteral("(1101) 现金"));

        // A line leads to its voucher; without the voucher window the user is told.
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(1, 0));
        w->runAction(w->PrintSetBtn);
        // This relies on the openers being empty, as cleanup() leaves them after each test.
        QCOMPARE(books->port->lastMessage(), QStringLiteral("此版本尚未提供本功能: 凭证建档作业"));
        QString opened;
        SetVoucherEntryOpeners([&opened](const QString& no) { opened = no; }, {});
        w->runAction(w->PrintSetBtn);
        // Grid row 1 is the first line below the opening balance, and it comes from the third
        // voucher of the books.
        QCOMPARE(opened, books->vouchers.at(2));
        // The opening row leads nowhere.
        opened.clear();
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(0, 0));
        // The signal is emitted by hand, so this goes the way of a real double click and not
        // through the action used above.
        emit w->DBGrid1->doubleClicked(w->DBGrid1->currentIndex());
        QVERIFY(opened.isEmpty());

        // All accounts, one per page, each page titled with its account.
        w->prepareReport(false);
        const QString pdf = out->filePath("dl.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf);
        QCOMPARE(text.count(QLatin1Char('\f')), 6);   // 1101 1102 110201 110202 1103 1131
        QVERIFY(text.contains(QStringLiteral("现金 明细分类帐")));
        QVERIFY(text.contains(QStringLiteral("明细科目:(1131) 应收帐款")));
        // The grid shows just the current account, which is 1101 again since FirstBtn ran. Moving
        // the navigation would change what is compared here.
        QList<QStringList> cash = gridTexts(w->DBGrid1);
        for (QStringList& r : cash)
            r.removeAt(4);   // the printed home ledger has no direction column
        verifyPdfHoldsRows(pdf, cash);

        // The current account only.
        w->runAction(w->NextBtn);
        // With true the report holds only the account on screen, now 1102. The reversal "冲销"
        // belongs to 1101, so its absence shows that the other account stayed out.
        w->prepareReport(true);
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString one = PdfText(pdf);
        QCOMPARE(one.count(QLatin1Char('\f')), 1);
        QVERIFY(one.contains(QStringLiteral("银行存款 明细分类帐")));
        QVERIFY(one.contains(QStringLiteral("5,750.00")));
        QVERIFY(!one.contains(QStringLiteral("冲销")));

        // The sheet: each account's line, then its rows.
        books->port->answerFile(out->filePath("dl.xlsx"));
        w->runAction(w->OutBtnAc);
        const SheetReadBack s = ReadSheet(out->filePath("dl.xlsx"));
        // The sheet starts at 1101 although the window stands on 1102, so it covers all the
        // accounts. Row 3 names the account and grid row n lands on sheet row 4 + n: the reversal,
        // grid row 2, is in row 6. Six rows fill 4 to 9, and 1102 follows in row 10.
        QCOMPARE(s.cells.value("A3").value, QStringLiteral("会计科目:(1101) 现金"));
        QCOMPARE(s.cells.value("A4").value, QStringLiteral("2026-03-01"));
        QCOMPARE(s.cells.value("F4").value.toDouble(), 1300.0);
        QCOMPARE(s.cells.value("A6").value, QStringLiteral("260320 001"));
        QCOMPARE(s.cells.value("C6").value.toDouble(), -100.0);
        QCOMPARE(s.cells.value("A10").value, QStringLiteral("会计科目:(1102) 银行存款"));
        // Only the last six digits are compared, which drops an alpha part in front of the RGB
        // value.
        QCOMPARE(s.rowFill.value(9).right(6).toUpper(), QStringLiteral("FFFF8A"));
    }

    // With the voucher windows registered, a line opens its voucher in the
    // user's voucher window; the not-in-this-build message never shows.
    void aLineOpensItsVoucherWindow_data()
    {
        QTest::addColumn<bool>("debitCredit");
        QTest::addColumn<QString>("windowClass");
        QTest::newRow("signed amounts") << false << "qw::TACJRNFm";
        QTest::newRow("debit and credit") << true << "qw::TAcjrxFm";
    }
    void aLineOpensItsVoucherWindow()
    {
        QFETCH(bool, debitCredit);
        QFETCH(QString, windowClass);
        // This global decides which voucher window class is opened, so it has to be set before the
        // drill-down.
        UseDebitCreditEntry = debitCredit;
        // The commands themselves are thrown away. The call is made so that the ledger finds a
        // voucher window to open.
        registerVoucherCommands([](const WindowCommand&) {});
        auto* w = open<TF3E1RDNFm>();
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        TLedgerBaseRDNFm::setAccount(w->mkedSbjNo1, "1101");
        TLedgerBaseRDNFm::setAccount(w->mkedSbjNo2, "1101");
        w->bbtnOK->click();

        // The voucher window runs its own loop: read it and close it from there.
        QString shownClass, shownVoucher;
        QTimer watch;
        QElapsedTimer waited;
        waited.start();
        connect(&watch, &QTimer::timeout, this, [&] {
            // The cast accepts derived classes too, so it matches both voucher windows. The class
            // name read below tells them apart.
            auto* v = qobject_cast<TACJRNFm*>(QApplication::activeModalWidget());
            // The timer looks every 20 ms and gives the window up to ten seconds to become the
            // active modal one.
            if (!v && waited.elapsed() < 10000)
                return;
            watch.stop();
            // Without this way out a window that never became modal would stay open, and
            // runAction() could wait for it forever.
            if (!v) {
                // Not the active modal window: close whatever voucher window is up, and fail.
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (qobject_cast<TACJRNFm*>(t) && t->isVisible())
                        t->close();
                return;
            }
            shownClass = QString::fromLatin1(v->metaObject()->className());
            // Class and voucher number are copied out before close(), as the window may not
            // outlive it.
            shownVoucher = v->entry()->MasterDataSet()->field("JRN_NO").asString();
            v->close();
        });
        // The timer must be running before the action, because runAction() doesn't return until
        // the voucher window is closed.
        watch.start(20);
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(1, 0));
        w->runAction(w->PrintSetBtn);
        watch.stop();
        // The global is put back before the comparisons: a failing QCOMPARE returns at once and
        // would leave it set for later tests.
        UseDebitCreditEntry = false;
        QCOMPARE(shownClass, windowClass);
        QCOMPARE(shownVoucher, books->vouchers.at(2));
        QVERIFY(!books->port->saw(QStringLiteral("此版本尚未提供本功能: 凭证建档作业")));
    }

    void detailLedgerByItemFromTheWindow()
    {
        auto* w = open<TF3E1RDNFm>();
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        w->PRJCB->setChecked(true);
        // Ticking PRJCB enables the item group and locks the department choice.
        QVERIFY(w->ItemGroup->isEnabled());
        QVERIFY(!w->DEP_CB->isEnabled());
        QCOMPARE(w->Label7->text(), QStringLiteral("客户简称"));
        w->ComboBox1->setCurrentIndex(5);
        QVERIFY(!w->MaskEdit1->isEnabled());
        // Entry 5 had disabled MaskEdit1, so the first entry is chosen again before confirming.
        w->ComboBox1->setCurrentIndex(0);
        w->bbtnOK->click();
        QCOMPARE(w->masterTable()->recordCount(), 2);
        QCOMPARE(w->SBJ_NOLb->text(), QStringLiteral("(1131-ABC) 应收帐款-甲公司"));
    }

    void emptyReportsSaySo()
    {
        auto* w = open<TF3E1RDNFm>();
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        TLedgerBaseRDNFm::setAccount(w->mkedSbjNo1, "1301");
        TLedgerBaseRDNFm::setAccount(w->mkedSbjNo2, "1301");
        // With CB4 off, 1301 gives no account at all, whereas the balance list's drill-down over
        // 1101 to 1301 does count it.
        w->CB4->setChecked(false);
        w->bbtnOK->click();
        QCOMPARE(w->masterTable()->recordCount(), 0);
        w->runAction(w->PreviewBtn);
        // value(0) yields an empty string when there is no message, so the comparison fails
        // cleanly instead of reading past the end of the list.
        QCOMPARE(books->port->systemMessages.value(0), QStringLiteral("无任何资料可供列印!"));
        w->runAction(w->PrintSetBtn);   // nothing to open
        QCOMPARE(books->port->messages.size(), 0);
    }

    // Where each title of the shown grid stands, as drawn, left to right
    // (L at the left, R at the right, C centred).
    void titlesStandOverTheirColumns_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("currency");
        // One letter stands for each column, so the string also fixes how many columns the grid
        // has.
        QTest::addColumn<QString>("sides");
        // The journal's amount titles stand over their figures.
        QTest::newRow("journal") << "journal" << "" << "LLLRR";
        // In a foreign currency the ledgers put every title but those of the
        // voucher, the account and the description at the right.
        QTest::newRow("detail ledger in USD") << "detail" << "USD" << "LLRRRRRRRR";
        // Eleven letters, four at the left and seven at the right, for the same eleven columns
        // that generalLedgerInForeignCurrency checks in the sheet.
        QTest::newRow("general ledger in USD") << "general" << "USD" << "LLLLRRRRRRR";
        // At home the ledger keeps its titles where they were.
        QTest::newRow("detail ledger at home") << "detail" << "" << "LLLLCL";
    }
    void titlesStandOverTheirColumns()
    {
        QFETCH(QString, window);
        QFETCH(QString, currency);
        QFETCH(QString, sides);
        TLedgerBaseRDNFm* w = window == "journal" ? static_cast<TLedgerBaseRDNFm*>(open<TF3CRDNFm>())
                              : window == "detail" ? static_cast<TLedgerBaseRDNFm*>(open<TF3E1RDNFm>())
                                                   : open<TF3E2RDNFm>();
        setPeriodLedgerwindows(w, QDate(2026, 3, 1), QDate(2026, 4, 30));
        if (!currency.isEmpty()) {
            // The base class pointer is all there is here, so the currency box is looked up by its
            // object name.
            auto* currencies = w->findChild<QComboBox*>("DOL_CB");
            currencies->setCurrentIndex(currencies->findText(currency, Qt::MatchContains));
        }
        w->bbtnOK->click();
        // The ledgers show wwDBGrid1 for a foreign currency and DBGrid1 otherwise. Measuring the
        // hidden one would prove nothing.
        QTableView* grid = currency.isEmpty() ? static_cast<QTableView*>(w->DBGrid1) : w->wwDBGrid1;
        QVERIFY(grid->isVisible());
        QVERIFY(grid->model()->rowCount() > 0);
        QCOMPARE(titleSides(grid), sides);
    }

    // A December of 7,000,000,280.00 a side: the windows show every figure
    // of twelve digits or more whole in its cell at the width they give its
    // column, the trial balance's totals too, none cut short with "…".
    void thirteenDigitFiguresShownWhole_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("trial balance") << "trial";
        QTest::newRow("general ledger") << "general";
        QTest::newRow("detail ledger") << "detail";
        QTest::newRow("journal") << "journal";
    }
    void thirteenDigitFiguresShownWhole()
    {
        QFETCH(QString, window);
        QStringList numbers;
        // Two vouchers make a single line differ from the month's sum: 7,000,000,280.00 and
        // 1,300,000.00 add up to 7,001,300,280.00.
        for (const double amount : {7000000280.00, 1300000.00}) {
            VoucherData v;
            v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 12, 5)}});
            // JRAMT carries the side in its sign, positive for the debit on 1101 and negative for
            // the credit on 4101, so each voucher balances.
            for (const auto& [account, side] : {std::pair{"1101", 1.0}, std::pair{"4101", -1.0}}) {
                VoucherLineData line;
                line.fields = VoucherLine::fromRecord({{"SBJ_NO", account}, {"JRAMT", side * amount}});
                v.lines.push_back(line);
            }
            numbers << VoucherWriter().saveNew(v).number;
        }
        // Unapproved, so that they go again and leave the books to the other tests.
        const auto gone = qScopeGuard([&] {
            // The guard runs on every return, also after a failed check. It reads the list by
            // reference, which works because the list is declared earlier and so is destroyed
            // later.
            for (const QString& no : numbers)
                VoucherWriter().remove(no);
        });
        TLedgerBaseRDNFm* w = window == "trial"     ? static_cast<TLedgerBaseRDNFm*>(open<TF3F2RDNFm>())
                              : window == "general" ? static_cast<TLedgerBaseRDNFm*>(open<TF3E2RDNFm>())
                              : window == "detail"  ? static_cast<TLedgerBaseRDNFm*>(open<TF3E1RDNFm>())
                                                    : open<TF3CRDNFm>();
        // December holds the large vouchers, well apart from the March to May periods of the other
        // tests.
        setPeriodLedgerwindows(w, QDate(2026, 12, 1), QDate(2026, 12, 31));
        w->bbtnOK->click();
        QStringList checked;
        // The 12 is the least number of digits a figure must have to be checked: 7,000,000,280.00
        // has ten before the point and two after. The figures examined are gathered in the list.
        verifyFiguresShownWhole(w->DBGrid1, 12, checked);
        // A failed check inside a helper returns only from the helper, so the test has to ask for
        // it and stop by itself.
        if (QTest::currentTestFailed())
            return;
        // The ledgers of lines show the line, the others the account's month.
        const bool lines = window == "detail" || window == "journal";
        // Without this check a grid holding no large figure would pass unexamined.
        QVERIFY2(checked.contains(lines ? "7,000,000,280.00" : "7,001,300,280.00"), qPrintable(checked.join(' ')));
    }
};

// The class uses Q_OBJECT inside a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TstLedgerWindows)
#include "tst_ledgerwindows.moc"
