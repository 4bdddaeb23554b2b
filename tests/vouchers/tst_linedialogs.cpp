// The description dialogs of a voucher line, the offset picker and the
// control-items dialog on screen: what they show, what OK gives back, and
// an offset chosen through the dialogs written into the voucher's lines.
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "support/ModalWatch.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_linefixture.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/ui/TAcjrmBFm.h"
#include "vouchers/ui/TDspNameFm.h"
#include "vouchers/ui/TEdDspFm.h"
#include "vouchers/ui/TJrDsp2Fm.h"
#include "vouchers/ui/TJrdspDlgFm.h"
#include "vouchers/ui/TMsGridFm.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace qw;
using qwtest::onModal;
using linetest::postVoucher;

namespace {

} // namespace

// Drives the voucher line dialogs through their own buttons and fields. The bills posted once in
// initTestCase are what the offset cases find; no case posts a voucher of its own, so they stay
// open for the whole run. A case either builds a dialog and reads its fields directly, or calls an
// entry point such as BuildControlDsp. For an entry point the onModal handler is registered first,
// because the call does not return until its dialog is closed. The line being edited sits in one
// shared buffer that lineOf replaces, and error texts collect in a list that init empties.
class TstLineDialogs : public linetest::LineCase {
    Q_OBJECT
    TablePtr lines;
    // Texts sent to the error display, in order. They are emptied before each case, so taxDialog
    // can compare the whole list and not just look for one entry.
    QStringList errors;

    // Puts one fresh line into the shared buffer and returns a reference to it. The next call
    // closes that table, so an earlier reference must no longer be used; controlItemsDialog keeps
    // its dialogs in inner scopes so that they are gone before the table under them is replaced.
    Table& lineOf(const QString& account, double amount, const QString& dsp)
    {
        if (lines)
            CloseTable(lines);
        // SBJ4_NO is the first four characters of the account. The accounts used here have four,
        // so "1144" fills both fields alike.
        lines = linetest::lineBuffer({{"JRN_NO", "261201001"}, {"JRN_DA", QDate(2026, 12, 1)}, {"SBJ_NO", account},
                                      {"SBJ4_NO", account.left(4)}, {"DEP_NO", "A0"}, {"JRAMT", amount},
                                      {"DSP_NAME", dsp}});
        return *lines;
    }

private Q_SLOTS:
    void initTestCase()
    {
        openRoleYear();
        // The hook captures this, so it has to be taken out again in cleanupTestCase before the
        // test object goes away.
        SetErrorDisplay([this](const QString& text, bool) { errors << text; });
        // Three open bills of ABC: 100, 200 and 300.
        postVoucher({2026, 1, 5}, {{"1144", 100, ComposePartnerDsp("ABC", "B1", "r1")},
                                   {"1144", 200, ComposePartnerDsp("ABC", "B2", "r2")},
                                   {"1144", 300, ComposePartnerDsp("ABC", "B3", "r3")},
                                   {"4101", -600, "sale"}});
        InstallVoucherLineDialogs();
    }
    void init()
    {
        // noOpenBill searches the port for a message; without this, one left by an earlier case
        // could satisfy it.
        port->clear();
        errors.clear();
        DiscardParamAccounts();
    }
    void cleanup()
    {
        if (lines)
            CloseTable(lines);
    }
    void cleanupTestCase()
    {
        SetErrorDisplay({});
        VoucherLineDialogs = {};
        closeRoleYear();
    }

