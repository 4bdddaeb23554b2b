// The asset report windows and the general-asset window driven as a user
// would: the options panel, the catalogue's accounts one at a time, its page
// subtotals (printed, never in the grid), the captions and column titles
// of the depreciation reports, and the PDF and .xlsx outputs, which must
// hold the figures of the work tables.
#include "assets/ui/AssetCommands.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "support_assetbooks.h"
#include "tests/frame/ui/windows/support_reportfixture.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;

// Opens the real windows, fills in their option panels, presses their buttons and compares what
// appears in the grid with what reaches the PDF and the spreadsheet. Messages, questions and file
// names go through port, where a test queues its answers before the action that asks and looks for
// errors afterwards. Each test has its own books and its own output directory.
class TstAssetReportWindows : public assettest::AssetCase {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> out;

    // Asset i costs 100 x i and has i of depreciation in January, with no salvage, so the sums are
    // easy to check: 35,100 and 351 for all 26, 32,500 and 325 for the first 25. The padded
    // numbers keep K02 ahead of K10.
    void addAccountOf26()
    {
        for (int i = 1; i <= 26; ++i)
            addAsset(QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')),
                     {{"O_AMT", 100.0 * i}, {"P_AMT", 0.0}, {"D_AMT01", 1.0 * i}});
    }
    // Counts the rows of the model behind the grid, total rows included.
    static int gridRows(WorkGrid* g) { return g->workModel()->rowCount(); }
    // The text has a form feed after each page, so the list can hold an empty last piece. That is
    // why the catalogue test asks for at least two pieces and takes the exact page count from the
    // report itself.
    static QStringList pdfPages(const QString& pdf) { return PdfText(pdf).split(QLatin1Char('\f')); }

private Q_SLOTS:
    void init()
    {
        openBooks();
        // The reports print this name in their heading; the catalogue test looks for it on the
        // first page.
        CompanyName = QStringLiteral("栖梧测试公司");
        // Replacing the pointer deletes the previous test's directory together with its files.
        out = std::make_unique<QTemporaryDir>();
    }
    void cleanup() { closeYear(); }

