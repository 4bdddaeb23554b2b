// The quantity-amount ledger windows and a master-data list driven as a user
// would: options, group navigation, the drill-downs (to a voucher, and from
// the general ledger into its one detail ledger), and the PDF and .xlsx
// outputs, which must hold the figures of the work tables.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/ui/LedgerReportCommands.h"
#include "reports/general/ui/TF3BListsRNFm.h"
#include "reports/general/ui/TF3E3RDNFm.h"
#include "reports/general/ui/TF3E4RDNFm.h"
#include "support/CellInk.h"
#include "support_reportchecks.h"
#include "support_stockbooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using namespace qwtest;

// All tests share one set of stock books, made once, while windows and output files belong to the
// single test. A test opens a window, sets its options, clicks bbtnOK to fill the work tables,
// then compares grid, PDF and sheet with each other or with fixed figures. Tests may not depend on
// windows left by an earlier one, since cleanup deletes every top-level widget, even after a
// failed check has returned early.
class TstQuantityWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<stockbooks::Books> books;
    // Replaced in init, which also removes the previous test's directory and the files in it.
    std::unique_ptr<QTemporaryDir> out;

    // The window has no parent and the caller does not own it: cleanup finds it among the
    // top-level widgets and deletes it. A test must therefore not delete it or keep the pointer
    // beyond its own run.
    template <class W>
    W* open()
    {
        auto* w = new W;
        w->resize(1100, 700);
        w->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = stockbooks::MakeStockBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
    }
    // Runs after the last cleanup, so no window is left when the books go.
    void cleanupTestCase() { books.reset(); }
    void init()
    {
        out = std::make_unique<QTemporaryDir>();
        // The port lives as long as the books, so what one test left in it would reach the next;
        // several tests require systemMessages to be empty.
        books->port->clear();
    }
    void cleanup()
    {
        // Deleting one window can delete others in the list that it owns. The QPointers of those
        // turn null, and deleting null does nothing, so none is deleted twice.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const auto& w : windows)
            delete w.data();
        // detailLedgerWindow installs an opener that holds a reference to its local string. It
        // must not outlive that test, even when a check fails midway.
        SetVoucherEntryOpeners({}, {});
    }

    void detailLedgerWindow()
    {
        auto* w = open<TF3E3RDNFm>();
        QVERIFY(w->panelShown());
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("(全部项目)"));
        // Index 0 means all items, so there is no item code to enter.
        QVERIFY(!w->MaskEdit1->isEnabled());
        for (QCheckBox* c : {w->CB1, w->CB2, w->CB3})
            QVERIFY(c->isChecked());
        // Choosing a kind names the item edits after it and opens them.
        w->ComboBox1->setCurrentIndex(1);
        QCOMPARE(w->Label7->text(), QStringLiteral("料品编号"));
        QVERIFY(w->MaskEdit1->isEnabled());
        w->ComboBox1->setCurrentIndex(0);
        w->DTPicker1->setDate(QDate(2026, 2, 1));
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->Label2->text(), QStringLiteral("会计期间:2026-02-01 至 2026-04-30"));
        // One master record stands for each account and item pair: 1211-M1, 1212-M1 and 1243-P1.
        // The navigation buttons walk these records, and the grid shows the rows of the current
        // one.
        QCOMPARE(w->masterTable()->recordCount(), 3);
        QCOMPARE(w->SBJ_NOLb->text(), QStringLiteral("(1211-M1) 原材料-钢板"));
        QVERIFY(!w->FirstBtn->isEnabled());
        QVERIFY(w->NextBtn->isEnabled());
        const QList<QStringList> grid = gridTexts(w->wwDBGrid1);
        QCOMPARE(grid.size(), 10);
        QCOMPARE(grid.at(1).at(3), QStringLiteral("10"));
        QCOMPARE(grid.at(1).at(4), QStringLiteral("110.000"));
        w->runAction(w->LastBtn);
        QCOMPARE(w->SBJ_NOLb->text(), QStringLiteral("(1243-P1) 库存商品-成品甲"));
        QVERIFY(!w->NextBtn->isEnabled());
        QVERIFY(w->priorBtn->isEnabled());
        QCOMPARE(gridTexts(w->wwDBGrid1).size(), 7);

        // A line opens its voucher; the opening row leads nowhere.
        QString opened;
        SetVoucherEntryOpeners([&opened](const QString& no) { opened = no; }, {});
        w->wwDBGrid1->setCurrentIndex(w->wwDBGrid1->workModel()->index(1, 0));
        // Despite its name, PrintSetBtn is the drill-down here: it opens the voucher of the
        // current row. The window still stands on the last group, 1243-P1, so row 1 is the first
        // line below that group's opening row.
        w->runAction(w->PrintSetBtn);
        QCOMPARE(opened, books->vouchers.at(3));
        // Emptied first, so that a value found afterwards could only come from the double click on
        // the opening row.
        opened.clear();
        w->wwDBGrid1->setCurrentIndex(w->wwDBGrid1->workModel()->index(0, 0));
        emit w->wwDBGrid1->doubleClicked(w->wwDBGrid1->currentIndex());
        QVERIFY(opened.isEmpty());

        // PDF: every group's rows; sheet: a shaded heading per group from row 4.
        w->prepareReport();
        const QString pdf = out->filePath("f3e3.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf).simplified();
        QVERIFY(text.contains(QStringLiteral("1,970.00")));
        QVERIFY(text.contains(QStringLiteral("2,400.00")));
        QVERIFY(text.contains(QStringLiteral("明细科目:(1212-M1) 外购材料-钢板")));
        QVERIFY(text.contains(QStringLiteral("计量单位:件")));
        // The file name has to be waiting in the port before the export runs and asks for it.
        books->port->answerFile(out->filePath("f3e3.xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(books->port->systemMessages.isEmpty());
        QCOMPARE(w->ExcelTemplate, QStringLiteral("F3E3.xls"));
        const SheetReadBack s = ReadSheet(out->filePath("f3e3.xlsx"));
        // r is the sheet row of the current group's heading. A group of 10 rows starting at 4 has
        // its heading in row 4 and its lines in 5 to 14, so the next heading is expected in 4 + 10
        // + 1 = 15.
        int r = 4;
        Table* master = w->masterTable();
        // The index and the ranges are set on a clone, leaving the window's rows table as it is.
        // The master is the window's own table, though, and the loop leaves it at its end.
        TablePtr rows = CloneTable(*w->rowsTable());
        rows->setIndexName(QStringLiteral("TempTb1"));
        rows->open();
        for (master->first(); !master->eof(); master->next()) {
            QCOMPARE(s.cells.value(cellName(r, 1)).value,
                     QStringLiteral("会计科目:%1").arg(master->field("SBJ_AB").asString()));
            QVERIFY(!s.rowFill.value(r).isEmpty());
            const QString group = master->field("SBJ_NO").asString();
            // Both ends are the same SBJ_NO, so the range holds one group, and recordCount below
            // counts just its rows.
            rows->setRange({group}, {group});
            verifySheetHoldsRows(s, r + 1, *rows, {"JRN_DA", "MON_NO", "Remark", "CrCount", "CrPrice", "C_JRAMT"});
            r += rows->recordCount() + 1;
        }
    }

    void generalLedgerDrillsIntoOneDetailLedger()
    {
        auto* w = open<TF3E4RDNFm>();
        QCOMPARE(w->PrintSetBtn->text(), QStringLiteral("明细帐"));
        // Before the options are confirmed the work table is already open, but empty.
        QVERIFY(w->rowsTable()->isOpen());
        QCOMPARE(w->rowsTable()->recordCount(), 0);
        QVERIFY(!w->CB4->isVisible());
        w->DTPicker1->setDate(QDate(2026, 2, 1));
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        w->CB3->setChecked(true);
        w->bbtnOK->click();
        QCOMPARE(w->rowsTable()->recordCount(), 22);
        const QList<QStringList> grid = gridTexts(w->wwDBGrid1);
        // The balance includes the opening stock, so it is not 13 − 11. With an opening of 10 for
        // 1,000.00, 10 + 13 − 11 = 12 and 1,000.00 + 1,380.00 − 1,130.00 = 1,250.00; the price is
        // 1,250.00 / 12 = 104.167.
        QCOMPARE(grid.at(6), (QStringList{"", "04月", QStringLiteral("【本年累计】"), "13", "1,380.00", "11", "1,130.00",
                                          QStringLiteral("借"), "12", "104.167", "1,250.00"}));

        // The row of P1 opens the detail ledger on its account, item and dates.
        w->wwDBGrid1->setCurrentIndex(w->wwDBGrid1->workModel()->index(17, 0));
        emit w->wwDBGrid1->doubleClicked(w->wwDBGrid1->currentIndex());
        TF3E3RDNFm* d = TF3E3RDNFm::remembered();
        QVERIFY(d);
        QVERIFY(d->drillDown());
        QCOMPARE(d->confirmedOptions().begin, QDate(2026, 2, 1));
        // Kind 2 goes with the combo entry 单品编号 checked below; entry 1 is 料品编号.
        QCOMPARE(d->confirmedOptions().itemKind, 2);
        QCOMPARE(d->confirmedOptions().itemFrom, QStringLiteral("P1"));
        QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("单品编号"));
        QCOMPARE(d->masterTable()->recordCount(), 1);
        QCOMPARE(d->SBJ_NOLb->text(), QStringLiteral("(1243-P1) 库存商品-成品甲"));

        // Unchanged dates and row: only brought forward, not rebuilt.
        const int before = d->rowsTable()->recordCount();
        // A marker planted in the detail ledger's work table. A rebuild refills that table and
        // loses the row, so finding it after the double click shows that nothing was rebuilt, and
        // missing it later shows that a rebuild took place.
        InsertRow(TempDatabase().get(), "_F3E3Z", {{"SBJ_NO", "zz"}, {"IndexITEM", 1}});
        emit w->wwDBGrid1->doubleClicked(w->wwDBGrid1->currentIndex());
        QCOMPARE(TF3E3RDNFm::remembered(), d);
        QVERIFY(Query(TempDatabase().get(), "_F3E3Z").where(Cond::eq("SBJ_NO", "zz")).exists());
        // Another row rebuilds the same window.
        w->wwDBGrid1->setCurrentIndex(w->wwDBGrid1->workModel()->index(0, 0));
        w->runAction(w->PrintSetBtn);
        QCOMPARE(TF3E3RDNFm::remembered(), d);
        QCOMPARE(d->confirmedOptions().itemFrom, QStringLiteral("M1"));
        QCOMPARE(d->confirmedOptions().accountFrom, QStringLiteral("1211"));
        QVERIFY(!Query(TempDatabase().get(), "_F3E3Z").where(Cond::eq("SBJ_NO", "zz")).exists());
        // The count was taken for P1 before the marker went in; the ledger of M1 has another
        // number of rows.
        QVERIFY(d->rowsTable()->recordCount() != before);

        // A detail ledger from the menu is not taken over.
        auto* menu = open<TF3E3RDNFm>();
        QVERIFY(!menu->drillDown());
        emit w->wwDBGrid1->doubleClicked(w->wwDBGrid1->currentIndex());
        QVERIFY(TF3E3RDNFm::remembered() != menu);
        QVERIFY(TF3E3RDNFm::remembered()->drillDown());

        w->prepareReport();
        const QString pdf = out->filePath("f3e4.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        verifyPdfHoldsRows(pdf, gridTexts(w->wwDBGrid1));
        books->port->answerFile(out->filePath("f3e4.xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(books->port->systemMessages.isEmpty());
        QCOMPARE(w->ExcelTemplate, QStringLiteral("F3E4.xls"));
        // Unlike the detail ledger's sheet, this one has no group headings: all rows follow each
        // other from row 4.
        verifySheetHoldsRows(ReadSheet(out->filePath("f3e4.xlsx")), 4, *w->rowsTable(),
                             {"SBJ_NAME", "Month", "DSP_NAME", "CrCount", "C_JRAMT", "DeCount", "D_JRAMT", "F_DeBit",
                              "LevCount", "LevPrice", "L_JRAMT"});
    }

    void materialListWindow()
    {
        auto* w = open<TF3BARDNFm>();
        QCOMPARE(w->Title, QStringLiteral("期初料品表"));
        QVERIFY(w->panelShown());
        QCOMPARE(w->codeFrom->objectName(), QStringLiteral("Edit2"));
        // Part of a name is enough: 钢 finds 钢板. The label below still says all materials, as it
        // tells of the code range and not of this filter.
        w->Edit4->setText(QStringLiteral("钢"));
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->Label2->text(), QStringLiteral("料品编号:全部料品 "));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // The grid adds a total line to the one record found: 10 at 100.000 makes 1,000.00, and
        // the total leaves the price blank.
        QCOMPARE(grid, (QList<QStringList>{{"M1", QStringLiteral("钢板"), "10", "100.000", "1,000.00"},
                                           {QStringLiteral(" 合    计:"), "", "10", "", "1,000.00"}}));
        w->prepareReport();
        const QString pdf = out->filePath("f3ba.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        verifyPdfHoldsRows(pdf, grid);
        // The title as the window's caption names the list, without its state.
        QVERIFY(PdfText(pdf).contains(QStringLiteral("期初料品表")));
        QVERIFY2(!PdfText(pdf).contains(QStringLiteral("浏览状态")), qPrintable(PdfText(pdf)));
        books->port->answerFile(out->filePath("f3ba.xlsx"));
        w->runAction(w->OutBtnAc);
        // The rows start at 3 here, not at 4 as in the ledgers.
        verifySheetHoldsRows(ReadSheet(out->filePath("f3ba.xlsx")), 3, *w->workTable(),
                             {"MAT_NO", "DESP1", "BEG_QTY"});
        // "查询" shows the panel again.
        w->runAction(w->FindBtn);
        QVERIFY(w->panelShown());
    }

    // Every window is registered under its command and right.
    void commands()
    {
        QHash<QString, WindowCommand> byName;
        // The collecting function stands in for a main window. Inserting a command name twice
        // would keep only the later entry.
        registerLedgerReportCommands([&byName](const WindowCommand& c) { byName.insert(c.command, c); });
        QCOMPARE(byName.value("F3E3Ac").rightCode(), QStringLiteral("191"));
        QCOMPARE(byName.value("F3E4Ac").functionNo(), 192);
        QCOMPARE(byName.value("F3B1Ac").target, QStringLiteral("TF3B1RNFm"));
        QCOMPARE(byName.value("F3BBAc").rightCode(), QStringLiteral("145"));
        // The right code and the function number are separate values: 145 and 154 for this
        // command, while other entries may have them alike.
        QCOMPARE(byName.value("F3BBAc").functionNo(), 154);
        QWidget* list = byName.value("F3B8Ac").create(nullptr);
        QCOMPARE(list->objectName(), QStringLiteral("TF3B8RDNFm"));
        // Created without a parent, so the test has to delete it; if the check above fails,
        // cleanup does.
        delete list;
    }

    // Where each title stands, as drawn, left to right (L at the left, R at
    // the right): every one but the date's (the name's) and the
    // description's over its figures, the side's too.
    void titlesStandOverTheirColumns_data()
    {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<QString>("sides");
        // One letter for each shown column, 13 here and 11 in the general ledger. titleSides gives
        // R when the blank left of the title is more than 3 pixels wider than the blank right of
        // it, L for the reverse, so a column added, hidden or realigned changes the string.
        QTest::newRow("detail ledger") << true << "LRLRRRRRRRRRR";
        QTest::newRow("general ledger") << false << "LRLRRRRRRRR";
    }
    void titlesStandOverTheirColumns()
    {
        QFETCH(bool, detail);
        QFETCH(QString, sides);
        // The cast gives both branches one type, the base class that holds the date edits, the OK
        // button and the grid used below.
        TLedgerBaseRDNFm* w = detail ? static_cast<TLedgerBaseRDNFm*>(open<TF3E3RDNFm>()) : open<TF3E4RDNFm>();
        w->DTPicker1->setDate(QDate(2026, 2, 1));
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        w->bbtnOK->click();
        // With rows present, titleSides brings each column into sight through its cell in row 0
        // before measuring the title.
        QVERIFY(w->wwDBGrid1->model()->rowCount() > 0);
        QCOMPARE(titleSides(w->wwDBGrid1), sides);
    }
};

// Qt Test runs init and cleanup around each test, and around each data row of
// titlesStandOverTheirColumns, so both ledgers start with no window open.
QTEST_MAIN(TstQuantityWindows)
#include "tst_quantitywindows.moc"
