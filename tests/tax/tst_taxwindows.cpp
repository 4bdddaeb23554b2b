// The business-tax windows over their controllers: the commands open them
// under the menu's right codes with the file's records, the coded lists
// show their texts, and the check reports' PDF and .xlsx hold the figures
// of their work tables.
#include "frame/session/Globals.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/FieldDefs.h"
#include "frame/data/TableAccess.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "support/CommandWindows.h"
#include "support/TestCompanies.h"
#include "support_taxbooks.h"
#include "tax/ui/TTAX00Fm.h"
#include "tax/ui/TTransBFrm.h"
#include "tax/ui/TaxCommands.h"
#include "tests/frame/ui/windows/support_reportfixture.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;
using namespace taxtest;

// Every test opens fresh books, files the invoices it needs with addInvoice and then drives a real
// window or dialog over them. Messages, questions and file choices go through the test port, so
// answers are queued before the call that asks and texts are read back from it afterwards. The
// check reports are built by setting both dates and clicking OK, which fills a work table; grid,
// PDF and spreadsheet are then all compared with that one table. Global handlers and settings
// changed by a test are put back inside it.
class TstTaxWindows : public TaxCase {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        openBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
    }
    void cleanup() { closeBooks(); }

    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        // The ending [浏览中] is the browsing state, so these rows also prove that the entry windows
        // do not open in edit mode.
        QTest::newRow("output tax") << "TAXOUAc" << "销项税额申报档[浏览中]";
        QTest::newRow("input tax") << "TaxInAc" << "进项税额申报档[浏览中]";
        QTest::newRow("invoice detail list") << "F4I1Ac" << "统一发票明细表";
        QTest::newRow("output check") << "F4I2Ac" << "销项税额检查表";
        QTest::newRow("input check") << "F4I3Ac" << "进项税额检查表";
        QTest::newRow("media filing") << "F4I4Ac" << "进销项税额媒体申报 -- 条件设定";
        QTest::newRow("tax return") << "F4I5Ac" << "产生税额申报书 -- 条件设定";
        QTest::newRow("return editing") << "F4I6Ac" << "编修申报书[浏览中]";
        QTest::newRow("delivery slip") << "F4I7Ac" << "媒体档案递送单 -- 条件设定";
        QTest::newRow("zero-rate list") << "F4I9Ac" << "零税率销售清单";
        QTest::newRow("payment slip") << "F4I8Ac" << "营业税缴款书[浏览中]";
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        const auto w = qwtest::openCommandWindow(qwtest::registeredCommands(registerTaxCommands), command);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(HasLineRecordHandler(LineRecordKind::OutputTax));
        QVERIFY(HasLineRecordHandler(LineRecordKind::InputTax));
        // The handlers are emptied again so that the next data row can find them only if its own
        // registration has set them.
        SetLineRecordHandler(LineRecordKind::OutputTax, {});
        SetLineRecordHandler(LineRecordKind::InputTax, {});
    }

    // The grid lists the file; the lists show the texts of the stored codes.
    void outputWindowShowsTheFile()
    {
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 1), 1000);
        // The second invoice differs in format, tax type and BY_SEA_N, so the texts checked below
        // can only come from this record.
        addInvoice(true, "AB00000002", "2", QDate(2026, 3, 2), 2000, {{"TAXTYPE", "3"}, {"BY_SEA_N", 1}});
        TTAXOUFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
        QCOMPARE(w.DBGrid1->model()->index(1, 0).data().toString().trimmed(), QString("AB00000002"));
        auto* format = w.findChild<QComboBox*>("FORMAT");
        auto* kind = w.findChild<QComboBox*>("TAXTYPE");
        auto* sea = w.findChild<QComboBox*>("BY_SEA_N");
        QVERIFY(format && kind && sea);
        QCOMPARE(format->currentText(), QStringLiteral("2 :二联式,二联式收银机统一发票"));
        QCOMPARE(kind->currentText(), QStringLiteral("3 :免  税"));
        QCOMPARE(sea->currentText(), QStringLiteral("1.适用零税率非经海关出口应附证明文件之销项"));
        QVERIFY(w.Tax00Ac && w.TransferAc && w.TranBAc);
        QVERIFY(!w.PreviewAc->isVisible());
        // Choosing a list entry while editing stores its code.
        QVERIFY(w.controller()->Edit());
        kind->setCurrentIndex(0);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // test has to emit it itself.
        Q_EMIT kind->activated(0);
        QCOMPARE(w.controller()->Buffer().field("TAXTYPE").asString(), QString("1"));
        // Leaving the tax-free code recalculates the tax at once: 5% of 2000 is 100.
        QCOMPARE(w.controller()->Buffer().field("TAX").asFloat(), 100.0);
        // The answer has to be waiting before Cancel is called, because a question is answered
        // while that call is still running.
        port->answer(1);
        QVERIFY(w.controller()->Cancel());
    }

    // The copy dialog: its checks and the count message.
    void copyDialogCopiesAndCounts()
    {
        // The company list is in the root database and may already hold 001, so the company is
        // added only when it is missing.
        if (!Query(root->rootDb(), "COMPANY").where(Cond::eq("CMP_NO", "001")).exists())
            qwtest::ListOwnCompany(*root);
        QCOMPARE(qwtest::MakeCompany("002", "公司002", QDate(2026, 1, 1)), QString("CO000002"));
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 1), 100, {{"TAXTYPE", "2"}});
        // This row goes with the zero-rated invoice above, under the same format and number.
        InsertRow(db, "TAX00", {{"FORMAT", "1"}, {"TAX_NO", "AB00000001"}});
        TTransBFrm d;
        QCOMPARE(d.windowTitle(), QStringLiteral("销项税额申报档传输至其它公司"));
        QVERIFY(d.Overwrite->isChecked());
        // Start and end are the same number, so the range covers exactly one invoice.
        d.setRange("AB00000001", "AB00000001");
        d.bbtnOKClick();
        QVERIFY(!port->systemMessages.isEmpty());
        // The empty company field is reported through systemMessages, while the later refusals and
        // counts are read with lastMessage.
        QCOMPARE(port->systemMessages.last(), QStringLiteral("【 传输公司 】不能为空值,请您输入数据!"));
        d.setCompany("001");
        d.bbtnOKClick();
        QCOMPARE(port->lastMessage(), QStringLiteral("传输公司不能为当前公司!"));
        d.setCompany("002");
        QCOMPARE(d.CompanyAb->text(), QStringLiteral("公司002"));
        d.bbtnOKClick();
        QCOMPARE(port->lastMessage(), QStringLiteral("共传输 1 笔销项税额申报档,\n\n其中为零税率的共 1 笔!"));
        QVERIFY(!d.ProgressLbl->isVisible());
        // The first run has already put the invoice into company 002, so with overwriting off the
        // same range copies nothing and both counts are 0.
        d.Overwrite->setChecked(false);
        d.bbtnOKClick();
        QCOMPARE(port->lastMessage(), QStringLiteral("共传输 0 笔销项税额申报档,\n\n其中为零税率的共 0 笔!"));
        TTransIFrm in;
        QCOMPARE(in.windowTitle(), QStringLiteral("进项税额申报档传输至其它公司"));
        // The input dialog has no end number, and its message carries no zero-rate count. No input
        // invoice was filed, so it reports 0.
        QVERIFY(!in.EndEd);
        in.setCompany("002");
        in.bbtnOKClick();
        QCOMPARE(port->lastMessage(), QStringLiteral("共传输 0 笔进项税额申报档!"));
    }

    // The month browser lists the month; its add and delete buttons only
    // when zero-rate sales go without invoices.
    void monthBrowser_data()
    {
        QTest::addColumn<bool>("withoutInvoice");
        QTest::addColumn<int>("rows");
        QTest::newRow("TAX00_ON off") << false << 1;
        // March holds two zero-rated invoices but only the first has a TAX00 row; the switch
        // decides whether one or both are listed.
        QTest::newRow("TAX00_ON on") << true << 2;
    }
    void monthBrowser()
    {
        QFETCH(bool, withoutInvoice);
        QFETCH(int, rows);
        Update(db, "ACCPAR").set("TAX00_ON", withoutInvoice).exec();
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 1), 100, {{"TAXTYPE", "2"}});
        addInvoice(true, "AB00000002", "1", QDate(2026, 3, 2), 100, {{"TAXTYPE", "2"}});
        InsertRow(db, "TAX00", {{"FORMAT", "1"}, {"TAX_NO", "AB00000001"}, {"OU_TYPE", "1"}});
        TTAXOUDFm b;
        // The dialog is never shown, so isVisible would be false in either case; isVisibleTo tells
        // whether the button would appear along with its parent.
        QCOMPARE(b.NewBtn->isVisibleTo(&b), withoutInvoice);
        QCOMPARE(b.DeleteBtn->isVisibleTo(&b), withoutInvoice);
        b.LoadMonth(3);
        QCOMPARE(b.rowCount(), rows);
        QCOMPARE(b.Grid->item(0, 1)->text(), QStringLiteral("1 :三联式,电子计算机统一发票"));
        QCOMPARE(b.Grid->item(0, 2)->text().trimmed(), QString("AB00000001"));
        QCOMPARE(b.Grid->item(0, 3)->text(), QString("100.00"));
        // Deleting an invoice's row does nothing.
        b.Grid->selectRow(0);
        // click works on an enabled button even when it is hidden, so the attempt is made in both
        // data rows.
        b.DeleteBtn->click();
        QCOMPARE(count("TAX00"), 1);
    }

    // The detail window shows the top panel only for rows without invoice.
    void detailWindowPanels()
    {
        TTAX00Fm a(new ZeroRateController("A", "KEY0000001"));
        // isHidden reads the panel's own flag and so gives an answer although the window is never
        // shown.
        QVERIFY(!a.TopPanel->isHidden());
        QVERIFY(a.windowTitle().startsWith(QStringLiteral("KEY0000001 - 编修零税率")));
        TTAX00Fm i(new ZeroRateController("1", "AB00000001"));
        QVERIFY(i.TopPanel->isHidden());
    }

    // A double click on a row and "凭证" open the row's voucher.
    void reportRowOpensItsVoucher()
    {
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 1), 100, {{"JRN_NO", "260301001"}});
        QString seen;
        // The opener stands in for the voucher window and records the number in a local variable
        // by reference, so it must be removed before this test returns.
        SetVoucherEntryOpeners([&](const QString& no) { seen = no; }, {});
        TF4I2RDNFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.PrintSetBtn->text(), QStringLiteral("凭证"));
        w.DTPicker1->setDate(QDate(2026, 3, 1));
        w.DTPicker2->setDate(QDate(2026, 3, 31));
        // OK builds the list for the dates set above, so the grid has its rows only from here on.
        w.bbtnOK->click();
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 1));
        // The signal is emitted by hand; the row is made current first, as a real double click
        // would do.
        Q_EMIT w.DBGrid1->doubleClicked(w.DBGrid1->model()->index(1, 1));
        QCOMPARE(seen, QString("260301001"));
        // Cleared so that the number left by the double click cannot satisfy the next checks.
        seen.clear();
        // Row 0 carries no voucher number, so the button must leave the variable empty; row 1 is
        // the invoice.
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 1));
        w.PrintSetBtnExecute();
        QCOMPARE(seen, QString());
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 1));
        w.PrintSetBtnExecute();
        QCOMPARE(seen, QString("260301001"));
        SetVoucherEntryOpeners({}, {});
    }

    // The check lists are ruled under every fifth row (and at the page's
    // end), whatever the year's line setting says.
    void checkListsAreRuledEveryFifthRow_data()
    {
        QTest::addColumn<bool>("output");
        QTest::addColumn<int>("lineSetting");
        // The settings 0, 1, 3 and -2 would each rule the page differently if the lists obeyed
        // them, yet the expected rows are the same for all four.
        QTest::newRow("output, no lines") << true << 0;
        QTest::newRow("output, every row") << true << 1;
        QTest::newRow("input, every third") << false << 3;
        QTest::newRow("input, thin and thick") << false << -2;
    }
    void checkListsAreRuledEveryFifthRow()
    {
        QFETCH(bool, output);
        QFETCH(int, lineSetting);
        for (int i = 1; i <= 14; ++i)
            addInvoice(output, QStringLiteral("AB%1").arg(i, 8, 10, QLatin1Char('0')), "1", QDate(2026, 3, i), 100 * i);
        const int keep = ReportLineSetting;
        ReportLineSetting = lineSetting;
        // The two windows are different types, so both arms are cast to the common base to give
        // the conditional one type.
        std::unique_ptr<TTaxCheckBaseRDNFm> w(output ? static_cast<TTaxCheckBaseRDNFm*>(new TF4I2RDNFm)
                                                     : static_cast<TTaxCheckBaseRDNFm*>(new TF4I3RDNFm));
        w->DTPicker1->setDate(QDate(2026, 3, 1));
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        QVERIFY(w->prepareReport());
        // Put back before the remaining checks, since a failed one would leave the test at once
        // with the changed setting still in force.
        ReportLineSetting = keep;
        // The work table holds more than the 14 invoices, and at least 15 records are needed to
        // have full groups of five to look at.
        QVERIFY(w->workTable()->recordCount() >= 15);
        // Only rows up to 14 are asked for, so a rule under row 15 or at the page's end does not
        // enter the list.
        QCOMPARE(RuledRows(*w->FrBaseRep, 0, 14), (QList<int>{5, 10}));
    }

    // Both reports print and export what their grids show.
    void reportOutputsHoldTheFigures_data()
    {
        QTest::addColumn<bool>("output");
        QTest::newRow("output") << true;
        QTest::newRow("input") << false;
    }
    void reportOutputsHoldTheFigures()
    {
        QFETCH(bool, output);
        addInvoice(output, "AB00000001", "1", QDate(2026, 3, 1), 1234.5);
        addInvoice(output, "AB00000002", "1", QDate(2026, 3, 2), 200, {{"UNICODE", "123"}});
        // This format 3 invoice counts against the others, so the total proves that its sign is
        // turned.
        addInvoice(output, "CD00000001", "3", QDate(2026, 3, 5), 100);
        QTemporaryDir out;
        std::unique_ptr<TTaxCheckBaseRDNFm> w(output ? static_cast<TTaxCheckBaseRDNFm*>(new TF4I2RDNFm)
                                                     : static_cast<TTaxCheckBaseRDNFm*>(new TF4I3RDNFm));
        w->resize(1000, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->DTPicker1->setDate(QDate(2026, 3, 1));
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        QVERIFY(port->errors.isEmpty());
        QCOMPARE(w->Label2->text(), QStringLiteral("日期期间:2026-03-01 至 2026-03-31"));
        Table* t = w->workTable();
        QVERIFY(t->recordCount() > 0);
        QCOMPARE(w->DBGrid1->workModel()->rowCount(), t->recordCount());
        // The report has to be prepared from the work table before it can be exported.
        QVERIFY(w->prepareReport());
        const QString pdf = out.filePath("check.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        QList<QStringList> rows;
        for (t->first(); !t->eof(); t->next())
            if (!t->field("Flag").asString().startsWith("NONE"))
                rows << QStringList{t->field("E").asString(), t->field("STOT").displayText(),
                                    t->field("TAX").displayText()};
        verifyPdfHoldsRows(pdf, rows);
        QVERIFY(PdfText(pdf).contains(QStringLiteral("日期期间:2026-03-01 至 2026-03-31")));

        // The file name is queued first because the export asks for it while the action runs.
        port->answerFile(out.filePath("check.xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out.filePath("check.xlsx"));
        // The first record is expected in sheet row 3; r then moves down in step with the table.
        int r = 3;
        for (t->first(); !t->eof(); t->next(), ++r) {
            QCOMPARE(s.cells.value(cellName(r, 1)).value, t->field("E").asString().trimmed());
            QCOMPARE(s.cells.value(cellName(r, 2)).value.trimmed(), t->field("DATA").asString().trimmed());
            // An empty cell converts to 0, so a record without an amount matches a blank cell.
            QCOMPARE(s.cells.value(cellName(r, 4)).value.toDouble(), t->field("STOT").asFloat());
            QCOMPARE(s.cells.value(cellName(r, 5)).value.toDouble(), t->field("TAX").asFloat());
        }
        // Grand total: 1434.5 - 100 on both.
        t->last();
        QCOMPARE(t->field("STOT").asFloat(), 1334.5);
    }
};

// The generated main runs each private slot as a test, with init and cleanup around every data
// row, so no test can build on the books of another.
QTEST_MAIN(TstTaxWindows)
#include "tst_taxwindows.moc"
