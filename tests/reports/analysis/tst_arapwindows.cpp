// The receivable and payable report windows opened from their commands and
// driven as a user would; the PDF and .xlsx outputs hold the work tables'
// figures (see support_arapbooks.h for the hand-worked fixture).
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "reports/analysis/ui/ArApReportCommands.h"
#include "support_arapbooks.h"
#include "frame/ui/TErrRepFm.h"
#include "reports/analysis/stockcost/OuterInventory.h"
#include "support/CellInk.h"
#include "support/ModalWatch.h"
#include "support/OuterTradeTables.h"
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

// Each test opens a window through its registered command, fills in the query panel, clicks bbtnOK
// and compares the grid with hand-worked texts. Most then hand the same grid texts to
// verifyOutputs, so screen, PDF and .xlsx are held to one set of figures. The books are built once
// and shared by the tests, so a test that adds rows must take them out again. The output folder,
// the port's messages and the windows are renewed or dropped around each test.
class TstArApWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<arapbooks::Books> books;
    // Replaced before each test, so a PDF left by one test cannot satisfy the check of another.
    std::unique_ptr<QTemporaryDir> out;
    QHash<QString, WindowCommand> commands;

    // Creates the command's window and narrows it to W. A window of another class is deleted here,
    // because nobody else would own it, and a null pointer goes on to showReportWindow. W may be a
    // base class: TArApRDNFm accepts the windows derived from it.
    template <class W>
    W* open(const QString& command)
    {
        QWidget* made = commands.value(command).create(nullptr);
        auto* w = qobject_cast<W*>(made);
        if (!w)
            delete made;
        return showReportWindow(w);
    }

    // Checks both outputs against the grid texts, with fields naming the work table's fields in
    // the order of the grid's columns. The PDF lands in the test's folder as name plus ".pdf", so
    // the PdfText checks must come after this call.
    void verifyOutputs(TCategoryBaseRDNFm* w, const QList<QStringList>& printed, const QString& name,
                       const QStringList& fields, int firstRow = 3)
    {
        verifyReportOutputs(w, *books->port, QDir(out->path()), name, printed, fields, firstRow);
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = arapbooks::MakeBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
        // CLERK must match CurrentUserName above. PRIGHTS gets 250 characters, each '1', while the
        // highest right code expected below is 111.
        InsertRow(books->root->companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, QLatin1Char('1'))}});
        // Keyed by the command's own code, so a second registration under the same code would
        // replace the first.
        registerArApReportCommands([this](const WindowCommand& c) { commands.insert(c.command, c); });
    }
    void cleanupTestCase() { books.reset(); }
    void init()
    {
        // The assignment destroys the previous QTemporaryDir, which removes its folder and the
        // files in it.
        out = std::make_unique<QTemporaryDir>();
        books->port->clear();
    }
    void cleanup()
    {
        // Qt Test calls cleanup even after a failed check has left the test early, so the tests
        // never delete their windows themselves.
        deleteTopLevelWindows();
    }

    // F4G9Ac has no row here: without the inventory link its panel stays up after OK, which would
    // fail the check that the panel has gone.
    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("right");
        QTest::newRow("F4G1Ac") << "F4G1Ac" << "应收帐款查询" << "104";
        QTest::newRow("F4G2Ac") << "F4G2Ac" << "应付帐款查询" << "105";
        QTest::newRow("F4G3Ac") << "F4G3Ac" << "应收帐款对帐单" << "106";
        QTest::newRow("F4G4Ac") << "F4G4Ac" << "应付帐款对帐单" << "107";
        QTest::newRow("F4G5Ac") << "F4G5Ac" << "应收帐款帐龄分析表" << "108";
        QTest::newRow("F4G6Ac") << "F4G6Ac" << "应付帐款帐龄分析表" << "109";
        QTest::newRow("F4G7Ac") << "F4G7Ac" << "客户排行榜" << "110";
        QTest::newRow("F4G8Ac") << "F4G8Ac" << "厂商排行榜" << "111";
    }
    // Runs each window on its default dates. A completed run shows in three ways: the panel goes
    // away, the work table is open and no message was raised. The title is compared by its start
    // only, so text may follow the caption.
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(QString, right);
        QCOMPARE(commands.value(command).rightCode(), right);
        auto* w = open<TArApRDNFm>(command);
        QVERIFY(w);
        QVERIFY(w->windowTitle().startsWith(caption));
        QVERIFY(w->panelShown());
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QVERIFY(w->workTable()->isOpen());
        QVERIFY(books->port->messages.isEmpty());
    }

    void queryWindowWithDrillDownColumns()
    {
        auto* w = open<TF4G1DNFm>("F4G1Ac");
        // Only the day is compared: the default start is the first of a month, whichever month
        // that is.
        QCOMPARE(w->DTPicker1->date().day(), 1);
        w->DTPicker1->setDate(QDate(2026, 1, 1));
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        w->Edit2->setText(QStringLiteral("华南"));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("会计期间:2026-01-01 至 2026-04-30"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // Three lines for the partner and the total row.
        QCOMPARE(grid.size(), 4);
        QCOMPARE(grid.first(), (QStringList{"2026-01-20", "华南    A002     销货", "应收帐款-内销", books->vouchers[0], "2,000.00"}));
        QCOMPARE(grid.last().at(0), QStringLiteral("【合 计】"));
        verifyOutputs(w, grid, "f4g1", {"JRN_DA", "DSP_NAME", "SBJ_NAME", "JRN_NO", "JRAMT"});
        QVERIFY(PdfText(out->filePath("f4g1.pdf")).contains(QStringLiteral("【合 计】")));
        // "查询" brings the last run's partner back.
        w->FindBtnExecute();
        // Emptied first so that the check proves something: otherwise the name typed before the
        // run would still be there, even if Cancel restored nothing.
        w->Edit2->clear();
        w->bbtnCancel->click();
        QCOMPARE(w->Edit2->text(), QStringLiteral("华南"));
    }

    // Runs one window three times: the plain statement, the statement with CB2 on, and the balance
    // list chosen by CB3. Each run starts from the settings the one before it left, so the order
    // of the steps matters.
    void statementWindowAndBalanceList()
    {
        auto* w = open<TF4G3RDNFm>("F4G3Ac");
        QCOMPARE(w->CB3->text(), QStringLiteral("按单个【客户简称】核算余额否"));
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("币 别:(综合本位币) 对帐截止日:2026-04-30"));
        QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 11);
        // Debit 3,270.00 less credit 500.00 leaves 2,770.00, and 借 marks it as a debit balance.
        QCOMPARE(grid.last(), (QStringList{"", "", "", "【总 计】", "", "3,270.00", "500.00", "借", "2,770.00"}));
        verifyOutputs(w, grid, "f4g3", {"SBJ_NO", "SBJ_AB", "JRN_NO", "CSH_NO", "BAL_FLAG", "DEBIT", "CREDIT", "IS_DEBIT", "BAL_AMT"});
        QVERIFY(PdfText(out->filePath("f4g3.pdf")).contains(QStringLiteral("【总 计】")));

        w->FindBtnExecute();
        w->CB2->setChecked(true);
        w->bbtnOK->click();
        // The rows compared above have nine cells, columns 0 to 8, so the description stands in
        // the next column.
        QCOMPARE(w->DBGrid1->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("描述摘要"));

        w->FindBtnExecute();
        // click() rather than setChecked(), because only a click emits clicked() as a user's
        // would. Afterwards the currency choice is at its first entry, and once the run is over
        // CB2, ticked for the previous run, is off.
        w->CB3->click();
        QCOMPARE(w->DOL_CB->currentIndex(), 0);
        w->bbtnOK->click();
        QVERIFY(w->balanceList());
        QVERIFY(!w->CB2->isChecked());
        grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.last(), (QStringList{"【总 计】", "", "3,270.00", "500.00", "2,770.00"}));
        verifyOutputs(w, grid, "f4g3b", {"JRN_Name", "Remark", "DEBIT", "CREDIT", "BAL_AMT"});
        QVERIFY(PdfText(out->filePath("f4g3b.pdf")).contains(QStringLiteral("应收帐款余额表")));
    }

    void ageingWindowByCustomerNumber()
    {
        auto* w = open<TF4G5RDNFm>("F4G5Ac");
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        w->Edit2->setText("C001");
        // Called by hand because setText does not move the focus. It looks up the number and puts
        // the partner's short name in CUS_ABLb.
        w->Edit2Exit();
        QCOMPARE(w->CUS_ABLb->text(), QStringLiteral("华南"));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("日期基础:2026-04-30"));
        QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.first().mid(0, 8), (QStringList{"C001", "华南", "1,500.00", "0.00", "0.00", "0.00", "0.00", "1"}));
        w->FindBtnExecute();
        w->Edit2->clear();
        w->Edit2Exit();
        w->bbtnOK->click();
        grid = gridTexts(w->DBGrid1);
        // The age columns add up to 1,500 + 0 + 700 + 570 = 2,770, the balance the statement
        // reaches on the same date. The second 570.00, AMTMM, is not part of that sum. Columns
        // after the eighth are not compared.
        QCOMPARE(grid.last().mid(0, 8),
                 (QStringList{"【合 计】", "", "1,500.00", "0.00", "700.00", "570.00", "570.00", "5"}));
        verifyOutputs(w, grid, "f4g5", {"SBJ_NO", "SBJ_AB", "AMT90", "AMT60", "AMT30", "AMT00", "AMTMM"});
        QVERIFY(PdfText(out->filePath("f4g5.pdf")).contains(QStringLiteral("90 日以上")));
    }

    // Where each title of the shown grid stands, as drawn, left to right
    // (L at the left, R at the right, C centred): the figures' over them.
    void titlesStandOverTheirColumns_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("currency");   // none: the home currency
        QTest::addColumn<QString>("sides");
        QTest::newRow("query") << "F4G1Ac" << QString() << "LLLLR";
        // In a currency every title but the partner's, the voucher's and the bill's.
        QTest::newRow("statement in dollars") << "F4G3Ac" << "USD" << "LLLLRRRRRRRRR";
        // The partner's number, narrow, is filled by its title.
        QTest::newRow("ageing") << "F4G5Ac" << QString() << "CLRRRRRRL";
    }
    // Only the layout is checked, no figures. A currency moves the report from DBGrid1 to
    // wwDBGrid1, so the grid to measure depends on it.
    void titlesStandOverTheirColumns()
    {
        QFETCH(QString, command);
        QFETCH(QString, currency);
        QFETCH(QString, sides);
        auto* w = open<TArApRDNFm>(command);
        QVERIFY(w);
        w->DTPicker1->setDate(QDate(2026, 1, 1));
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        if (!currency.isEmpty()) {
            // Found by object name because the window is held here as its base class. The entry is
            // matched by containing the code, so its text may hold more than "USD".
            auto* currencies = w->findChild<QComboBox*>("DOL_CB");
            currencies->setCurrentIndex(currencies->findText(currency, Qt::MatchContains));
        }
        w->bbtnOK->click();
        QCOMPARE(w->foreignLayout(), !currency.isEmpty());
        QCOMPARE(titleSides(currency.isEmpty() ? w->DBGrid1 : w->wwDBGrid1), sides);
    }

    void ageingWindowSaysWhenIncomplete()
    {
        auto db = books->root->yearDb();
        // The row has no date, so it cannot be aged; the message names it by its JRN_NO.
        InsertRow(db, "ACREC", {{"SBJ_AB", "ACME"}, {"JRN_NO", "OPEN-1"}, {"CSH_NO", "Z001"}, {"SBJ_NO", "114401"},
                                {"JRAMT", 50.0}});
        auto* w = open<TF4G5RDNFm>("F4G5Ac");
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        w->bbtnOK->click();
        // Removed before the checks, since a failing check returns at once and would leave the row
        // in the shared books for later tests.
        DeleteRows(db, "ACREC", Cond::eq("JRN_NO", "OPEN-1"));
        QVERIFY(books->port->saw(QStringLiteral("OPEN-1 日期格式错误, 帐龄分析表资料不完整!")));
        QVERIFY(w->Label2->text().contains(QStringLiteral("资料不完整")));
        QCOMPARE(gridTexts(w->DBGrid1).size(), 1);
    }

    void rankingWindow()
    {
        auto* w = open<TF4G7RDNFm>("F4G7Ac");
        QCOMPARE(w->DTPicker1->date(), QDate(2026, 1, 1));
        QCOMPARE(w->Edit2->text(), QStringLiteral("100"));
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        w->Edit2->setText("2");
        w->rbDetail->setChecked(true);
        w->bbtnOK->click();
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.first(), (QStringList{"1", "华南", "王五", "(02-)12345678", "()", "2,000.00", "1,500.00"}));
        // The first partner has three lines and the second four, each under its own heading row:
        // nine rows in all.
        QCOMPARE(grid.size(), 1 + 3 + 1 + 4);   // two partners, each with its lines
        verifyOutputs(w, grid, "f4g7", {"SORT", "SBJ_AB", "CONTRACT", "TEL1", "FAX", "D_AMT", "C_AMT"});
    }

    // The count typed as the Chinese locale groups digits ranks the partners
    // it says, never nobody: the grouping is refused as it is typed.
    void rankingCountTypedWithGrouping()
    {
        const QLocale before;
        // Widgets and validators take the default locale when they are made, so it is switched
        // only while the window opens. The default is process-wide and is put back at once.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        auto* w = open<TF4G7RDNFm>("F4G7Ac");
        QLocale::setDefault(before);
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        w->Edit2->clear();
        // Typed key by key, because setText would bypass the input check. The comma is dropped and
        // 1000 remains, more than the three partners there are.
        QTest::keyClicks(w->Edit2, "1,000");
        QCOMPARE(w->Edit2->text(), QStringLiteral("1000"));
        w->rbDetail->setChecked(true);
        w->bbtnOK->click();
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 1 + 3 + 1 + 4 + 1 + 1);   // all three partners, each with its lines
        QCOMPARE(grid.first(), (QStringList{"1", "华南", "王五", "(02-)12345678", "()", "2,000.00", "1,500.00"}));
    }

    void comparisonWindowNeedsTheLink()
    {
        QTemporaryDir dir;
        // An empty folder: the year path can be formed from it, but it holds no tables to link to.
        InventorySystemDir = dir.path();
        auto* w = open<TF4G9RDNFm>("F4G9Ac");
        QVERIFY(w);
        QVERIFY(w->MaskEdit1->text().endsWith(QStringLiteral("YEAR2026") + QDir::separator()));
        w->bbtnOK->click();
        QVERIFY(books->port->systemMessages.contains(QStringLiteral("没有连结库存系统!")));
        QVERIFY(w->panelShown());
        InventorySystemDir.clear();
    }

    // The outside system's Paradox tables, read through the window: the rows
    // that differ, then the notes on partners and repeated numbers in the
    // error list.
    void comparisonWindowReadsTheOutsideTables()
    {
        QTemporaryDir dir;
        InventorySystemDir = dir.path();
        qwtest::OuterTradeYear outside;
        outside.receivables = {
            {"A002", 1, QDate(2026, 1, 20), 2000.0, 500.0, 1.0, "C001", QStringLiteral("华南")},
            {"A001", 2, QDate(2025, 12, 1), 1000.0, 900.0, 1.0, "C001", QStringLiteral("华南")},
            {"C001", 3, QDate(2026, 2, 1), 50.0, 50.0, 1.0, "C003", QStringLiteral("大同")},
            {"C001", 4, QDate(2026, 2, 2), 60.0, 60.0, 1.0, "C004", QStringLiteral("光华")},
            {"X009", 5, QDate(2026, 4, 2), 450.0, 0.0, 1.0, "C002", QStringLiteral("华新")}};
        outside.write(OuterYearFolder(InventorySystemDir, 2026));
        // The error list lives in the shared year database. It is emptied so that the rows read
        // back below come from this run.
        DeleteRows(books->root->yearDb(), "ERRREP", Cond());
        auto* w = open<TF4G9RDNFm>("F4G9Ac");
        QVERIFY(w);
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        bool listShown = false;
        // Must be set before the click: the list opens modally inside it, and the click does not
        // return until the list is closed.
        qwtest::onModal<TErrRepFm>([&](TErrRepFm* list) {
            listShown = true;
            list->close();
        });
        w->bbtnOK->click();
        QVERIFY(listShown);
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // X009 exists only in the outside tables, so the books' side is 0.00 against 450.00 - 0.00
        // = 450.00, and the row is starred.
        QVERIFY2(grid.contains(QStringList{"C002", QStringLiteral("华新"), "", "X009", "0.00", "450.00", "*", ""}),
                 qPrintable(QString::number(grid.size())));
        QStringList logged;
        const ResultSet rs = Query(books->root->yearDb(), "ERRREP").select({"ERR_MESS"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            logged << rs.text(i, "ERR_MESS");
        // The query asks for no order, so both sides are compared sorted. C001 gives two notes: it
        // is used twice, and for partners that differ from the books'.
        logged.sort();
        QCOMPARE(logged, (QStringList{"客户不一至: A001", "客户不一至: C001", "库存系统单号重复: C001"}));
        InventorySystemDir.clear();
    }
};

// Because QtWidgets is in use, this creates the QApplication the windows need, then runs the
// private slots in the order they are declared.
QTEST_MAIN(TstArApWindows)
#include "tst_arapwindows.moc"
