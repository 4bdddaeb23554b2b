// The windows of the journal book, the cash and petty-cash books and the
// balance-style trial balance driven as a user would: their options and the
// states kept, titles, the drill-down to a voucher, and the PDF and .xlsx
// outputs, which must hold the figures of the work tables.
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/TRepDesignerFm.h"
#include "frame/ui/windows/TRepPreviewFm.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "reports/general/LedgerReports.h"
#include "reports/general/ui/TF3CRDNFm.h"
#include "reports/general/ui/TF3D1RDNFm.h"
#include "reports/general/ui/TF3D2RDNFm.h"
#include "reports/general/ui/TF3F3RDNFm.h"
#include "support_ledgerbooks.h"
#include "support_reportchecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

// This only fills the two pickers. The period takes effect when the test clicks bbtnOK, so each
// caller does that next.
void setPeriod(TLedgerBaseRDNFm* w, const QDate& b, const QDate& e)
{
    w->DTPicker1->setDate(b);
    w->DTPicker2->setDate(e);
}

// The report preview a window opened (null when none is shown).
TRepPreviewFm* shownPreview()
{
    // Hidden previews are skipped and the first visible one wins, so a test that opens two must
    // delete the first before it asks for the second.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TRepPreviewFm*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

} // namespace

// All tests share one set of books, built once in initTestCase. A test that changes a parameter in
// them must put it back, or the figures and messages expected by the other tests no longer hold.
class TstJournalWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<ledgerbooks::Books> books;
    // Voucher numbers as AddCashBooks returned them. The drill-down checks index into this list,
    // so its order is part of what they expect.
    QStringList cashVouchers;
    // Replaced before every test, which also removes the previous directory with its files, so no
    // test can read an output left by another.
    std::unique_ptr<QTemporaryDir> out;

    template <class W>
    W* open()
    {
        // The window has no parent and the caller does not delete it: cleanup() destroys it with
        // the other top-level widgets. The pointer is good until the test function returns.
        auto* w = new W;
        w->resize(1000, 700);
        w->show();
        return w;
    }

    // The PDF holds the grid's rows and the title lines; the sheet the work table's fields.
    void verifyOutputs(TFCustomBrowerBaseFrm* w, const std::function<void()>& prepare, Table& work,
                       const QStringList& fields, const QStringList& lines, const QString& name)
    {
        // The export below goes straight to FrBaseRep without a preview, so the report has to be
        // prepared first. A failing check in this helper returns from the helper only; the calling
        // test is marked failed but runs on.
        prepare();
        const QString pdf = out->filePath(name + ".pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        verifyPdfHoldsRows(pdf, gridTexts(w->DBGrid1));
        // pdftotext writes runs of blanks as one.
        const QString text = PdfText(pdf).simplified();
        // The expected line is simplified as well, because titles such as the cash book's hold two
        // blanks between account and period, which the PDF text shows as one.
        for (const QString& l : lines)
            QVERIFY2(text.contains(l.simplified()), qPrintable(l));
        QVERIFY(text.contains(QStringLiteral("栖梧测试公司")));
        QVERIFY(text.contains(QStringLiteral("列印人: CLERK")));

        // The file name is queued before the action runs, since the action asks for it while it
        // executes.
        books->port->answerFile(out->filePath(name + ".xlsx"));
        w->runAction(w->OutBtnAc);
        // Any message raised earlier in the same test would fail here too, so callers provoke
        // their refusals after this helper or clear the port first.
        QVERIFY(books->port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out->filePath(name + ".xlsx"));
        verifySheetHoldsRows(s, 3, work, fields);
        // The same template name is expected for whichever window is passed in.
        QCOMPARE(w->ExcelTemplate, QStringLiteral("F4E1.xls"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = ledgerbooks::MakeBooks();
        cashVouchers = ledgerbooks::AddCashBooks(*books);
        // These two globals are printed on the reports; verifyOutputs looks for both values in the
        // PDF text.
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
    }
    // cleanup() has already run after the last test, so the windows are gone before the books are
    // released.
    void cleanupTestCase() { books.reset(); }
    void init()
    {
        out = std::make_unique<QTemporaryDir>();
        // Drops messages left by the previous test, so that index 0 is the first message of the
        // current one.
        books->port->clear();
    }
    void cleanup()
    {
        // Deleting one window may take others it owns with it. The QPointer of such a window turns
        // null and deleting null does nothing, whereas a plain pointer would be deleted twice.
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const auto& w : windows)
            delete w.data();
        // The tests install lambdas that capture their own local variables by reference. They must
        // be removed here, which also happens when a check ended the test early, or a later call
        // would touch variables that no longer exist.
        SetVoucherEntryOpeners({}, {});
        Pickers.pickAccount = {};
    }

    void balanceTrialBalanceWindow()
    {
        auto* w = open<TF3F3RDNFm>();
        QVERIFY(w->panelShown());
        // The balance is taken at a single date, so only the first picker is offered. The panel
        // was checked as shown just before; with it hidden this would hold for any picker.
        QVERIFY(!w->DTPicker2->isVisible());
        QCOMPARE(w->lbPeriod->text(), QStringLiteral("资料日期"));
        QVERIFY(w->rbChinese->isChecked());
        QVERIFY(w->rbSbj4->isChecked());
        QVERIFY(!w->CB1->isChecked());
        w->DTPicker1->setDate(QDate(2026, 5, 31));
        w->rbSbj7->setChecked(true);
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->Label5->text(), QStringLiteral("资料日期:2026-05-31"));
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("明细余额式试算表"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // Ten account rows and the total, which is therefore row 10 in the band check below.
        QCOMPARE(grid.size(), 11);
        QCOMPARE(grid.at(0), (QStringList{"100101", "总部现金", "1,950.00", "114102", "暂收款", "150.00"}));
        // The right half has five accounts: its later rows show no amount.
        QCOMPARE(grid.at(5), (QStringList{"1103", "外币存款", "650.00", "", "", ""}));
        // Both halves must come to the same sum, here 12,650.00.
        QCOMPARE(grid.last(), (QStringList{"", "合  计：", "12,650.00", "", "", "12,650.00"}));
        QCOMPARE(w->DBGrid1->workModel()->band(10), WorkTableModel::TotalBand);

        // "取消" puts back every option as confirmed.
        w->runAction(w->FindBtn);
        // These values differ from the ones confirmed by the first run, which were rbSbj7 and
        // 2026-05-31. Cancelling must return to those and not to the defaults the window opened
        // with, where rbSbj4 was checked.
        w->rbSbj4->setChecked(true);
        w->CB1->setChecked(true);
        w->rbEnglish->setChecked(true);
        w->DTPicker1->setDate(QDate(2026, 3, 1));
        w->bbtnCancel->click();
        QVERIFY(w->rbSbj7->isChecked());
        QVERIFY(!w->CB1->isChecked());
        QVERIFY(w->rbChinese->isChecked());
        QCOMPARE(w->DTPicker1->date(), QDate(2026, 5, 31));

        verifyOutputs(w, [w] { w->prepareReport(); }, *w->workTable(),
                      {"SBJ_NO1", "SBJ_NAME1", "Credit", "SBJ_NO2", "SBJ_NAME2", "Debit"},
                      {QStringLiteral("明细余额式试算表"), QStringLiteral("资料日期:2026-05-31")}, "f3f3");

        // Another year is refused and the panel stays.
        w->runAction(w->FindBtn);
        w->DTPicker1->setDate(QDate(2025, 5, 31));
        // Cleared so that the message at index 0 can only come from this click. value(0) gives an
        // empty string when there is none, so a missing refusal fails the comparison instead of
        // stopping the program.
        books->port->clear();
        w->bbtnOK->click();
        QVERIFY(w->panelShown());
        QCOMPARE(books->port->systemMessages.value(0), QStringLiteral("只能查看 【本会计年度】 的资料!"));
    }

    void journalWindow()
    {
        auto* w = open<TF3CRDNFm>();
        // The expected date goes through TodayInOpenYear, so the check does not depend on the day
        // the test is run.
        const QDate today = TodayInOpenYear(QDate::currentDate());
        QCOMPARE(w->DTPicker1->date(), today);
        QCOMPARE(w->DTPicker2->date(), today);
        for (QCheckBox* c : {w->CB1, w->CB2, w->Cb3})
            QVERIFY(c->isChecked());
        QCOMPARE(w->PrintSetBtn->text(), QStringLiteral("凭证"));
        setPeriod(w, QDate(2026, 5, 1), QDate(2026, 5, 31));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("会计期间:2026-05-01 至 2026-05-31"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 20);
        QCOMPARE(grid.at(0), (QStringList{"260506 001", "总部现金", "收现", "800.00", ""}));
        // A negative amount stays in its own debit column with its sign; it is not turned into a
        // positive credit.
        QCOMPARE(grid.at(9), (QStringList{"260512 001", "管理费用", "冲销多付", "-100.00", ""}));
        // The period's debits and credits must agree, here 1,520.00 each.
        QCOMPARE(grid.last(), (QStringList{"2026-05-31", "", "  【本 期 合 计】", "1,520.00", "1,520.00"}));

        // The checks go back to their confirmed states; dates stay as typed.
        w->runAction(w->FindBtn);
        w->CB2->setChecked(false);
        w->DTPicker2->setDate(QDate(2026, 5, 20));
        w->bbtnCancel->click();
        QVERIFY(w->CB2->isChecked());
        QCOMPARE(w->DTPicker2->date(), QDate(2026, 5, 20));

        // A line opens its voucher, a total row nothing.
        QString opened;
        SetVoucherEntryOpeners([&opened](const QString& no) { opened = no; }, {});
        // Row 4 belongs to cashVouchers.at(4) and row 6 to at(5); row 5 between them is a total
        // row. The button and the double click are both tried, as each must lead to the voucher.
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(4, 0));
        w->runAction(w->PrintSetBtn);
        QCOMPARE(opened, cashVouchers.at(4));
        // Emptied so that the number from the previous opening cannot hide what the total row
        // does.
        opened.clear();
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(5, 0));
        // The signal is emitted directly with the current index, so the check does not depend on
        // where the row is drawn.
        emit w->DBGrid1->doubleClicked(w->DBGrid1->currentIndex());
        QVERIFY(opened.isEmpty());
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(6, 0));
        emit w->DBGrid1->doubleClicked(w->DBGrid1->currentIndex());
        QCOMPARE(opened, cashVouchers.at(5));

        // The picker still shows 2026-05-20 from the cancelled panel, but the outputs must carry
        // the confirmed period up to 2026-05-31.
        verifyOutputs(w, [w] { w->prepareReport(); }, *w->workTable(),
                      {"JRN_NO", "SBJ_NAME", "DSP_NAME", "DEBIT", "CREDIT"},
                      {QStringLiteral("会计期间:2026-05-01 至 2026-05-31"), QStringLiteral("日记簿")}, "f3c");
    }

    // BaseBk runs the from-account picker, then the to-account picker.
    void journalAccountRangeFromThePickers()
    {
        auto* w = open<TF3CRDNFm>();
        QStringList picks{"100101", "100102"};
        Pickers.pickAccount = [&picks](const QString&, bool) -> std::optional<QString> {
            // The list serves one full run: the first call takes 100101, the second 100102. After
            // that it is empty and each call answers like a cancelled picker, which the second run
            // below relies on.
            if (picks.isEmpty())
                return std::nullopt;
            return picks.takeFirst();
        };
        w->runAction(w->BaseBk);
        QCOMPARE(TLedgerBaseRDNFm::accountOf(w->mkedSbjNo1), QStringLiteral("100101"));
        QCOMPARE(TLedgerBaseRDNFm::accountOf(w->mkedSbjNo2), QStringLiteral("100102"));
        setPeriod(w, QDate(2026, 5, 6), QDate(2026, 5, 6));
        w->bbtnOK->click();
        QCOMPARE(w->confirmedOptions().accountFrom, QStringLiteral("100101"));
        QCOMPARE(w->workTable()->recordCount(), 4);   // two lines, the day and the period
        // A cancelled first pick ends it.
        w->mkedSbjNo2->clear();
        w->runAction(w->BaseBk);
        QVERIFY(TLedgerBaseRDNFm::accountOf(w->mkedSbjNo2).isEmpty());
    }

    void emptyJournalAndItsPreview()
    {
        auto* w = open<TF3CRDNFm>();
        setPeriod(w, QDate(2026, 6, 1), QDate(2026, 6, 30));
        w->bbtnOK->click();
        // A period without entries gives no rows at all, not even the day and period totals.
        QCOMPARE(w->workTable()->recordCount(), 0);
        w->runAction(w->PreviewBtn);
        QCOMPARE(books->port->systemMessages.value(0), QStringLiteral("无任何资料可供列印!"));
        QString opened;
        SetVoucherEntryOpeners([&opened](const QString& no) { opened = no; }, {});
        w->runAction(w->PrintSetBtn);   // nothing to open
        QVERIFY(opened.isEmpty());
    }

    void cashBookWindow()
    {
        auto* w = open<TF3D1RDNFm>();
        // The list holds two accounts, with 1001 selected at the start; the second is 1101, chosen
        // further down.
        QCOMPARE(w->SBJ_NOCb->count(), 2);
        QCOMPARE(w->SBJ_NOCb->currentText(), QStringLiteral("库存现金"));
        QCOMPARE(w->DEP_CB->currentIndex(), 0);
        QCOMPARE(w->DEP_CB->itemText(0), QStringLiteral("(所有部门)"));
        setPeriod(w, QDate(2026, 5, 1), QDate(2026, 5, 31));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("会计科目:(1001)库存现金  会计期间:2026-05-01 至 2026-05-31"));
        QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 12);
        QCOMPARE(grid.at(0), (QStringList{"2026-05-01", "  【期 初 余 额】", "", "", "2,000.00"}));
        // A negative payment raises the balance: 2,680.00 less -100.00 gives 2,780.00.
        QCOMPARE(grid.at(5), (QStringList{"260512 001", "冲销多付", "", "-100.00", "2,780.00"}));
        // The totals bear out the balances: 2,000.00 opening plus 1,000.00 received less 220.00
        // paid is 2,780.00, as in row 5. The total row itself leaves the balance column blank.
        QCOMPARE(grid.last(), (QStringList{"2026-05-31", "  【本 期 合 计】", "1,000.00", "220.00", ""}));
        // The opening balance is drawn as a total row, and like one it has no voucher to open.
        QCOMPARE(w->DBGrid1->workModel()->band(0), WorkTableModel::TotalBand);

        QString opened;
        SetVoucherEntryOpeners([&opened](const QString& no) { opened = no; }, {});
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(0, 0));
        w->runAction(w->PrintSetBtn);   // the opening row
        QVERIFY(opened.isEmpty());
        w->DBGrid1->setCurrentIndex(w->DBGrid1->workModel()->index(2, 0));
        emit w->DBGrid1->doubleClicked(w->DBGrid1->currentIndex());
        QCOMPARE(opened, cashVouchers.at(3));

        verifyOutputs(w, [w] { w->prepareReport(); }, *w->workTable(),
                      {"JRN_NO", "DSP_NAME", "C_JRAMT", "D_JRAMT", "L_JRAMT"},
                      {QStringLiteral("会计科目:(1001)库存现金  会计期间:2026-05-01 至 2026-05-31"),
                       QStringLiteral("现金簿")},
                      "f3d1");

        // A department; "取消" puts the confirmed one back.
        w->runAction(w->FindBtn);
        // The blank after the code keeps a longer code that merely begins with A from matching.
        w->DEP_CB->setCurrentIndex(w->DEP_CB->findText("A ", Qt::MatchStartsWith));
        w->bbtnOK->click();
        QCOMPARE(w->confirmedOptions().department, QStringLiteral("A"));
        QCOMPARE(w->workTable()->recordCount(), 5);
        w->runAction(w->FindBtn);
        w->DEP_CB->setCurrentIndex(0);
        w->CB1->setChecked(false);
        w->bbtnCancel->click();
        QCOMPARE(w->DEP_CB->currentText().left(2).trimmed(), QStringLiteral("A"));
        QVERIFY(w->CB1->isChecked());

        // Another cash account from the list.
        w->runAction(w->FindBtn);
        // Department A is still the confirmed choice here, so it has to be set back to all
        // departments before the other account is run.
        w->DEP_CB->setCurrentIndex(0);
        w->SBJ_NOCb->setCurrentIndex(1);
        setPeriod(w, QDate(2026, 3, 1), QDate(2026, 3, 31));
        w->bbtnOK->click();
        QCOMPARE(w->confirmedOptions().account, QStringLiteral("1101"));
        grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.first().at(4), QStringLiteral("1,300.00"));
        // A negative receipt lowers the balance: 1,100.00 plus -100.00 gives 1,000.00.
        QCOMPARE(grid.at(3), (QStringList{"260320 001", "", "-100.00", "", "1,000.00"}));
    }

    // A layout the user saved from the designer (a line of its own in the
    // header) is chosen from the print menu of a cash book just run, never
    // previewed: the preview shows the book in that layout with everything
    // its own preview shows, the period line too. It once printed
    // "[JRN_Data]" there.
    void cashBookInTheUsersLayout()
    {
        const QString file = out->filePath(QStringLiteral("cash.frf"));
        {
            auto* w = open<TF3D1RDNFm>();
            setPeriod(w, QDate(2026, 5, 1), QDate(2026, 5, 31));
            w->bbtnOK->click();
            w->runAction(w->PreviewBtn);
            // This preview must go, or shownPreview() could return it later in place of the one
            // opened from the print menu.
            delete shownPreview();
            TRepDesignerFm designer(w->FrBaseRep.get());
            ReportLayout layout = designer.editedLayout();
            // The added line occurs in no built-in header, so finding it in the PDF proves that
            // the saved layout was used.
            layout.header.append({QStringLiteral("本公司自定格式"), 10, false, Qt::AlignLeft});
            designer.setLayout(layout);
            designer.saveLayoutTo(file);
        }
        // A new window that runs the book but never PreviewBtn: nothing an earlier preview set up
        // in the first window can help the custom layout here.
        auto* w = open<TF3D1RDNFm>();
        setPeriod(w, QDate(2026, 5, 1), QDate(2026, 5, 31));
        w->bbtnOK->click();
        // Queued before the menu entry is triggered, because the entry asks for the layout file.
        books->port->answerFile(file);
        QAction* custom = w->printMenu()->actions().value(1);
        QCOMPARE(custom->text(), QStringLiteral("自定报表"));
        custom->trigger();
        TRepPreviewFm* preview = shownPreview();
        QVERIFY2(preview, qPrintable(books->port->systemMessages.join(QLatin1Char('|'))));
        const QString pdf = out->filePath(QStringLiteral("custom.pdf"));
        QVERIFY(preview->ExportPdf(pdf));
        const QString text = PdfText(pdf).simplified();
        // Written with single blanks, since the PDF text was simplified and these lines are
        // compared as they stand. The window's own label has two blanks before the period.
        for (const QString& line : {QStringLiteral("本公司自定格式"), QStringLiteral("现金簿"),
                                    QStringLiteral("会计科目:(1001)库存现金 会计期间:2026-05-01 至 2026-05-31"),
                                    QStringLiteral("冲销多付")})
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n") + text));
        QVERIFY2(!text.contains(QStringLiteral("[JRN_Data]")), qPrintable(text));
    }

    // Without a cash account in the parameters the first entry is blank and
    // "确定" asks for one.
    void cashBookAsksForItsAccount()
    {
        const auto db = books->root->yearDb();
        // The parameter is emptied before the window opens, because the account list is filled on
        // opening. It is restored straight afterwards, ahead of every check, so that a failing one
        // cannot leave the shared books changed.
        Update(db, "ACCPAR").set("SBJ_1101", "").exec();
        auto* w = open<TF3D1RDNFm>();
        Update(db, "ACCPAR").set("SBJ_1101", "1001").exec();
        // The blank entry and the two cash accounts.
        QCOMPARE(w->SBJ_NOCb->count(), 3);
        QVERIFY(w->SBJ_NOCb->currentText().isEmpty());
        // The parameter is already back at this point, so the refusal comes from the blank
        // selection alone.
        w->bbtnOK->click();
        QCOMPARE(books->port->lastMessage(), QStringLiteral("请您先选择 【现金科目】!"));
        QCOMPARE(books->port->messages.last().second, 2);
        QVERIFY(w->panelShown());
        QVERIFY(!w->workTable()->isOpen());
    }

    void pettyCashBookWindow()
    {
        auto* w = open<TF3D2RDNFm>();
        // This window has no account list; its account comes from the SBJ_1105 parameter.
        QVERIFY(!w->SBJ_NOCb);
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("零用金簿"));
        setPeriod(w, QDate(2026, 5, 1), QDate(2026, 5, 31));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("会计期间:2026-05-01 至 2026-05-31"));
        QCOMPARE(w->workTable()->tableName(), QStringLiteral("_F3D2"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 11);
        // The 300.00 received brings the balance from 380.00 to 680.00.
        QCOMPARE(grid.at(3), (QStringList{"260508 001", "补零用金", "300.00", "", "680.00"}));
        QCOMPARE(grid.last(), (QStringList{"2026-05-31", "  【本 期 合 计】", "500.00", "170.00", ""}));
        verifyOutputs(w, [w] { w->prepareReport(); }, *w->workTable(),
                      {"JRN_NO", "DSP_NAME", "C_JRAMT", "D_JRAMT", "L_JRAMT"},
                      {QStringLiteral("会计期间:2026-05-01 至 2026-05-31"), QStringLiteral("零用金簿")}, "f3d2");

        // Without the parameter there is no book.
        const auto db = books->root->yearDb();
        // Emptied while the window is already open: the parameter is read again on "确定", not only
        // on opening. It is restored before the checks so that a failure leaves the books as they
        // were.
        Update(db, "ACCPAR").set("SBJ_1105", "").exec();
        w->runAction(w->FindBtn);
        w->bbtnOK->click();
        Update(db, "ACCPAR").set("SBJ_1105", "100102").exec();
        QCOMPARE(books->port->lastMessage(), QStringLiteral("请您先设定 【零用金科目】!"));
        QVERIFY(w->panelShown());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TstJournalWindows)
#include "tst_journalwindows.moc"
