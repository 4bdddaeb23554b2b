// LI's entry window lists the stored records beside the fields of one of
// them — 部门建档 its grid, 会计科目建档 its tree — while ADMIN, at a
// workstation of his own (a program), deletes one of them. Once LI is told,
// the list, its highlighted row and the fields show one and the same record,
// and the list holds what is stored and nothing else; no message names a
// table. A delete asks of the record it names and deletes that one alone. A
// save of the record ADMIN deleted while LI typed is told at once, in the
// window's words, and changes no other record.
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/Accounts.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/AccountTree.h"
#include "masterdata/CategoryEntry.h"
#include "masterdata/DepartmentEntry.h"
#include "masterdata/ui/TACSBJFm.h"
#include "masterdata/ui/TDEPARTFm.h"
#include "support/WorkerProcess.h"
#include "support_partnerfixture.h"

#include <QAction>
#include <QProcess>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace qw;

namespace {

// Wording expected in the port's messages once the window has caught up with the deletion. The
// caller supplies the caption and the key, as in "部门建档 05".
QString goneShown(const QString& words) { return words + QStringLiteral(" 已被其它使用者删除, 视窗显示的是目前的资料!"); }
// Wording expected as the one error of a refused save. It is compared whole, so the space after
// the words and the punctuation count.
QString goneUnsaved(const QString& words) { return words + QStringLiteral(" 已被其它使用者删除, 您的修改未保存!"); }

// What LI's window shows: the keys its list holds, the one highlighted there
// (the list's own mark of the current row agreeing), and the one in the fields.
struct Shown {
    // Kept in the order of the list from the top, because it is compared with the stored keys
    // sorted by key; a right set in a wrong order fails too.
    QStringList listed;
    // For departments this turns into a text naming both rows when mark and highlight disagree.
    // Such a text equals no key, so the later comparison fails and prints the two rows.
    QString highlighted;
    QString fields;
};

// One of the two windows over its table, as LI sees and works it.
struct LiWindow {
    // Chooses the form, table, fields and caption below, and is also passed to ADMIN's program as
    // an argument, so both sides must know the same two words.
    QString kind;   // "department", "account"
    std::unique_ptr<TOTOMTFm> window;

    // The cast is unchecked. It holds because open() creates the form from the same kind; ask kind
    // before calling this or accounts().
    TDEPARTFm* departments() const { return static_cast<TDEPARTFm*>(window.get()); }
    TACSBJFm* accounts() const { return static_cast<TACSBJFm*>(window.get()); }
    EntryController* entry() const { return window->controller(); }
    QString caption() const { return kind == "department" ? QStringLiteral("部门建档") : QStringLiteral("会计科目建档"); }
    QString table() const { return kind == "department" ? QStringLiteral("DEPART") : QStringLiteral("ACSBJ"); }
    QString keyField() const { return kind == "department" ? QStringLiteral("DEP_NO") : QStringLiteral("SBJ_NO"); }
    QString nameField() const { return kind == "department" ? QStringLiteral("DEP_NAME") : QStringLiteral("SBJ_NAME"); }