    // 25 rows, the page subtotal, then the 26th on a page of its own with
    // the account total; the grid never shows the subtotal.
    void catalogueOf26AssetsPrintsAPageSubtotal()
    {
        addAccountOf26();
        TF4K1RDNFm w;
        w.resize(1000, 700);
        w.show();
        // January is the one month in which these assets have depreciation.
        w.edMonth->setText("1");
        w.bbtnOK->click();
        QVERIFY(port->errors.isEmpty());
        // 26 assets and the account total. The same account gives 28 rows in the print table
        // below, where the page subtotal is added.
        QCOMPARE(gridRows(w.DBGrid1), 27);
        QCOMPARE(w.Label2->text(), QStringLiteral("会计科目: ") + Query(db, "ACSBJ").select({"SBJ_NAME"})
                                                                      .where(Cond::eq("SBJ_NO", "1401")).scalar().toString());
        // Must come before the print table is read and before the export, since the page subtotals
        // belong to the printed rows and not to the grid.
        QVERIFY(w.prepareReport());
        QCOMPARE(w.FrBaseRep->prepare(), 2);
        const QString pdf = out->filePath("catalogue.pdf");
        QVERIFY(w.FrBaseRep->exportPdf(pdf));
        const QStringList pages = pdfPages(pdf);
        QVERIFY(pages.size() >= 2);
        QVERIFY(pages.at(0).contains("资产K25"));
        QVERIFY(!pages.at(0).contains("资产K26"));
        // The page sums of K01..K25: cost 32,500.00, this year's 325.00.
        QVERIFY(pages.at(0).contains("【本页小计】"));
        QVERIFY(pages.at(0).simplified().contains("32,500.00"));
        QVERIFY(pages.at(1).contains("资产K26"));
        // The total's label is padded with several blanks, which simplified() reduces to one, so
        // the expected text has one as well.
        QVERIFY(pages.at(1).simplified().contains("【合 计】"));
        QVERIFY(pages.at(1).simplified().contains("35,100.00"));
        QVERIFY(pages.at(0).contains("栖梧测试公司"));
        // The heading carries the last day of the chosen month.
        QVERIFY(pages.at(0).contains("2026-01-31"));
        // Every row of the work table, subtotal included, is in the PDF.
        QList<QStringList> rows;
        Table* t = w.printTable();
        for (t->first(); !t->eof(); t->next())
            rows << QStringList{t->field("FIX_NAME").asString(), t->field("O_AMT").displayText(),
                                t->field("UL_STOT").displayText()};
        QCOMPARE(rows.size(), 28);
        verifyPdfHoldsRows(pdf, rows);

        // The export asks for a file name, so the answer has to be queued before the action runs.
        port->answerFile(out->filePath("catalogue.xlsx"));
        w.runAction(w.OutBtnAc);
        QVERIFY(port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out->filePath("catalogue.xlsx"));
        QVERIFY(s.cells.value("A3").value.startsWith("会计科目:(1401) "));
        QCOMPARE(s.cells.value("A4").value, QStringLiteral("资产K01"));
        // The assets start in row 4, so the 26th is in row 29 and the account total in row 30.
        QCOMPARE(s.cells.value("A29").value, QStringLiteral("资产K26"));
        QCOMPARE(s.cells.value("A30").value, QStringLiteral("【合    计】"));
        // H: 取得原价, O: 本期提列数, Q: 未折减余额.
        QCOMPARE(s.cells.value("H30").value.toDouble(), 35100.0);
        QCOMPARE(s.cells.value("O30").value.toDouble(), 351.0);
        QCOMPARE(s.cells.value("Q30").value.toDouble(), 35100.0 - 351.0);
        // Nothing follows the total, and K26 comes straight after the others: the page subtotal
        // does not go into the spreadsheet.
        QVERIFY(!s.cells.contains("A31"));
        // The total row must stand out with a fill of its own.
        QVERIFY(!s.rowFill.value(30).isEmpty());
    }

    void catalogueMovesThroughItsAccounts()
    {
        addAsset("F1");
        addAsset("F2", {{"SBJ_NO", "1402"}});
        TF4K1RDNFm w;
        w.show();
        w.edMonth->setText("3");
        w.bbtnOK->click();
        QVERIFY(!w.panelShown());
        QVERIFY(!w.FirstBtn->isEnabled());
        QVERIFY(w.NextBtn->isEnabled());
        // Only the current account is in the grid: one asset and its total, though two accounts
        // were built.
        QCOMPARE(gridRows(w.DBGrid1), 2);
        w.runAction(w.NextBtn);
        QCOMPARE(w.masterTable()->field("SBJ_NO").asString().trimmed(), QString("1402"));
        QVERIFY(w.FirstBtn->isEnabled());
        // On the last account moving forward is switched off, just as moving to the first is on
        // the first account.
        QVERIFY(!w.LastBtn->isEnabled());
        QCOMPARE(w.DBGrid1->workTable()->field("FIX_NAME").asString(), QString("资产F2"));
        // Find shows the panel with the options of the last run; Cancel puts them back.
        w.runAction(w.FindBtn);
        QVERIFY(w.panelShown());
        QCOMPARE(w.edMonth->text(), QString("3"));
        // These edits are never confirmed, so Cancel must bring back the 3 of the last run.
        w.edMonth->setText("7");
        w.edSort->setText("0");
        w.bbtnCancel->click();
        QVERIFY(!w.panelShown());
        QCOMPARE(w.edMonth->text(), QString("3"));
        w.runAction(w.FindBtn);
        w.edSort->setText("0");
        w.edMonth->setText("");
        w.bbtnOK->click();
        // Options are put right on confirming: sort 0 becomes 1, and a blank month becomes 12, the
        // whole year.
        QCOMPARE(w.confirmedOptions().sort, 1);
        QCOMPARE(w.confirmedOptions().month, 12);
    }

