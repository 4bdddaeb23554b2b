// The budget, product and material windows over their controllers: their
// commands open them, the budget window's cost-kind mode enables only the
// cost-kind box, the item windows show the rows of the current item, and the
// bill window of a project opens from its entry point and saves a row.
#include "frame/data/Query.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "masterdata/ui/TAMATM2Fm.h"
#include "masterdata/ui/TAMATMFm.h"
#include "masterdata/ui/TCPMATFm.h"
#include "masterdata/ui/TCPPRDFm.h"
#include "support/ModalWatch.h"
#include "support_partnerfixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace qw;

// Shows the real windows on the fixture database, triggers their actions and reads back captions,
// enabled states, grid rows and stored rows. Windows that run modally block the call that opens
// them, so their handler is registered with onModal beforehand, works on the window from inside
// and must close it for the test to go on. What the handler sees is copied into local variables
// and compared after the call has returned. Questions are answered through the fixture's port,
// where the answer is queued before the action is triggered.
class TstStockWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    // One account with cost kind 3 and one department row is the whole budget data. The budget
    // test depends on exactly this for its row counts and the position of its box.
    void init()
    {
        fx->reset({"ACBGR", "ACBGM", "ACPRD", "APRDM", "ACMAT", "AMATM", "ACPRJ", "ACSBJ"});
        InsertRow(fx->db, "ACSBJ", {{"SBJ_NO", "6101"}, {"SBJ_NAME", "薪资支出"}, {"IS_DEBIT", true}});
        InsertRow(fx->db, "ACBGR", {{"SBJ_NO", "6101"}, {"COSTTYPE", 3}});
        InsertRow(fx->db, "ACBGM", {{"SBJ_NO", "6101"}, {"DEP_NO", "01"}});
    }

    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("caption");
        // The right code is the function number padded to three digits, 15 becoming 015.
        QTest::newRow("budgets") << "ACBGMAc" << 15 << "015" << "预算科目建档";
        QTest::newRow("products") << "ACPRDAc" << 19 << "019" << "期初单品建档";
        QTest::newRow("materials") << "AcmatAc" << 20 << "020" << "期初料品建档";
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(int, number);
        QFETCH(QString, right);
        QFETCH(QString, caption);
        QList<WindowCommand> list;
        // Registration hands each command to a callback, so collecting them in a list needs no
        // main window.
        registerMasterDataCommands([&](const WindowCommand& c) { list.append(c); });
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const WindowCommand& c) { return c.command == command; });
        QVERIFY(it != list.end());
        QCOMPARE(it->functionNo(), number);
        QCOMPARE(it->rightCode(), right);
        // Created without a parent, so the pointer is the sole owner and deletes the window.
        std::unique_ptr<QWidget> w(it->create(nullptr));
        // The class name comes from the meta object, which checks that the command builds the
        // window its target names and not a base class.
        QCOMPARE(QString(w->metaObject()->className()), "qw::" + it->target);
        QCOMPARE(w->windowTitle(), caption + "[浏览中]");
        QVERIFY(w->findChild<QTableView*>("DBGrid1")->isEnabled());
    }

    void budgetCostKindModeEnablesOnlyTheBox()
    {
        TACBGMFm w;
        w.show();
        // The window has to be shown first, because isVisible() is false for any action or widget
        // of a hidden window that is tested this way.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.accountModel()->rowCount(), 1);
        QCOMPARE(w.rowModel()->rowCount(), 1);
        // The position in the box equals the stored COSTTYPE, 3 here, so the order of its entries
        // is part of the data format.
        QCOMPARE(w.wwDBComboBox1->currentIndex(), 3);
        QVERIFY(!w.wwDBComboBox1->isEnabled());
        QVERIFY(!w.DeleteAc->isVisible());
        QVERIFY(!w.YrbgrAc->isEnabled());
        // From here until the save the window is in the cost-kind mode: the box opens, while the
        // grid, New and Edit are locked so that no other row can be chosen or edited meanwhile.
        w.CostTypeAc->trigger();
        QVERIFY(w.wwDBComboBox1->isEnabled());
        QVERIFY(!w.DBGrid1->isEnabled());
        QVERIFY(!w.NewAC->isEnabled());
        QVERIFY(!w.EditAc->isEnabled());
        QVERIFY(w.SaveAc->isEnabled());
        w.wwDBComboBox1->setCurrentIndex(1);
        w.SaveAc->trigger();
        // There is a single ACBGR row, so the scalar is the row just saved, now with position 1.
        QCOMPARE(Query(fx->db, "ACBGR").select({"COSTTYPE"}).scalar().toInt(), 1);
        QVERIFY(w.DBGrid1->isEnabled());
        QVERIFY(!w.wwDBComboBox1->isEnabled());
        // Editing a row: the yearly budget is offered, the grids are not.
        w.EditAc->trigger();
        QCOMPARE(w.windowTitle(), QString("预算科目建档[编辑中]"));
        QVERIFY(w.YrbgrAc->isEnabled());
        QVERIFY(!w.CpyBgrAc->isEnabled());
        // Budget amounts can be typed, the TRU_AMT amounts stay locked even while editing.
        QVERIFY(w.findChild<QLineEdit*>("BGR_AMT01")->isEnabled());
        QVERIFY(!w.findChild<QLineEdit*>("TRU_AMT01")->isEnabled());
        // trigger() runs the whole cancel before it returns, so the answer must be queued ahead of
        // it.
        fx->port->answer(1);
        w.CancelAc->trigger();
        QCOMPARE(w.windowTitle(), QString("预算科目建档[浏览中]"));
    }

    void productWindowShowsTheMembersOfTheCurrentProduct()
    {
        InsertRow(fx->db, "ACPRD", {{"PRD_NO", "A1"}});
        InsertRow(fx->db, "ACPRD", {{"PRD_NO", "K1"}, {"IS_ASM", true}});
        InsertRow(fx->db, "APRDM", {{"PRD_NO", "K1"}, {"ASM_PRD", "A1"}, {"ASM_QTY", 2.0}});
        TACPRDFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.ChgPrdAc->iconText(), QString("品号"));
        // Moving the master row is enough to refill the detail grid: one member for K1, none for
        // A1. No refresh is called.
        QVERIFY(w.entry()->MasterDataSet()->findKey({"K1"}));
        QCOMPARE(w.detailModel()->rowCount(), 1);
        QVERIFY(w.entry()->MasterDataSet()->findKey({"A1"}));
        QCOMPARE(w.detailModel()->rowCount(), 0);
        w.NewAC->trigger();
        // These actions work on a stored current product, so all five are locked while a new one
        // is being entered, and return after the cancel.
        for (QAction* a : {w.ChgPrdAc, w.AsmPrdAc, w.AsmChkAc, w.cpPrdAc, w.GetPrdAc})
            QVERIFY(!a->isEnabled());
        QVERIFY(w.findChild<QLineEdit*>("PRD_NO")->isEnabled());
        QVERIFY(!w.DBGrid2->isEnabled());
        fx->port->answer(1);
        w.CancelAc->trigger();
        QVERIFY(w.AsmPrdAc->isEnabled());
    }

    // The built-in item of the lines that move no stock is the program's own
    // row: the item windows do not list it and the pickers do not offer it.
    void builtInItemIsNeitherListedNorOffered_data()
    {
        // One flag picks table, key field and window class in the shared body.
        QTest::addColumn<bool>("products");
        QTest::newRow("products") << true;
        QTest::newRow("materials") << false;
    }
    void builtInItemIsNeitherListedNorOffered()
    {
        QFETCH(bool, products);
        const QString table = products ? "ACPRD" : "ACMAT";
        const QString key = products ? "PRD_NO" : "MAT_NO";
        InsertRow(fx->db, table, {{key, "YEAR-CLOSED"}, {"DESP1", QStringLiteral("系统内建单品")}});
        InsertRow(fx->db, table, {{key, "A1"}, {"DESP1", QStringLiteral("甲品")}});
        {
            // Both branches are cast to the common base because the conditional operator cannot
            // unite two unrelated window pointers.
            std::unique_ptr<TStockItemFm> w(products ? static_cast<TStockItemFm*>(new TACPRDFm)
                                                     : static_cast<TStockItemFm*>(new TACMATFm));
            // The pointer owns the window; without this, closing it could delete it a second time.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            // Two rows are stored and one is listed.
            QCOMPARE(w->gridModel()->rowCount(), 1);
            QCOMPARE(w->gridModel()->index(0, 0).data().toString().trimmed(), QString("A1"));
        }
        // The picker a voucher line's item opens, on the shared list.
        QStringList offered;
        // Registered before the picker opens, since PickByField does not return while the dialog
        // is up. Rejecting it at the end lets the call finish without a choice.
        qwtest::onModal<TPickDlgMFm>([&offered](TPickDlgMFm* d) {
            for (int r = 0; r < d->gridModel()->rowCount(); ++r)
                offered << d->gridModel()->index(r, 0).data().toString().trimmed();
            d->reject();
        });
        RunGuarded([&] { PickByField(Field(), table, true, {}); });
        QCOMPARE(offered, QStringList{"A1"});
        // The list itself is whole again afterwards.
        Table* shared = BrDmFm().TableFor(table);
        // The list is shared, so a filter left behind by the picker would hide the built-in row
        // from its next user. Having no shared table at all is equally fine.
        QVERIFY(!shared || shared->filterCond().isTrue());
    }

    void materialBillWindowOpensFromTheMaterial()
    {
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M1"}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", "工程甲"}});
        InsertRow(fx->db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 0.5}});
        TACMATFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.entry()->MasterDataSet()->findKey({"M1"}));
        QCOMPARE(w.detailModel()->rowCount(), 1);
        // The bill row stores just the project number; the name shown in the second column has to
        // come from ACPRJ.
        QCOMPARE(w.detailModel()->data(w.detailModel()->index(0, 1)).toString(), QString("工程甲"));
        QString caption;
        // Stays -1 if the bill window never opens, so the comparison below cannot pass by
        // accident.
        int rows = -1;
        qwtest::onModal<TAMATM2Fm>([&](TAMATM2Fm* bom) {
            caption = bom->windowTitle();
            rows = bom->gridModel()->rowCount();
            // While the bill is only browsed, the project cannot be picked.
            QVERIFY(!bom->bbtnPrjNo->isEnabled());
            bom->CloseAc->trigger();
        });
        // Blocks until the handler above has closed the bill window.
        w.AmatmAc->trigger();
        QCOMPARE(caption, QString("M1 --- 料表建档[浏览中]"));
        QCOMPARE(rows, 1);
    }

    // The two copy dialogs keep OK refused until the target fits: another
    // manufactured project, or another assembled product.
    void copyDialogsTakeOnlyAFittingTarget_data()
    {
        // The flag selects between the structure copy of products and the bill copy of projects;
        // both dialogs are one class and differ in title and test.
        QTest::addColumn<bool>("products");
        QTest::addColumn<QString>("title");
        QTest::newRow("bill") << false << "拷贝料表 -- 条件设定";
        QTest::newRow("structure") << true << "拷贝结构 -- 条件设定";
    }
    void copyDialogsTakeOnlyAFittingTarget()
    {
        QFETCH(bool, products);
        QFETCH(QString, title);
        const char* table = products ? "ACPRD" : "ACPRJ";
        const char* key = products ? "PRD_NO" : "PRJ_NO";
        const char* flag = products ? "IS_ASM" : "IS_PRD";
        // S1 is the source and would fit by its flag, T1 lacks the flag, and T2 is the one row
        // that meets both conditions.
        InsertRow(fx->db, table, {{key, "S1"}, {flag, true}});
        InsertRow(fx->db, table, {{key, "T1"}, {flag, false}});
        InsertRow(fx->db, table, {{key, "T2"}, {flag, true}});
        QString shownTitle, source;
        QStringList refusedWith;
        QList<bool> openAfter;
        qwtest::onModal<TCopyTargetDFm>([&](TCopyTargetDFm* d) {
            shownTitle = d->windowTitle();
            source = d->mked01->text();
            // The order matters: the fitting T2 comes last because it closes the dialog. The three
            // before it are refused for being the source, for the missing flag and for being
            // empty.
            for (const char* target : {"S1", "T1", "", "T2"}) {
                d->mked02->setText(QString::fromLatin1(target));
                // Without this the message of the previous attempt would still be read for T2,
                // where none is expected.
                fx->port->messages.clear();
                d->bbtnOK->click();
                refusedWith << fx->port->lastMessage();
                // A refused OK must leave the dialog open for another try.
                openAfter << d->isVisible();
            }
        });
        // Returns once T2 has been accepted; the title, the source and the attempts were noted by
        // the handler in the meantime.
        const std::optional<QString> chosen =
            products ? AskAssemblyCopyTarget("S1", nullptr) : AskProjectBomCopyTarget("S1", "工程甲", nullptr);
        QCOMPARE(shownTitle, title);
        QCOMPARE(source, QString("S1"));
        QCOMPARE(refusedWith, QStringList({"条件不符!", "条件不符!", "条件不符!", ""}));
        QCOMPARE(openAfter, QList<bool>({true, true, true, false}));
        QCOMPARE(chosen, std::optional<QString>("T2"));
    }

    // The project window opens the bill of its project through this entry point.
    void projectBillOpensAndSavesARow()
    {
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M1"}});
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M2"}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", "工程甲"}, {"IS_PRD", true}});
        InsertRow(fx->db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 0.5}});
        QString caption, quantity;
        bool pickable = false;
        qwtest::onModal<TAMATMFm>([&](TAMATMFm* bom) {
            // The handler may get the window before the new row has been started, so it waits for
            // that state before reading anything.
            QVERIFY(QTest::qWaitFor([bom] { return bom->entry()->State() == StNew; }));
            caption = bom->windowTitle();
            pickable = bom->bbtnMatNo->isEnabled();
            // Read before anything is typed, so this is the quantity a new row starts with, shown
            // with six decimals.
            quantity = bom->findChild<QLineEdit*>("BOM_QTY")->text();
            auto* mat = bom->findChild<QwDBEdit*>("MAT_NO");
            mat->setFocus();
            QTest::keyClicks(mat, "M2");
            // Takes the typed number over into the field at once, without having to move the focus
            // away before saving.
            mat->commit();
            bom->SaveAc->trigger();
            // Closes the window if the save has left it open; otherwise the call that opened it
            // would not return.
            if (bom->isVisible())
                bom->close();
        });
        // The window starts a new row by itself, with no New action from the test, and reports the
        // save through its result.
        QCOMPARE(ShowProjectBom("J1", "工程甲", 3), int(MrOk));
        QCOMPARE(caption, QString("工程甲 --- 料表建档[新增中]"));
        QVERIFY(pickable);
        QCOMPARE(quantity, QString("1.000000"));
        // The new row is found under J1 although no project was typed: it comes from the entry
        // point. M1 keeps index 0, so M2 is at 1.
        const ResultSet rs = Query(fx->db, "AMATM").where(Cond::eq("PRJ_NO", "J1")).orderBy("MAT_NO").exec();
        QCOMPARE(rs.size(), 2);
        QCOMPARE(rs.text(1, "MAT_NO"), QString("M2"));
        QCOMPARE(rs.number(1, "BOM_QTY"), 1.0);
    }
};

// Real windows need the full widget application, unlike the controller tests.
QTEST_MAIN(TstStockWindows)
#include "tst_stockwindows.moc"
