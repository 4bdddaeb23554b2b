// The statement windows drawn from the chart, driven as a user would: the
// options panel with its kept options, the department inputs, the labels,
// the grids, and the PDF and .xlsx outputs, which must hold the figures of
// the work tables (see support_statementbooks.h for the year).
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "reports/general/ui/TF3GRDNFm.h"
#include "reports/general/ui/TF3HRDNFm.h"
#include "reports/general/ui/TF3IRDNFm.h"
#include "reports/general/ui/TF3JRDNFm.h"
#include "support_reportchecks.h"
#include "support_statementbooks.h"
#include "support/TopLevelWindows.h"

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

// Each test plays one user session against books that initTestCase() builds once for the whole
// run. A test opens a window, fills its inputs, confirms with bbtnOK and compares the labels and
// the texts of the grid; verifyOutputs() then exports the same figures. The PDF is held against
// the texts read from the screen, the sheet against the fields of the work table. The books' port
// stands in for the user's dialogs: it supplies the file name and collects the messages. init()
// clears it and makes a new output folder, and cleanup() deletes the windows.
class TstCategoryWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<statementbooks::Books> books;
    // Replaced before each test, which removes the previous folder with its files. Output names
    // therefore have to differ only within one test, as "f3j" and "f3jd" do.
    std::unique_ptr<QTemporaryDir> out;

    template <class W>
    W* open()
    {
        // Created without a parent and not owned by the caller: cleanup() deletes it as a
        // top-level window, so the pointer must not be kept beyond the test.
        auto* w = new W;
        w->resize(1100, 700);
        w->show();
        return w;
    }

    // The PDF holds the grid's rows and the header lines; the sheet the work table's fields.
    void verifyOutputs(TCategoryBaseRDNFm* w, const QList<QStringList>& printed, const QString& name,
                       const QStringList& headerLines, const QStringList& fields)
    {
        w->prepareReport();
        const QString pdf = out->filePath(name + ".pdf");
        // A failed QVERIFY returns from this helper only, not from the test that called it. The
        // test is marked as failed but its later steps still run.
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        verifyPdfHoldsRows(pdf, printed);
        // Runs of blanks are cut to one here and in the expected lines, because the spacing in a
        // PDF text is not reliable. The label "部门: A  总公司" with two blanks is thus found as "部门: A
        // 总公司".
        const QString text = PdfText(pdf).simplified();
        QVERIFY(text.contains(QStringLiteral("栖梧测试公司")));
        for (const QString& l : headerLines)
            QVERIFY2(text.contains(l.simplified()), qPrintable(l));

        // The file name has to be laid ready before the action runs, since nobody is there to
        // answer when the export asks for it.
        books->port->answerFile(out->filePath(name + ".xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(books->port->systemMessages.isEmpty());
        // The work table is read as it stands now, so this must run after the confirmation whose
        // figures are meant and before the next one fills the table again.
        verifySheetHoldsRows(ReadSheet(out->filePath(name + ".xlsx")), 3, *w->workTable(), fields);
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = statementbooks::MakeBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
    }
    void cleanupTestCase() { books.reset(); }
    void init()
    {
        out = std::make_unique<QTemporaryDir>();
        // Several tests count messages or expect none, so what an earlier test left in the port
        // would falsify them.
        books->port->clear();
    }
    void cleanup()
    {
        // Runs after a failed test too, so a window left open by an early return does not reach
        // the next test.
        qwtest::deleteTopLevelWindows();
    }

    void incomeStatementWindowAndItsOutputs()
    {
        auto* w = open<TF3GRDNFm>();
        QVERIFY(w->panelShown());
        // From 1 January to the end of this month, in the open year; Chinese, general level.
        QCOMPARE(w->DTPicker1->date(), QDate(2026, 1, 1));
        // Only the month is compared: the books stay in 2026 while the clock of the machine may be
        // in another year.
        QCOMPARE(w->DTPicker2->date().month(), QDate::currentDate().month());
        QVERIFY(w->rbChinese->isChecked());
        QVERIFY(w->rbSbj4->isChecked());
        QCOMPARE(w->DEP_CB->itemText(0), QStringLiteral("(所有部门)"));
        // The entry for all departments and three departments, so index 1 below is the first real
        // department, A.
        QCOMPARE(w->DEP_CB->count(), 4);

        // A fixed end date makes the figures independent of the day on which the test runs.
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        w->rbSbj7->setChecked(true);
        w->DEP_CB->setCurrentIndex(1);   // A
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->confirmedOptions().department, QStringLiteral("A"));
        QCOMPARE(w->Label5->text(), QStringLiteral("日期期间:2026-01-01 至 2026-04-30"));
        QCOMPARE(w->DepLb->text(), QStringLiteral("部门: A  总公司"));
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("明细损益表"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // The rate is measured against the revenue total of 7,600.00, not against gross sales:
        // 8,000 / 7,600 gives 105.26, and the net profit of 2,400 / 7,600 gives 31.58.
        QCOMPARE(grid.first(), (QStringList{"4101", "    销货收入", "8,000.00", "", "", "105.26"}));
        QCOMPARE(grid.at(3), (QStringList{"       4", "收入 总计：", "", "", "7,600.00", "100.00"}));
        QCOMPARE(grid.last(), (QStringList{"", "税后净利:", "900.00", "", "2,400.00", "31.58"}));
        // Totals and profit lines in the total colour, accounts and subtotals not.
        QCOMPARE(w->DBGrid1->workModel()->band(3), WorkTableModel::TotalBand);
        QVERIFY(w->DBGrid1->workModel()->band(2) != WorkTableModel::TotalBand);

        // "查询" shows the kept options; "取消" puts them back.
        w->runAction(w->FindBtn);
        QVERIFY(w->panelShown());
        // Two inputs are changed without being confirmed, so the values found after the cancel can
        // only be those of the last confirmation.
        w->rbSbj4->setChecked(true);
        w->DEP_CB->setCurrentIndex(0);
        w->bbtnCancel->click();
        QVERIFY(w->rbSbj7->isChecked());
        QCOMPARE(w->DEP_CB->currentIndex(), 1);

        // The grid was read before the cancelled panel, so this also shows that cancelling left
        // the figures alone.
        verifyOutputs(w, grid, "f3g", {"日期期间:2026-01-01 至 2026-04-30", "部门: A 总公司", "明细损益表", "小计", "百分比"},
                      {"SBJ_NO", "SBJ_NAME", "SBJ_AMT", "MID_AMT", "BIG_AMT", "RATE"});
    }

    void departmentIncomeStatementTakesACode()
    {
        auto* w = open<TF3HRDNFm>();
        // The pointer is null in this window, where the department is typed into Edit2. Code that
        // handles several of these windows must not count on the combo box.
        QVERIFY(!w->DEP_CB);
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        w->Edit2->setText("B");
        // setText() does not move the focus, so the handler for leaving the field is called by
        // hand. It looks up the name for the label, and the same holds for the other Exit calls.
        w->Edit2Exit();
        QCOMPARE(w->lbDepName->text(), QStringLiteral("门市"));
        w->bbtnOK->click();
        QCOMPARE(w->Label8->text(), QStringLiteral("部门: B 门市"));
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("总帐部门损益表"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.last(), (QStringList{"", "本期损益:", "", "", "300.00", "150.00"}));
        verifyOutputs(w, grid, "f3h", {"部门: B 门市", "总帐部门损益表"},
                      {"SBJ_NO", "SBJ_NAME", "SBJ_AMT", "MID_AMT", "BIG_AMT", "RATE"});

        // Without a code: every department.
        w->runAction(w->FindBtn);
        w->Edit2->clear();
        w->Edit2Exit();
        QVERIFY(w->lbDepName->text().isEmpty());
        w->bbtnOK->click();
        QCOMPARE(w->Label8->text(), QStringLiteral("部门: 全部部门"));
        // 3,000 / 7,800 gives 38.46. The base is the revenue of every department: the 7,600 of A
        // in the test above and the 200 of B, whose 300 / 200 gave 150.00.
        QCOMPARE(gridTexts(w->DBGrid1).last(), (QStringList{"", "本期损益:", "", "", "3,000.00", "38.46"}));
    }

    void balanceSheetWindowAndItsOutputs()
    {
        auto* w = open<TF3IRDNFm>();
        QVERIFY(!w->DTPicker2->isVisible());
        QCOMPARE(w->lbPeriod->text(), QStringLiteral("资料日期"));
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        w->rbSbj7->setChecked(true);
        w->bbtnOK->click();
        QCOMPARE(w->Label5->text(), QStringLiteral("资料日期:2026-04-30"));
        QCOMPARE(w->DepLb->text(), QStringLiteral("部门: (所有部门)"));
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("明细资产负债表"));
        QVERIFY(books->port->messages.isEmpty());
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 8);
        // The profit of the period appears among the equity rows with the 3,000.00 on which the
        // income statement of all departments ends; 3,000 / 15,400 gives 19.48.
        QCOMPARE(grid.at(5), (QStringList{"", "", "", "", "3219.01", "本期损益", "3,000.00", "19.48"}));
        QCOMPARE(grid.last(), (QStringList{"", "资产总计：", "15,400.00", "100.00", "", "负债及股东权益总计：",
                                           "15,400.00", "100.00"}));
        QCOMPARE(w->DBGrid1->workModel()->band(7), WorkTableModel::TotalBand);
        verifyOutputs(w, grid, "f3i", {"资料日期:2026-04-30", "明细资产负债表", "资产类科目名称", "负债及股东权益类科目名称"},
                      {"DSBJ_NO", "DSBJ_NAME", "DSBJ_AMT", "D_RATE", "CSBJ_NO", "CSBJ_NAME", "CSBJ_AMT", "C_RATE"});
    }

    void aDateOutsideTheYearKeepsThePanel()
    {
        auto* w = open<TF3IRDNFm>();
        w->DTPicker1->setDate(QDate(2025, 12, 31));
        w->bbtnOK->click();
        QVERIFY(w->panelShown());
        // The refusal arrives in systemMessages, whereas a missing input, as in the year totals
        // window, is reported in messages.
        QCOMPARE(books->port->systemMessages.size(), 1);
    }

    void yearTotalsWindowChoosesItsDepartmentOptionsByClass()
    {
        auto* w = open<TF3JRDNFm>();
        QVERIFY(w->panelShown());
        QVERIFY(!w->Edit2->isEnabled());
        QVERIFY(!w->bbtnDepNo->isEnabled());
        QVERIFY(!w->CB1->isEnabled());

        // No category: the message, and the panel stays.
        w->bbtnOK->click();
        QVERIFY(w->panelShown());
        QCOMPARE(books->port->messages.size(), 1);
        QCOMPARE(books->port->messages.first(), qMakePair(QStringLiteral(" 【 类别编号 】 不能为空!"), 2));

        // A revenue category allows a department; the check box waits for one.
        w->mkedMidNo->setText("41");
        w->mkedMidNoExit();
        QCOMPARE(w->lbMidName->text(), QStringLiteral("营业收入"));
        QCOMPARE(w->categoryClass(), 4);
        QVERIFY(w->Edit2->isEnabled());
        // The inputs open in a chain: the category decides on the department, and a department
        // that was found opens the check box.
        QVERIFY(!w->CB1->isEnabled());
        w->Edit2->setText("A");
        w->Edit2Exit();
        QCOMPARE(w->lbDepName->text(), QStringLiteral("总公司"));
        QVERIFY(w->CB1->isEnabled());
        // Ticked so that the asset category below has something to clear; a box that was never
        // ticked would prove nothing.
        w->CB1->setChecked(true);

        // An asset category never does: the code goes.
        w->mkedMidNo->setText("11");
        w->mkedMidNoExit();
        QVERIFY(!w->Edit2->isEnabled());
        QVERIFY(w->Edit2->text().isEmpty());
        QVERIFY(w->lbDepName->text().isEmpty());
        QVERIFY(!w->CB1->isEnabled());
        QVERIFY(!w->CB1->isChecked());
        // Nor does class 9.
        w->mkedMidNo->setText("91");
        w->mkedMidNoExit();
        QVERIFY(!w->Edit2->isEnabled());
    }

    void yearTotalsWindowAndItsOutputs()
    {
        auto* w = open<TF3JRDNFm>();
        w->mkedMidNo->setText("11");
        w->mkedMidNoExit();
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("类别名称:(11)流动资产"));
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("流动资产 年度合计表"));
        QCOMPARE(w->layout(), CategoryYearTotalsBuilder::Balance);
        QList<QStringList> grid = gridTexts(w->DBGrid1);
        // The name, the opening balance, twelve months and the total. With the opening in column
        // 1, month m stands in column m + 1, hence "11月" in column 12.
        QCOMPARE(w->DBGrid1->workModel()->columnCount(), 15);
        QCOMPARE(w->DBGrid1->workModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("期初"));
        QCOMPARE(w->DBGrid1->workModel()->headerData(12, Qt::Horizontal).toString(), QStringLiteral("11月"));
        // The last figure is the opening plus the months: 11,800 + 5,000 + 2,600 - 4,300 + 300 =
        // 15,400.
        QCOMPARE(grid.last(), (QStringList{"  【合  计】", "11800.00", "5000.00", "2600.00", "-4300.00", "300.00",
                                           "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "15400.00"}));
        QCOMPARE(w->DBGrid1->workModel()->band(3), WorkTableModel::TotalBand);
        QStringList fields{"SBJ_NAME"};
        // The number is padded to two digits: N_AMT00 is the opening, N_AMT01 to N_AMT12 are the
        // months and N_AMT13 is the total.
        for (int m = 0; m <= 13; ++m)
            fields << QStringLiteral("N_AMT%1").arg(m, 2, 10, QLatin1Char('0'));
        verifyOutputs(w, grid, "f3j", {"类别名称:(11)流动资产", "流动资产 年度合计表", "期初", "11 月"}, fields);

        // Per department: no opening column.
        w->runAction(w->FindBtn);
        QCOMPARE(w->mkedMidNo->text(), QStringLiteral("11"));
        w->mkedMidNo->setText("41");
        w->mkedMidNoExit();
        w->Edit2->setText("A");
        w->Edit2Exit();
        w->CB1->setChecked(true);
        w->bbtnOK->click();
        QCOMPARE(w->layout(), CategoryYearTotalsBuilder::PerDepartment);
        QVERIFY(w->confirmedOptions().byDepartment);
        grid = gridTexts(w->DBGrid1);
        QCOMPARE(w->DBGrid1->workModel()->columnCount(), 14);
        QCOMPARE(grid.size(), 8);
        QCOMPARE(grid.at(3).first(), QStringLiteral("  【合  计】"));
        // Without the opening the months start in column 1, so column 2 is February here, where it
        // was January in the balance layout.
        QCOMPARE(grid.at(3).at(2), QStringLiteral("2600.00"));
        // Index 1 is N_AMT00, the opening, which this layout does not show; the name before it
        // stays.
        fields.removeAt(1);
        verifyOutputs(w, grid, "f3jd", {"类别名称:(41)营业收入"}, fields);
    }
};

QTEST_MAIN(TstCategoryWindows)
#include "tst_categorywindows.moc"
