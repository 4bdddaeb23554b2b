// LI has 定义自定义项, 科目金额限制, 定义自定义栏位 or a 定义项 value list
// open while ADMIN, at another workstation, saves the same window or
// deletes an account. LI's 存档 writes only the rows LI changed, each over
// what LI's window showed of it and only while its account is in the
// chart: ADMIN's work on the other rows stays, a row ADMIN changed too is
// refused in words and shown as stored, and no row is left for an account
// that is gone.
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/session/Globals.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/AccountItems.h"
#include "masterdata/support_chart.h"
#include "masterdata/ui/TA_defXFm.h"
#include "support/OtherWorkstation.h"
#include "support/RefusalText.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QTableView>
#include <QtTest>

using namespace qw;

namespace {

QString itemConflict(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

// A cell of the editor's row of an account, typed and posted as its grid does.
void setCell(AccountSwitchesEditor& e, const QString& account, const QString& field, const QVariant& value)
{
    QVERIFY(e.rows().findKey({account}));
    e.rows().edit();
    e.rows().setValue(field, value);
    e.rows().post();
}

} // namespace

class TstAccountItemConflicts : public QObject, qwtest::SmallChartTest {
    Q_OBJECT

    QVariant stored(const QString& account, const QString& field)
    {
        return Query(db, "ACSBJA").select({field}).where(Cond::eq("SBJ_NO", account)).scalar();
    }
    bool isDef(const QString& no)
    {
        return Query(db, "ACSBJ").select({"IS_DEF"}).where(Cond::eq("SBJ_NO", no)).scalar().toBool();
    }

private Q_SLOTS:
    void init()
    {
        setUpChart();
        const QString all(250, QLatin1Char('1'));
        DeleteRows(root->companyDb(), "VGPASS", Cond::eq("USER_NAME", "ADMIN"));
        InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "ADMIN"}, {"PRIGHTS", all}, {"RIGHTS1", all},
                                                {"RIGHTS2", all}, {"RIGHTS3", all}});
    }
    void cleanup() { tearDownChart(); }

    void accountSwitchesWriteOnlyTheRowsChanged_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("adminDoes");   // in the same window: the account and field set, or "delete 6101"
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("adminKept");
        const int items = AccountSwitchesEditor::Items;
        const int limits = AccountSwitchesEditor::Limits;
        QTest::newRow("items, another account meanwhile") << items << "4101 A_ON02" << "" << true;
        QTest::newRow("items, the same account meanwhile") << items << "6101 A_ON02" << itemConflict("自定义项02")
                                                           << true;
        QTest::newRow("items, account deleted meanwhile") << items << "delete 6101"
                                                          << "会计科目 6101 已被其它使用者删除, 您的修改未保存!" << true;
        QTest::newRow("limits, another account meanwhile") << limits << "4101 D_AMT" << "" << true;
        QTest::newRow("limits, the same account meanwhile") << limits << "6101 C_AMT" << itemConflict("贷方最大值")
                                                            << true;
        QTest::newRow("limits, account deleted meanwhile") << limits << "delete 6101"
                                                           << "会计科目 6101 已被其它使用者删除, 您的修改未保存!" << true;
    }
    void accountSwitchesWriteOnlyTheRowsChanged()
    {
        QFETCH(int, mode);
        QFETCH(QString, adminDoes);
        QFETCH(QString, refusal);
        QFETCH(bool, adminKept);
        const auto m = AccountSwitchesEditor::Mode(mode);
        const bool items = m == AccountSwitchesEditor::Items;
        const QString mine = items ? "A_ON01" : "D_AMT";
        const QVariant myValue = items ? QVariant(true) : QVariant(500.0);
        AccountSwitchesEditor li(m);
        setCell(li, "6101", mine, myValue);
        const QStringList does = adminDoes.split(' ');
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            if (does[0] == "delete") {
                AccountEntryController o;
                o.Create();
                QVERIFY(o.MasterDataSet()->findKey({does[1]}));
                port->answer(1);
                QVERIFY(o.Delete());
                o.Destroy();
                return;
            }
            AccountSwitchesEditor admin(m);
            setCell(admin, does[0], does[1], items ? QVariant(true) : QVariant(300.0));
            admin.Save();
        });
        QCOMPARE(qwtest::RefusalOf([&] { li.Save(); }), refusal);
        // ADMIN's work stays whatever became of LI's.
        if (does[0] != "delete" && adminKept)
            QCOMPARE(stored(does[0], does[1]), items ? QVariant(true) : QVariant(300.0));
        if (refusal.isEmpty()) {
            QCOMPARE(stored("6101", mine), myValue);
        } else if (does[0] == "delete") {
            // Nothing for an account gone, and LI's window no longer lists it.
            QVERIFY(!Query(db, "ACSBJA").where(Cond::eq("SBJ_NO", "6101")).exists());
            QVERIFY(!li.rows().findKey({"6101"}));
        } else {
            // The row as stored is shown: saved again, it writes nothing over ADMIN's.
            QVERIFY(li.rows().findKey({"6101"}));
            QCOMPARE(li.rows().field(does[1]).value(), stored("6101", does[1]));
            li.Save();
            QCOMPARE(stored(does[0], does[1]), items ? QVariant(true) : QVariant(300.0));
        }
        if (items)
            QCOMPARE(isDef("6101"), Query(db, "ACSBJA").where(Cond::eq("SBJ_NO", "6101")).exists());
    }

    // A save after changing nothing leaves what ADMIN stored meanwhile.
    void anUnchangedCopyWritesNothing()
    {
        AccountSwitchesEditor li(AccountSwitchesEditor::Limits);
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            AccountSwitchesEditor admin(AccountSwitchesEditor::Limits);
            setCell(admin, "6101", "B_AMT", 800.0);
            admin.Save();
        });
        li.Save();
        QCOMPARE(stored("6101", "B_AMT").toDouble(), 800.0);
        QCOMPARE(stored("6101", "AMT_ON").toBool(), true);
    }

    void itemDefinitionsWriteOnlyTheRowsChanged_data()
    {
        QTest::addColumn<int>("adminRow");   // the definition ADMIN renames (0 first)
        QTest::addColumn<QString>("refusal");
        QTest::newRow("another item meanwhile") << 1 << "";
        QTest::newRow("the same item meanwhile") << 0 << itemConflict("项目名称");
    }
    void itemDefinitionsWriteOnlyTheRowsChanged()
    {
        QFETCH(int, adminRow);
        QFETCH(QString, refusal);
        ItemDefinitions li;
        li.rows().first();
        li.BeginEdit("I_NAME");
        li.rows().setValue("I_NAME", "LI");
        li.rows().post();
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            ItemDefinitions admin;
            admin.rows().first();
            admin.rows().moveBy(adminRow);
            admin.BeginEdit("I_NAME");
            admin.rows().setValue("I_NAME", "ADMIN");
            admin.rows().post();
            admin.Save();
        });
        QCOMPARE(qwtest::RefusalOf([&] { li.Save(); }), refusal);
        // Row n is item n; the server keeps no physical order.
        const ResultSet defs = Query(db, "A_DEF").select({"I_NAME", "USERNAME"}).orderBy("D_NAME").exec();
        QCOMPARE(defs.text(adminRow, "I_NAME"), QString("ADMIN"));
        QCOMPARE(defs.text(0, "I_NAME"), refusal.isEmpty() ? QString("LI") : QString("ADMIN"));
        if (refusal.isEmpty()) {
            QCOMPARE(defs.text(0, "USERNAME"), CurrentUserName);
            // The items LI left alone keep what the year holds.
            QCOMPARE(defs.text(2, "I_NAME"), QString("自定义项03"));
        } else {
            li.rows().first();
            QCOMPARE(li.rows().field("I_NAME").asString(), QString("ADMIN"));
        }
    }

    // A value of an item's list is written only over the value the grid showed.
    void aValueIsChangedOnlyAsShown()
    {
        InsertRow(db, "A_DEF01", {{"I_NAME", "甲"}});
        TA_defXFm li(1, "自定义项01", 30);
        QAbstractItemModel* grid = li.DBGrid1->model();
        QCOMPARE(grid->data(grid->index(0, 0)).toString(), QString("甲"));
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            TA_defXFm admin(1, "自定义项01", 30);
            QAbstractItemModel* theirs = admin.DBGrid1->model();
            QVERIFY(theirs->setData(theirs->index(0, 0), "乙", Qt::EditRole));
        });
        QVERIFY(!grid->setData(grid->index(0, 0), "丙", Qt::EditRole));
        QCOMPARE(port->errors, QStringList{itemConflict("自定义项01")});
        QCOMPARE(Query(db, "A_DEF01").select({"I_NAME"}).scalar().toString(), QString("乙"));
        QCOMPARE(grid->data(grid->index(0, 0)).toString(), QString("乙"));
    }
};

QTEST_MAIN(TstAccountItemConflicts)
#include "tst_accountitemconflicts.moc"
