// The control-account and project report windows opened from their commands
// and driven as a user would: the panels, the labels, the grids, and the PDF
// and .xlsx outputs, which must hold the work tables' figures (see
// support_controlbooks.h for the hand-worked fixture).
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "reports/analysis/ui/AnalysisReportCommands.h"
#include "support/CellInk.h"
#include "support_controlbooks.h"
#include "support/TopLevelWindows.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace qw;
using namespace qwtest;

// Starts each window through the launcher registered for its command, so the registration is
// tested along with the window. initTestCase() collects the commands once, and open() looks one
// up, creates the window and shows it. A test then fills the panel, presses OK, checks labels and
// grid, and gives the grid's rows to verifyOutputs() for the PDF and the sheet. FindBtnExecute()
// brings the panel back for another run in the same window, with the earlier choices still in it
// unless the window changes them.
class TstControlWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<controlbooks::Books> books;
    // A new folder for each test, made by init(); replacing the pointer deletes the former folder
    // with its files. Within one test the output names must differ, as f4l2, f4l2w and f4l2b do.
    std::unique_ptr<QTemporaryDir> out;
    // Keyed by the command name and filled before the first test. The launchers are kept as
    // copies, since the registration passes them by reference for the length of the call only.
    QHash<QString, WindowCommand> commands;

    // The window of a command, made by its registered launcher.
    template <class W>
    W* open(const QString& command)
    {
        QWidget* made = commands.value(command).create(nullptr);
        // The cast gives null when the launcher made a window of another class. The widget is then
        // deleted here, because no caller would hold a pointer to it.
        auto* w = qobject_cast<W*>(made);
        if (!w)
            delete made;
        return showReportWindow(w);
    }

    // The PDF holds the printed rows; the sheet the work table's fields from its first row.
    void verifyOutputs(TCategoryBaseRDNFm* w, const QList<QStringList>& printed, const QString& name,
                       const QStringList& fields, int firstRow = 3)
    {
        // Unlike the comparison windows' version, this one passes the company name on to the
        // helper. firstRow is the sheet row where the data begin: 3 by default, 4 for the foreign
        // statement.
        verifyReportOutputs(w, *books->port, QDir(out->path()), name, printed, fields, firstRow,
                            QStringLiteral("栖梧测试公司"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = controlbooks::MakeBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
        // Must run before open() is used, as the hash is the only source of launchers. A command
        // registered twice would keep the later entry.
        registerAnalysisReportCommands([this](const WindowCommand& c) { commands.insert(c.command, c); });
    }
    void cleanupTestCase() { books.reset(); }
    void init()
    {
        out = std::make_unique<QTemporaryDir>();
        books->port->clear();
    }
    void cleanup()
    {
        deleteTopLevelWindows();
    }

    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("query") << "F4L1Ac" << "管制科目查询";
        QTest::newRow("statement") << "F4L2Ac" << "管制科目对帐表";
        QTest::newRow("item ledger") << "F4L3Ac" << "核算项目明细表";
        QTest::newRow("budget") << "F4M1Ac" << "专案实际与预算比较表";
        QTest::newRow("detail") << "F4M2Ac" << "专案科目交易明细表";
        QTest::newRow("summary") << "F4M3Ac" << "专案科目交易汇总表";
        QTest::newRow("profit") << "F4M4Ac" << "专案别损益表";
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        // The common base class is enough for the panel, the button and the work table, so one
        // body serves the seven commands. The test row's caption then tells whether the right
        // window came up.
        auto* w = open<TCategoryBaseRDNFm>(command);
        QVERIFY(w);
        QVERIFY(w->windowTitle().startsWith(caption));
        QVERIFY(w->panelShown());
        // OK on the defaults runs without a message box.
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QVERIFY(w->workTable()->isOpen());
    }

    void queryWindow()
    {
        auto* w = open<TF4L1RDNFm>("F4L1Ac");
        TLedgerBaseRDNFm::setAccount(w->Edit2, "2181");
        // Called directly to stand for the user leaving the account field. It fills in the account
        // name, names the partner field after the account's kind and enables it, so it has to come
        // after setAccount() and before these checks.
        w->Edit2Exit();
        QCOMPARE(w->CUS_ABLb->text(), QStringLiteral("其他应付款"));
        QCOMPARE(w->lbItem->text(), QStringLiteral("客户简称"));
        QVERIFY(w->Edit3->isEnabled());
        w->DTPicker1->setDate(QDate(2026, 3, 1));
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("管制科目:其他应付款"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        const auto& v = books->vouchers;
        // The voucher of 1 March falls on the first day of the period and is listed, so the start
        // date is inclusive.
        QCOMPARE(grid, (QList<QStringList>{{"2026-03-01", "ACME", "INV-101", "销货", "-800.00", v[3]},
                                           {"2026-03-15", "ACME", "INV-101", "折让冲红", "100.00", v[4]}}));
        QCOMPARE(w->DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单号"));
        verifyOutputs(w, grid, "f4l1", {"JRN_DA", "DSP1", "DSP2", "DSP3", "JRAMT", "JRN_NO"});
    }

    void statementWindowLocalForeignAndBalanceList()
    {
        auto* w = open<TF4L2RDNFm>("F4L2Ac");
        QCOMPARE(w->DOL_CB->itemText(0), QStringLiteral("(综合本位币)"));
        TLedgerBaseRDNFm::setAccount(w->Edit2, "2181");
        w->Edit2Exit();
        // The caption is built from the partner name of the chosen account, so it is right only
        // after Edit2Exit() has run.
        QCOMPARE(w->CB2->text(), QStringLiteral("按单个【客户简称】核算余额否"));
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        w->CB1->setChecked(true);
        w->bbtnOK->click();
        QVERIFY(w->Label2->text().startsWith(QStringLiteral("币 别:(综合本位币)  截止日期:2026-04-30  管制科目:(2181)")));
        QList<QStringList> grid = gridTexts(w->DBGrid1);
        // The ten rows of the plain statement and the two settled lines that CB1 lets in. Those
        // two open the block of 华南, after three rows each for ACME and ZERO, which puts the first
        // of them at index 6.
        QCOMPARE(grid.size(), 12);
        QCOMPARE(grid.at(6), (QStringList{"000000001", "★", "华南", "INV-001", "期初", "", "1,000.00", "贷", "1,000.00"}));
        QCOMPARE(grid.last(), (QStringList{"", "", "", "【总 计】", "", "1,700.00", "4,100.00", "贷", "2,400.00"}));
        // The text reader puts the number of a settled line, taller by its star, on a line of its own.
        QList<QStringList> printed = grid;
        // Works on a copy, so the grid's rows stay whole. For the starred rows the voucher number
        // is dropped from the text expected in the PDF, and the remaining cells are still
        // compared.
        for (QStringList& row : printed)
            if (row.at(1) == QStringLiteral("★"))
                row = row.mid(1);
        verifyOutputs(w, printed, "f4l2", {"JRN_NO", "STATUS", "DSP1", "DSP2", "DSP3", "DEBIT", "CREDIT", "IS_DEBIT", "LeaveAmt"});

        // In dollars: the foreign grid, the sheet of its export columns from row 4.
        w->FindBtnExecute();
        w->CB1->setChecked(false);
        // The entry is found by its leading code, so text after USD does not matter. Settled lines
        // are switched off first, which brings the local totals back to 700.00 and 3,100.00.
        w->DOL_CB->setCurrentIndex(w->DOL_CB->findText("USD", Qt::MatchStartsWith));
        w->bbtnOK->click();
        QVERIFY(w->foreignLayout());
        QVERIFY(w->wwDBGrid1->isVisible());
        grid = gridTexts(w->wwDBGrid1);
        // Each foreign figure stands before its local one: 60.00 and 700.00 debit, 420.00 and
        // 3,100.00 credit, 360.00 and 2,400.00 balance. The side is given once for both balances.
        QCOMPARE(grid.last(), (QStringList{"", "", "【总 计】", "", "", "", "60.00", "700.00", "420.00", "3,100.00", "贷",
                                           "360.00", "2,400.00"}));
        // The screen shows wwDBGrid1, but the print is compared with DBGrid2, whose rows are read
        // here although that grid was not the one on view.
        verifyOutputs(w, gridTexts(w->DBGrid2), "f4l2w",
                      {"JRN_NO", "DSP1", "DSP2", "DSP3", "STATUS", "RATE", "WDEBIT", "DEBIT", "WCREDIT", "CREDIT",
                       "IS_DEBIT", "WLeaveAmt", "LeaveAmt"},
                      4);

        // The balance list.
        w->FindBtnExecute();
        w->CB2->setChecked(true);
        // Ticking CB2 puts the currency back to the first entry, although USD was chosen for the
        // run before. The balance list is therefore in local currency.
        QCOMPARE(w->DOL_CB->currentIndex(), 0);
        w->bbtnOK->click();
        QVERIFY(w->balanceList());
        grid = gridTexts(w->DBGrid1);
        // ZERO is left out because its balance is nil, yet the total includes its 300.00 on both
        // sides. The last cell is blank in each row and has no counterpart among the fields
        // checked in the sheet.
        QCOMPARE(grid, (QList<QStringList>{{"ACME", "-100.00", "800.00", "贷", "900.00", ""},
                                           {"华南", "500.00", "2,000.00", "贷", "1,500.00", ""},
                                           {"【总 计】", "700.00", "3,100.00", "贷", "2,400.00", ""}}));
        verifyOutputs(w, grid, "f4l2b", {"JRN_Name", "DEBIT", "CREDIT", "IS_DEBIT", "LeaveAmt"});
        QVERIFY(PdfText(out->filePath("f4l2b.pdf")).contains(QStringLiteral("管制科目余额表")));

        // Kind 0 has no partner and no balance list.
        w->FindBtnExecute();
        // Changing the account in the same window must also undo what the former one allowed: the
        // partner field is disabled and CB2 hidden, although CB2 was ticked in the last run.
        TLedgerBaseRDNFm::setAccount(w->Edit2, "1181");
        w->Edit2Exit();
        QVERIFY(!w->Edit3->isEnabled());
        QVERIFY(w->CB2->isHidden());
    }

    void itemLedgerWindow()
    {
        auto* w = open<TF4L3RDNFm>("F4L3Ac");
        QCOMPARE(w->Label7->text(), QStringLiteral("客户简称"));
        w->MaskEdit1->setText("ACME");
        // A partner name belongs to one kind, so changing the kind has to clear it as well as
        // rename the label. After switching back, the field is still empty and the run below
        // covers each partner.
        w->ComboBox1->setCurrentIndex(1);
        QVERIFY(w->MaskEdit1->text().isEmpty());
        QCOMPARE(w->Label7->text(), QStringLiteral("厂商简称"));
        w->ComboBox1->setCurrentIndex(0);
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("币 别:(综合本位币) 对帐截止日:2026-04-30"));
        // The title follows the kind chosen in ComboBox1, and so does the heading of the first
        // column.
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("客户明细表"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 12);
        QCOMPARE(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("客户编号"));
        QCOMPARE(grid.last(), (QStringList{"", "【总 计】", "", "", "1,700.00", "4,100.00", "贷", "2,400.00"}));
        verifyOutputs(w, grid, "f4l3", {"PRJ_NO", "SBJ_AB", "SBJ_NO", "JRN_NO", "DEBIT", "CREDIT", "IS_DEBIT", "BAL_AMT"});
    }

    // Where each title of the foreign grid stands, as drawn, left to right
    // (L at the left, R at the right): the figures', the rate's and the
    // side's at the right.
    void foreignTitlesStandOverTheirFigures_data()
    {
        // The string in the second column has one letter for each grid column. The statement has
        // 13, four at the left and nine at the right; the item ledger has 12, three and nine.
        // Adding or moving a grid column means changing the string with it.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("sides");
        // The voucher's and the three codes' titles at the left.
        QTest::newRow("statement") << "F4L2Ac" << "LLLLRRRRRRRRR";
        // The partner's and the account's titles at the left.
        QTest::newRow("item ledger") << "F4L3Ac" << "LLLRRRRRRRRR";
    }
    void foreignTitlesStandOverTheirFigures()
    {
        QFETCH(QString, command);
        QFETCH(QString, sides);
        auto* w = open<TCategoryBaseRDNFm>(command);
        QVERIFY(w);
        // Only the statement needs an account before OK. The command is tested as well as the
        // field, since finding a field of that name does not prove the window's class; the command
        // does, and makes the static_cast below valid.
        if (auto* account = w->findChild<QLineEdit*>("Edit2"); account && command == "F4L2Ac") {
            TLedgerBaseRDNFm::setAccount(account, "2181");
            static_cast<TF4L2RDNFm*>(w)->Edit2Exit();
        }
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        // Looked up by object name because the pointer is of the base class, which lets both
        // windows share this body.
        auto* currencies = w->findChild<QComboBox*>("DOL_CB");
        currencies->setCurrentIndex(currencies->findText("USD", Qt::MatchStartsWith));
        w->bbtnOK->click();
        QVERIFY(w->foreignLayout());
        // An empty grid would have titles but no figures beneath them, so rows are required before
        // the positions are compared.
        QVERIFY(w->wwDBGrid1->model()->rowCount() > 0);
        QCOMPARE(titleSides(w->wwDBGrid1), sides);
    }

    void budgetWindow()
    {
        auto* w = open<TF4M1RDNFm>("F4M1Ac");
        QVERIFY(w->RD1->isChecked());
        w->Edit2->setText("P01");
        w->RD2->setChecked(true);
        w->bbtnOK->click();
        QCOMPARE(w->Label5->text(), QStringLiteral("转案代号:P01"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.first(), (QStringList{" P01", "甲工程", "", "", "", "", ""}));
        // The last column is the first amount less the second: 750.00 less 0.00 here, and
        // 10,450.00 less 10,400.00 = 50.00 in the total. The total row leaves the two count cells
        // blank.
        QCOMPARE(grid.at(3), (QStringList{"6101.01", "薪资支出", "750.00", "2", "0.00", "0", "750.00"}));
        QCOMPARE(grid.last(), (QStringList{"  总 计：", "", "10,450.00", "", "10,400.00", "", "50.00"}));
        verifyOutputs(w, grid, "f4m1", {"SBJ_NO", "SBJ_Name", "JRAMT1", "CNT1", "JRAMT2", "CNT2", "Diff_Amt"});
    }

    void detailAndSummaryWindows()
    {
        auto* d = open<TF4M2RDNFm>("F4M2Ac");
        TLedgerBaseRDNFm::setAccount(d->Edit4, "5101");
        d->bbtnOK->click();
        QList<QStringList> grid = gridTexts(d->DBGrid1);
        // Nine rows for the one account chosen. The sum lists them group by group, so a change in
        // the fixture shows which part has to be adapted.
        QCOMPARE(grid.size(), 1 + 3 + 1 + 1 + 1 + 1 + 1);
        QCOMPARE(grid.last(), (QStringList{" 总 计：", "", "", "4,100.00", "0.00"}));
        verifyOutputs(d, grid, "f4m2", {"JRN_NO", "SBJ_Name", "DSP_Name", "JRAMT1", "JRAMT2"});

        // The detail window is still open at this point. The two do not disturb each other, and
        // cleanup() removes both.
        auto* s = open<TF4M3RDNFm>("F4M3Ac");
        s->bbtnOK->click();
        grid = gridTexts(s->DBGrid1);
        // The third amount is the first less the second and may be negative: 5,150.00 less
        // 7,200.00 is -2,050.00.
        QCOMPARE(grid.last(), (QStringList{" 总 计：", "", "5,150.00", "7,200.00", "-2,050.00"}));
        verifyOutputs(s, grid, "f4m3", {"SBJ_NO", "SBJ_Name", "JRAMT1", "JRAMT2", "JRAMT3"});
    }

    void profitWindow()
    {
        auto* w = open<TF4M4RDNFm>("F4M4Ac");
        w->Edit2->setText("P01");
        w->Cb1->setChecked(true);
        w->bbtnOK->click();
        QVERIFY(w->weightedAverage());
        QCOMPARE(w->Label5->text(), QStringLiteral("专案 (P01) 甲工程"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // The percentage is taken of the project's result and not of its income, so it can pass
        // 100: 6,000.00 over 1,450.00 gives 413.79.
        QCOMPARE(grid.at(2), (QStringList{"   4", "【收入 总计】", "", "", "6,000.00", "413.79"}));
        // The result stands in the first amount column as text with leading blanks, so the
        // comparison includes the padding.
        QCOMPARE(grid.last(), (QStringList{"", "【收入-成本-费用 ==>本期损益】", "       1,450.00", "", "", ""}));
        verifyOutputs(w, grid, "f4m4", {"SBJ_NO", "SBJ_Name", "JRAMT1", "JRAMT2", "JRAMT3", "Perc"});
        // The check box is kept for the next run.
        w->FindBtnExecute();
        QVERIFY(w->Cb1->isChecked());
    }
};

// The macro provides main() and the application object for the windows. The moc output follows
// because the test class is declared in this source file.
QTEST_MAIN(TstControlWindows)
#include "tst_controlwindows.moc"
