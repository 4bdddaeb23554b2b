// The entry windows over their controllers: caption and actions per state,
// data controls bound to the buffer, their colours and their checks, keys,
// the line grid of the master-detail window, and the list grids of the
// menu's entry windows while a record is added or changed.
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/TableAccess.h"
#include "frame/data/DataSource.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/data/Query.h"
#include "frame/rules/Amounts.h"
#include "frame/ui/TMainFm.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/NumberTyping.h"
#include "frame/ui/windows/TOTMMFm.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "frame/ui/windows/TableGridModel.h"
#include "support/ChildWindowClicks.h"
#include "support/CommandWindows.h"
#include "support/MainWindowRoad.h"
#include "support/NothingToPaste.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "treasury/ui/TreasuryCommands.h"

#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QTableView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

using namespace qw;

namespace {

TableDef catDef()
{
    TableDef d;
    d.name = "TCAT";
    d.fields = {{"CAT_NO", FieldType::String, 4}, {"CAT_NAME", FieldType::String, 20},
                {"LOCKFLD", FieldType::Boolean}, {"USERNAME", FieldType::String, 12}, {"CRE_DA", FieldType::Date}};
    d.primaryKey = {"CAT_NO"};
    d.changeLog = true;
    return d;
}

class CatEntry : public EntryController {
public:
    explicit CatEntry(std::shared_ptr<Database> db, bool nameRequired = false)
    {
        auto t = std::make_unique<Table>(db, "TCAT");
        t->field("CAT_NO").props().displayLabel = "类别代号";
        t->field("CAT_NAME").props().displayLabel = "类别名称";
        SetMasterDataSet(std::move(t));
        SetTextFieldList = nameRequired ? "CAT_NO;CAT_NAME" : "CAT_NO";
    }

    // Runs once a code is taken.
    std::function<void()> codeTaken;

protected:
    bool CanDoAction(int action) override { return MasterDataCanDoAction(action); }
    void SetFieldText(Field& f, const QString& text) override
    {
        RequireText(f, text);
        if (text.startsWith(QLatin1Char('Z')))
            ShowMsg("类别代号输入错误!", 1);
        EntryController::SetFieldText(f, text);
        if (codeTaken && f.fieldName() == "CAT_NO")
            codeTaken();
    }
};

// A test-only entry window: a field list and nothing else.
class TCatFm : public TOTOMTFm {
public:
    TCatFm(std::shared_ptr<Database> db, bool modal = false, bool nameRequired = false)
        : TOTOMTFm(new CatEntry(db, nameRequired), "类别", modal)
    {
        no = addFieldEdit("类别代号", "CAT_NO", true);
        name = addFieldEdit("类别名称", "CAT_NAME", nameRequired);
    }
    QwDBEdit* no;
    QwDBEdit* name;
};

// A category window that shows its state again once a code is taken, as
// the chart of accounts does when a new account's main account gives it
// its category: showing a new record puts the keys on its code.
class TShownAgainFm : public TCatFm {
public:
    explicit TShownAgainFm(std::shared_ptr<Database> db) : TCatFm(db)
    {
        static_cast<CatEntry*>(controller())->codeTaken = [this] { OnStateChanged(controller()->State()); };
    }

protected:
    void OnStateChanged(int state) override
    {
        TCatFm::OnStateChanged(state);
        if (state == StNew)
            no->setFocus();
    }
};

TableDef numDef()
{
    TableDef d;
    d.name = "TNUM";
    d.fields = {{"NUM_NO", FieldType::String, 4}, {"PIECES", FieldType::Integer}, {"AMT", FieldType::Float},
                {"LOCKFLD", FieldType::Boolean}, {"USERNAME", FieldType::String, 12}};
    d.primaryKey = {"NUM_NO"};
    return d;
}

// A count and an amount of two decimals, typed through the fields' handlers.
class NumEntry : public EntryController {
public:
    explicit NumEntry(std::shared_ptr<Database> db)
    {
        auto t = std::make_unique<Table>(db, "TNUM");
        const auto formats = [](Table& d) { SetAmountFieldFormat(d.field("AMT"), 2); };
        t->afterOpen.add(formats);
        Buffer().afterOpen.add(formats);
        SetMasterDataSet(std::move(t));
    }

protected:
    bool CanDoAction(int action) override { return MasterDataCanDoAction(action); }
};

class TNumFm : public TOTOMTFm {
public:
    explicit TNumFm(std::shared_ptr<Database> db) : TOTOMTFm(new NumEntry(db), "数目")
    {
        no = addFieldEdit("代号", "NUM_NO");
        pieces = addFieldEdit("份数", "PIECES");
        amount = addFieldEdit("金额", "AMT");
    }
    QwDBEdit* no;
    QwDBEdit* pieces;
    QwDBEdit* amount;
};

TableDef headerDef()
{
    TableDef d;
    d.name = "THDR";
    d.fields = {{"H_NO", FieldType::String, 9}, {"LOCKFLD", FieldType::Boolean}, {"USERNAME", FieldType::String, 12}};
    d.primaryKey = {"H_NO"};
    return d;
}

TableDef lineDef()
{
    TableDef d;
    d.name = "TLIN";
    d.fields = {{"H_NO", FieldType::String, 9}, {"ITEM", FieldType::Float}, {"AMT", FieldType::Float, 0, 2},
                {"NOTE", FieldType::String, 9}, {"USERNAME", FieldType::String, 12}};
    d.primaryKey = {"H_NO", "ITEM"};
    return d;
}

class VouEntry : public MasterDetailController {
public:
    explicit VouEntry(std::shared_ptr<Database> db)
    {
        SetMasterDataSet(std::make_unique<Table>(db, "THDR"));
        SetDetailDataSet(std::make_unique<Table>(db, "TLIN"));
        SetMasterLink("H_NO", "H_NO");
        SetDetailKeyFields("H_NO;ITEM");
    }
};

// A grid's rows as shown, cell by cell.
QList<QStringList> gridRows(const QAbstractItemModel* m)
{
    QList<QStringList> rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << m->data(m->index(r, c)).toString();
        rows << row;
    }
    return rows;
}

QStringList gridCaptions(const QAbstractItemModel* m)
{
    QStringList out;
    for (int c = 0; c < m->columnCount(); ++c)
        out << m->headerData(c, Qt::Horizontal).toString();
    return out;
}

QColor base(QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Base); }
QColor text(QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Text); }

} // namespace

class TstEntryWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;

    QString stored(const QString& no)
    {
        return Query(db, "TCAT").select({"CAT_NAME"}).where(Cond::eq("CAT_NO", no)).scalar().toString();
    }

    // A category begun in a child window of the frame, its code with the
    // keys; null when the frame or the code did not get them.
    struct NewCategory {
        QMdiSubWindow* sub = nullptr;
        TCatFm* w = nullptr;
    };
    NewCategory newCategoryIn(TMainFm& frame)
    {
        frame.terminate = [] {};
        frame.show();
        if (!QTest::qWaitForWindowActive(&frame))
            return {};
        auto* w = new TCatFm(db);
        QMdiSubWindow* sub = AddChildWindow(w);
        if (!sub)
            return {};
        frame.MdiArea->setActiveSubWindow(sub);
        w->NewAC->trigger();
        if (!QTest::qWaitFor([w] { return w->no->hasFocus(); }))
            return {};
        return {sub, w};
    }

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        db = root->yearDb();
        for (const TableDef& d : {catDef(), numDef(), headerDef(), lineDef()}) {
            db->createTable(d);
            if (d.changeLog)
                db->createTable(TableCatalogue::changeLogDef(d));
        }
    }
    void init()
    {
        DeleteRows(db, "TCAT", Cond());
        InsertRow(db, "TCAT", {{"CAT_NO", "A01"}, {"CAT_NAME", "原料"}});
        InsertRow(db, "TCAT", {{"CAT_NO", "A02"}, {"CAT_NAME", "成品"}});
        port->clear();
    }
    void cleanupTestCase()
    {
        db.reset();
        port.reset();
        root.reset();
    }

    void browsingShowsTheRecordAndLocksTheControls()
    {
        TCatFm w(db);
        QSignalSpy status(&w, &TOTOMTFm::statusTextChanged);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QString("类别[浏览中]"));
        QCOMPARE(w.no->text(), QString("A02"));
        QVERIFY(!w.no->isEnabled());
        QCOMPARE(base(w.no), EntryControlColors::disabled());
        QVERIFY(w.NewAC->isEnabled());
        QVERIFY(!w.SaveAc->isEnabled());
        QCOMPARE(w.FirstAc->toolTip(), QString("到头 (Ctrl+F)"));
        QTest::keyClick(&w, Qt::Key_PageUp);
        QCOMPARE(w.no->text(), QString("A01"));
        QTest::keyClick(&w, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(w.name->text(), QString("成品"));
        QVERIFY(!status.isEmpty());
    }

    void newRecordTypedAndSaved()
    {
        TCatFm w(db);
        QSignalSpy status(&w, &TOTOMTFm::statusTextChanged);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QCOMPARE(w.windowTitle(), QString("类别[新增中]"));
        QCOMPARE(status.last().at(0).toString(), QString("新增中"));
        QVERIFY(w.no->isEnabled());
        QVERIFY(w.SaveAc->isEnabled());
        QVERIFY(!w.NewAC->isEnabled());
        QVERIFY(w.no->hasFocus());
        QCOMPARE(base(w.no), EntryControlColors::focused());
        QTest::keyClicks(w.no, "B0");
        QTest::keyClick(w.no, Qt::Key_Tab);
        QVERIFY(w.name->hasFocus());
        QCOMPARE(base(w.no), EntryControlColors::required());
        QCOMPARE(text(w.no), EntryControlColors::changedText());
        QTest::keyClicks(w.name, "semi");   // still focused: the save takes the typing first
        w.SaveAc->trigger();
        QCOMPARE(stored("B0"), QString("semi"));
        QCOMPARE(w.windowTitle(), QString("类别[浏览中]"));
        QVERIFY(!w.no->isEnabled());
        QCOMPARE(w.no->text(), QString("B0"));
    }

    void fullEditMovesOnAndEmptyRequiredEditComplains()
    {
        TCatFm w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QVERIFY(w.no->hasFocus());
        QTest::keyClick(w.no, Qt::Key_Tab);   // left empty
        QCoreApplication::processEvents();
        QCOMPARE(port->lastMessage(), QString("类别代号 必须输入!"));
        QTRY_VERIFY(w.no->hasFocus());
        QTest::keyClicks(w.no, "B123");        // four columns fill the field
        QVERIFY(w.name->hasFocus());
        QCOMPARE(w.controller()->Buffer().field("CAT_NO").asString(), QString("B123"));
    }

    // A data edit takes no more than its field's 20 columns keep, a Chinese
    // character counting two: what the user sees typed is what is saved.
    void dataEditTakesItsFieldsColumns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("Chinese beyond the field") << "上海浦东发展银行股份有限公司" << "上海浦东发展银行股份";
        QTest::newRow("a Chinese character would be split") << "A上海浦东发展银行股份有限" << "A上海浦东发展银行股";
        QTest::newRow("ASCII fills the odd column") << "A上海浦东发展银行股份Z" << "A上海浦东发展银行股Z";
        QTest::newRow("ASCII beyond the field") << "abcdefghijklmnopqrstuvwxyz" << "abcdefghijklmnopqrst";
    }
    void dataEditTakesItsFieldsColumns()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TCatFm w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QTest::keyClicks(w.no, "C1");
        QTest::keyClick(w.no, Qt::Key_Tab);
        QVERIFY(w.name->hasFocus());
        qwtest::typeText(w.name, typed);
        QCOMPARE(w.name->text(), kept);
        w.SaveAc->trigger();
        QCOMPARE(stored("C1"), kept);
    }

    void dataEditTakesAPasteAsTyped_data()
    {
        QTest::addColumn<bool>("keys");   // Ctrl+V, else the main window's 贴上
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        for (const bool keys : {true, false}) {
            const char* how = keys ? "Ctrl+V" : "贴上";
            QTest::addRow("%s, a sheet's cell", how) << keys << "上海银行\r\n" << "上海银行";
            QTest::addRow("%s, a sheet's cells", how) << keys << "上海\t银行\n" << "上海 银行";
            QTest::addRow("%s, beyond the field", how) << keys << "上海浦东发展银行股份有限公司\n" << "旧名称";
            QTest::addRow("%s, nothing", how) << keys << "" << "旧名称";
            for (const auto& [name, pasted] : qwtest::NothingToPaste())
                QTest::addRow("%s, only %s", how, name) << keys << pasted << "旧名称";
        }
    }
    // A name pasted over the one typed: as typed, in one line, within the
    // field; a clipboard with nothing that would go in (an empty one, or
    // only control characters or blanks) leaves it.
    void dataEditTakesAPasteAsTyped()
    {
        QFETCH(bool, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        TCatFm w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QTest::keyClicks(w.no, "C3");
        QTest::keyClick(w.no, Qt::Key_Tab);
        QVERIFY(w.name->hasFocus());
        qwtest::typeText(w.name, "旧名称");
        w.name->selectAll();
        QGuiApplication::clipboard()->setText(pasted);
        if (keys)
            QTest::keyClick(w.name, Qt::Key_V, Qt::ControlModifier);
        else
            PasteInto(w.name);
        QCOMPARE(w.name->text(), kept);
        w.SaveAc->trigger();
        QCOMPARE(stored("C3"), kept);
    }

    // A limit narrower than the field's, and a validator of the window's own
    // inside it.
    void narrowerLimitAndOwnValidatorHold()
    {
        TCatFm w(db);
        w.name->setColumnLimit(5);
        w.name->setValidator(new QRegularExpressionValidator(QRegularExpression("[^0-9]*"), w.name));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QTest::keyClicks(w.no, "C2");
        QTest::keyClick(w.no, Qt::Key_Tab);
        QVERIFY(w.name->hasFocus());
        qwtest::typeText(w.name, "甲1乙丙");
        QCOMPARE(w.name->text(), QString("甲乙"));
        QCOMPARE(w.name->columnLimit(), 5);
    }

    void cancelAsksAndReturnsToBrowsing()
    {
        TCatFm w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.EditAc->trigger();
        QCOMPARE(w.windowTitle(), QString("类别[编辑中]"));
        w.name->setFocus();
        QTest::keyClicks(w.name, "X");
        port->answer(1);
        w.CancelAc->trigger();
        QCOMPARE(port->lastMessage(), QString("是否确定取消所作的修改 ?"));
        QCOMPARE(w.windowTitle(), QString("类别[浏览中]"));
        QCOMPARE(w.name->text(), QString("成品"));
        QCOMPARE(stored("A02"), QString("成品"));
        QCOMPARE(text(w.name), QApplication::palette(w.name).color(QPalette::Active, QPalette::Text));
    }

    void closingWhileEditingAsksFirst()
    {
        auto* w = new TCatFm(db);
        QPointer<TCatFm> alive(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->EditAc->trigger();
        port->answer(2);   // keep editing
        QVERIFY(!w->close());
        QVERIFY(alive);
        QCOMPARE(w->controller()->State(), int(StEdit));
        port->answer(1);
        QVERIFY(w->close());
        QTRY_VERIFY(!alive);   // a child window is freed on close
        QVERIFY(!Query(db, "TCAT").select({"LOCKFLD"}).where(Cond::eq("CAT_NO", "A02")).scalar().toBool());
    }

    // Inside the main window a child gets no window activation of its own:
    // the main window runs the child's, once each time it becomes the active one.
    void activationInsideTheMainWindow()
    {
        TMainFm frame;
        frame.terminate = [] {};
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // A child that stays open, as the operation guide does.
        auto* guide = new QWidget;
        guide->setObjectName("wizardFRM");
        AddChildWindow(guide);
        auto* a = new TCatFm(db);
        a->controller()->OpenMode = 1;
        int requests = 0;
        connect(a, &TOTOMTFm::deleteModeRequested, this, [&requests] { ++requests; });
        auto* b = new TCatFm(db);
        QMdiSubWindow* subA = AddChildWindow(a);
        QMdiSubWindow* subB = AddChildWindow(b);
        QVERIFY(subA && subB);
        QLabel* statePanel = frame.StatusPanels[1];

        frame.MdiArea->setActiveSubWindow(subB);
        b->EditAc->trigger();
        QCOMPARE(statePanel->text(), QString("编辑中"));
        QTest::qWait(20);   // the requests of earlier activations have come
        const int before = requests;
        frame.MdiArea->setActiveSubWindow(subA);
        QTRY_COMPARE(requests, before + 1);
        QCOMPARE(statePanel->text(), QString("浏览中"));
        QCOMPARE(ActiveChildForm.data(), static_cast<QWidget*>(a));
        QVERIFY(a->ToolBar1->isVisible());

        frame.MdiArea->setActiveSubWindow(subB);
        QCOMPARE(statePanel->text(), QString("编辑中"));
        QCOMPARE(ActiveChildForm.data(), static_cast<QWidget*>(b));
        frame.MdiArea->setActiveSubWindow(subA);
        QTRY_COMPARE(requests, before + 2);
        QTest::qWait(50);
        QCOMPARE(requests, before + 2);   // once per activation

        port->answer(1);   // closing b cancels its edit
        b->CloseAc->trigger();
        // The window went with its frame: no empty frame is left behind.
        QCOMPARE(frame.MdiArea->subWindowList().size(), 2);
        QCOMPARE(statePanel->text(), QString("浏览中"));   // a is still open
        a->CloseAc->trigger();
        QCOMPARE(statePanel->text(), QString());   // only the guide is left
        QCOMPARE(frame.MdiArea->subWindowList().size(), 1);
        QTRY_COMPARE(ChildWindows(), QList<QWidget*>{guide});
        // A child that closes and frees only itself still takes its frame along.
        guide->setAttribute(Qt::WA_DeleteOnClose);
        QVERIFY(guide->close());
        QTRY_VERIFY(frame.MdiArea->subWindowList().isEmpty());
    }

    void waysOutLeaveTheFieldUnchecked_data()
    {
        QTest::addColumn<QString>("typed");   // into the code of a new record
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("closes");
        const QList<QPair<QString, bool>> ways{{"取消 clicked", false}, {"F12", false}, {"关闭 clicked", true},
                                               {"Ctrl+Q", true}, {"close box clicked", true}};
        for (const QString& typed : {QString(), QString("Z9")})
            for (const auto& [way, closes] : ways)
                QTest::addRow("%s, %s", typed.isEmpty() ? "nothing typed" : "refused code", qPrintable(way))
                    << typed << way << closes;
    }
    // A new record in a child window given up in every way out, with its
    // required code left empty or holding a code its check refuses: only the
    // question whether to give up the typing comes, nothing is stored. A tool
    // button and the title bar take no keys: clicked, they once gave them to
    // the child window, the code's check ran on leaving it, and its message
    // swallowed the click, so the user could not get out.
    void waysOutLeaveTheFieldUnchecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, way);
        QFETCH(bool, closes);
        TMainFm frame;
        const auto [sub, w] = newCategoryIn(frame);
        QVERIFY(w);
        QPointer<TCatFm> alive(w);
        QTest::keyClicks(w->no, typed);
        port->answer(1);
        if (way == "取消 clicked")
            qwtest::clickToolButton(w->ToolBar1, w->CancelAc);
        else if (way == "关闭 clicked")
            qwtest::clickToolButton(w->ToolBar1, w->CloseAc);
        else if (way == "close box clicked")
            qwtest::clickCloseBox(sub);
        else
            QTest::keyClick(w->no, way == "F12" ? Qt::Key_F12 : Qt::Key_Q,
                            way == "F12" ? Qt::NoModifier : Qt::ControlModifier);
        if (closes)
            QTRY_VERIFY(!alive);
        else
            QCOMPARE(w->windowTitle(), QString("类别[浏览中]"));
        const QList<QPair<QString, int>> asked{{"是否确定取消所作的修改 ?", 3}};
        QCOMPARE(port->messages, asked);
        QCOMPARE(Query(db, "TCAT").count().scalar().toInt(), 2);
    }

    // Closing the frame with a new record typed in a child window asks
    // whether to give the typing up; "keep it" keeps the frame and the window
    // as they were, typing and all. The window closed in the middle of its
    // save (a close from behind the work) stays until the save has ended.
    void aKeptTypingKeepsTheFrameAndASavingWindowStays()
    {
        TMainFm frame;
        const auto [sub, w] = newCategoryIn(frame);
        QVERIFY(w);
        QPointer<TCatFm> alive(w);
        QTest::keyClicks(w->no, "C7");
        QTest::keyClick(w->no, Qt::Key_Tab);
        qwtest::typeText(w->name, "辅料");
        port->answer(2);   // 取消操作: keep the typing
        frame.close();
        QCOMPARE(port->messages, (QList<QPair<QString, int>>{{"是否确定取消所作的修改 ?", 3}}));
        QVERIFY(frame.isVisible());
        QVERIFY(alive);
        QCOMPARE(w->windowTitle(), QString("类别[新增中]"));
        QCOMPARE(w->name->text(), QString("辅料"));

        // Asked to close while its save writes: it stays, the save ends whole.
        bool stayed = false;
        w->controller()->MasterDataSet()->beforePost.add([&](Table&) { stayed = !w->close() && alive; });
        port->clear();
        w->SaveAc->trigger();
        QVERIFY(stayed);
        QVERIFY(alive);
        QCOMPARE(stored("C7"), QString("辅料"));
        QCOMPARE(w->windowTitle(), QString("类别[浏览中]"));
        QVERIFY(frame.WindowCloseAll());
        QTRY_VERIFY(!alive);
    }

    // A code refused as it is left takes the keys back alone: the empty
    // required name the user was going to is not left by that (it said
    // "类别名称 必须输入!" and took the keys back in turn, and the two fields
    // took them from each other for ever). The name is checked once the
    // user leaves it.
    void refusedCodeTakesTheKeysBackAlone()
    {
        TCatFm w(db, false, true);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QTRY_VERIFY(w.no->hasFocus());
        QTest::keyClicks(w.no, "Z7");
        QTest::keyClick(w.no, Qt::Key_Tab);
        QTRY_VERIFY(w.no->hasFocus());
        QTest::qWait(50);
        const QList<QPair<QString, int>> refused{{"类别代号输入错误!", 1}};
        QCOMPARE(port->messages, refused);
        QTest::keyClick(w.no, Qt::Key_Backspace);
        QTest::keyClick(w.no, Qt::Key_Backspace);
        QTest::keyClicks(w.no, "B7");
        QTest::keyClick(w.no, Qt::Key_Tab);
        QTRY_VERIFY(w.name->hasFocus());
        QTest::keyClick(w.name, Qt::Key_Tab);
        QCOMPARE(port->lastMessage(), QString("类别名称 必须输入!"));
        QTRY_VERIFY(w.name->hasFocus());
        QCOMPARE(port->messages.size(), 2);
        port->answer(1);
        w.CancelAc->trigger();
    }

    void userMoveKeepsTheKeysWhileTheStateIsShownAgain_data()
    {
        QTest::addColumn<QString>("typed");   // into the code of a new record
        QTest::addColumn<QString>("way");     // from the code to the name
        QTest::addColumn<bool>("taken");
        for (const char* way : {"click", "Tab", "Enter"}) {
            QTest::addRow("code taken, %s", way) << "B6" << way << true;
            QTest::addRow("code refused, %s", way) << "Z6" << way << false;
        }
    }
    // A code taken as it is left shows the window's state again, which
    // puts the keys on the code: the name the user clicked, or went to with
    // Tab or Enter, keeps them, and what is typed next goes into the name.
    // It once went on into the code (the chart of accounts stored a new
    // account's number with its name typed after it). A code refused still
    // takes the keys back.
    void userMoveKeepsTheKeysWhileTheStateIsShownAgain()
    {
        QFETCH(QString, typed);
        QFETCH(QString, way);
        QFETCH(bool, taken);
        TShownAgainFm w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QTRY_VERIFY(w.no->hasFocus());
        QTest::keyClicks(w.no, typed);
        if (way == "click")
            QTest::mouseClick(w.name, Qt::LeftButton);
        else
            QTest::keyClick(w.no, way == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
        QWidget* keys = taken ? w.name : w.no;
        QTRY_COMPARE(QApplication::focusWidget(), keys);
        // A refusal gives the keys back once the events of the leave are done.
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), keys);
        if (!taken) {
            const QList<QPair<QString, int>> refused{{"类别代号输入错误!", 1}};
            QCOMPARE(port->messages, refused);
            port->answer(1);
            w.CancelAc->trigger();
            return;
        }
        QVERIFY(port->messages.isEmpty());
        QTest::keyClicks(QApplication::focusWidget(), "next");
        QCOMPARE(w.no->text(), typed);
        port->answer(1);
        w.SaveAc->trigger();
        QCOMPARE(stored(typed), QString("next"));
    }

    // Tab from the last field of a child window passes the window's frame
    // on its way to the first field: the field is left, its typing goes in.
    void tabFromTheLastFieldLeavesIt()
    {
        TMainFm frame;
        const auto [sub, w] = newCategoryIn(frame);
        QVERIFY(w);
        QTest::keyClicks(w->no, "B5");
        QTest::keyClick(w->no, Qt::Key_Tab);
        QTRY_VERIFY(w->name->hasFocus());
        QTest::keyClicks(w->name, "last");
        QTest::keyClick(w->name, Qt::Key_Tab);
        QTRY_VERIFY(!w->name->hasFocus());
        QCOMPARE(w->controller()->Buffer().field("CAT_NAME").asString(), QString("last"));
        port->answer(1);
        w->CancelAc->trigger();
    }

    // A click on the window's frame leaves the code as typed; the save
    // clicked then still takes it, and checks it.
    void saveTakesTheTypingLeftByAClickOnTheFrame()
    {
        TMainFm frame;
        const auto [sub, w] = newCategoryIn(frame);
        QVERIFY(w);
        QTest::keyClicks(w->no, "Z8");
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, QPoint(sub->width() / 2, 4));
        QVERIFY(port->messages.isEmpty());
        qwtest::clickToolButton(w->ToolBar1, w->SaveAc);
        QCOMPARE(port->lastMessage(), QString("类别代号输入错误!"));
        QCOMPARE(w->windowTitle(), QString("类别[新增中]"));
        QTest::keyClick(w->no, Qt::Key_Backspace);
        QTest::keyClick(w->no, Qt::Key_Backspace);
        QTest::keyClicks(w->no, "B8");
        w->name->setFocus();
        QTest::keyClicks(w->name, "frame");
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, QPoint(sub->width() / 2, 4));
        port->answer(1);
        qwtest::clickToolButton(w->ToolBar1, w->SaveAc);
        QCOMPARE(stored("B8"), QString("frame"));
        port->answer(1);
        w->close();
    }

    void modalWindowOpenedForNewReturnsOk()
    {
        TCatFm w(db, true);
        w.controller()->OpenMode = 3;
        QTimer::singleShot(0, &w, [&] {
            QTRY_VERIFY(w.controller()->State() == StNew);
            w.no->setFocus();
            QTest::keyClicks(w.no, "M1");
            w.SaveAc->trigger();
        });
        QCOMPARE(w.execModal(), int(MrOk));
        QVERIFY(Query(db, "TCAT").where(Cond::eq("CAT_NO", "M1")).exists());
    }

    void keysStayInTheWindowWhenASaveShutsItsFields_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::newRow("Ctrl+Q closes the window") << int(Qt::Key_Q) << true;
        QTest::newRow("F3 edits again") << int(Qt::Key_F3) << false;
    }
    // A window whose fields are its only controls (the company settings):
    // after the save has shut the field being typed in, the window's keys
    // still work.
    void keysStayInTheWindowWhenASaveShutsItsFields()
    {
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        const bool closes = ctrl;
        // Hosted in a frame, as the main window hosts it: the keys a shut
        // field lets go of would stay with the frame.
        QWidget frame;
        frame.setFocusPolicy(Qt::StrongFocus);
        auto* w = new TCatFm(db);
        w->setParent(&frame, Qt::Widget);
        QPointer<TCatFm> alive(w);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        w->EditAc->trigger();
        w->name->setFocus();
        QTest::keyClicks(w->name, "X");
        w->SaveAc->trigger();
        QCOMPARE(w->windowTitle(), QString("类别[浏览中]"));
        QVERIFY(!w->name->isEnabled());
        QWidget* keys = QApplication::focusWidget();
        QVERIFY2(keys && (keys == w || w->isAncestorOf(keys)), keys ? keys->metaObject()->className() : "nothing");
        QTest::keyClick(keys, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::NoModifier);
        if (closes) {
            QTRY_VERIFY(!alive);
        } else {
            QCOMPARE(w->windowTitle(), QString("类别[编辑中]"));
            port->answer(1);
            w->CancelAc->trigger();
            delete w;
        }
    }

    void shutWindowOfItsOwnTakesTheKeys_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("right after opening") << false;
        QTest::newRow("after a click on a shut field") << true;
    }
    // A window of its own browsing with every control shut, as the
    // accounting parameters do: nothing in it takes the keys, so the window
    // holds them and its keys work (F3 once did nothing there).
    void shutWindowOfItsOwnTakesTheKeys()
    {
        QFETCH(bool, click);
        TCatFm w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&w));
        if (click)
            QTest::mouseClick(w.name, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&w));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCOMPARE(w.windowTitle(), QString("类别[编辑中]"));
        port->answer(1);
        w.CancelAc->trigger();
    }

    void numberEditTakesOnlyWhatItHolds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        // Letters and Chinese text once went in, and the count became 0.
        QTest::newRow("count: letters and Chinese refused") << "PIECES" << "2ab张3" << "23" << 23.0;
        QTest::newRow("count: no point") << "PIECES" << "4.5" << "45" << 45.0;
        QTest::newRow("count: a sign first") << "PIECES" << "-6" << "-6" << -6.0;
        QTest::newRow("amount: letters refused") << "AMT" << "12.3x4" << "12.34" << 12.34;
        QTest::newRow("amount: one point") << "AMT" << "1.2.5" << "1.25" << 1.25;
        QTest::newRow("amount: a sign first, not after") << "AMT" << "-7-5" << "-75" << -75.0;
    }
    // Entered with Tab (its text chosen), a number edit takes the digits
    // typed and refuses what its number cannot be.
    void numberEditTakesOnlyWhatItHolds()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        DeleteRows(db, "TNUM", Cond());
        TNumFm w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QwDBEdit* edit = field == "PIECES" ? w.pieces : w.amount;
        QVERIFY(qwtest::focusAsTab(edit));
        qwtest::typeText(edit, typed);
        QCOMPARE(edit->text(), shown);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(w.controller()->Buffer().field(field).asFloat(), stored);
        QVERIFY(port->messages.isEmpty());
        port->answer(1);
        w.CancelAc->trigger();
    }

    // What an input method gives a count goes in only when it is digits.
    void countRefusesTextOfAnInputMethod()
    {
        DeleteRows(db, "TNUM", Cond());
        TNumFm w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QVERIFY(qwtest::focusAsTab(w.pieces));
        QInputMethodEvent chinese;
        chinese.setCommitString("三张");
        QApplication::sendEvent(w.pieces, &chinese);
        QCOMPARE(w.pieces->text(), QString("0"));
        QInputMethodEvent digits;
        digits.setCommitString("12");
        QApplication::sendEvent(w.pieces, &digits);
        QCOMPARE(w.pieces->text(), QString("12"));
        port->answer(1);
        w.CancelAc->trigger();
    }

    // An amount entered with a click takes the amount typed, as with Tab:
    // the caret once stood after the "0.00" shown and 100000 typed there
    // went in as 0.00100000, rounded to 0.00 without a word. Decimals beyond
    // the amount's, typed after a second click, are refused with a message.
    void clickedAmountTakesTheAmountTyped()
    {
        DeleteRows(db, "TNUM", Cond());
        TNumFm w(db);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QVERIFY(w.no->hasFocus());
        QCOMPARE(w.amount->text(), QString("0.00"));
        const QPoint end(w.amount->width() - 4, w.amount->height() / 2);
        QTest::mouseClick(w.amount, Qt::LeftButton, {}, end);
        QVERIFY(w.amount->hasFocus());
        QTest::keyClicks(w.amount, "100000");
        QCOMPARE(w.amount->text(), QString("100000"));
        QTest::keyClick(w.amount, Qt::Key_Tab);
        QCOMPARE(w.controller()->Buffer().field("AMT").asFloat(), 100000.0);
        QVERIFY(port->messages.isEmpty());

        QTest::mouseClick(w.amount, Qt::LeftButton, {}, end);
        QVERIFY(w.amount->hasSelectedText());
        // As a second click after the text puts the caret there.
        w.amount->deselect();
        w.amount->setCursorPosition(int(w.amount->text().size()));
        const QString shownBefore = w.amount->text();
        QVERIFY(shownBefore.endsWith(".00"));
        QTest::keyClick(w.amount, Qt::Key_5);
        QCOMPARE(w.amount->text(), shownBefore);
        QCOMPARE(port->lastMessage(), QString("此栏最多只能输入 2 位小数!"));
        port->answer(1);
        w.CancelAc->trigger();
    }

    void cellsTypedOneAfterAnotherAllGoIn_data()
    {
        QTest::addColumn<int>("leave");   // the key that leaves each cell
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Up") << int(Qt::Key_Up);
    }
    // A grid typed into cell after cell, each going into its row when it is
    // left, and the rows read again when a row typed in is posted (going to
    // another row does that): every typed cell goes in, and the grid keeps
    // its cell editors to itself (Qt once complained of editors not its own,
    // and the cell after the first lost what was typed into it).
    void cellsTypedOneAfterAnotherAllGoIn()
    {
        QFETCH(int, leave);
        QTest::failOnWarning(QRegularExpression("does not belong to this view"));
        InsertRow(db, "TCAT", {{"CAT_NO", "A03"}, {"CAT_NAME", "包材"}});
        InsertRow(db, "TCAT", {{"CAT_NO", "A04"}, {"CAT_NAME", "零件"}});
        Table t(db, "TCAT");
        t.open();
        DataSource ds;
        ds.setTable(&t);
        TableGridModel m;
        m.setDataSource(&ds);
        m.setColumns({"CAT_NAME"});
        m.setEditable(true);
        QTableView grid;
        grid.setModel(&m);
        grid.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        const bool up = leave == Qt::Key_Up;
        grid.setCurrentIndex(m.index(up ? 3 : 0, 0));
        grid.setFocus();
        const QStringList typed{"steel", "wood", "glass"};
        for (const QString& name : typed) {
            for (QChar c : name)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(leave));
        }
        if (t.isEditing())
            t.post();
        QStringList names;
        for (const QString& no : {QString("A01"), QString("A02"), QString("A03"), QString("A04")})
            names << stored(no);
        const QStringList want = up ? QStringList{"原料", "glass", "wood", "steel"}
                                    : QStringList{"steel", "wood", "glass", "零件"};
        QCOMPARE(names, want);
        // The cell the last key went to is current, ready for the next.
        QCOMPARE(grid.currentIndex().row(), up ? 0 : 3);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(m.index(r, 0).data().toString(), names[r]);
    }

    // A text cell of the line grid takes no more than its field's 9 columns
    // keep, a Chinese character counting two, while it is typed: the line
    // keeps what the cell showed (the field once cut it unseen after Tab).
    void lineGridCellTakesItsFieldsColumns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inputMethod");   // each "|"-separated part committed by an input method
        QTest::addColumn<QString>("kept");
        QTest::newRow("ASCII beyond the field") << "abcdefghijkl" << false << "abcdefghi";
        QTest::newRow("Chinese stops before the odd column") << "上海浦东发展" << false << "上海浦东";
        QTest::newRow("mixed fills the odd column") << "A上海浦东发展" << false << "A上海浦东";
        QTest::newRow("ASCII after Chinese fills it") << "上海浦东Z银" << false << "上海浦东Z";
        // A phrase that no longer fits is not taken in part.
        QTest::newRow("input method phrase beyond the field") << "上海|浦东|发展银行" << true << "上海浦东";
        QTest::newRow("input method phrase filling the odd column") << "A|上海浦东" << true << "A上海浦东";
    }
    void lineGridCellTakesItsFieldsColumns()
    {
        QFETCH(QString, typed);
        QFETCH(bool, inputMethod);
        QFETCH(QString, kept);
        DeleteRows(db, "THDR", Cond());
        DeleteRows(db, "TLIN", Cond());
        InsertRow(db, "THDR", {{"H_NO", "H1"}});
        InsertRow(db, "TLIN", {{"H_NO", "H1"}, {"ITEM", 10}, {"AMT", 5}});
        TOTMMFm w(new VouEntry(db), "凭证");
        w.setGridColumns({"ITEM", "NOTE", "AMT"}, {"项次", "附注", "金额"});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.EditAc->trigger();
        const QModelIndex cell = w.gridModel()->index(0, 1);
        w.wwDBGrid1->setFocus();
        w.wwDBGrid1->setCurrentIndex(cell);
        w.wwDBGrid1->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        if (inputMethod) {
            for (const QString& phrase : typed.split('|')) {
                QInputMethodEvent commit;
                commit.setCommitString(phrase);
                QApplication::sendEvent(editor, &commit);
            }
        } else {
            qwtest::typeText(editor, typed);
        }
        QCOMPARE(editor->text(), kept);
        QTest::keyClick(editor, Qt::Key_Tab);
        w.wwDBGrid1->settleNow();
        QCOMPARE(cell.data().toString(), kept);
        QVERIFY(port->errors.isEmpty());
        w.SaveAc->trigger();
        QCOMPARE(Query(db, "TLIN").select({"NOTE"}).scalar().toString(), kept);
    }

    void textCellNotTypedIntoTakesAPaste_data()
    {
        QTest::addColumn<bool>("keys");   // Ctrl+V, else the main window's 贴上
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        for (const bool keys : {true, false}) {
            const char* how = keys ? "Ctrl+V" : "贴上";
            QTest::addRow("%s, what fits", how) << keys << "上海A1" << "上海A1";
            // As an input method's phrase: what no longer fits is not taken in part.
            QTest::addRow("%s, beyond the field", how) << keys << "上海浦东发展" << "旧附注";
            // A spreadsheet's cell comes with its line end, a row of cells with tabs.
            QTest::addRow("%s, a sheet's cell", how) << keys << "Beijing\r\n" << "Beijing";
            QTest::addRow("%s, a sheet's cells", how) << keys << "北京\t分\n" << "北京 分";
        }
    }
    // A text cell chosen, not typed into, takes a paste as the same text
    // typed there: over the cell's text, within its field's columns.
    void textCellNotTypedIntoTakesAPaste()
    {
        QFETCH(bool, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        DeleteRows(db, "THDR", Cond());
        DeleteRows(db, "TLIN", Cond());
        InsertRow(db, "THDR", {{"H_NO", "H1"}});
        InsertRow(db, "TLIN", {{"H_NO", "H1"}, {"ITEM", 10}, {"AMT", 5}, {"NOTE", "旧附注"}});
        TOTMMFm w(new VouEntry(db), "凭证");
        w.setGridColumns({"ITEM", "NOTE", "AMT"}, {"项次", "附注", "金额"});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.EditAc->trigger();
        const QModelIndex cell = w.gridModel()->index(0, 1);
        w.wwDBGrid1->setFocus();
        w.wwDBGrid1->setCurrentIndex(cell);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.wwDBGrid1));
        QGuiApplication::clipboard()->setText(pasted);
        if (keys)
            QTest::keyClick(w.wwDBGrid1, Qt::Key_V, Qt::ControlModifier);
        else
            PasteInto(QApplication::focusWidget());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && w.wwDBGrid1->isAncestorOf(editor));
        QCOMPARE(editor->text(), kept);
        QTest::keyClick(editor, Qt::Key_Tab);
        w.wwDBGrid1->settleNow();
        QCOMPARE(cell.data().toString(), kept);
        QVERIFY(port->errors.isEmpty());
        w.SaveAc->trigger();
        QCOMPARE(Query(db, "TLIN").select({"NOTE"}).scalar().toString(), kept);
    }

    void lineGridEditsTheBuffer()
    {
        DeleteRows(db, "THDR", Cond());
        DeleteRows(db, "TLIN", Cond());
        InsertRow(db, "THDR", {{"H_NO", "H1"}});
        InsertRow(db, "TLIN", {{"H_NO", "H1"}, {"ITEM", 10}, {"AMT", 5}});
        TOTMMFm w(new VouEntry(db), "凭证");
        w.setGridColumns({"ITEM", "AMT"}, {"项次", "金额"});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TableGridModel* m = w.gridModel();
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QString("金额"));
        QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(!w.InsertItemAc->isEnabled());
        w.EditAc->trigger();
        QVERIFY(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(m->setData(m->index(0, 1), "7.5"));
        // Ins: a line before the current one, numbered between its neighbours.
        w.InsertItemAc->trigger();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->currentRow(), 0);
        QCOMPARE(m->data(m->index(1, 1)).toString(), QString("7.5"));
        // Typed texts wait for the grid to settle, then go in in order.
        QVERIFY(m->setData(m->index(0, 1), "3"));
        QVERIFY(m->setData(m->index(0, 1), "x3"));
        QCOMPARE(m->data(m->index(0, 1)).toString(), QString("x3"));
        QVERIFY(!m->applyPendingEntries());   // refused by the field
        QVERIFY(!port->errors.isEmpty() && port->errors.last().contains("x3"));
        QCOMPARE(m->data(m->index(0, 1)).toString(), QString("3"));
        w.SaveAc->trigger();
        QCOMPARE(w.windowTitle(), QString("凭证[浏览中]"));
        const auto rs = Query(db, "TLIN").orderBy("ITEM").exec();
        QCOMPARE(rs.size(), 2);
        QCOMPARE(rs.number(0, "ITEM"), 5.0);
        QCOMPARE(rs.number(0, "AMT"), 3.0);
        QCOMPARE(rs.number(1, "ITEM"), 10.0);
        QCOMPARE(rs.number(1, "AMT"), 7.5);
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->data(m->index(0, 1)).toString(), QString("3"));
    }

    // The columns of a line grid changed while a line is being added (a
    // layout switched): the other lines stay in view with the texts of the
    // columns they had, and show the new column once the line is posted.
    // The grid once showed the line being added alone until the next save,
    // and lines typed again were stored twice.
    void columnsChangedWhileALineIsAddedKeepEveryLine()
    {
        DeleteRows(db, "THDR", Cond());
        DeleteRows(db, "TLIN", Cond());
        InsertRow(db, "THDR", {{"H_NO", "H1"}});
        InsertRow(db, "TLIN", {{"H_NO", "H1"}, {"ITEM", 10}, {"AMT", 5}, {"NOTE", "甲"}});
        InsertRow(db, "TLIN", {{"H_NO", "H1"}, {"ITEM", 20}, {"AMT", 6}, {"NOTE", "乙"}});
        TOTMMFm w(new VouEntry(db), "凭证");
        w.setGridColumns({"ITEM", "AMT"}, {"项次", "金额"});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TableGridModel* m = w.gridModel();
        w.EditAc->trigger();
        w.wwDBGrid1->setCurrentIndex(m->index(1, 1));
        QTRY_COMPARE(m->currentRow(), 1);
        w.InsertItemAc->trigger();
        QCOMPARE(m->rowCount(), 3);
        QVERIFY(m->setData(m->index(1, 1), "7"));
        w.wwDBGrid1->settleNow();
        const auto column = [m](const QString& field) {
            QStringList texts;
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->fieldAt(c) == field)
                    for (int r = 0; r < m->rowCount(); ++r)
                        texts << m->data(m->index(r, c)).toString();
            return texts;
        };
        w.setGridColumns({"ITEM", "NOTE", "AMT"}, {"项次", "附注", "金额"});
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(column("AMT"), (QStringList{"5", "7", "6"}));
        QCOMPARE(m->currentRow(), 1);
        // The line is posted on leaving it: every line is read again.
        w.wwDBGrid1->setCurrentIndex(m->index(0, 1));
        QTRY_COMPARE(m->currentRow(), 0);
        QCOMPARE(column("NOTE"), (QStringList{"甲", "", "乙"}));
        QCOMPARE(column("AMT"), (QStringList{"5", "7", "6"}));
        w.SaveAc->trigger();
        QCOMPARE(Query(db, "TLIN").count().scalar().toInt(), 3);
        QCOMPARE(Query(db, "TLIN").where(Cond::eq("AMT", 7)).count().scalar().toInt(), 1);
    }

    // The list grid of an entry window goes on showing the records on file,
    // every column in place, while a record is added or changed: the record
    // added shows among them, the one changed in its place, each as typed.
    // The grid once showed only the new, empty row, without its looked-up
    // columns, every time 新增 was pressed.
    void listGridKeepsTheRecordsOnFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QVariantMap>("first");
        QTest::addColumn<QVariantMap>("second");
        QTest::addColumn<QVariantMap>("added");   // typed into a new record, field by field
        // The class name beside each category is looked up.
        QTest::newRow("会计类别") << "AcmidAc" << acmid::kTable << 4
                              << QVariantMap{{acmid::kMidNo, "11"}, {acmid::kMidName, "流动资产"}, {acmid::kBigNo, "1"}}
                              << QVariantMap{{acmid::kMidNo, "15"}, {acmid::kMidName, "固定资产"}, {acmid::kBigNo, "1"}}
                              << QVariantMap{{acmid::kMidNo, "13"}, {acmid::kMidName, "长期投资"}, {acmid::kBigNo, "1"}};
        QTest::newRow("部门") << "DepartAc" << depart::kTable << 4
                            << QVariantMap{{depart::kDepNo, "D1"}, {depart::kDepName, "总务部"}}
                            << QVariantMap{{depart::kDepNo, "D3"}, {depart::kDepName, "业务部"}}
                            << QVariantMap{{depart::kDepNo, "D2"}, {depart::kDepName, "财务部"}};
        QTest::newRow("客户主档") << "IvcusAc" << ivcus::kTable << 2
                              << QVariantMap{{ivcus::kCusNo, "C001"}, {ivcus::kCusAb, "甲商行"}, {ivcus::kPay, "月结"}}
                              << QVariantMap{{ivcus::kCusNo, "C003"}, {ivcus::kCusAb, "丙商行"}, {ivcus::kPay, "月结"}}
                              << QVariantMap{{ivcus::kCusNo, "C002"}, {ivcus::kCusAb, "乙商行"}, {ivcus::kPay, "现金"}};
        QTest::newRow("币别建档") << "AcdolAc" << acdol::kTable << 3
                              << QVariantMap{{acdol::kDolNo, "EUR"}, {acdol::kDolName, "欧元"}}
                              << QVariantMap{{acdol::kDolNo, "USD"}, {acdol::kDolName, "美元"}}
                              << QVariantMap{{acdol::kDolNo, "JPY"}, {acdol::kDolName, "日元"}};
    }
    void listGridKeepsTheRecordsOnFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, table);
        QFETCH(int, columns);
        QFETCH(QVariantMap, first);
        QFETCH(QVariantMap, second);
        QFETCH(QVariantMap, added);
        const auto data = DataDatabase().get();
        DeleteRows(data, table, Cond());
        const QString all(250, QLatin1Char('1'));
        InsertRow(root->companyDb(), "VGPASS",
                  {{"USER_NAME", "CLERK"}, {"PRIGHTS", all}, {"RIGHTS1", all}, {"RIGHTS2", all}, {"RIGHTS3", all}});
        const auto emptied = qScopeGuard([&] {
            DeleteRows(data, table, Cond());
            DeleteRows(root->companyDb(), "VGPASS", Cond::eq("USER_NAME", "CLERK"));
        });
        InsertRow(data, table, first);
        InsertRow(data, table, second);
        const QList<WindowCommand> registered =
            qwtest::registeredCommands(registerMasterDataCommands) + qwtest::registeredCommands(registerTreasuryCommands);
        std::unique_ptr<QWidget> opened = qwtest::openCommandWindow(registered, command);
        QVERIFY(opened);
        auto* w = qobject_cast<TOTOMTFm*>(opened.get());
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* grid = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        QVERIFY(grid);
        auto* m = qobject_cast<TableGridModel*>(grid->model());
        QVERIFY(m);
        const QString key = m->fieldAt(0);
        const QString nameField = m->fieldAt(1);
        QCOMPARE(m->columnCount(), columns);
        const QStringList captions = gridCaptions(m);
        const QList<QStringList> onFile = gridRows(m);
        QCOMPARE(onFile.size(), 2);
        QCOMPARE(onFile.at(0).at(0), first.value(key).toString());
        QCOMPARE(onFile.at(1).at(0), second.value(key).toString());
        if (command == QLatin1String("AcmidAc"))
            QCOMPARE(onFile.at(0).at(3), QString("资产"));
        Table* listed = w->controller()->MasterDataSet();
        // Text given to a field of the record edited, as the field's edit gives it.
        const auto type = [&](const QString& field, const QString& text) {
            try {
                w->controller()->DS().table()->field(field).setText(text);
            } catch (const std::exception&) {
                QFAIL(qPrintable(field + ": " + port->lastMessage()));
            }
        };

        // 新增 shows the records on file and the new row, the latter as typed;
        // 取消 leaves the records alone.
        const auto addingKeepsThem = [&](const QList<QStringList>& stored, const QString& code) {
            w->NewAC->trigger();
            QCOMPARE(w->controller()->State(), int(StNew));
            QCOMPARE(gridCaptions(m), captions);
            QList<QStringList> shown = gridRows(m);
            QCOMPARE(shown.size(), stored.size() + 1);
            const int at = m->currentRow();
            QVERIFY(at >= 0 && at < shown.size());
            QCOMPARE(shown.at(at).at(0), QString());
            shown.removeAt(at);
            QCOMPARE(shown, stored);
            type(key, code);
            QCOMPARE(m->data(m->index(m->currentRow(), 0)).toString(), code);
            QCOMPARE(m->rowCount(), stored.size() + 1);
        };
        addingKeepsThem(onFile, added.value(key).toString());
        if (QTest::currentTestFailed())
            return;
        port->answer(1);
        w->CancelAc->trigger();
        QCOMPARE(w->controller()->State(), int(StBrowse));
        QCOMPARE(gridRows(m), onFile);

        // A record saved joins the list, and the next 新增 keeps all three.
        w->NewAC->trigger();
        for (auto it = added.cbegin(); it != added.cend(); ++it)
            type(it.key(), it.value().toString());
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(m->rowCount(), 3);
        w->SaveAc->trigger();
        QCOMPARE(w->controller()->State(), int(StBrowse));
        QVERIFY(Query(data, table).where(Cond::eq(key, added.value(key))).exists());
        const QList<QStringList> three = gridRows(m);
        QCOMPARE(three.size(), 3);
        QCOMPARE(m->columnCount(), columns);
        QCOMPARE(three.at(1).at(0), added.value(key).toString());   // in the order of the key
        QCOMPARE(m->currentRow(), 1);
        addingKeepsThem(three, QStringLiteral("9"));
        if (QTest::currentTestFailed())
            return;
        port->answer(1);
        w->CancelAc->trigger();
        QCOMPARE(gridRows(m), three);

        // 修改 keeps the rows too, the record changed shown in its place as typed.
        listed->first();
        QCOMPARE(m->currentRow(), 0);
        w->EditAc->trigger();
        QCOMPARE(w->controller()->State(), int(StEdit));
        QCOMPARE(gridRows(m).size(), 3);
        QCOMPARE(m->currentRow(), 0);
        type(nameField, QStringLiteral("改过"));
        const QList<QStringList> shown = gridRows(m);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0).at(0), three.at(0).at(0));
        QCOMPARE(shown.at(0).at(1), QString("改过"));
        QCOMPARE(shown.mid(1), three.mid(1));
        port->answer(1);
        w->CancelAc->trigger();
        QCOMPARE(w->controller()->State(), int(StBrowse));
        QCOMPARE(gridRows(m), three);
        QCOMPARE(m->currentRow(), 0);
    }
};

QTEST_MAIN(TstEntryWindow)
#include "tst_entrywindow.moc"
