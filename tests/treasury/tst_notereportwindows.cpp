// The note report windows driven as a user would: the options panels and
// their kept options, the grids over the work tables, the PDF and .xlsx
// outputs holding the work tables' figures, the ageing window with its
// estimate box, and the payment slips printed two to a page.
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "support/PdfReadBack.h"
#include "support/TopLevelWindows.h"
#include "support_notefixture.h"
#include "support_windowchecks.h"
#include "treasury/ui/TF4J1Fm.h"
#include "treasury/ui/TF4J2RDNFm.h"
#include "treasury/ui/TF4J5RDFm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace notetest;
using namespace treasurytest;

// Drives the note report windows and the payment slip report through their own widgets, then
// compares what they show with notes added at the start of the test. Before each test slot, init()
// opens fresh books and a temporary directory; cleanup() closes the books again. A test adds its
// notes first, sets the option widgets, confirms with bbtnOK, and then reads the same result from
// the work table, the caption label and the exported files. File names and messages go through
// port, so no dialog needs a person to answer it.
class TstNoteReportWindows : public NoteCase {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> out;

private Q_SLOTS:
    void init()
    {
        openBooks();
        Update(db, "ACCPAR").set("SBJ_1102", "1102").exec();
        CompanyName = QStringLiteral("栖梧示范公司");
        // Assigning a new directory destroys the previous test's one, and QTemporaryDir removes
        // its files with it, so an exported file can't be mistaken for one left by an earlier
        // test.
        out = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The tests keep only plain pointers from showWindow(), so the windows are deleted here.
        // This comes before closeBooks() so that no window outlives the books its tables were
        // filled from.
        qwtest::deleteTopLevelWindows();
        closeBooks();
    }

