// The account windows over their logic: the chart window's tree and tabs
// following the record, the tree picker choosing leaves and writing back,
// the list picker's checks, and the balances dialog.
#include "frame/Globals.h"
#include "frame/Query.h"
#include "frame/TableAccess.h"
#include "frame/windows/DataControls.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/TACSBJFm.h"
#include "masterdata/TPkAcsbjDFm.h"
#include "masterdata/TPkAcsbjFm.h"
#include "masterdata/TSumSbjFm.h"
#include "masterdata/support_chart.h"
#include "support/ModalWatch.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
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

class TstAccountWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        db = root->yearDb();
        qwtest::AddSmallChart(db);
        const QString all(250, '1');
        InsertRow(root->companyDb(), "VGPASS",
                  {{"USER_NAME", "CLERK"}, {"PRIGHTS", all}, {"RIGHTS1", all}, {"RIGHTS2", all}, {"RIGHTS3", all}});
    }
    void cleanupTestCase()
    {
        db.reset();
        port.reset();
        root.reset();
    }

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
};

QTEST_MAIN(TstAccountWindows)
#include "tst_accountwindows.moc"
