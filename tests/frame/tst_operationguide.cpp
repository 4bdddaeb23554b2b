// The operation guide's groups and items, and how the arrow keys move
// through them with and without the regional switch.
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/shell/OperationGuide.h"

#include <QtTest>

using namespace qw;

// Checks the guide in two ways: its groups and items against the command table they point into,
// and the navigator that moves over them. Groups and items are numbered from 1. The MainlandMode
// global decides which groups can be reached, so the cases set it before they move the navigator.
class TstOperationGuide : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // groups() looks up functions and commands for every item, so the table has to be built before
    // any case runs.
    void init() { BuildFunctionTable(); }
    // Runs even when a case ends early at a failed comparison, so the switch does not leak into
    // the next row.
    void cleanup() { MainlandMode = false; }

    // The labels are compared character by character, so the blanks that spread them out are part
    // of the expected text.
    void groups_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("items");
        QTest::newRow("vouchers") << 1 << "凭        证" << 8;
        QTest::newRow("books") << 2 << "帐        簿" << 8;
        QTest::newRow("statements") << 3 << "报        表" << 10;
        QTest::newRow("partners") << 4 << "往        来" << 8;
        QTest::newRow("projects") << 5 << "专        案" << 6;
        QTest::newRow("assets") << 6 << "固定资产" << 6;
        QTest::newRow("manufacturing") << 7 << "制  造  业" << 8;
        QTest::newRow("stock") << 8 << "进  销  存" << 6;
        QTest::newRow("notes") << 9 << "票        据" << 8;
        QTest::newRow("tax") << 10 << "税       制" << 11;
        QTest::newRow("letters of credit") << 11 << "L  /  C" << 5;
        QTest::newRow("maintenance") << 12 << "系统维护" << 9;
    }
    void groups()
    {
        QFETCH(int, group);
        QFETCH(QString, label);
        QFETCH(int, items);
        const GuideGroup& g = GuideGroupAt(group);
        QCOMPARE(g.label, label);
        QCOMPARE(g.items.size(), items);
        // Every item runs a function of the table or opens commands that exist.
        for (const GuideItem& it : g.items) {
            // A number other than 0 runs that function directly. With 0 the item opens a popup
            // instead, and each command name in it must be found; the message names the one that
            // is not.
            if (it.number)
                QVERIFY2(FunctionCommand(it.number), qPrintable(it.caption));
            else
                for (const QString& name : it.popup)
                    QVERIFY2(FindCommand(name), qPrintable(name));
        }
    }

    // A sample of both kinds of item: a function number with an empty popup, or 0 with the list of
    // command names in the order shown.
    void items_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("popup");
        QTest::newRow("journal") << 2 << 3 << "日记簿" << 22 << QStringList{};
        QTest::newRow("quick queries") << 1 << 4 << "凭证快速查询" << 0
                                       << QStringList{"F1B1Ac", "F1B2Ac", "F1B3Ac", "F1B4Ac", "F1B5Ac", "F1B6Ac",
                                                      "F1B7Ac", "F1B9Ac"};
        QTest::newRow("voucher changes") << 1 << 6 << "凭证异动" << 0
                                         << QStringList{"F1C1Ac", "F1C2Ac", "F1C3Ac", "F1C4Ac", "F1C5Ac", "SameAbAc"};
        QTest::newRow("stock comparison") << 4 << 8 << "库存财务比较表" << 158 << QStringList{};
        QTest::newRow("balance sheets") << 3 << 1 << "资产负债表" << 0
                                        << QStringList{"F4P1Ac", "F4P2Ac", "F4P3Ac", "F3IAc"};
        QTest::newRow("comparisons") << 3 << 9 << "比较报表" << 0
                                     << QStringList{"F4H1Ac", "F4H2Ac", "F4H3Ac", "F4H4Ac", "F4H5Ac"};
        QTest::newRow("funds forecast") << 3 << 10 << "资金预估作业" << 47 << QStringList{};
        QTest::newRow("zero-rate list") << 10 << 11 << "零税销售清单" << 124 << QStringList{};
        QTest::newRow("year end") << 12 << 9 << "年度结转" << 42 << QStringList{};
        QTest::newRow("revaluation") << 12 << 5 << "期末调汇" << 187 << QStringList{};
    }
    void items()
    {
        QFETCH(int, group);
        QFETCH(int, item);
        // Item numbers count from 1 and the list from 0, so item 3 of group 2 is read at index 2.
        const GuideItem& it = GuideGroupAt(group).items.at(item - 1);
        QTEST(it.caption, "caption");
        QTEST(it.number, "number");
        QTEST(it.popup, "popup");
    }

    // With the switch on, groups 10 and 11 are stepped over in both directions: 9 goes down to 12,
    // and 12 goes up to 9. The ends are joined, so 12 goes down to 1.
    void keys_data()
    {
        QTest::addColumn<bool>("mainland");
        QTest::addColumn<int>("fromGroup");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("toGroup");
        QTest::newRow("down past the notes, switch on") << true << 9 << "down" << 12;
        QTest::newRow("up from maintenance, switch on") << true << 12 << "up" << 9;
        QTest::newRow("down past the notes, switch off") << false << 9 << "down" << 10;
        QTest::newRow("up from maintenance, switch off") << false << 12 << "up" << 11;
        QTest::newRow("down wraps to the first") << true << 12 << "down" << 1;
        QTest::newRow("up wraps to the last") << true << 1 << "up" << 12;
    }
    void keys()
    {
        QFETCH(bool, mainland);
        QFETCH(int, fromGroup);
        QFETCH(QString, key);
        // Set before the navigator is used, because both the selection and the arrow keys depend
        // on it.
        MainlandMode = mainland;
        GuideNavigator nav;
        // A refused start would leave the navigator on group 1 and make the step below
        // meaningless.
        QVERIFY(nav.selectGroup(fromGroup));
        if (key == QLatin1String("down"))
            nav.down();
        else
            nav.up();
        QTEST(nav.group(), "toGroup");
    }

    void hiddenGroupsCannotBeSelected()
    {
        MainlandMode = true;
        GuideNavigator nav;
        QVERIFY(!nav.selectGroup(10));
        QVERIFY(!nav.selectGroup(11));
        // The two refused selections must leave the navigator where it began.
        QCOMPARE(nav.group(), 1);
        QVERIFY(!GuideGroupVisible(10));
        QVERIFY(GuideGroupVisible(12));
        MainlandMode = false;
        // The same navigator now accepts group 10, so the switch is read at each call and not kept
        // from construction.
        QVERIFY(nav.selectGroup(10));
    }

    // The item stays when the group has it, else it becomes 1; left and right wrap.
    void items_keepOrReset()
    {
        GuideNavigator nav;
        nav.selectGroup(2);
        QVERIFY(nav.setItem(8));
        // Group 1 has eight items, as group 2 has, so item 8 stays. Group 5 has only six, and
        // there the item falls back to 1.
        nav.selectGroup(1);
        QCOMPARE(nav.item(), 8);
        nav.selectGroup(5);
        QCOMPARE(nav.item(), 1);
        // From item 1 left goes round to the last item, 6, and right leads from there back to 1.
        nav.left();
        QCOMPARE(nav.item(), 6);
        nav.right();
        QCOMPARE(nav.item(), 1);
        QCOMPARE(nav.currentItem().caption, QStringLiteral("专案档"));
        // Item 7 is past the end of this group and is refused, not cut down to 6.
        QVERIFY(!nav.setItem(7));
        nav.reset();
        QCOMPARE(nav.group(), 1);
        QCOMPARE(nav.item(), 1);
    }
};

QTEST_GUILESS_MAIN(TstOperationGuide)
#include "tst_operationguide.moc"