    void aQuoteInARangeSelectsByValue()
    {
        addAsset("F1");
        addAsset("F'2");
        TF4K4RDNFm w;
        w.show();
        // The quote is part of the bounds. F'2 lies between F' and F'9, while F1 sorts after both
        // and is left out.
        w.edFixNo1->setText("F'");
        w.edFixNo2->setText("F'9");
        w.bbtnOK->click();
        QVERIFY(port->errors.isEmpty());
        QCOMPARE(gridRows(w.DBGrid1), 1);
        QCOMPARE(w.workTable()->field("FIX_NO").asString().trimmed(), QString("F'2"));
    }

    void assetListPrintsTheMethod()
    {
        addAsset("F1", {{"D_AMT01", 90.0}});
        // Method 2 is set before the window is opened and must be named in the printed heading;
        // the other reports here run with the method of the opened books.
        setParams(2, false);
        TF4K4RDNFm w;
        w.show();
        w.bbtnOK->click();
        QVERIFY(w.prepareReport());
        const QString pdf = out->filePath("list.pdf");
        QVERIFY(w.FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf);
        QVERIFY(text.contains("折旧方法:定率递减"));
        verifyPdfHoldsRows(pdf, gridTexts(w.DBGrid1));
        // 1200 cost - 120 salvage - 90 depreciated = 990.
        QVERIFY(text.simplified().contains("990.00"));
    }