    void threePartEditor()
    {
        // The widths cut the 40 columns into 8 for "ABC", 12 for "K-01" and its blanks, and 0 for
        // the third part, which hides its label and field. The last 20 columns belong to no part.
        TDspNameFm dlg("ABC     K-01" + QString(28, ' '), {"客户", "合约", "说明"}, {8, 12, 0});
        dlg.show();
        QVERIFY(dlg.Edit1->isVisible() && dlg.Edit2->isVisible());
        QVERIFY(!dlg.Edit3->isVisible() && !dlg.Label3->isVisible());
        QCOMPARE(dlg.Edit1->text(), QString("ABC"));
        QCOMPARE(dlg.Edit2->text(), QString("K-01"));
        QCOMPARE(dlg.Edit2->x(), dlg.Edit1->x() + dlg.Edit1->width() + 2);
        QVERIFY(dlg.Edit1->width() >= dlg.Label1->fontMetrics().horizontalAdvance(dlg.Label1->text()));
        // Eight columns: the fifth Chinese character does not go in.
        dlg.Edit1->clear();
        dlg.Edit1->setFocus();
        for (const QChar c : QStringLiteral("华新电子公")) {
            // With key code 0 the field takes the text of the event, so Chinese goes in without an
            // input method. One event for each character lets four of them (8 columns) in before
            // the fifth would make 10.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(dlg.Edit1, &press);
        }
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("华新电子"));
        dlg.bbtnOK->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Only the two visible parts come back: 8 columns of name, then "K-01" filled to 12, 20
        // columns in all and not the 40 that went in.
        QCOMPARE(dlg.description(), QStringLiteral("华新电子K-01") + QString(8, ' '));
    }

    void partnerRoundTrip()
    {
        // 8 columns of partner, 9 of bill and 23 of remark, the date plus 13 blanks. OK without a
        // change must give back the same text, padding included.
        const QString dsp = "ABC     1234567892026/03/15" + QString(13, ' ');
        TJrDsp2Fm dlg(PartnerStockDspEditor::Customer, dsp, "1144", 0, false, false, {});
        dlg.show();
        QCOMPARE(dlg.Label2->text(), QStringLiteral("出货单号"));
        QCOMPARE((QStringList{dlg.Edit1->text(), dlg.Edit2->text(), dlg.Edit3->text()}),
                 (QStringList{"ABC", "123456789", "2026/03/15"}));
        QVERIFY(dlg.OffsetBtn->isVisible());
        dlg.bbtnOK->click();
        QCOMPARE(dlg.description(), dsp);
    }

    void unitPriceFromQuantity()
    {
        // An amount of 100 and no account. The offset button is hidden here, while
        // partnerRoundTrip shows it for a customer line on 1144.
        TJrDsp2Fm dlg(PartnerStockDspEditor::Product, "", QString(), 100, false, false, {});
        dlg.show();
        QVERIFY(!dlg.OffsetBtn->isVisible());
        dlg.Edit2->setText("3");
        // The price is worked out when the quantity field is left, so the check is called by hand
        // after setText: 100 / 3 gives 33.33. A quantity of 0 gives 0.00 and no division.
        dlg.ValidateExit(dlg.Edit2);
        QCOMPARE(dlg.Edit3->text(), QString("33.33"));
        dlg.Edit2->setText("0");
        dlg.ValidateExit(dlg.Edit2);
        QCOMPARE(dlg.Edit3->text(), QString("0.00"));
    }

    // BuildControlDsp on a receivable line: the dialog, "立冲帐", two bills
    // chosen in the picker; both become lines and the dialog closes.
    void offsetThroughTheDialogs()
    {
        Table& line = lineOf("1144", 0, "");
        onModal<TJrDsp2Fm>([](TJrDsp2Fm* d) {
            // The picker's handler is registered inside the outer one, before OffsetBtn is
            // clicked, because that click runs the picker and comes back only when it is closed.
            onModal<TMsGridFm>([](TMsGridFm* g) {
                QCOMPARE(g->model()->rowCount(), 3);
                g->model()->toggleRow(2);   // B3 first
                // Space acts on the current row, so the first row is made current before the key
                // is sent.
                g->Grid->setCurrentIndex(g->model()->index(0, 1));
                QTest::keyClick(g->Grid, Qt::Key_Space);   // then B1
                g->OkBtn->click();
            });
            d->Edit1->setText("ABC");
            d->OffsetBtn->click();
        });
        QString dsp;
        QVERIFY(BuildControlDsp(line, dsp, QString(), line, [&](Table& c, int a, int m) { AddControlLine(line, c, a, m); },
                                nullptr, true));
        // B1 was chosen last, so its description is the one returned, although B3 stands lower in
        // the picker.
        QCOMPARE(dsp, ComposePartnerDsp("ABC", "B1", "r1"));
        // The line table stands on the last line added, which the description belongs to.
        QCOMPARE(line.field("DSP_NAME").asString(), dsp);
        // Sorting and walking the table moves it off the last added line, so this comes after the
        // check of the current row. By amount, -300 stands before -100 whatever the order of
        // adding. Two rows in all show that the starting line of amount 0 does not stay as a
        // third.
        line.setIndexFieldNames({"JRAMT"});
        QStringList got;
        for (line.first(); !line.eof(); line.next())
            got << QString("%1 %2").arg(line.field("JRAMT").asFloat()).arg(line.field("DSP_NAME").asString().trimmed());
        QCOMPARE(got, (QStringList{"-300 ABC     B3       r3", "-100 ABC     B1       r1"}));
    }

    // No bill of this vendor was posted, so the click ends in a message instead of the picker, and
    // the dialog stays open for another try.
    void noOpenBill()
    {
        TJrDsp2Fm dlg(PartnerStockDspEditor::Vendor, QStringLiteral("大同"), "2143", 0, false, true, {});
        dlg.show();
        dlg.OffsetBtn->click();
        QVERIFY(port->saw(QStringLiteral("大同 无任何未冲帐帐单!")));
        QVERIFY(dlg.isVisible());
    }

    void taxDialog()
    {
        // Invoice in 10 columns, kind in 2, format in 1, partner in 8, business number in 8 and
        // deduction in 1: 30 columns. Choosing another kind changes columns 11 and 12 only.
        const QString dsp = "  AB123456应1     ABC12345678Y";
        {
            TJrdspDlgFm dlg(dsp, "2264");
            dlg.show();
            QCOMPARE(dlg.AbLabel->text(), QStringLiteral("客户简称"));
            QCOMPARE(dlg.TaxTypeCb->currentIndex(), 0);
            QCOMPARE(dlg.TaxNoEd->text(), QString("AB123456"));
            dlg.TaxTypeCb->setCurrentIndex(2);
            dlg.bbtnOK->click();
            QCOMPARE(dlg.description(), QStringLiteral("  AB123456免1     ABC12345678Y"));
        }
        {
            // The text ends after column 12. "XX" is no known kind, so nothing is selected; format
            // and deduction lie beyond the end and show the defaults 1 and Y.
            TJrdspDlgFm dlg("1234567890XX", "1273");
            dlg.show();
            QCOMPARE(dlg.AbLabel->text(), QStringLiteral("厂商简称"));
            QCOMPARE(dlg.TaxTypeCb->currentIndex(), -1);
            QCOMPARE(dlg.FormatEd->text(), QString("1"));
            QCOMPARE(dlg.DeductEd->text(), QString("Y"));
            dlg.bbtnOK->click();
            QVERIFY(dlg.isVisible());   // no kind: refused
            QCOMPARE(errors, QStringList{QStringLiteral("税别 必须输入!")});
        }
        // No handler waits here: on 6101 the text must come straight back, since an opened dialog
        // would hold up the test.
        QCOMPARE(EditVoucherDsp("free", "6101"), QString("free"));
    }

    void pickerButtons()
    {
        TablePtr bills = BuildOpenBillTable("1144", "ABC", true);
        TMsGridFm dlg(*bills, ArApOffsetSpec(*bills, true));
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("应收帐款多笔冲销(空白键切换选择)"));
        dlg.AllBtn->click();
        QCOMPARE(dlg.model()->selection().list(), (QStringList{"1", "2", "3"}));
        dlg.NoneBtn->click();
        dlg.OkBtn->click();
        QStringList chosen;
        // False although OK was clicked: a caller gets no empty choice to work through.
        QVERIFY(!dlg.result(chosen));   // confirmed with nothing chosen
        CloseTable(bills);
    }

    void controlItemsDialog()
    {
        {
            Table& line = lineOf("6101", 10, "old");
            // The last argument decides whether the line may be edited. With false, further down,
            // OK is hidden and the fields are disabled, but Cancel still works.
            TAcjrmBFm dlg(nullptr, line, false, {}, true);
            dlg.show();
            QCOMPARE(dlg.windowTitle(), QStringLiteral("6101 - 管制项"));
            QVERIFY(dlg.DspEd->isVisible() && dlg.CopyBtn->isVisible());
            // Account 6101 calls for no control items, so the plain description is all there is to
            // edit.
            QVERIFY(!dlg.StockPanel->isVisible() && !dlg.PartnerPanel->isVisible() && !dlg.ControlPanel->isVisible()
                    && !dlg.DocPanel->isVisible() && !dlg.ItemsPanel->isVisible());
            QCOMPARE(dlg.DepName->text(), QStringLiteral("总务部"));
            dlg.DspEd->setText(QStringLiteral("新摘要"));
            dlg.bbtnOK->click();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(line.field("DSP_NAME").asString(), QStringLiteral("新摘要"));
        }
        {
            Table& line = lineOf("1144", 10, ComposePartnerDsp("ABC", "B1", ""));
            TAcjrmBFm dlg(nullptr, line, false, {}, false);
            dlg.show();
            QVERIFY(dlg.PartnerPanel->isVisible());
            // The line stores only the short name ABC; the customer number is looked up from it.
            QCOMPARE(dlg.CusNoEd->text(), QString("C001"));
            QVERIFY(!dlg.bbtnOK->isVisible());
            QVERIFY(!dlg.CusAbEd->isEnabled() && !dlg.BillBtn->isEnabled());
            QVERIFY(dlg.bbtnCancel->isEnabled());
        }
        // Through the entry point: confirmed, the amount comes back.
        Table& line = lineOf("4101", -1000, "P-100" + QString(13, ' ') + "         4");
        onModal<TAcjrmBFm>([](TAcjrmBFm* d) {
            QCOMPARE(d->PrdEd->text(), QString("P-100"));
            // click() does not move the focus as a mouse click would, so it is moved first.
            d->bbtnOK->setFocus();
            d->bbtnOK->click();
        });
        double amount = 0;
        QVERIFY(BuildControlItemsDlg(nullptr, line, false, {}, true, amount));
        QCOMPARE(amount, -1000.0);
        // The stored text ended at column 28, after the quantity 4. OK fills the price into
        // columns 29 to 40: 1000 / 4 = 250.00, without the minus sign that the amount keeps.
        QCOMPARE(DbcsMid(line.field("DSP_NAME").asString(), 29, 12).trimmed(), QString("250.00"));
    }

    void storedLineEditor()
    {
        {
            Table& line = lineOf("6101", 10, "old");
            onModal<TEdDspFm>([](TEdDspFm* d) {
                QCOMPARE(d->DspEd->text(), QString("old"));
                d->DspEd->setText(QStringLiteral("改过的摘要"));
                d->bbtnOK->click();
            });
            QString dsp = "old";
            QVERIFY(EditStoredLineDsp(line, dsp));
            QCOMPARE(dsp, QStringLiteral("改过的摘要"));
        }
        // A receivable line goes through its dialog, with the single choice.
        Table& line = lineOf("1144", 10, ComposePartnerDsp("ABC", "B1", ""));
        onModal<TEdDspFm>([](TEdDspFm* d) {
            // OK in the plain editor opens the partner dialog on the text just typed, which is why
            // B9 and not the line's B1 is expected there. The remark added in the second dialog
            // ends up in the result.
            onModal<TJrDsp2Fm>([](TJrDsp2Fm* p) {
                QCOMPARE(p->Edit1->text(), QString("ABC"));
                QCOMPARE(p->Edit2->text(), QString("B9"));
                p->Edit3->setText("checked");
                p->bbtnOK->click();
            });
            d->DspEd->setText(ComposePartnerDsp("ABC", "B9", ""));
            d->bbtnOK->click();
        });
        QString dsp;
        QVERIFY(EditStoredLineDsp(line, dsp));
        QCOMPARE(dsp, ComposePartnerDsp("ABC", "B9", "checked"));
        // Still one record: editing a stored line adds no lines to the table.
        QCOMPARE(line.recordCount(), 1);
    }
};

// The dialogs are widgets, so this main creates a QApplication.
QTEST_MAIN(TstLineDialogs)
#include "tst_linedialogs.moc"
