// The account windows over their logic: the chart window's tree and tabs
// following the record, the tree picker choosing leaves and writing back,
// the list picker's checks, and the balances dialog.
#include "frame/session/Globals.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/EditMasks.h"
#include "frame/ui/windows/DataControls.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/ui/TACSBJFm.h"
#include "masterdata/ui/TA_defFm.h"
#include "masterdata/ui/TA_defXFm.h"
#include "masterdata/ui/TAcsbjAFm.h"
#include "masterdata/ui/TAcsbjBFm.h"
#include "masterdata/ui/TPkAcsbjDFm.h"
#include "masterdata/ui/TPkAcsbjFm.h"
#include "masterdata/ui/TSumSbjFm.h"
#include "masterdata/support_chart.h"
#include "support/MainWindowRoad.h"
#include "support/ModalWatch.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace qw;
using qwtest::onModal;

namespace {

QTreeWidgetItem* nodeOf(QTreeWidget* tree, const QString& number)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (AccountNoOfNodeText((*it)->text(0)) == number)
            return *it;
    return nullptr;
}

} // namespace

class TstAccountWindows : public QObject, qwtest::SmallChartTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setUpChart();
        const QString all(250, '1');
        InsertRow(root->companyDb(), "VGPASS",
                  {{"USER_NAME", "CLERK"}, {"PRIGHTS", all}, {"RIGHTS1", all}, {"RIGHTS2", all}, {"RIGHTS3", all}});
    }
    void cleanupTestCase() { tearDownChart(); }

    void chartWindowTreeFollowsTheRecordAndTheTabs()
    {
        TACSBJFm w;
        QCOMPARE(w.nodeCount(), 9);
        QCOMPARE(w.TV->topLevelItemCount(), 7);   // 110201 and 110202 hang under 1102
        w.TV->setCurrentItem(nodeOf(w.TV, "110202"));
        QCOMPARE(w.entry()->CurrentAccountNo(), QString("110202"));
        w.RzTabControl1->setCurrentIndex(2);   // 负债
        QCOMPARE(w.nodeCount(), 1);
        // A new asset account saved while the liabilities tab shows: the tab
        // switches to its class and the account is selected.
        QVERIFY(w.entry()->New());
        QVERIFY(!w.RzTabControl1->isEnabled());
        QVERIFY(w.wwDBEdit1->isEnabled());
        w.entry()->DS().table()->field("SBJ_NO").setText("110203");
        QVERIFY(!w.wwDBComboBox1->isEnabled());   // the main account's category
        QVERIFY(w.entry()->Save());
        QCOMPARE(w.RzTabControl1->currentIndex(), 1);
        QCOMPARE(w.selectedAccount(), QString("110203"));
        QVERIFY(w.RzTabControl1->isEnabled());
        QVERIFY(w.entry()->Edit());
        QVERIFY(!w.wwDBEdit1->isEnabled());   // the number is fixed once saved
        port->answer(1);
        QVERIFY(w.entry()->Cancel());
        QVERIFY(w.TV->isEnabled());
        DeleteRows(db, "ACSBJ", Cond::eq("SBJ_NO", "110203"));
    }

    void newAccountsNameTakesTheKeysItWasGiven_data()
    {
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("stored");   // the name typed after the move
        // A click after the name copied puts the caret after it; Tab chooses it.
        QTest::newRow("name clicked") << true << QString("银行存款工商");
        QTest::newRow("Tab to the name") << false << QString("工商");
    }
    // 新增, the number of an account under 1102 typed, then the name clicked
    // (or Tab): the number gives the account 1102's name and category, and
    // the window shows its state again, which put the keys back on the
    // number: the name typed next went into it ("110203工商" stored as the
    // number). The keys stay in the name.
    void newAccountsNameTakesTheKeysItWasGiven()
    {
        QFETCH(bool, click);
        QFETCH(QString, stored);
        TACSBJFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        QTRY_VERIFY(w.wwDBEdit1->hasFocus());
        w.wwDBEdit1->setCursorPosition(0);
        QTest::keyClicks(w.wwDBEdit1, "110203");
        if (click)
            QTest::mouseClick(w.wwDBEdit2, Qt::LeftButton);
        else
            QTest::keyClick(w.wwDBEdit1, Qt::Key_Tab);
        QTRY_VERIFY(w.wwDBEdit2->hasFocus());
        QCOMPARE(w.wwDBEdit2->text(), QString("银行存款"));
        QVERIFY(!w.wwDBComboBox1->isEnabled());
        qwtest::typeText(QApplication::focusWidget(), "工商");
        QCOMPARE(EditMaskText(*w.wwDBEdit1), QString("110203"));
        port->answer(1);
        w.SaveAc->trigger();
        const ResultSet rs = Query(db, "ACSBJ").where(Cond::eq("SBJ_NO", "110203")).exec();
        DeleteRows(db, "ACSBJ", Cond::eq("SBJ_NO", "110203"));
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "SBJ_NAME"), stored);
        QCOMPARE(rs.text(0, "MID_NO"), QString("11"));
    }

    void importsThisBuildLacksSaySo()
    {
        TACSBJFm w;
        port->clear();
        w.BgSbjAc->trigger();
        w.BgBgmAc->trigger();
        QCOMPARE(port->messages.size(), 2);
        QCOMPARE(port->messages[0], qMakePair(NotAvailableText("期初导入"), 2));
        QCOMPARE(port->messages[1], qMakePair(NotAvailableText("部门期初导入"), 2));
        // Once the window exists, it is opened instead.
        int opened = 0;
        AccountWindows.openAccountOpeningImport = [&opened] { ++opened; };
        w.BgSbjAc->trigger();
        AccountWindows.openAccountOpeningImport = nullptr;
        QCOMPARE(opened, 1);
        QCOMPARE(port->messages.size(), 2);
    }

    void treePickerChoosesLeavesAndWritesBack()
    {
        QLineEdit edit;
        edit.setText("1102");
        QString name;
        bool expandedInstead = false;
        onModal<TPkAcsbjFm>([&](TPkAcsbjFm* d) {
            // Started on the typed account; a parent only opens.
            QCOMPARE(d->selectedAccount(), QString("1102"));
            QTreeWidgetItem* parent = d->TV->currentItem();
            const bool before = parent->isExpanded();
            QTest::keyClick(d->TV, Qt::Key_Return);
            expandedInstead = d->isVisible() && parent->isExpanded() != before;
            d->TV->setCurrentItem(nodeOf(d->TV, "110202"));
            QTest::keyClick(d->TV, Qt::Key_Return);
        });
        QVERIFY(PickAccount(&edit, 0, false, [&](Table& t) { name = t.field("SBJ_NAME").asString(); }));
        QVERIFY(expandedInstead);
        QCOMPARE(edit.text(), QString("110202"));
        QCOMPARE(name, QString("土地银行"));
        onModal<TPkAcsbjFm>([](TPkAcsbjFm* d) { d->reject(); });
        QVERIFY(!PickAccount(&edit, 0, false));
        QCOMPARE(edit.text(), QString("110202"));
    }

    void restrictedUsersPickerAndListPickerChecks()
    {
        InsertRow(db, "ACSBJR", {{"USER_NAME", "CLERK"}, {"SBJ_NO", "4101"}, {"SBJ_NAME", "销货收入"}, {"MID_NO", "41"}});
        InsertRow(db, "ACSBJR", {{"USER_NAME", "CLERK"}, {"SBJ_NO", "110201"}, {"SBJ_NAME", "台湾银行"}, {"MID_NO", "11"}});
        RestrictedUser = true;
        int nodes = 0;
        onModal<TPkAcsbjFm>([&](TPkAcsbjFm* d) {
            nodes = d->nodeCount();
            d->reject();
        });
        QLineEdit edit;
        QVERIFY(!PickAccount(&edit));
        QCOMPARE(nodes, 2);
        // Check kind 2 (balance sheet): revenue is refused and the dialog stays.
        QString refused;
        onModal<TPkAcsbjDFm>([&](TPkAcsbjDFm* d) {
            d->Edit1->setText("4101");
            d->BitBtn1->click();
            refused = d->isVisible() ? port->lastMessage() : QString();
            d->Edit1->setText("1102");
            d->BitBtn1->click();
        });
        QVERIFY(PickAccountFromGrid(&edit, 2, true));
        QCOMPARE(refused, QString("4101 非固定资产负债科目"));
        QCOMPARE(edit.text(), QString("1102"));   // main account only
        RestrictedUser = false;
    }

    void balancesDialogShowsTheGroup()
    {
        Update(db, "ACSBJ").set("ND_AMT00", 100.0).where(Cond::eq("SBJ_NO", "110201")).exec();
        QString caption;
        onModal<TSumSbjFm>([&](TSumSbjFm* d) {
            caption = d->windowTitle();
            d->NextBtn->click();
            caption += "|" + d->windowTitle();
            d->reject();
        });
        ShowAccountBalances("1102", 0);
        QCOMPARE(caption, QString("1102 银行存款科目余额|110201 台湾银行科目余额"));
    }

    void itemsWindowTicksOnlyItsItemColumns()
    {
        TAcsbjAFm w;
        QAbstractItemModel* m = w.DBGrid1->model();
        QCOMPARE(m->columnCount(), 11);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("会计科目"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), w.editor().itemTitles().first());
        const QModelIndex name = m->index(0, 0), flag = m->index(0, 1);
        QCOMPARE(m->data(name).toString(), QString("现金"));
        QVERIFY(!(m->flags(name) & Qt::ItemIsEditable));
        QVERIFY(m->flags(flag) & Qt::ItemIsUserCheckable);
        QCOMPARE(m->data(flag, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        QVERIFY(!m->data(name, Qt::BackgroundRole).isValid());
        QVERIFY(m->setData(flag, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(m->data(flag, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        w.SwitchBtn->click();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QString("会计科目代号"));
        QCOMPARE(m->data(m->index(0, 0)).toString().remove('.'), QString("1101"));
        // "放弃" and Ctrl+Q ask before dropping the tick; No keeps the window.
        QAction* quit = nullptr;
        for (QAction* a : w.actions())
            if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Q))
                quit = a;
        QVERIFY(quit);
        w.show();
        port->clear();
        port->answer(2);
        port->answer(2);
        w.QuitBtn->click();
        quit->trigger();
        QCOMPARE(port->messages.size(), 2);
        QCOMPARE(port->lastMessage(), QString("数据已异动,是否确定不存档离开?"));
        QVERIFY(w.isVisible());
        w.SaveBtn->click();
        QVERIFY(!w.isVisible());
        QVERIFY(Query(db, "ACSBJA").select({"A_ON01"}).where(Cond::eq("SBJ_NO", "1101")).scalar().toBool());
        DeleteRows(db, "ACSBJA", Cond());
        Update(db, "ACSBJ").set("IS_DEF", false).exec();
    }

    void limitsWindowEditsOnlyTheThreeAmounts()
    {
        TAcsbjBFm w;
        QAbstractItemModel* m = w.DBGrid1->model();
        QCOMPARE(m->columnCount(), 4);
        QStringList titles;
        for (int c = 0; c < 4; ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"会计科目", "借方最大值", "贷方最大值", "余额最大值"}));
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
        for (int c = 1; c < 4; ++c) {
            QVERIFY(m->flags(m->index(0, c)) & Qt::ItemIsEditable);
            QVERIFY(!(m->flags(m->index(0, c)) & Qt::ItemIsUserCheckable));
            QCOMPARE(m->data(m->index(0, c), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        }
    }

    // The item names and an item's values stop at their fields' columns
    // while typed into the grids (20 and 30), a Chinese character counting
    // two, and what the cell showed is what is stored.
    void itemGridsStopAtTheirFieldsColumns_data()
    {
        QTest::addColumn<bool>("values");   // the value list of item 1, else the definitions
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("name ASCII") << false << "Customer purchase order no" << "Customer purchase or";
        QTest::newRow("name Chinese") << false << "客户订单编号及交货日期说明" << "客户订单编号及交货日";
        QTest::newRow("name mixed") << false << "A客户订单编号及交货日期" << "A客户订单编号及交货";
        QTest::newRow("value ASCII") << true << "PO-2026-0001 Beijing branch office"
                                     << "PO-2026-0001 Beijing branch of";
        QTest::newRow("value Chinese") << true << "北京分公司三月份办公用品报销款项明细"
                                       << "北京分公司三月份办公用品报销款";
        QTest::newRow("value mixed") << true << "A北京分公司三月份办公用品报销款项" << "A北京分公司三月份办公用品报销";
    }
    void itemGridsStopAtTheirFieldsColumns()
    {
        QFETCH(bool, values);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        port->clear();
        std::unique_ptr<QDialog> w;
        QTableView* grid = nullptr;
        if (values) {
            DeleteRows(db, "A_DEF01", Cond());
            auto* list = new TA_defXFm(1, QStringLiteral("客户订单"), 30);
            w.reset(list);
            grid = list->DBGrid1;
            w->show();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            list->AddValue();
        } else {
            auto* defs = new TA_defFm;
            w.reset(defs);
            grid = defs->DBGrid1;
            w->show();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            const QModelIndex name = grid->model()->index(0, 4);
            grid->setFocus();
            grid->setCurrentIndex(name);
            grid->edit(name);
        }
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        qwtest::typeText(editor, typed);
        QCOMPARE(editor->text(), kept);
        QTest::keyClick(editor, Qt::Key_Return);
        // A value goes in when its cell is left; a name when the definitions are saved.
        if (values) {
            QTRY_COMPARE(Query(db, "A_DEF01").select({"I_NAME"}).scalar().toString(), kept);
            QCOMPARE(grid->model()->index(0, 0).data().toString(), kept);
        } else {
            // Enter moves on to the width; the name keeps what was typed.
            QTRY_COMPARE(grid->model()->index(0, 4).data().toString(), kept);
            static_cast<TA_defFm*>(w.get())->SaveBtn->click();
            QCOMPARE(Query(db, "A_DEF").select({"I_NAME"}).scalar().toString(), kept);
        }
        QVERIFY(port->messages.isEmpty());
    }
};

QTEST_MAIN(TstAccountWindows)
#include "tst_accountwindows.moc"