    void depreciationReportsNameTheirPeriod_data()
    {
        QTest::addColumn<bool>("yearly");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("oldTitle");
        QTest::addColumn<QString>("newTitle");
        QTest::newRow("monthly") << false << "2026年05 月" << "2026/05前折旧" << "2026/05月折旧";
        QTest::newRow("yearly") << true << "截止年月:2026年05 月" << "2026期初折旧" << "2026本年折旧";
    }
    void depreciationReportsNameTheirPeriod()
    {
        QFETCH(bool, yearly);
        QFETCH(QString, caption);
        QFETCH(QString, oldTitle);
        QFETCH(QString, newTitle);
        // Five records of one number, continuations 01 to 05, each with 100 in a different month.
        // For May, one of them has its amount in the month itself and four have it before.
        for (int m = 1; m <= 5; ++m)
            addAsset("F1", {{QStringLiteral("D_AMT%1").arg(m, 2, 10, QLatin1Char('0')), 100.0}, {"FIX_ENO", QString::number(m).rightJustified(2, '0')}});
        addAsset("F2", {{"SBJ_NO", "1402"}, {"D_AMT05", 10.0}});
        // The yearly window derives from the monthly one, so one pointer and one set of checks
        // serve both.
        std::unique_ptr<TF4K2RDNFm> w(yearly ? new TF4K5RDNFm : new TF4K2RDNFm);
        w->resize(1100, 700);
        w->show();
        QCOMPARE(w->windowTitle().left(4), yearly ? QString("资产折旧") : QString("资产折旧"));
        w->edMonth->setText("5");
        w->CheckBox1->setChecked(true);
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), caption);
        WorkTableModel* m = w->DBGrid1->workModel();
        // Column 9 holds the earlier depreciation and column 10 the new. Their titles change with
        // the period, so they are read from the model after the run.
        QCOMPARE(m->headerData(9, Qt::Horizontal).toString(), oldTitle);
        QCOMPARE(m->headerData(10, Qt::Horizontal).toString(), newTitle);
        // Five assets and a subtotal on 1401, one and a subtotal on 1402, the total.
        QCOMPARE(gridRows(w->DBGrid1), 9);
        QVERIFY(w->prepareReport());
        const QString pdf = out->filePath("dep.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(caption));
        QVERIFY(text.contains(oldTitle));
        QVERIFY(text.contains("折旧方法:平均折旧"));
        // pdftotext writes runs of blanks as one.
        QVERIFY(text.simplified().contains("【小 计】"));
        QVERIFY(text.simplified().contains("【总 计】"));
        // The PDF export above was given its path directly; this one asks for it through port.
        port->answerFile(out->filePath("dep.xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out->filePath("dep.xlsx"));
        // J is the tenth column, the same as index 9 in the grid, so the sheet must carry the
        // title that follows the period.
        QCOMPARE(s.cells.value("J2").value, oldTitle);
        // Compares the sheet with the work table field by field, which covers the subtotal and
        // total rows as well.
        verifySheetHoldsRows(s, 3, *w->workTable(), {"FIX_NO", "FIX_ENO", "FIX_NAME", "GAIN_DA", "QTY", "UNIT", "O_AMT",
                                                     "F_AMT", "P_AMT", "Old_AMT", "New_AMT", "Sum_AMT", "Leave_AMT"});
    }

    void writeOffListToItsCutOff()
    {
        addAsset("F1", {{"CAN_DA", QDate(2026, 3, 31)}, {"STATUS", "2"}, {"D_AMT01", 90.0}});
        addAsset("F2");
        TF4K3RDNFm w;
        w.show();
        // The cut-off starts at the last day of the open year.
        QCOMPARE(w.DTPicker1->date(), QDate(2026, 12, 31));
        w.bbtnOK->click();
        QCOMPARE(w.Label2->text(), QString("截止销帐日: 2026-12-31"));
        // F1 and the total. F2 has no write-off date and is not listed.
        QCOMPARE(gridRows(w.DBGrid1), 2);
        QVERIFY(w.prepareReport());
        const QString pdf = out->filePath("writeoff.pdf");
        QVERIFY(w.FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf);
        QVERIFY(text.contains("2026年12月31日"));
        QVERIFY(text.contains("折旧方法:平均折旧"));
        QVERIFY(text.simplified().contains("2:报 废"));
        QVERIFY(text.simplified().contains("990.00"));
        // An empty list prints nothing.
        w.runAction(w.FindBtn);
        // Earlier than the only write-off, 31 March, so the list must come out empty and the
        // report must refuse to print.
        w.DTPicker1->setDate(QDate(2026, 1, 31));
        w.bbtnOK->click();
        QCOMPARE(gridRows(w.DBGrid1), 0);
        QVERIFY(!w.prepareReport());
    }

    void reportsShowProgress()
    {
        addAsset("F1");
        TF4K4RDNFm w;
        w.show();
        w.bbtnOK->click();
        QVERIFY(port->progressOpened >= 1);
        // Progress is reported by account number, here that of F1's class.
        QVERIFY(port->progressLines.contains("1401 整理中..."));
    }

    // ---- general assets

    void generalAssetNeedsAClassAccount()
    {
        TFXFIXRFm w;
        QStringList titles;
        // Answers by table: a class list gets 1402 and any other list gets A1. Each title is kept,
        // so the test can tell which list opened and how often.
        w.entry()->Picker = [&](const LookupRequest& r) -> std::optional<QString> {
            titles << r.title;
            return r.tableName == "FXCLA" ? QString("1402") : QString("A1");
        };
        QVERIFY(w.entry()->New());
        Table* b = w.entry()->DS().table();
        QCOMPARE(b->field("STATUS").asString(), QString("0"));
        QCOMPARE(b->field("QTY").asFloat(), 1.0);
        b->field("FIX_NO").setText("R1");
        // 1409 is an account, but no class's cost account.
        b->field("SBJ_NO").setText("1409");
        QCOMPARE(titles, QStringList{"挑选一般资产科目"});
        QCOMPARE(b->field("SBJ_NO").asString(), QString("1402"));
        b->field("SBJ_NO").setText("1401");
        // Still one: 1401 is a class's cost account and is taken without opening a list.
        QCOMPARE(titles.size(), 1);
        b->field("DEP_NO").setText("ZZ");
        QCOMPARE(b->field("DEP_NO").asString(), QString("A1"));
        b->field("STATUS").setValue("1");
        // The date is the one thing still missing. After the refusal the record is still being
        // edited, so filling in the date and saving again must work.
        QCOMPARE(refusal([&] { w.entry()->Save(); }), QString("取得日期 必须输入!"));
        b->field("GAIN_DA").setText("2026/02/01");
        QVERIFY(w.entry()->Save());
        const ResultSet rs = Query(db, "FXFIXR").exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "SBJ_NO").trimmed(), QString("1401"));
        QCOMPARE(rs.text(0, "DEP_NO").trimmed(), QString("A1"));
        QCOMPARE(rs.text(0, "STATUS"), QString("1"));
    }

    void generalAssetBeforeTheClosingDateCanBeChanged()
    {
        InsertRow(db, "FXFIXR", {{"FIX_NO", "R1"}, {"FIX_NAME", "桌椅"}, {"SBJ_NO", "1401"}, {"DEP_NO", "A0"},
                                 {"GAIN_DA", QDate(2026, 1, 10)}, {"STATUS", "0"}, {"QTY", 1}});
        InsertRow(db, "FXFIXR", {{"FIX_NO", "R2"}, {"SBJ_NO", "1401"}, {"DEP_NO", "A0"}, {"GAIN_DA", QDate(2026, 1, 12)}});
        // Later than both acquisition dates. The asset register refuses to edit such records, but
        // general assets have no such limit.
        ClosingDate = QDate(2026, 3, 31);
        TFXFIXRFm w;
        QVERIFY(w.entry()->Edit());
        // The window opens on the last record.
        QCOMPARE(w.entry()->DS().table()->field("FIX_NO").asString(), QString("R2"));
        w.entry()->DS().table()->field("FIX_NAME").setText("会议桌");
        QVERIFY(w.entry()->Save());
        QCOMPARE(Query(db, "FXFIXR").select({"FIX_NAME"}).where(Cond::eq("FIX_NO", "R2")).scalar().toString(),
                 QString("会议桌"));
        // A number already used is refused.
        QVERIFY(w.entry()->New());
        QCOMPARE(refusal([&] { w.entry()->DS().table()->field("FIX_NO").setText("R1"); }),
                 QString("资产代号 R1 已经存在, 不能重复! "));
        // Cancel and Delete each ask for confirmation, so each gets its own answer queued just
        // before it.
        port->answer(1);
        QVERIFY(w.entry()->Cancel());
        QCOMPARE(w.entry()->State(), int(StBrowse));
        port->answer(1);
        QVERIFY(w.entry()->Delete());
        // Two records were inserted and one deleted; the cancelled new record must not have been
        // saved.
        QCOMPARE(count("FXFIXR"), 1);
    }

    // General assets use the same positions, 119 to 122, as the asset register.
    void generalAssetRights_data()
    {
        QTest::addColumn<int>("denied");
        QTest::addColumn<int>("action");
        QTest::newRow("new 119") << 119 << int(ActNew);
        QTest::newRow("edit 120") << 120 << int(ActEdit);
        QTest::newRow("delete 121") << 121 << int(ActDelete);
        QTest::newRow("find 122") << 122 << int(ActFind);
    }
    void generalAssetRights()
    {
        QFETCH(int, denied);
        QFETCH(int, action);
        InsertRow(db, "FXFIXR", {{"FIX_NO", "R1"}, {"SBJ_NO", "1401"}, {"DEP_NO", "A0"}, {"GAIN_DA", QDate(2026, 1, 10)}});
        // The position listed is the one denied; grant() with an empty list gives everything back.
        // The same window is asked both times, so the right is looked up at each call and not
        // fixed when the window opens.
        grant({denied});
        TFXFIXRFm w;
        port->answer(1);
        QVERIFY(!w.entry()->CanRun(action));
        grant();
        port->answer(1);
        QVERIFY(w.entry()->CanRun(action));
    }
};

// The windows need a full GUI application, which this macro sets up, unlike the guiless one used
// for the report builders.
QTEST_MAIN(TstAssetReportWindows)
#include "tst_assetreportwindows.moc"
