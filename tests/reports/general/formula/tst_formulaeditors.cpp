// The four formula editors as a user drives them: new rows numbered after
// the highest, formulas kept in upper case, Save refused with the checker's
// messages (the ratios saved as typed), the marks of the income statement and the ratios, "插行" and
// Delete with their confirmations and the renumbering, and "公式说明".
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/DataControls.h"
#include "reports/general/formula/FormulaCashFlow.h"
#include "reports/general/formula/FormulaEvaluator.h"
#include "reports/general/formula/FormulaTables.h"
#include "reports/general/formula/ui/TCFLTBLNFm.h"
#include "reports/general/formula/ui/TFINTBLNFm.h"
#include "reports/general/formula/ui/TSYFXSDFrm.h"
#include "reports/general/formula/ui/TZCFZSDFm.h"
#include "support_formulabooks.h"
#include "support/TableRows.h"
#include "support/TopLevelWindows.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace qw;
using formulabooks::RowsOf;

namespace {

// Puts a typed text into a field of the record being edited, as an edit does.
void type(TFormulaEditorFm* w, const QString& field, const QString& text)
{
    // The text goes straight into the edit buffer and not through the widget, so a test can fill a
    // field without looking up its edit. setText still runs the field's own handling of text: a
    // mark's caption is turned into its stored code, and a refused text throws ESilentAbort.
    Table& b = w->entry()->Buffer();
    b.field(field).setText(text);
}

// Runs an action the way the tool bar does; errors land in the port.
void run(QAction* a) { a->trigger(); }

// Reads the table itself and not the editor's dataset, so a match proves that Save reached the
// database. Row numbers are text padded with blanks to three places: row 4 must be asked for as "
// 4", since "4" is a different key.
QString valueOf(const QString& table, const QString& key, const QString& no, const QString& field)
{
    return Query(DataDatabase().get(), table).select({field}).where(Cond::eq(key, no)).scalar().toString();
}

} // namespace

