// The formula balance sheet and income statement windows as a user drives
// them: the date proposed and refused outside the open year, the category and
// notes kept in QE7W.Ini, the date line, the grid's texts, the rows marked
// "不显示" left out, "横  印", and the PDF and .xlsx outputs.
#include "frame/Globals.h"
#include "frame/Table.h"
#include "frame/print/ProgramIni.h"
#include "frame/windows/WorkTableModel.h"
#include "reports/general/formula/FormulaReportCommands.h"
#include "support_formulabooks.h"
#include "tests/frame/windows/support_reportfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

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

void sheetFormulas()
{
    formulabooks::WriteSheetFormulas({
        {"流动资产:", "", "", "", "流动负债:", "", "", ""},
        {"现金", "1", "(1001).B@1", "(1001).B", "应付帐款", "11", "(2121).E@1", "(2121).E"},
        {"银行存款", "2", "(1002).B@1", "(1002).B", "股本", "12", "(3101).B@1", "(3101).B"},
        {"错误", "3", "(9999).B", "", "", "", "", ""},
        {"资产总计", "4", "A2+A3", "B2+B3", "负债及权益总计", "13", "C2+C3", "D2+D3"},
    });
}

void incomeFormulas()
{
    formulabooks::WriteIncomeFormulas({
        {"营业收入", "1", "(4101).CF", "(4101).CL"},
        {"销货成本", "2", "(5101).DF", "(5101).DL", "0", "0", "1"},
        {"毛利", "3", "A1-A2", "B1-B2"},
        {"附注", "", "—", "", "1", "0"},
    });
}

} // namespace

class TstFormulaWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;
    QTemporaryDir ini;
    std::unique_ptr<QTemporaryDir> out;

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
        w->prepareReport();
        const QString pdf = out->filePath(name + ".pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf);
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QStringList& row : grid) {
            bool found = false;
            for (const QString& line : lines) {
                const QString l = line.simplified();
                qsizetype at = 0;
                bool all = true;
                for (const QString& cell : row) {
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

        books->port->answerFile(out->filePath(name + ".xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(books->port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out->filePath(name + ".xlsx"));
        for (int r = 0; r < grid.size(); ++r)
            for (int c = 0; c < grid[r].size(); ++c) {
                const QString ref = QString(QChar(QLatin1Char('A' + c))) + QString::number(r + 3);
                QCOMPARE(s.cells.value(ref).value.trimmed(), grid[r][c].trimmed());
            }
        QVERIFY(!s.cells.contains(QStringLiteral("A%1").arg(grid.size() + 3)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = formulabooks::MakeBooks();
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
        QFile::remove(ini.filePath("QE7W.Ini"));
    }
    void cleanup()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const auto& w : windows)
            delete w.data();
    }

    void balanceSheetWindowAndItsOutputs()
    {
        sheetFormulas();
        auto* w = open<TZCFZSDRPFm>();
        QVERIFY(w->windowTitle().startsWith(QStringLiteral("资产负债表")));
        QVERIFY(w->panelShown());
        // The end of this month in the open year, and the default category.
        const QDate proposed = w->DTPicker1->date();
        QCOMPARE(proposed.year(), 2026);
        QCOMPARE(proposed.month(), QDate::currentDate().month());
        QCOMPARE(proposed.day(), proposed.daysInMonth());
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
        w->Edit1->setText(QStringLiteral(" 会企01表 "));
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->evaluator().statementDate(), QDate(2026, 3, 31));
        QCOMPARE(w->Label1->text() + w->Label2->text(), QStringLiteral("资料日期:2026年 3月31日"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 5);
        QCOMPARE(grid[1], (QStringList{"现金", "1", "1,000.00", "1,105.00", "应付帐款", "11", "500.00", "550.00"}));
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
        QCOMPARE(grid, (QList<QStringList>{{"营业收入", "1", "55.00", "555.00"},
                                           {"毛利", "3", "-65.00", "435.00"},
                                           {"附注", "", "—", ""}}));
        // Landscape when "横  印" is checked, upright otherwise.
        QVERIFY(w->CheckBox1->isChecked());
        w->prepareReport();
        QVERIFY(w->FrBaseRep->layout().landscape);
        w->CheckBox1->setChecked(false);
        w->prepareReport();
        QVERIFY(!w->FrBaseRep->layout().landscape);
        verifyOutputs(w, grid, "syfx", {"损 益 表", "本 期 数", "本年累计数", "附注: 已贴现商业承兑汇票", "财务经理:"});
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

    void commandsOpenTheWindows()
    {
        QStringList targets;
        registerFormulaReportCommands([&targets](const WindowCommand& c) {
            QWidget* w = c.create(nullptr);
            QCOMPARE(w->metaObject()->className(), QStringLiteral("qw::%1").arg(c.target).toLatin1());
            targets << c.command + QLatin1Char(':') + c.rightCode;
            delete w;
        });
        QCOMPARE(targets, (QStringList{"F4P1Ac:146", "F4Q1Ac:149", "F4P2Ac:147", "F4Q2Ac:150", "CfltblAc:091",
                                       "FintblAc:089"}));
    }
};

QTEST_MAIN(TstFormulaWindows)
#include "tst_formulawindows.moc"
