// Grid columns by field, fitting the last column, finding tree nodes, the
// columns of a declared work table in the home and the foreign-currency layout.
#include "frame/data/WorkTableLayout.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/WorkTableModel.h"

#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace qw;

// Checks the grid, tree and menu helpers against small models and widgets built on the spot. Qt
// Test calls each private slot as a test of its own, and no state passes between them because each
// builds its objects as locals. The grid tests look fields up through the header data stored under
// FieldNameRole, which bind fills in. The column test instead flattens each WorkColumn into one
// string, so a whole layout is compared in order at once.
class TstGridHelpers : public QObject {
    Q_OBJECT

    static void bind(QStandardItemModel& m, const QStringList& fields)
    {
        // The columns must exist first: QStandardItemModel refuses header data for a section
        // beyond its column count.
        m.setColumnCount(int(fields.size()));
        for (int c = 0; c < fields.size(); ++c)
            m.setHeaderData(c, Qt::Horizontal, fields[c], FieldNameRole);
    }

private Q_SLOTS:
    // A home amount with a foreign amount stands as the pair under its
    // caption in the foreign layout only; a rate shows there alone.
    void declaredColumnsInBothLayouts()
    {
        const WorkTableLayout layout({
            {.name = "KEY", .size = 8, .shown = false},
            {.name = "DSP", .size = 40, .caption = "摘  要", .width = 200, .foreignWidth = 150},
            {.name = "RATE", .type = FieldType::Float, .caption = "汇率", .width = 70, .foreignOnly = true},
            {.name = "AMT", .type = FieldType::Float, .caption = "余  额", .width = 110, .foreign = "WAMT"},
            {.name = "WAMT", .type = FieldType::Float, .caption = "原币余额"},
            {.name = "SIDE", .size = 4, .caption = "方向", .width = 40, .centered = true, .foreignWidth = 30},
        });
        const auto texts = [](const QList<WorkColumn>& cols) {
            // The three texts go in by one arg call, so a percent sign inside a caption is not
            // taken for a place to fill; the width then takes %4.
            QStringList out;
            for (const WorkColumn& c : cols)
                out << QStringLiteral("%1|%2|%3|%4").arg(c.field, c.group, c.title).arg(c.width);
            return out;
        };
        QCOMPARE(texts(ShownWorkColumns(layout)),
                 (QStringList{"DSP||摘  要|200", "AMT||余  额|110", "SIDE||方向|40"}));
        // WAMT moves ahead of AMT, and both stand under AMT's caption without its blanks, each 100
        // wide instead of 110. SIDE at 30 has its title broken over two lines.
        QCOMPARE(texts(ShownWorkColumns(layout, true)),
                 (QStringList{"DSP||摘  要|150", "RATE||汇率|70", "WAMT|余额|原币|100", "AMT|余额|本位币|100",
                              "SIDE||方\n向|30"}));
        for (bool foreign : {false, true}) {
            const WorkColumn side = ShownWorkColumns(layout, foreign).last();
            QCOMPARE(side.align, Qt::Alignment(Qt::AlignCenter));
            QCOMPARE(side.titleAlign, Qt::Alignment(Qt::AlignCenter));
        }
    }

    void columnsByField()
    {
        QStandardItemModel m;
        // The first and last names differ only in case: the lookup ignores case and the leftmost
        // match wins, so "sbj_no" gives 1 and not 3.
        bind(m, {"JRN_NO", "SBJ_NO", "JRAMT", "sbj_no"});
        QTableView v;
        v.setModel(&m);
        QCOMPARE(FindGridColumn(&v, "sbj_no"), 1);
        QCOMPARE(FindGridColumn(&v, "JRAMT"), 2);
        QCOMPARE(FindGridColumn(&v, "DSP_NAME"), -1);
        QCOMPARE(FindGridColumn(nullptr, "JRAMT"), -1);
    }

    void lastColumnFillsTheGrid()
    {
        QStandardItemModel m(5, 4);
        bind(m, {"A", "B", "C", "D"});
        QTableView v;
        v.setModel(&m);
        v.resize(500, 300);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.setColumnHidden(3, true);                 // the last visible column is C
        v.setColumnWidth(0, 100);
        v.setColumnWidth(1, 120);
        v.setColumnWidth(2, 50);
        // Taken once the view is shown, when the headers have their final size and the viewport is
        // what they leave.
        const int room = v.viewport()->width();
        FitDBGridLastColumn(&v, false);
        // A and B take 100 + 120 = 220, and the hidden D counts for nothing.
        QCOMPARE(v.columnWidth(2), room - 220);
        QCOMPARE(v.columnWidth(0) + v.columnWidth(1) + v.columnWidth(2), room);

        v.setColumnWidth(2, room);                  // too wide: only narrowed when exact
        FitwwDBGridLastColumn(&v, false);
        QCOMPARE(v.columnWidth(2), room);
        FitwwDBGridLastColumn(&v, true);
        QCOMPARE(v.columnWidth(2), room - 220);

        // A alone is wider than the viewport, so the rest for C would be negative; it keeps its
        // width even when exact.
        v.setColumnWidth(0, room + 10);             // no room left: nothing changes
        FitDBGridLastColumn(&v, true);
        QCOMPARE(v.columnWidth(2), room - 220);
    }

    void treeNodes()
    {
        QTreeWidget tree;
        auto* assets = new QTreeWidgetItem(&tree, {"1 资产"});
        auto* cash = new QTreeWidgetItem(assets, {"1101 现金"});
        auto* bank = new QTreeWidgetItem(assets, {"1102 银行存款"});
        auto* debts = new QTreeWidgetItem(&tree, {"2 负债"});
        auto* payable = new QTreeWidgetItem(debts, {"2143 应付帐款"});
        QCOMPARE(FindTreeNode(assets, "1102", true), bank);
        QCOMPARE(FindTreeNode(bank, "11", true), bank);         // from the start node on
        // The search runs downward only and does not wrap round to the 11 accounts above.
        QCOMPARE(FindTreeNode(payable, "11", true), nullptr);
        // Without wholeLength the first ten columns must match, a Chinese
        // character taking two: "2143 应付" and no more.
        QCOMPARE(FindTreeNode(assets, "2143 应付", false), payable);
        // 2143 and the blank take five columns and two characters four more, nine in all; a third
        // would end at eleven, past the ten compared.
        QCOMPARE(FindTreeNode(assets, "2143 应付帐", false), nullptr);
        QCOMPARE(FindTreeNode(assets, "2143", false), nullptr);
        // An empty key finds nothing, though as a prefix it would fit every node.
        QCOMPARE(FindTreeNode(assets, "", true), nullptr);
        // The search leaves the branch of its start node and meets the parent "2" before its child
        // "2143".
        QCOMPARE(FindTreeNode(cash, "2", true), debts);
    }

    void menuFont()
    {
        QMenuBar bar;
        QMenu* file = bar.addMenu("文件");
        QMenu* sub = file->addMenu("报表");
        ApplyMenuItemFont(&bar);
        // The font has to reach a menu nested in another, not just those on the bar.
        QCOMPARE(sub->font().pointSize(), 11);
        QCOMPARE(file->font().families().value(0), QStringLiteral("宋体"));
    }
};

QTEST_MAIN(TstGridHelpers)
#include "tst_gridhelpers.moc"