    // Must run before any other member that reaches through window, since the pointer is null
    // until then.
    void open()
    {
        if (kind == "department")
            window = std::make_unique<TDEPARTFm>();
        else
            window = std::make_unique<TACSBJFm>();
        window->show();
        // choose() clicks at pixel positions, so the form has to be laid out and on screen before
        // a test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Reads the list, the highlight and the fields from the widgets without touching the database,
    // so the result can be held against a separate query.
    Shown shown() const
    {
        Shown s;
        if (kind == "department") {
            QTableView* grid = departments()->DBGrid1;
            TableGridModel* model = departments()->gridModel();
            for (int r = 0; r < model->rowCount(); ++r)
                s.listed << model->index(r, 0).data().toString().trimmed();
            // A grid without a current index gives -1 here and falls to the text below. With the
            // mark on row 4 and the highlight on row 2 that text reads "(mark on row 4, highlight
            // on row 2)".
            const int row = grid->currentIndex().row();
            // The row marked current must be the one the grid highlights.
            s.highlighted = row >= 0 && row == model->currentRow() ? s.listed.value(row)
                                                                     : QStringLiteral("(mark on row %1, highlight on row %2)")
                                                                           .arg(model->currentRow())
                                                                           .arg(row);
            s.fields = window->findChild<QLineEdit*>("DEP_NO")->text().trimmed();
        } else {
            QTreeWidget* tree = accounts()->TV;
            // The iterator visits child nodes as well as top-level ones, each parent before its
            // children, so the keys come out in the order the tree displays them.
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                s.listed << AccountNoOfNodeText((*it)->text(0));
            s.highlighted = accounts()->selectedAccount();
            // The edit is passed through a parser to get the bare account number, which makes it
            // comparable with the numbers taken from the nodes.
            s.fields = AccountNoFromText(accounts()->wwDBEdit1->text());
        }
        return s;
    }

    // LI chooses the record in the list, as a click does.
    void choose(const QString& key)
    {
        if (kind == "department") {
            QTableView* grid = departments()->DBGrid1;
            // listed is filled row by row from the model, so a position in it is also the grid
            // row: with 01 to 05 listed, "05" gives row 4. A missing key gives -1 and fails the
            // next check.
            const int row = int(shown().listed.indexOf(key));
            QVERIFY(row >= 0);
            const QModelIndex cell = grid->model()->index(row, 1);
            // visualRect() answers in viewport coordinates, which is why the click goes to the
            // viewport and not to the grid itself.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        } else {
            QTreeWidget* tree = accounts()->TV;
            QTreeWidgetItem* item = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
                if (AccountNoOfNodeText((*it)->text(0)) == key)
                    item = *it;
            QVERIFY(item);
            // Scrolling comes before the rectangle is asked for, because an item outside the
            // visible part has no position in the viewport that a click could reach.
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        }
    }
};

} // namespace

// One fixture serves the whole class, while init() refills the tables before every data row, so
// the rows do not depend on each other's deletions.
class TstListedRecordGone : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    QString workDir;

    // Queries the table itself, past the window. The ordering by key is part of the result, since
    // callers compare it with the list position by position.
    QStringList storedKeys(const LiWindow& li)
    {
        QStringList keys;
        const ResultSet rs = Query(fx->db, li.table()).select({li.keyField()}).orderBy(li.keyField()).exec();
        for (int i = 0; i < rs.size(); ++i)
            keys << rs.text(i, li.keyField()).trimmed();
        return keys;
    }
    // Keyed by record, so two calls can be compared to prove that no other record was renamed,
    // added or lost between them.
    QMap<QString, QString> storedNames(const LiWindow& li)
    {
        QMap<QString, QString> names;
        const ResultSet rs = Query(fx->db, li.table()).select({li.keyField(), li.nameField()}).exec();
        for (int i = 0; i < rs.size(); ++i)
            names.insert(rs.text(i, li.keyField()).trimmed(), rs.text(i, li.nameField()).trimmed());
        return names;
    }

    // A record filed as its window files one.
    void file(EntryController& c, const QList<QPair<QString, QString>>& typed)
    {
        c.Create();
        QVERIFY(c.New());
        // Fields are filled in the order given, with the key first in each caller's list.
        for (const auto& [field, text] : typed)
            c.DS().table()->field(field).setText(text);
        QVERIFY(c.Save());
        c.Destroy();
    }

