// The letter-of-credit windows driven as a user would: the menu commands
// open them on their data, the letter window's detail grids follow the
// current letter, and each report's PDF and .xlsx hold its work table's
// figures.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "support/CommandWindows.h"
#include "support/TopLevelWindows.h"
#include "support_notefixture.h"
#include "support_windowchecks.h"
#include "treasury/ui/TACLC1Fm.h"
#include "treasury/ui/TF4N1RDNFm.h"
#include "treasury/ui/TreasuryCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace notetest;
using namespace treasurytest;

// Drives the treasury windows through their own commands, buttons and actions and reads back what
// they show, print and export. init opens the books, enters one bank line and two letters with a
// borrowing and a repayment, and makes a directory for report files; cleanup takes the windows and
// books down again. Qt Test runs this pair around each test function and each data row. The two
// report tests share a path: press the OK button to build the work data, check the window, then
// export a PDF and a sheet and search their text for figures that follow from the rows in init.
class TstLcWindows : public NoteCase {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> out;

private Q_SLOTS:
    void init()
    {
        openBooks();
        CompanyName = QStringLiteral("栖梧示范公司");
        out = std::make_unique<QTemporaryDir>();
        // The credit-line figures start from these amounts: 5000 for kind E, less the 2000 of L1,
        // leaves 3000; 10000 for kind S, less 3000 for L1 and 1000 for L2, leaves 7000 and then
        // 6000.
        InsertRow(db, "ACRAT", {{"BNK_NO", "B1"}, {"BNK_NAME", QStringLiteral("第一银行")}, {"DOL_NO", "USD"},
                                {"LCS_AMT", 10000}, {"LCE_AMT", 5000}});
        InsertRow(db, "ACLC1", {{"LCI_NO", "L1"}, {"BNK_NO", "B1"}, {"LC1_DA", QDate(2026, 1, 10)}, {"LCC_NO", "01"},
                                {"LC1_RAT", "S"}, {"LC1_AMT", 3000}, {"LC2_RAT", "E"}, {"LC2_AMT", 2000}, {"POS", false}});
        InsertRow(db, "ACLC1", {{"LCI_NO", "L2"}, {"BNK_NO", "B1"}, {"LC1_DA", QDate(2026, 1, 12)}, {"LCC_NO", "02"},
                                {"LC1_RAT", "S"}, {"LC1_AMT", 1000}, {"POS", false}});
        // The 1200 repaid below leaves 1300 of this 2500 outstanding in the borrowing report and
        // lifts the S line from 6000 to 7200. The due date must stay inside the March range set by
        // the borrowing window test, or the loan drops out of it.
        InsertRow(db, "ACLC2", {{"LCI_NO", "L1"}, {"ITEM", 1}, {"T_FLAG", "A"}, {"R_FLAG", "S"}, {"LC2_DA", QDate(2026, 1, 15)},
                                {"DUE_DA", QDate(2026, 3, 15)}, {"LC2_AMT", 2500}});
        InsertRow(db, "ACLC3", {{"LCI_NO", "L1"}, {"ITEM", 1}, {"T_FLAG", "A"}, {"R_FLAG", "S"}, {"LC3_DA", QDate(2026, 2, 1)},
                                {"LC3_AMT", 1200}});
    }
    void cleanup()
    {
        // Windows go before the books, because they were opened on data that belongs to those
        // books.
        qwtest::deleteTopLevelWindows();
        closeBooks();
    }

    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("letters") << "Aclc1Ac" << QStringLiteral("Ｌ／Ｃ作业[浏览中]");
        QTest::newRow("borrowings") << "F4N1Ac" << QStringLiteral("L/C借款明细表");
        QTest::newRow("credit lines") << "F4N2Ac" << QStringLiteral("银行额度明细表");
        QTest::newRow("project borrowings") << "F4N3Ac" << QStringLiteral("专案L/C借款明细表");
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        const auto w = qwtest::openCommandWindow(qwtest::registeredCommands(registerTreasuryCommands), command);
        QVERIFY(w);
        // Only the start of the title is compared, so a window may add text after its caption.
        QVERIFY(w->windowTitle().startsWith(caption));
    }

    void letterWindowShowsTheCurrentLettersMovements()
    {
        auto* w = showWindow<TACLC1Fm>();
        w->entry()->First();
        // The grids are refilled by this call after the letter has changed: L1 has one borrowing
        // and one repayment, L2 has neither, so stale rows from L1 would show up in the second
        // check.
        w->FollowLetter();
        QCOMPARE(w->entry()->CurrentLetter(), QString("L1"));
        QCOMPARE(w->BorrowGrid->model()->rowCount(), 1);
        QCOMPARE(w->RepayGrid->model()->rowCount(), 1);
        w->entry()->Last();
        w->FollowLetter();
        QCOMPARE(w->BorrowGrid->model()->rowCount(), 0);
        QString asked;
        // Replacing this hook records the request instead of opening the movement window. The
        // repayment action has to pass false and the current letter, which gives "R:L2" after the
        // move to the last letter.
        w->runMovementWindow = [&](bool borrowings, const QString& lci) { asked = (borrowings ? "B:" : "R:") + lci; };
        w->Aclc3Ac->trigger();
        QCOMPARE(asked, QString("R:L2"));
    }

    void creditLineWindowGoesGroupByGroup()
    {
        auto* w = showWindow<TF4N2RDNFm>();
        w->bbtnOK->click();
        // One group for each bank and kind with letters: B1 with E comes first, then B1 with S.
        // With two groups, one step forward is already the last, which is why LastBtn must then be
        // disabled.
        QCOMPARE(w->groupCount(), 2);
        QCOMPARE(w->BankLb->text(), QStringLiteral("银行名称:B1 第一银行"));
        QCOMPARE(w->KindLb->text(), QStringLiteral("营业种类: 国内Ｌ／Ｃ一般"));
        QVERIFY(!w->FirstBtn->isEnabled() && w->NextBtn->isEnabled());
        w->NextBtnExecute();
        QCOMPARE(w->KindLb->text(), QStringLiteral("营业种类: 国内Ｌ／Ｃ信保"));
        QVERIFY(!w->LastBtn->isEnabled());
        w->prepareReport();
        const QString pdf = out->filePath("f4n2.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = qwtest::PdfText(pdf);
        // The PDF holds both groups, not just the one on screen: 3,000.00 is what remains of E,
        // and 7,000.00, 6,000.00 and 7,200.00 are the S line as it moves.
        for (const char* s : {"银行名称:B1 第一银行", "营业种类:国内Ｌ／Ｃ信保", "3,000.00", "7,000.00", "6,000.00", "7,200.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // The path is supplied before the action runs, so that the export has its file name ready
        // and the test can read the same file afterwards.
        port->answerFile(out->filePath("f4n2.xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(port->systemMessages.isEmpty());
        const QString sheet = sheetText(out->filePath("f4n2.xlsx"));
        // The sheet is searched for plain numbers without thousands separators, and its bank
        // heading puts the number in brackets, unlike the PDF.
        for (const char* s : {"银行名称:(B1) 第一银行", "7200", "6000", "3000"})
            QVERIFY2(sheet.contains(QString::fromUtf8(s)), s);
    }

    void borrowingWindowPrintsTheOutstandingLoans()
    {
        auto* w = showWindow<TF4N1RDNFm>();
        w->DTPicker1->setDate(QDate(2026, 3, 1));
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        // One loan gives four rows: the bank heading, the loan itself, the bank total and the
        // grand total.
        QCOMPARE(w->workTable()->recordCount(), 4);
        w->prepareReport();
        const QString pdf = out->filePath("f4n1.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = qwtest::PdfText(pdf);
        for (const char* s : {"银行:B1", "第一银行", "20260315", "2,500.00", "1,200.00", "【合计】", "【总计】", "1,300.00"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        port->answerFile(out->filePath("f4n1.xlsx"));
        w->runAction(w->OutBtnAc);
        const QString sheet = sheetText(out->filePath("f4n1.xlsx"));
        for (const char* s : {"【总计】", "2500", "1300"})
            QVERIFY2(sheet.contains(QString::fromUtf8(s)), s);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TstLcWindows)
#include "tst_lcwindows.moc"
