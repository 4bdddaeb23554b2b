// The formula balance sheet and income statement windows as a user drives
// them: the date proposed and refused outside the open year, the category and
// notes kept in QE7W.Ini, the date line, the grid's texts, the rows marked
// "不显示" left out, "横  印", and the PDF and .xlsx outputs.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/print/ProgramIni.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "reports/general/formula/ui/FormulaReportCommands.h"
#include "support_formulabooks.h"
#include "tests/frame/ui/windows/support_reportfixture.h"
#include "support/TopLevelWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

// Reads the texts through the grid's model, row by row in column order. Rows that the work table
// filters out do not appear.
QList<QStringList> gridTexts(WorkGrid* grid)
{
    QList<QStringList> out;
    WorkTableModel* m = grid->workModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << m->data(m->index(r, c)).toString();
        out << row;
    }
    return out;
}

// Row 4 uses account 9999 to get an error text. Row 5 adds rows 2 and 3, which gives 6,000.00 and
// 6,485.00 on the left and 6,070.00 and 6,120.00 on the right.
void sheetFormulasFormulawindows()
{
    formulabooks::WriteSheetFormulas({
        {"流动资产:", "", "", "", "流动负债:", "", "", ""},
        {"现金", "1", "(1001).B@1", "(1001).B", "应付帐款", "11", "(2121).E@1", "(2121).E"},
        {"银行存款", "2", "(1002).B@1", "(1002).B", "股本", "12", "(3101).B@1", "(3101).B"},
        {"错误", "3", "(9999).B", "", "", "", "", ""},
        {"资产总计", "4", "A2+A3", "B2+B3", "负债及权益总计", "13", "C2+C3", "D2+D3"},
    });
}

// Row 2 is hidden by its seventh value, yet row 3 subtracts it. In row 4 the fifth value makes the
// dash show as text instead of being read as a formula.
void incomeFormulas()
{
    formulabooks::WriteIncomeFormulas({
        {"营业收入", "1", "(4101).CF", "(4101).CL"},
        {"销货成本", "2", "(5101).DF", "(5101).DL", "0", "0", "1"},
        {"毛利", "3", "A1-A2", "B1-B2"},
        {"附注", "", "—", "", "1", "0"},
    });
}

// Pads the number to three places, which keeps rows in number order when they are sorted as text.
QString numberFormulawindows(int n) { return QStringLiteral("%1").arg(n, 3); }

// A row has a left and a right half, each with a name, a printed number and a formula. 合计 reads
// rows above it, so one pass is enough for 175.00 + 175.00 = 350.00.
void cashFlowFormulas()
{
    const auto db = DataDatabase().get();
    DeleteRows(db, "CFLTBLN", Cond());
    const QList<QStringList> rows{{"经营流入", "1", "(P01).IN", "现金", "20", "(1001).B"},
                                  {"经营流出", "2", "(P01).OUT", "", "", ""},
                                  {"合计", "3", "A1+A2", "", "", ""}};
    int n = 0;
    for (const QStringList& r : rows)
        InsertRow(db, "CFLTBLN", {{"CFL_NO", numberFormulawindows(++n)}, {"CFL_NAME1", r[0]}, {"Sort1", r[1]}, {"Express1", r[2]},
                                  {"CFL_NAME2", r[3]}, {"Sort2", r[4]}, {"Express2", r[5]}});
}

// The last value goes to ISVISIBLE, where 1 leaves the row out: ratioWindowAndItsOutputs expects
// 银行存款 to be missing and the rows with 0 to be shown.
void ratioFormulas()
{
    const auto db = DataDatabase().get();
    DeleteRows(db, "CWBLSZ", Cond());
    const QList<QStringList> rows{{"流动比率", "现金/应付帐款", "(1001).B/(2121).B", "0"},
                                  {"银行存款", "隐藏", "(1002).B", "1"},
                                  {"零除数", "现金/销货收入期初", "(1001).B/(4101).B@1", "0"},
                                  {"末行", "", "", "0"}};
    int n = 0;
    for (const QStringList& r : rows)
        InsertRow(db, "CWBLSZ",
                  {{"SY_NO", numberFormulawindows(++n)}, {"SBJ_NAME", r[0]}, {"SCaption", r[1]}, {"SRule", r[2]}, {"ISVISIBLE", r[3]}});
}