// One set of books serves the whole run, while each test function and each of its data rows starts
// from rewritten formula tables and an empty message list. Expected row numbers and messages can
// therefore be written out in full, whatever ran before.
class TstFormulaEditors : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;

    // The pointer is only borrowed: cleanup() deletes the window with the other top-level windows.
    // A test must not delete it itself, and one that leaves early on a failed check leaks nothing
    // into the next.
    template <class W>
    W* open()
    {
        auto* w = new W;
        w->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase() { books = formulabooks::MakeBooks(); }
    void cleanupTestCase() { books.reset(); }
    // Runs before every data row as well. The rows written here replace what the last test left,
    // so a test may fill or empty a table without undoing it. Each table then ends at number 3,
    // which is why the tests look for a new row under "  4".
    void init()
    {
        books->port->clear();
        formulabooks::WriteNumberedRows("ZCFZSD", "ZC_NO", "DSbj_name", 3);
        formulabooks::WriteNumberedRows("SYSD", "SY_NO", "Sbj_name", 3);
        formulabooks::WriteNumberedRows("CFLTBLN", "CFL_NO", "CFL_NAME1", 3);
        formulabooks::WriteNumberedRows("CWBLSZ", "SY_NO", "SBJ_NAME", 3);
    }
    void cleanup()
    {
        qwtest::deleteTopLevelWindows();
    }

    // Follows one new row from the buffer to the table. The three rows of init() make it number 4,
    // the lower-case relations come back in upper case although no edit widget was used, and Save
    // adds the user's name, which the test never enters.
    void newRowTakesTheNextNumberAndUpperCase()
    {
        auto* w = open<TZCFZSDFm>();
        QCOMPARE(w->windowTitle(), QStringLiteral("资产负债表公式设定[浏览中]"));
        QVERIFY(w->entry()->New());
        type(w, "DSbj_name", QStringLiteral("现金"));
        type(w, "DCExpress", "(1001).b@1");
        type(w, "DYExpress", "(1001:1002).b");
        QVERIFY(w->entry()->Save());
        QCOMPARE(RowsOf("ZCFZSD", "ZC_NO", "DSbj_name").last(), QStringLiteral("  4:现金"));
        QCOMPARE(valueOf("ZCFZSD", "ZC_NO", "  4", "DCExpress"), QStringLiteral("(1001).B@1"));
        QCOMPARE(valueOf("ZCFZSD", "ZC_NO", "  4", "DYExpress"), QStringLiteral("(1001:1002).B"));
        QCOMPARE(valueOf("ZCFZSD", "ZC_NO", "  4", "USERNAME"), QStringLiteral("CLERK"));
    }

    // The formula edits turn what is typed into upper case.
    void formulaEditsTypeUpperCase()
    {
        // Here the text has to go through the widget as single key strokes, because the rewriting
        // under test happens while typing. Filling the buffer with type() would pass it by.
        // Nothing is saved, so the record is dropped at the end.
        auto* w = open<TZCFZSDFm>();
        w->entry()->New();
        auto* edit = w->findChild<QwDBEdit*>("DCExpress");
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, "(1001).b");
        QCOMPARE(edit->text(), QStringLiteral("(1001).B"));
        w->entry()->Cancel();
    }

    // The upper-case rewrite of an edit used to leave it unmodified, so what
    // was typed in lower case never reached the record and the row was saved
    // empty.
    void lowerCaseTypingIsSaved_data()
    {
        // The editor number is resolved in the test function: 0 is the balance sheet, 1 the income
        // statement, 2 the cash flow and 3 the ratios. The field name doubles as the name of the
        // data row and as the object name under which the edit is found.
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("field");
        const auto row = [](int editor, const char* field) { QTest::newRow(field) << editor << QString(field); };
        for (const char* f : {"DCExpress", "DYExpress", "CCExpress", "CYExpress"})
            row(0, f);
        row(1, "SLExpress");
        row(1, "SYExpress");
        row(2, "Express1");
        row(2, "Express2");
        row(3, "SRule");
    }
    void lowerCaseTypingIsSaved()
    {
        QFETCH(int, editor);
        QFETCH(QString, field);
        // The four editors are unrelated pointer types to the conditional operator, so each branch
        // is cast to the common base. From here on the test uses only what the base class offers.
        TFormulaEditorFm* w = editor == 0   ? static_cast<TFormulaEditorFm*>(open<TZCFZSDFm>())
                              : editor == 1 ? static_cast<TFormulaEditorFm*>(open<TSYFXSDFrm>())
                              : editor == 2 ? static_cast<TFormulaEditorFm*>(open<TCFLTBLNFm>())
                                            : static_cast<TFormulaEditorFm*>(open<TFINTBLNFm>());
        QVERIFY(w->entry()->New());
        // The item name is filled in for every editor because the ratio editor refuses to save
        // without one; itemNameField() supplies the column, which differs from table to table.
        type(w, w->entry()->itemNameField(), QStringLiteral("营业收入"));
        auto* edit = w->findChild<QwDBEdit*>(field);
        QVERIFY(edit);
        QTest::keyClicks(edit, "(4101).sn");
        QCOMPARE(edit->text(), QStringLiteral("(4101).SN"));
        // Leaving the edit gives its text to the record.
        static_cast<DataControl*>(edit)->commit();
        // The buffer is checked before Save, so a failure tells whether the text was lost between
        // edit and record or between record and table.
        QCOMPARE(w->entry()->Buffer().field(field).asString(), QStringLiteral("(4101).SN"));
        QVERIFY(w->entry()->Save());
        // Table and key column come from the editor's statement, which lets one check serve all
        // four editors. The saved row is again number 4.
        const FormulaTableInfo& t = FormulaTableOf(w->entry()->statement());
        QCOMPARE(valueOf(t.table, t.keyField, "  4", field), QStringLiteral("(4101).SN"));
    }

    // Save checks the formulas in column order and stays in edit with the first refusal.
    void saveRefusedWithTheCheckersMessage_data()
    {
        // The second column is a flat list in which a field name is followed by its formula, so
        // that a row can fill several fields at once. Only editors 0 to 2 occur, because the ratio
        // editor does not refuse formulas.
        QTest::addColumn<int>("editor");
        QTest::addColumn<QStringList>("fieldsAndFormulas");
        QTest::addColumn<QString>("message");
        const auto row = [](const char* name, int editor, const QStringList& ff, const QString& msg) {
            QTest::newRow(name) << editor << ff << msg;
        };
        row("account", 0, {"DCExpress", "(9999).B"}, QStringLiteral("取数科目【9999】不存在,请检查!"));
        row("relation", 0, {"DYExpress", "(1001).X"}, QStringLiteral("取数关系【.X】不存在,请检查!"));
        row("function", 1, {"SLExpress", "SUMM(A1)"}, QStringLiteral("内置函数【SUMM】不存在,请检查!"));
        row("month", 0, {"CCExpress", "(1001).B@13"}, QStringLiteral("期初月份【13】不正确,请检查!"));
        row("brackets", 0, {"CYExpress", "(1001.B"}, QStringLiteral("括号不匹配,请检查!"));
        // Three rows: the highest row number is 3, so only rows 1 and 2 can be named.
        row("row reference", 1, {"SYExpress", "A3"}, QStringLiteral("合计项目【A3】不正确,请检查!"));
        row("project", 2, {"Express1", "(P99).IN"}, QStringLiteral("取数专案【P99】不存在,请检查!"));
        row("category", 0, {"DYExpress", "(19).MB"}, QStringLiteral("取数科目类别【19】不存在,请检查!"));
        // The evaluator would add the two terms here, as its own test of "*" in a balance sheet
        // shows. The refusal at Save keeps the user from storing a product that is computed as a
        // sum.
        row("product in the balance sheet", 0, {"DYExpress", "A1*A2"},
            QStringLiteral("资产负债表公式只能加减, 运算符【*】不能使用,请检查!"));
        // Both formulas are wrong, and the one for column C is entered first. The message must
        // still name account 9999 from DYExpress, so the order of the columns decides and not the
        // order of entry.
        row("B is checked before C", 0, {"CCExpress", "(1001).B@13", "DYExpress", "(9999).B"},
            QStringLiteral("取数科目【9999】不存在,请检查!"));
    }
    void saveRefusedWithTheCheckersMessage()
    {
        QFETCH(int, editor);
        QFETCH(QStringList, fieldsAndFormulas);
        QFETCH(QString, message);
        TFormulaEditorFm* w = editor == 0 ? static_cast<TFormulaEditorFm*>(open<TZCFZSDFm>())
                              : editor == 1 ? static_cast<TFormulaEditorFm*>(open<TSYFXSDFrm>())
                                            : static_cast<TFormulaEditorFm*>(open<TCFLTBLNFm>());
        // The rows are noted before New() and compared after the refused Save, which proves that
        // neither a new row nor a changed name reached the table.
        const QStringList before = RowsOf(FormulaTableOf(w->entry()->statement()).table,
                                          FormulaTableOf(w->entry()->statement()).keyField,
                                          w->entry()->itemNameField());
        QVERIFY(w->entry()->New());
        // Steps through the pairs of field and formula. The bound i + 1 keeps a list of odd length
        // from being read past its end.
        for (int i = 0; i + 1 < fieldsAndFormulas.size(); i += 2)
            type(w, fieldsAndFormulas[i], fieldsAndFormulas[i + 1]);
        QVERIFY(!w->entry()->Save());
        // The whole list is compared and not just the last entry: a second message would mean that
        // checking went on after the first refusal.
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{message, 2}}));
        QCOMPARE(w->entry()->State(), int(StNew));
        QCOMPARE(RowsOf(FormulaTableOf(w->entry()->statement()).table, FormulaTableOf(w->entry()->statement()).keyField,
                        w->entry()->itemNameField()),
                 before);
        w->entry()->Cancel();
    }

    // Marks are stored as codes and shown as captions. "公式" is 0 and "说明" is 1 for the type of a
    // column, and "不显示" is stored as 1 in KSMark. The test enters captions and reads codes from
    // the table.
    void incomeStatementMarks()
    {
        auto* w = open<TSYFXSDFrm>();
        QVERIFY(w->entry()->New());
        Table& b = w->entry()->Buffer();
        // Preselected: formula, formula, shown.
        QCOMPARE(b.field("SLMark").asString(), QStringLiteral("0"));
        QCOMPARE(b.field("SLMark").displayText(), QStringLiteral("公式"));
        QCOMPARE(b.field("KSMark").displayText(), QStringLiteral("显示"));
        type(w, "Sbj_name", QStringLiteral("标题"));
        // A column marked "说明" is saved as it stands.
        type(w, "SLMark", QStringLiteral("说明"));
        // This text is no formula and would not pass the checker. It is saved because SLMark was
        // set to "说明" first; SYExpress beside it keeps the mark "公式" and holds a real formula, so
        // the two columns are treated separately.
        type(w, "SLExpress", QStringLiteral("本期金额"));
        type(w, "SYMark", QStringLiteral("公式"));
        // Rows 1 and 2 are the only ones that can be named while the highest number is 3, so a
        // reference to A3 here would make Save refuse the record.
        type(w, "SYExpress", "A1+A2");
        type(w, "KSMark", QStringLiteral("不显示"));
        QVERIFY(w->entry()->Save());
        QCOMPARE(valueOf("SYSD", "SY_NO", "  4", "SLMark"), QStringLiteral("1"));
        QCOMPARE(valueOf("SYSD", "SY_NO", "  4", "SLExpress"), QStringLiteral("本期金额"));
        QCOMPARE(valueOf("SYSD", "SY_NO", "  4", "KSMark"), QStringLiteral("1"));
        QCOMPARE(w->entry()->MasterDataSet()->field("KSMark").displayText(), QStringLiteral("不显示"));
    }

    void marksRefuseOtherTexts_data()
    {
        QTest::addColumn<bool>("ratios");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("current period") << false << "SLMark" << QStringLiteral("本期数公式【型态说明】不能为空!");
        QTest::newRow("year to date") << false << "SYMark" << QStringLiteral("本年累计数公式【型态说明】不能为空!");
        QTest::newRow("shown") << false << "KSMark" << QStringLiteral("显示类型不能为空!");
        QTest::newRow("ratio shown") << true << "ISVISIBLE" << QStringLiteral("显示类型不能为空!");
        QTest::newRow("ratio name") << true << "SBJ_NAME" << QStringLiteral("【项   目】不能为空!");
    }
    // Each mark is tested on two ways in: cleared as text, where the field refuses at once, and
    // set as a raw value, where only Save can notice. Both must give the same single message.
    void marksRefuseOtherTexts()
    {
        QFETCH(bool, ratios);
        QFETCH(QString, field);
        QFETCH(QString, message);
        TFormulaEditorFm* w = ratios ? static_cast<TFormulaEditorFm*>(open<TFINTBLNFm>())
                                     : static_cast<TFormulaEditorFm*>(open<TSYFXSDFrm>());
        QVERIFY(w->entry()->New());
        // Without a name the ratio editor would complain about the name at Save and hide the
        // message on the mark. The row that tests the name itself has to leave it empty.
        if (ratios && field != QLatin1String("SBJ_NAME"))
            type(w, "SBJ_NAME", QStringLiteral("流动比率"));
        // The exception carries nothing to show: the user's message is already in the port when it
        // is thrown, and it serves only to break off the edit.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, type(w, field, QString()));
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{message, 2}}));
        // Save passes the marks through the same check.
        books->port->clear();
        Table& b = w->entry()->Buffer();
        // setValue goes round the check made on typed text. "X" is no code of a mark, and an empty
        // name stands for the missing one, so the bad value sits in the buffer until Save meets
        // it.
        b.field(field).setValue(field == QLatin1String("SBJ_NAME") ? QString() : QStringLiteral("X"));
        // A refused mark or name throws out of Save, whereas a refused formula makes Save return
        // false. The record stays in the new state in both cases.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, w->entry()->Save());
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{message, 2}}));
        QCOMPARE(w->entry()->State(), int(StNew));
        w->entry()->Cancel();
    }

    // The ratio editor saves its formulas as typed: a constant or a row
    // beside an account term, and a reference to the last row saved, which
    // the ratio statement computes in its one pass. At the end of March 2121
    // holds 550 on its credit side, 4101 555, and the accounts from 1002 to
    // 1131 net 5,450 (1002 5,380, 113101 100, 113102 a credit of 30).
    void ratioFormulasSaveAndAreComputed()
    {
        // The empty condition takes every row away, so the ratios entered below are numbered from
        // 1 and can refer to each other as A1 and A3.
        DeleteRows(DataDatabase().get(), "CWBLSZ", Cond());
        auto* w = open<TFINTBLNFm>();
        // The order matters, since a row can only use values computed before it: row 2 divides by
        // row 1 and row 4 multiplies row 3. When row 4 is typed, 3 is still the highest number, a
        // reference the income statement editor would refuse.
        const QList<QStringList> typed{{QStringLiteral("应付帐款"), "(2121).b"},
                                       {QStringLiteral("流动对应付"), "(1002:1131).B/A1"},
                                       {QStringLiteral("销货收入百倍"), "(4101).B*100"},
                                       {QStringLiteral("再乘一百"), "A3*100"}};
        for (const QStringList& row : typed) {
            run(w->NewAC);
            QCOMPARE(w->entry()->State(), int(StNew));
            type(w, "SBJ_NAME", row[0]);
            auto* edit = w->findChild<QwDBEdit*>("SRule");
            QVERIFY(edit);
            QTest::keyClicks(edit, row[1]);
            static_cast<DataControl*>(edit)->commit();
            books->port->clear();
            // The answer has to be waiting before the action runs, because the confirmation is
            // asked and answered inside trigger(). 1 agrees.
            books->port->answer(1);
            run(w->SaveAc);
            // Asked to confirm, and nothing refused.
            QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{QStringLiteral("是否确定保存?"), 0}}));
            QCOMPARE(w->entry()->State(), int(StBrowse));
        }
        QCOMPARE(RowsOf("CWBLSZ", "SY_NO", "SRule"),
                 (QStringList{"  1:(2121).B", "  2:(1002:1131).B/A1", "  3:(4101).B*100", "  4:A3*100"}));

        // The table is tied to no database and has no name; the builder fills it with the rows
        // compared below.
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        QVERIFY(FormulaRatiosBuilder(work, ev).build(formulabooks::M));
        // Row 2 is 5,450 / 550 = 9.909, shown as 9.91. Row 3 is 555 * 100, and row 4 takes that
        // unrounded result times 100, giving 5,550,000.
        QCOMPARE(qwtest::rowsOf(work, {"Sbj_name", "SRule"}),
                 (QList<QStringList>{{QStringLiteral("应付帐款"), "550.00"},
                                     {QStringLiteral("流动对应付"), "9.91"},
                                     {QStringLiteral("销货收入百倍"), "55,500.00"},
                                     {QStringLiteral("再乘一百"), "5,550,000.00"}}));
    }

    void insertAndDeleteRowsWithConfirmation()
    {
        formulabooks::WriteNumberedRows("ZCFZSD", "ZC_NO", "DSbj_name", 10);
        auto* w = open<TZCFZSDFm>();
        Table& m = *w->entry()->MasterDataSet();
        m.refresh();
        // Both actions work on the current row, so the cursor is placed on row 5 first. Inserting
        // takes this number for the blank row and moves the old row 5 and those after it up by
        // one.
        QVERIFY(m.locate("ZC_NO", "  5"));
        // Declined: nothing changes.
        books->port->answer(2);
        run(w->InsertAc);
        QCOMPARE(books->port->lastMessage(), QStringLiteral("是否确定插入一行公式？"));
        QCOMPARE(m.recordCount(), 10);
        books->port->answer(1);
        run(w->InsertAc);
        QCOMPARE(m.recordCount(), 11);
        // The cursor must stand on the inserted row, numbered 5 and still without a name, because
        // the Delete below acts on the current row and would otherwise remove a different one.
        QCOMPARE(m.field("ZC_NO").asString(), QStringLiteral("  5"));
        QCOMPARE(m.field("DSbj_name").asString(), QString());
        QCOMPARE(RowsOf("ZCFZSD", "ZC_NO", "DSbj_name").at(5), QStringLiteral("  6:行5"));

        // Delete the new row again: rows 6 to 11 become 5 to 10.
        books->port->clear();
        books->port->answer(1);
        run(w->DeleteAc);
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{QStringLiteral("是否确定删除这行公式资料？"), 3}}));
        QCOMPARE(m.recordCount(), 10);
        // After the delete the cursor stays on number 5, which now belongs to the old row again.
        QCOMPARE(m.field("ZC_NO").asString(), QStringLiteral("  5"));
        QCOMPARE(m.field("DSbj_name").asString(), QStringLiteral("行5"));
        QCOMPARE(RowsOf("ZCFZSD", "ZC_NO", "DSbj_name").last(), QStringLiteral(" 10:行10"));
        // The change log holds the row as it was, not a before-image of the base's delete.
        QVERIFY(Query(DataDatabase().get(), "L_ZCFZSD").where(Cond::eq("ZC_NO", "  5")).exists());
    }

    // With no row to act on, Delete does nothing, not even ask, so no answer is prepared. Edit
    // differs: it tells the user that there is no record to change.
    void deleteOnAnEmptyTableAsksNothing()
    {
        DeleteRows(DataDatabase().get(), "ZCFZSD", Cond());
        auto* w = open<TZCFZSDFm>();
        w->entry()->MasterDataSet()->refresh();
        run(w->DeleteAc);
        QVERIFY(books->port->messages.isEmpty());
        run(w->EditAc);
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{QStringLiteral("尚无纪录可修改  "), 1}}));
    }

    void insertOnlyWhileBrowsingAndHelp()
    {
        auto* w = open<TSYFXSDFrm>();
        QVERIFY(w->InsertAc->isEnabled());
        QCOMPARE(w->InsertAc->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(w->F1help->shortcut(), QKeySequence(Qt::Key_F1));
        w->entry()->New();
        // Inserting renumbers saved rows, so it is closed while a record is being edited. The grid
        // is closed too, and both depend on the state alone: leaving the edit by Cancel opens the
        // insert action again.
        QVERIFY(!w->InsertAc->isEnabled());
        QVERIFY(!w->DBGrid1->isEnabled());
        books->port->answer(1);
        QVERIFY(w->entry()->Cancel());
        QCOMPARE(books->port->lastMessage(), QStringLiteral("是否确定取消所作的修改 ?"));
        QVERIFY(w->InsertAc->isEnabled());
        int helped = 0;
        // Replacing the hook lets the test count the calls without opening any help. The lambda
        // holds a reference to a local variable, so help may be called only while this function
        // runs.
        w->showHelp = [&helped](QWidget*) { ++helped; };
        run(w->F1help);
        w->HelpButton->click();
        QCOMPARE(helped, 2);
    }

    // At the limit both ways of adding a row are refused with the same notice. The exact list of
    // two messages also shows that the insert is turned down before its confirmation is asked, and
    // the editor never leaves browsing.
    void fullTableRefusesNewRows()
    {
        formulabooks::WriteNumberedRows("ZCFZSD", "ZC_NO", "DSbj_name", kMaxFormulaRows);
        auto* w = open<TZCFZSDFm>();
        w->entry()->MasterDataSet()->refresh();
        run(w->NewAC);
        run(w->InsertAc);
        QCOMPARE(books->port->messages,
                 (QList<QPair<QString, int>>{{kFormulaTableFullMessage, 1}, {kFormulaTableFullMessage, 1}}));
        QCOMPARE(w->entry()->State(), int(StBrowse));
    }
};

// The editors are widgets, so this test needs a full QApplication, which this macro creates.
QTEST_MAIN(TstFormulaEditors)
#include "tst_formulaeditors.moc"