    // ADMIN deletes the record in his own program, through the same window.
    void adminDeletes(const LiWindow& li, const QString& key)
    {
        // A process of its own has its own globals, so ADMIN's user name and working directory
        // leave LI's session in this process untouched.
        QProcess p;
        p.start(qwtest::WorkerProgram("qw_masterdataworker"),
                {"run", "delete", fx->root->root(), QString::number(CurrentYear), "ADMIN", workDir, li.kind, key});
        // Blocks for up to two minutes without running this program's event loop, so LI's window
        // handles no events while the record goes away.
        QVERIFY(p.waitForFinished(120000));
        // Both output streams are joined so that a failed run prints everything the program said.
        const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0 && said.contains("DONE"), qPrintable(said));
        // Confirms the deletion in the database first; otherwise the later checks could pass with
        // the record still there.
        QVERIFY(!storedKeys(li).contains(key));
    }

    // The window agrees with itself and with what is stored.
    void showsWhatIsStored(const LiWindow& li)
    {
        const Shown s = li.shown();
        QCOMPARE(s.listed, storedKeys(li));
        QCOMPARE(s.highlighted, s.fields);
        // Two empty strings would satisfy the comparison above. Asking that the key be listed
        // rules out a window that shows nothing.
        QVERIFY(s.listed.contains(s.fields));
        // The dataset beneath the fields must stand on the same record, not just the widgets that
        // display it.
        QCOMPARE(li.entry()->MasterDataSet()->field(li.keyField()).asString().trimmed(), s.fields);
    }

    // Looks through errors and messages alike, for the real name of the window's table and for the
    // word 资料表.
    void noMessageNamesATable(const LiWindow& li)
    {
        QStringList texts = fx->port->errors;
        for (const auto& m : std::as_const(fx->port->messages))
            texts << m.first;
        for (const QString& t : std::as_const(texts))
            QVERIFY2(!t.contains(li.table()) && !t.contains(QStringLiteral("资料表")), qPrintable(t));
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<partnertest::Fixture>();
        workDir = fx->root->root() + "WORK_ADMIN";
        for (const QString user : {"ADMIN", "LI"}) {
            // GrantRights() takes no user, so the current user is switched before each call. LI
            // comes last and remains current.
            CurrentUserName = user;
            partnertest::GrantRights();
        }
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"DEPART", "ACSBJ", "ACMID"});
        CurrentUserName = "LI";
        CategoryEntryController category;
        // The category is filed ahead of the accounts because each of them names it in MID_NO.
        file(category, {{"MID_NO", "11"}, {"MID_NAME", "流动资产"}, {"BIG_NO", "1"}});
        // The two windows get matching records: "03" files department 03 and, from its last digit,
        // account 1103.
        for (const QString no : {"01", "02", "03", "04", "05"}) {
            DepartmentEntryController d;
            file(d, {{"DEP_NO", no}, {"DEP_NAME", "部门" + no}});
            AccountEntryController a;
            file(a, {{"SBJ_NO", "110" + no.right(1)}, {"SBJ_NAME", "科目" + no}, {"MID_NO", "11"}});
        }
        // Drops whatever the filing left in the port, so a test sees messages of its own steps.
        fx->port->clear();
    }

    // standOn equal to deleted means LI's own record vanishes and the window has to move to
    // another one; 03 against 05 means it vanishes elsewhere in the list. An empty told demands
    // complete silence.
    void theListShowsWhatIsStoredOnceAnotherDeletedARecord_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("standOn");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("step");   // what LI does next
        QTest::addColumn<QString>("told");
        const QString dept = goneShown("部门建档 05");
        QTest::newRow("department: 删除 of the record shown") << "department" << "05" << "05" << "删除" << dept;
        QTest::newRow("department: 修改 of the record shown") << "department" << "05" << "05" << "修改" << dept;
        QTest::newRow("department: its row clicked") << "department" << "03" << "05" << "click 05" << dept;
        QTest::newRow("department: the window activated") << "department" << "03" << "05" << "activate" << "";
        const QString account = goneShown("会计科目建档 1105");
        QTest::newRow("account: 删除 of the account shown") << "account" << "1105" << "1105" << "删除" << account;
        QTest::newRow("account: 修改 of the account shown") << "account" << "1105" << "1105" << "修改" << account;
        QTest::newRow("account: its node clicked") << "account" << "1103" << "1105" << "click 1105" << account;
        QTest::newRow("account: the window activated") << "account" << "1103" << "1105" << "activate" << "";
    }
    void theListShowsWhatIsStoredOnceAnotherDeletedARecord()
    {
        QFETCH(QString, kind);
        QFETCH(QString, standOn);
        QFETCH(QString, deleted);
        QFETCH(QString, step);
        QFETCH(QString, told);
        LiWindow li{kind, {}};
        li.open();
        li.choose(standOn);
        // Fixes the starting point: the click must have brought the record into the fields before
        // anything is deleted.
        QCOMPARE(li.shown().fields, standOn);
        showsWhatIsStored(li);
        // A failed check inside a helper returns from that helper alone, so the test has to look
        // at the flag and stop by itself.
        if (QTest::currentTestFailed())
            return;
        // Taken before ADMIN acts, so that the final list can be worked out from all five records.
        const QStringList before = storedKeys(li);

        adminDeletes(li, deleted);
        if (QTest::currentTestFailed())
            return;
        fx->port->clear();
        // "click 05" reaches the last branch, which takes the key after the space. That click
        // needs the old list still on screen, because choose() fails on a key it cannot find.
        if (step == "删除")
            li.window->DeleteAc->trigger();
        else if (step == "修改")
            li.window->EditAc->trigger();
        else if (step == "activate")
            li.window->FormActivate();
        else
            li.choose(step.section(' ', 1));
        // Silence is checked at once, but expected words are waited for with the event loop
        // running, as they may arrive after the step has returned.
        if (told.isEmpty())
            QVERIFY2(fx->port->messages.isEmpty(), qPrintable(fx->port->lastMessage()));
        else
            QTRY_VERIFY2(fx->port->saw(told), qPrintable(fx->port->lastMessage()));
        QVERIFY2(fx->port->errors.isEmpty(), qPrintable(fx->port->errors.join("; ")));
        noMessageNamesATable(li);
        // Matters most for 修改: a record that is gone must not leave the window in the edit state.
        QCOMPARE(li.entry()->State(), int(StBrowse));
        showsWhatIsStored(li);
        if (QTest::currentTestFailed())
            return;

        // 删除 now asks of the record shown, by its words, and deletes that
        // one alone.
        const QString shownNow = li.shown().fields;
        fx->port->clear();
        // The answer is supplied beforehand because the question is asked and answered inside
        // trigger().
        fx->port->answer(1);
        li.window->DeleteAc->trigger();
        QVERIFY2(fx->port->saw(QStringLiteral("是否确定删除该笔 %1 %2 ?").arg(li.caption(), shownNow)),
                 qPrintable(fx->port->lastMessage()));
        // With 01 to 05 before, 05 deleted by ADMIN and 04 shown now, 01, 02 and 03 must be left.
        QStringList left = before;
        left.removeAll(deleted);
        left.removeAll(shownNow);
        QCOMPARE(storedKeys(li), left);
        showsWhatIsStored(li);
        noMessageNamesATable(li);
    }

    // The last record has no successor and a middle one has neighbours on both sides, so the
    // window has to find its new place in both situations.
    void aSaveOfARecordDeletedMeanwhileIsToldAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("words");
        QTest::newRow("department, the last") << "department" << "05" << "部门建档 05";
        QTest::newRow("department, between others") << "department" << "03" << "部门建档 03";
        // ADMIN takes the account over (强制修改) to delete it.
        QTest::newRow("account, the last") << "account" << "1105" << "会计科目建档 1105";
        QTest::newRow("account, between others") << "account" << "1103" << "会计科目建档 1103";
    }
    void aSaveOfARecordDeletedMeanwhileIsToldAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, words);
        LiWindow li{kind, {}};
        li.open();
        li.choose(key);
        li.window->EditAc->trigger();
        QCOMPARE(li.entry()->State(), int(StEdit));
        // Changes the open record in the dataset alone; nothing is stored before the save below.
        li.entry()->DS().table()->field(li.nameField()).setText(QStringLiteral("李的新名称"));
        adminDeletes(li, key);
        if (QTest::currentTestFailed())
            return;
        // Read after the deletion, so it holds the four remaining records with the names they must
        // still have after LI's save.
        QMap<QString, QString> others = storedNames(li);

        fx->port->clear();
        li.window->SaveAc->trigger();
        // Compares the whole list of errors, so a second message beside the expected one fails as
        // well.
        QCOMPARE(fx->port->errors, QStringList{goneUnsaved(words)});
        noMessageNamesATable(li);
        QCOMPARE(li.entry()->State(), int(StBrowse));
        showsWhatIsStored(li);
        QCOMPARE(storedNames(li), others);
        QVERIFY(!Query(fx->db, li.table()).where(Cond::eq(li.nameField(), QStringLiteral("李的新名称"))).exists());
    }
};

// Real forms are shown and clicked here, so the test needs a main that creates a widget
// application.
QTEST_MAIN(TstListedRecordGone)
#include "tst_listedrecordgone.moc"