    // The kind and the bank account are kept by "确定" and put back by "取消";
    // the grid, the PDF and the sheet hold the rows of the work table.
    void trackingWindow()
    {
        addNoteRec("R1", 1234, QDate(2026, 1, 2), QDate(2026, 3, 5));
        addNotePay("P1", 567, QDate(2026, 1, 4), QDate(2026, 3, 31));
        // Due one day after the range set below, so P2 shows that the end date cuts off, while P1,
        // due on 31 March itself, shows that the end date is included.
        addNotePay("P2", 89, QDate(2026, 1, 4), QDate(2026, 4, 1));
        auto* w = showWindow<TF4J2RDNFm>();
        QCOMPARE(w->Edit2->text(), QString("3"));
        w->DTPicker1->setDate(QDate(2026, 3, 1));
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        QCOMPARE(w->titleLabel() != nullptr, true);
        QCOMPARE(w->Label5->text(), QString("票到期日:2026-03-01 至 2026-03-31"));
        // R1, P1 and the 【合 计】 row make three; P2 would make a fourth.
        QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
        QCOMPARE(w->workTable()->recordCount(), 3);
        w->prepareReport();
        const QString pdf = out->filePath("f4j2.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = qwtest::PdfText(pdf);
        for (const char* s : {"1,234.00", "567.00", "【合 计】", "票到期日:2026-03-01"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        QVERIFY(!text.contains("89.00"));
        // The file name has to be waiting before the action runs, because the action asks for it
        // while it is running.
        port->answerFile(out->filePath("f4j2.xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(port->systemMessages.isEmpty());
        const QString sheet = sheetText(out->filePath("f4j2.xlsx"));
        QVERIFY(sheet.contains(QStringLiteral("【合 计】")));
        // The sheet is searched for the bare digits 1234, where the PDF has the formatted
        // 1,234.00.
        QVERIFY(sheet.contains("1234") && sheet.contains("567"));
        // Payable notes only; "取消" puts the kept kind back.
        w->runAction(w->FindBtn);
        w->Edit2->setText("2");
        w->bbtnOK->click();
        // P1 and the total row: R1 drops out by kind, and P2 is still outside the March range,
        // which was not entered again.
        QCOMPARE(w->workTable()->recordCount(), 2);
        w->runAction(w->FindBtn);
        w->Edit2->setText("1");
        w->bbtnCancel->click();
        // The value put back is the last confirmed one, 2, and neither the abandoned 1 nor the 3
        // the window opened with.
        QCOMPARE(w->Edit2->text(), QString("2"));
    }

    // Only the inputs of the chosen sort are open; the payable state list's
    // third item is the bounced state.
    void detailWindows()
    {
        addNotePay("P1", 100, QDate(2026, 1, 2), QDate(2026, 3, 5), {{"STATUS", 3}, {"PAY3_NO", "V3"}});
        addNotePay("P2", 200, QDate(2026, 1, 2), QDate(2026, 3, 5));
        auto* w = showWindow<TF4J4RDNFm>();
        QCOMPARE(w->ComboBox2->currentIndex(), 1);
        QVERIFY(w->DTPicker1->isEnabled() && !w->mkedTicket1->isEnabled() && !w->Edit4->isEnabled());
        w->ComboBox2->setCurrentIndex(0);
        QVERIFY(!w->DTPicker1->isEnabled() && w->mkedTicket1->isEnabled());
        w->ComboBox1->setCurrentIndex(2);
        w->DTPicker3->setDate(QDate(2026, 1, 1));
        w->DTPicker4->setDate(QDate(2026, 1, 31));
        w->bbtnOK->click();
        // The list index is not the state code: index 2, chosen above, is confirmed as state 3,
        // the STATUS that P1 was stored with.
        QCOMPARE(w->confirmedOptions().state, 3);
        QCOMPARE(w->Label5->text(), QString("开票日期:2026-01-01至2026-01-31    票据状态:退票    排序方式:票据号码"));
        QCOMPARE(w->workTable()->recordCount(), 2);
        w->prepareReport();
        const QString pdf = out->filePath("f4j4.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = qwtest::PdfText(pdf);
        // Text read back from a PDF can have whitespace between characters, so it is all removed
        // before looking for the Chinese labels.
        const QString packed = QString(text).remove(QRegularExpression("\\s"));
        for (const char* s : {"P1", "V3", "退票", "总共票数：", "100.00"})
            QVERIFY2(packed.contains(QString::fromUtf8(s)), s);
        QVERIFY(!text.contains("200.00"));
        w->runAction(w->FindBtn);
        // Reopening the options shows the confirmed state again, not the first item.
        QCOMPARE(w->ComboBox1->currentIndex(), 2);

        auto* r = showWindow<TF4J3RDNFm>();
        QCOMPARE(r->ComboBox1->count(), 5);
        QCOMPARE(r->PartnerLb->objectName(), QString("CUS_ABLb"));
        r->ComboBox2->setCurrentIndex(2);
        r->Edit5->setText("C00002");
        // QLineEdit emits editingFinished only on user input, not on setText(), so the signal is
        // emitted by hand to make the window look up the partner's name.
        emit r->Edit5->editingFinished();
        QCOMPARE(r->PartnerLb->text(), QString("声宝"));
    }

    void ageingWindowAndEstimate()
    {
        // The expected cells depend on days from the current date, so due dates are set relative
        // to today; fixed dates would drift into other cells.
        const QDate today = QDate::currentDate();
        addNoteRec("R1", 100, QDate(2026, 1, 2), today.addDays(8));
        addNoteRec("R2", 50, QDate(2026, 1, 2), today, {{"SBJ_NO", "110202"}});
        addNotePay("P1", 30, QDate(2026, 1, 2), today.addDays(-3));
        TF4J1Fm w;
        QCOMPARE(w.accountTable()->recordCount(), 3);
        QCOMPARE(w.SBJ_NAME->text(), QString("银行存款总帐"));
        QVERIFY(w.cell("lbRecCnt2")->text().isEmpty());
        w.YearAnaBtn->click();
        QCOMPARE(w.cell("lbRecCnt2")->text(), QString("1"));
        // Cell 0 holds R2, due today, and cell 2 holds R1, due in eight days. On the payable side,
        // P1 is three days overdue and is counted in cell 0 as well.
        QCOMPARE(w.cell("lbRecCnt0")->text(), QString("1"));
        QCOMPARE(w.cell("lbRecTAmt")->text().trimmed(), QString("150.00"));
        QCOMPARE(w.cell("lbPayCnt0")->text(), QString("1"));
        // The second account alone.
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(1, 0));
        QCOMPARE(w.SBJ_NO->text(), QString("110201"));
        w.YearAnaBtn->click();
        QCOMPARE(w.cell("lbRecTCnt")->text(), QString("1"));
        // R2 was entered under 110202, so the 110201 row keeps only R1, and the cell that held R2
        // falls from 1 to 0.
        QCOMPARE(w.cell("lbRecCnt0")->text(), QString("0"));
        QStringList shown;
        // The hook receives the box in place of a person viewing it. It must be set before
        // PreAnaBtn is clicked, and it copies the label texts while the box is at hand.
        w.showEstimate = [&](TSumPreFm& box) {
            for (QLabel* l : {box.lb1101, box.lb1102, box.lbRec, box.lbPay, box.lbTot})
                shown << l->text().trimmed();
        };
        w.PreAnaBtn->click();
        // 0.00 + 0.00 + 50.00 - 30.00 = 20.00. The 50.00 is R2 alone: R1, due in eight days, is
        // not in the estimate, and R2 is, although the 110201 row is selected.
        QCOMPARE(shown, QStringList({"0.00", "0.00", "50.00", "30.00", "20.00"}));
    }

    // Three vendors with one cheque each: three slips on two A4 pages.
    void paymentSlipsPrintTwoToAPage()
    {
        addNotePay("Q001", 10, QDate(2026, 1, 5), QDate(2026, 3, 1));
        addNotePay("Q002", 20, QDate(2026, 1, 5), QDate(2026, 3, 1), {{"VDR_NO", "V00002"}, {"VDR_AB", "B"}});
        addNotePay("Q003", 30, QDate(2026, 1, 5), QDate(2026, 3, 1), {{"VDR_NO", "V00003"}, {"VDR_AB", "A"}});
        std::unique_ptr<TF4J5R2Fm> fm(CreateReport<TF4J5R2Fm>());
        // The result is the number of slips, one per vendor here, since each note has a different
        // vendor.
        QCOMPARE(fm->BuildPaymentSlips("Q001", "Q003"), 3);
        const QString pdf = out->filePath("slips.pdf");
        fm->PrintToPdf(pdf);
        // Two slips fill the first page and the third starts a second.
        QCOMPARE(qwtest::PdfPageCount(pdf), 2);
        const QString text = qwtest::PdfText(pdf);
        QCOMPARE(QString(text).remove(QRegularExpression("\\s")).count(QStringLiteral("付款签回单")), 3);
        QVERIFY(text.contains("Q002"));
        // Clears what the port has recorded, so the message checked below can only come from the
        // call for Q009 to Q010, a range with no notes.
        port->clear();
        ShowPaymentSlips("Q009", "Q010");
        QCOMPARE(port->lastMessage(), QString("无任何资料可供列印!"));
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need; a guiless main would not do.
QTEST_MAIN(TstNoteReportWindows)
#include "tst_notereportwindows.moc"