// Column 0 holds the mark, ＊ for a ticked company and empty otherwise. The items must exist, since
// they are read without a test for null.
QStringList ticks(QTableWidget* sg)
{
    QStringList out;
    for (int r = 0; r < sg->rowCount(); ++r)
        out << sg->item(r, 0)->text();
    return out;
}

} // namespace

// Opens the report windows, sets date and category, clicks the buttons and compares grid, messages
// and ini entries with figures from the sample books. The grid texts then serve as the expected
// content of the PDF and the .xlsx in verifyOutputs(). Books and ini directory last for the whole
// run, while init() provides an empty output directory and removes old messages and the ini file.
// A test must write its formula rows before confirming, because the tables are not reset in
// between.
class TstFormulaWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;
    QTemporaryDir ini;
    std::unique_ptr<QTemporaryDir> out;

    // The window has no parent and the caller does not delete it; cleanup() does that after the
    // test, also when a check fails half way.
    template <class W>
    W* open()
    {
        auto* w = new W;
        w->resize(1100, 700);
        w->show();
        return w;
    }

    // Each row's texts are on one line of the PDF and in the sheet from row 3.
    void verifyOutputs(TFormulaReportBaseFm* w, const QList<QStringList>& grid, const QString& name,
                       const QStringList& printed)
    {
        // A failed check in here leaves this helper but not the test that called it, which goes on
        // and is still counted as failed.
        w->prepareReport();
        const QString pdf = out->filePath(name + ".pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QStringList& row : grid) {
            bool found = false;
            for (const QString& line : lines) {
                const QString l = line.simplified();
                // Where the search for the next cell begins. It moves past the cell just found, so
                // the texts must stand on the line in column order, and the printed number 1 is
                // looked for after the name 现金.
                qsizetype at = 0;
                bool all = true;
                for (const QString& cell : row) {
                    // A blank cell leaves nothing in the text to look for.
                    if (cell.trimmed().isEmpty())
                        continue;
                    at = l.indexOf(cell.simplified(), at);
                    if (at < 0) {
                        all = false;
                        break;
                    }
                    at += cell.simplified().size();
                }
                found = found || all;
            }
            QVERIFY2(found, qPrintable(QStringLiteral("not in the PDF: ") + row.join(QLatin1Char('|'))));
        }
        // pdftotext drops the blanks between Chinese characters.
        const QString flat = QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
        for (const QString& p : printed)
            QVERIFY2(flat.contains(QString(p).remove(QLatin1Char(' '))), qPrintable(p + QStringLiteral(" not in: ") + flat));

        // The answer to the file question must be in place before the action runs, as the action
        // asks for the name through the port.
        books->port->answerFile(out->filePath(name + ".xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(books->port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out->filePath(name + ".xlsx"));
        for (int r = 0; r < grid.size(); ++r)
            for (int c = 0; c < grid[r].size(); ++c) {
                // Grid row 0 is sheet row 3, so grid[1][2] is compared with C4. A single letter
                // limits this to 26 columns.
                const QString ref = QString(QChar(QLatin1Char('A' + c))) + QString::number(r + 3);
                // A cell the sheet does not have reads as an empty value here, so blank grid cells
                // may be absent from the file.
                QCOMPARE(s.cells.value(ref).value.trimmed(), grid[r][c].trimmed());
            }
        // Nothing may follow the last row: with five grid rows, A8 must not exist.
        QVERIFY(!s.cells.contains(QStringLiteral("A%1").arg(grid.size() + 3)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = formulabooks::MakeBooks();
        // The printed heading takes the company from this global. The ini directory is moved as
        // well, so that the run does not touch a QE7W.Ini in use.
        CompanyName = QStringLiteral("栖梧测试公司");
        SetProgramIniDir(ini.path());
    }
    void cleanupTestCase()
    {
        SetProgramIniDir(QString());
        books.reset();
    }
    void init()
    {
        out = std::make_unique<QTemporaryDir>();
        books->port->clear();
        // Without this, a category saved by one test, such as 会企01表, would be proposed in the next
        // one instead of the default.
        QFile::remove(ini.filePath("QE7W.Ini"));
    }
    void cleanup()
    {
        qwtest::deleteTopLevelWindows();
    }

    void balanceSheetWindowAndItsOutputs()
    {
        sheetFormulasFormulawindows();
        auto* w = open<TZCFZSDRPFm>();
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("资产负债表")));
        QVERIFY(w->panelShown());
        // The end of this month in the open year, and the default category.
        const QDate proposed = w->DTPicker1->date();
        QCOMPARE(proposed.year(), 2026);
        QCOMPARE(proposed.month(), QDate::currentDate().month());
        QCOMPARE(proposed.day(), proposed.daysInMonth());
        // This window gives its evaluator the date on opening; the cash flow and ratio windows
        // leave it unset until they are confirmed.
        QCOMPARE(w->evaluator().statementDate(), proposed);
        QCOMPARE(w->Edit1->text(), QStringLiteral("会工01表"));

        // Another year is refused and nothing is computed.
        w->DTPicker1->setDate(QDate(2025, 12, 31));
        w->bbtnOK->click();
        QCOMPARE(books->port->messages,
                 (QList<QPair<QString, int>>{{QStringLiteral("只能查看 【本会计年度】 的资料!"), 2}}));
        QVERIFY(w->panelShown());
        QVERIFY(!w->workTable()->isOpen());

        w->DTPicker1->setDate(QDate(2026, 3, 31));
        // Typed with blanks around it; both the edit field and the ini entry end up trimmed.
        w->Edit1->setText(QStringLiteral(" 会企01表 "));
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->evaluator().statementDate(), QDate(2026, 3, 31));
        // The date line is split over two labels, and the month is padded to two places, which
        // gives the blank before the 3.
        QCOMPARE(w->Label1->text() + w->Label2->text(), QStringLiteral("资料日期:2026年 3月31日"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 5);
        QCOMPARE(grid[1], (QStringList{"现金", "1", "1,000.00", "1,105.00", "应付帐款", "11", "500.00", "550.00"}));
        // The error stays in its own cell, and the total below is not affected because it does not
        // read row 4.
        QCOMPARE(grid[3], (QStringList{"错误", "3", "#公式错误", "", "", "", "", ""}));
        QCOMPARE(grid[4], (QStringList{"资产总计", "4", "6,000.00", "6,485.00", "负债及权益总计", "13", "6,070.00",
                                       "6,120.00"}));
        QCOMPARE(ReadIniString("ZCFZSDRPFm", QStringLiteral("资产负债表"), QString()), QStringLiteral("会企01表"));

        // "查询" shows the kept date and category; "取消" puts them back.
        w->runAction(w->FindBtn);
        QVERIFY(w->panelShown());
        w->DTPicker1->setDate(QDate(2026, 5, 31));
        w->Edit1->setText("X");
        w->bbtnCancel->click();
        QCOMPARE(w->DTPicker1->date(), QDate(2026, 3, 31));
        QCOMPARE(w->Edit1->text(), QStringLiteral("会企01表"));

        verifyOutputs(w, grid, "zcfz",
                      {"资产负债表", "会企01表", "编制单位: 栖梧测试公司", "资料日期:2026年 3月31日", "单位: 元",
                       "负债及所有者权益", "补充资料: 1. 已贴现的商业承兑汇票___________元", "6. 外商资本___________元;"});

        // The category typed last is proposed next time.
        auto* again = open<TZCFZSDRPFm>();
        QCOMPARE(again->Edit1->text(), QStringLiteral("会企01表"));
    }

    void notesLinesFromTheIniFile()
    {
        WriteIniString("ZCFZSDRPFm", QStringLiteral("资产负债表1"), QStringLiteral("附注:"));
        // A # stands for a blank, so the two at the start indent the line.
        WriteIniString("ZCFZSDRPFm", QStringLiteral("资产负债表2"), QStringLiteral("##会计主管:#王"));
        auto* w = open<TZCFZSDRPFm>();
        QCOMPARE(w->notesFooter(), QStringLiteral("附注:\r  会计主管: 王"));
        WriteIniString("SYFXSDREPFrm", QStringLiteral("损益表3"), QStringLiteral("制表:#李"));
        auto* i = open<TSYFXSDREPFrm>();
        QCOMPARE(i->notesFooter(),
                 QStringLiteral("附注: 已贴现商业承兑汇票______________元\r\r财务经理:                                                        制表:\r\r制表: 李"));
        QVERIFY(i->CheckBox1->isChecked());
    }

    void incomeStatementLeavesOutHiddenRows()
    {
        incomeFormulas();
        auto* w = open<TSYFXSDREPFrm>();
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("损 益 表")));
        QCOMPARE(w->Edit1->text(), QStringLiteral("会工02表"));
        w->DTPicker1->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // 毛利 is 55.00 - 120.00 and 555.00 - 120.00, although the row with the 120.00 is not in the
        // grid.
        QCOMPARE(grid, (QList<QStringList>{{"营业收入", "1", "55.00", "555.00"},
                                           {"毛利", "3", "-65.00", "435.00"},
                                           {"附注", "", "—", ""}}));
        // Landscape when "横  印" is checked, upright otherwise.
        QVERIFY(w->CheckBox1->isChecked());
        w->prepareReport();
        QVERIFY(w->FrBaseRep->layout().landscape);
        w->CheckBox1->setChecked(false);
        // The check box is read when the report is prepared, so a change needs a new call before
        // the layout shows it.
        w->prepareReport();
        QVERIFY(!w->FrBaseRep->layout().landscape);
        verifyOutputs(w, grid, "syfx", {"损 益 表", "本 期 数", "本年累计数", "附注: 已贴现商业承兑汇票", "财务经理:"});
        // Reads the PDF that verifyOutputs() has just written; the hidden row must not be printed
        // either.
        QVERIFY(!PdfText(out->filePath("syfx.pdf")).contains(QStringLiteral("销货成本")));
    }

    void emptyFormulaTableIsTold()
    {
        formulabooks::WriteIncomeFormulas({});
        auto* w = open<TSYFXSDREPFrm>();
        w->DTPicker1->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{QStringLiteral("请您先设定损益分析表的公式!"), 2}}));
        QCOMPARE(w->DBGrid1->workModel()->rowCount(), 0);
    }

    // One pass each; the statement date is set on confirmation only.
    void cashFlowWindowAndItsOutputs()
    {
        cashFlowFormulas();
        auto* w = open<TF4O1NFm>();
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("现金流量表")));
        QCOMPARE(w->Edit1->text(), QStringLiteral("现金流量表"));
        QVERIFY(!w->evaluator().statementDate().isValid());
        w->DTPicker1->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        QCOMPARE(w->evaluator().statementDate(), QDate(2026, 3, 31));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid, (QList<QStringList>{{"经营流入", "1", "175.00", "现金", "20", "1,105.00"},
                                           {"经营流出", "2", "175.00", "", "", ""},
                                           {"合计", "3", "350.00", "", "", ""}}));
        // The category is saved on confirmation even when the proposed text was left as it was.
        QCOMPARE(ReadIniString("F4O1NFm", QStringLiteral("现金流量表"), QString()), QStringLiteral("现金流量表"));
        QVERIFY(w->notesFooter().isEmpty());
        verifyOutputs(w, grid, "xjll", {"现金流量表", "编制单位: 栖梧测试公司", "单位: 元", "金额"});
    }

    void ratioWindowAndItsOutputs()
    {
        ratioFormulas();
        auto* w = open<TF4D2RDNFm>();
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("财务比率分析表")));
        QCOMPARE(w->Edit1->text(), QStringLiteral("会工04表"));
        QVERIFY(!w->evaluator().statementDate().isValid());
        w->DTPicker1->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // 1,105.00 / 550.00 is 2.009, shown as 2.01. A ratio of 0 appears as 0.00, unlike the
        // statements, where 0 is blank, and a row without a rule stays empty.
        QCOMPARE(grid, (QList<QStringList>{{"流动比率", "现金/应付帐款", "2.01"},
                                           {"零除数", "现金/销货收入期初", "0.00"},
                                           {"末行", "", ""}}));
        QCOMPARE(ReadIniString("F4D2RDNFm", QStringLiteral("财务比率分析表"), QString()), QStringLiteral("会工04表"));
        verifyOutputs(w, grid, "cwbl",
                      {"财务比率分析表", "会工04表", "栖梧测试公司", "计算公式", "结果", "附注: 已贴现商业承兑汇票",
                       "财务经理:", "制表:"});
        QVERIFY(!PdfText(out->filePath("cwbl.pdf")).contains(QStringLiteral("银行存款")));
    }

    void consolidatedWindowAndItsOutputs()
    {
        // The companies must exist before the window opens, since the window lists them at once.
        formulabooks::MakeCompanies(*books);
        formulabooks::WriteSheetFormulas({
            {"现金", "1", "(1001).B@1", "(1001).B", "应付帐款", "11", "(2121).E@1", "(2121).E"},
            {"合计", "2", "", "B1", "", "", "", ""},
            {"末行", "3", "", "", "", "", "", ""},
        });
        // Confirming takes in figures of another company, and the open database has to be the same
        // one afterwards.
        const QString openDir = GetDatabaseDir(DataDatabase());
        auto* w = open<TZCFZHBRPFm>();
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("资产负债合并表")));
        QCOMPARE(w->Edit1->text(), QStringLiteral("会工01合并表"));
        QTableWidget* sg = w->Sg;
        QCOMPARE(sg->rowCount(), 3);
        QCOMPARE(ticks(sg), (QStringList{"＊", "", ""}));
        QCOMPARE(sg->item(1, 3)->text(), QStringLiteral("USD"));
        // The rate goes with the statement date: 7.0000 before the confirmation, 6.5000 after it
        // for 31 March.
        QCOMPARE(sg->item(1, 5)->text(), QStringLiteral("7.0000"));
        // Nothing is kept before the first confirmation: "取消" clears every tick.
        w->bbtnCancel->click();
        QCOMPARE(ticks(sg), (QStringList{"", "", ""}));
        w->runAction(w->FindBtn);
        QVERIFY(w->panelShown());
        // Lets the panel finish its layout; otherwise the item positions used for the clicks below
        // could be wrong.
        QApplication::processEvents();
        // The space key on "选" and a double click tick.
        sg->setFocus();
        sg->setCurrentCell(0, 0);
        QTest::keyClick(sg, Qt::Key_Space);
        for (int row : {1, 2}) {
            // visualItemRect gives viewport coordinates, so the events go to the viewport and not
            // to the table. Press and release come before the double click, as with a real mouse.
            const QPoint at = sg->visualItemRect(sg->item(row, 0)).center();
            QTest::mousePress(sg->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(sg->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(sg->viewport(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(ticks(sg), (QStringList{"＊", "＊", "＊"}));
        w->DTPicker1->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        // One company without a home currency stops the whole statement: no table is opened with
        // the other two.
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{QStringLiteral("【丙公司】本位币不存在!"), 2}}));
        QVERIFY(w->panelShown());
        QVERIFY(!w->workTable()->isOpen());
        w->toggleTick(2);

        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(GetDatabaseDir(DataDatabase()), openDir);
        QCOMPARE(sg->item(1, 5)->text(), QStringLiteral("6.5000"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // Both companies are added at 6.5000: 1,000.00 + 300 * 6.5 = 2,950.00 and 1,105.00 + 400 *
        // 6.5 = 3,705.00. 合计 reads B1 and gets the summed figure without a second conversion.
        QCOMPARE(grid, (QList<QStringList>{{"现金", "1", "2,950.00", "3,705.00", "应付帐款", "11", "1,150.00", "1,200.00"},
                                           {"合计", "2", "", "3,705.00", "", "", "", ""},
                                           {"末行", "3", "", "", "", "", "", ""}}));
        QCOMPARE(ReadIniString("ZCFZHBRPFm", QStringLiteral("资产负债合并表"), QString()),
                 QStringLiteral("会工01合并表"));
        // The kept ticks come back with "取消".
        w->runAction(w->FindBtn);
        w->toggleTick(1);
        w->bbtnCancel->click();
        QCOMPARE(ticks(sg), (QStringList{"＊", "＊", ""}));
        verifyOutputs(w, grid, "hbzc", {"资产负债合并表", "会工01合并表", "单位: 元", "补充资料: 1. 已贴现的商业承兑汇票"});

        // The single-company statement afterwards gives the open company's own figures.
        auto* single = open<TZCFZSDRPFm>();
        single->DTPicker1->setDate(QDate(2026, 3, 31));
        single->bbtnOK->click();
        // 2,950.00 and 3,705.00 here would mean that the consolidation had left its own amounts
        // behind.
        QCOMPARE(gridTexts(single->DBGrid1).first().mid(2, 2), (QStringList{"1,000.00", "1,105.00"}));
    }

    void consolidatedIncomeStatementWindow()
    {
        formulabooks::MakeCompanies(*books);
        // Row 1 marks its first column as text, which the consolidated statement shows as a blank
        // instead of 本期. Row 2 is hidden, yet A2 in row 3 gets its 3,705.00.
        formulabooks::WriteIncomeFormulas({
            {"收入", "1", "本期", "(4101).CL", "1", "0"},
            {"现金", "2", "(1001).B", "", "0", "0", "1"},
            {"合计", "3", "A2", "B1"},
            {"末行", "4", "", ""},
        });
        WriteIniString("SYFXHBRPFrm", QStringLiteral("损益表2"), QStringLiteral("会计#主管"));
        auto* w = open<TSYFXHBRPFrm>();
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("损益合并表")));
        QCOMPARE(w->Edit1->text(), QStringLiteral("会工02合并表"));
        QVERIFY(w->notesFooter().startsWith(QStringLiteral("附注: 已贴现商业承兑汇票")));
        QVERIFY(w->notesFooter().contains(QStringLiteral("\r会计 主管\r")));
        // The first company is ticked on opening, so this adds the second: 555.00 + 100 * 6.5 =
        // 1,205.00.
        w->toggleTick(1);
        w->DTPicker1->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid, (QList<QStringList>{{"收入", "1", "", "1,205.00"},
                                           {"合计", "3", "3,705.00", "1,205.00"},
                                           {"末行", "4", "", ""}}));
        verifyOutputs(w, grid, "hbsy", {"损益合并表", "会工02合并表", "本 期 数", "财务经理:"});
    }

    void commandsOpenTheWindows()
    {
        QStringList targets;
        registerFormulaReportCommands([&targets](const WindowCommand& c) {
            QWidget* w = c.create(nullptr);
            // className() includes the namespace, so a target that differs from the class it opens
            // is caught. A failure leaves the lambda before the append, and the list below then
            // comes out short as well.
            QCOMPARE(w->metaObject()->className(), QStringLiteral("qw::%1").arg(c.target).toLatin1());
            targets << c.command + QLatin1Char(':') + c.rightCode();
            delete w;
        });
        QCOMPARE(targets, (QStringList{"F4P1Ac:146", "F4Q1Ac:149", "F4P2Ac:147", "F4Q2Ac:150", "CfltblAc:091",
                                       "FintblAc:089", "F4O1Ac:090", "F4D1Ac:088", "F4P3Ac:148", "F4Q3Ac:151"}));
    }
};

// Widgets need a QApplication, which QTEST_GUILESS_MAIN does not create.
QTEST_MAIN(TstFormulaWindows)
#include "tst_formulawindows.moc"
