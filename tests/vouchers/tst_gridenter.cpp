// Enter in the grid of every dialog that holds one beside a default button
// (a button Enter presses when nothing else takes it): Enter on a cell,
// typed into or not, moves to the next cell that takes typing and stays on
// the last one; the dialog stays open and none of its buttons runs. The
// revaluation ran 确定 from its currency name and opening rate, the item
// dialogs their first button.
#include "frame/data/Query.h"
#include "frame/rules/Amounts.h"
#include "frame/ui/print/TReportFm.h"
#include "frame/ui/print/TRpEditFm.h"
#include "frame/ui/print/RpControls.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/TRepDesignerFm.h"
#include "masterdata/ui/TA_defFm.h"
#include "masterdata/ui/TA_defXFm.h"
#include "masterdata/ui/TAcsbjAFm.h"
#include "masterdata/ui/TAcsbjBFm.h"
#include "periodend/ui/TDolCloseFm.h"
#include "support/MainWindowRoad.h"
#include "support_voucherfixture.h"
#include "tax/ui/TF4I1RDFm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace qw;

namespace {

// A dialog shown and active, its grid, and what else it needs kept.
struct GridDialog {
    std::unique_ptr<QObject> keep;   // what the dialog works on
    std::unique_ptr<QDialog> dialog;
    QTableView* grid = nullptr;
    bool typing = false;   // its first cell's editor opened by the dialog itself
};

QModelIndex cell(const QTableView* grid, QPoint at)   // column, row
{
    return grid->model()->index(at.y(), at.x());
}

} // namespace

class TstGridEnter : public vouchertest::VoucherCase {
    Q_OBJECT

    QVector<InvoiceRow> m_invoices;
    ReportDocument m_report;

    bool open(const QString& name, GridDialog& d)
    {
        if (name == QStringLiteral("期末调汇")) {
            InsertRow(db, "ACDOL", {{"DOL_NO", "JPY"}, {"DOL_NAME", QStringLiteral("日圆")}, {"RATE", 0.2}});
            auto* w = new TDolCloseFm;
            d.dialog.reset(w);
            d.grid = w->wwDBGrid1;
        } else if (name == QStringLiteral("定义自定义栏位")) {
            auto* w = new TA_defFm;
            d.dialog.reset(w);
            d.grid = w->DBGrid1;
        } else if (name == QStringLiteral("项目档案")) {
            DeleteRows(db, "A_DEF01", Cond());
            auto* w = new TA_defXFm(1, QStringLiteral("客户订单"), 30);
            d.dialog.reset(w);
            d.grid = w->DBGrid1;
        } else if (name == QStringLiteral("科目自定项目")) {
            auto* w = new TAcsbjAFm;
            d.dialog.reset(w);
            d.grid = w->DBGrid1;
        } else if (name == QStringLiteral("科目金额限制")) {
            auto* w = new TAcsbjBFm;
            d.dialog.reset(w);
            d.grid = w->DBGrid1;
        } else if (name == QStringLiteral("编修销项凭证")) {
            m_invoices = {InvoiceRow{.jrnNo = "260315001", .date = QDate(2026, 3, 15), .dspName = "AB12345600",
                                     .stot = 1000, .tax = 50},
                          InvoiceRow{.jrnNo = "260316001", .date = QDate(2026, 3, 16), .dspName = "AB12345601",
                                     .stot = 2000, .tax = 100}};
            auto* w = new TEdSbjInvFm(m_invoices, true);
            d.dialog.reset(w);
            d.grid = w->DBGrid1;
        } else if (name == QStringLiteral("报表元件")) {
            auto* layout = new TReportFm;
            layout->RpGrid->setColCount(3);
            d.keep.reset(layout);
            auto* w = new TRpEditFm(layout);
            w->LoadFromControl(layout->RpGrid);
            d.dialog.reset(w);
            d.grid = w->sgrdColOption;
        } else if (name == QStringLiteral("报表格式")) {
            ReportLayout l;
            l.columns = {ReportColumnLayout{"SBJ_NO", QStringLiteral("科目")},
                         ReportColumnLayout{"AMOUNT", QStringLiteral("金额")}};
            m_report.setLayout(l);
            auto* w = new TRepDesignerFm(&m_report);
            d.dialog.reset(w);
            d.grid = w->columnsTable();
            auto* tabs = w->findChild<QTabWidget*>();
            if (!tabs)
                return false;
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(d.grid))
                    tabs->setCurrentIndex(i);
        } else {
            return false;
        }
        d.dialog->resize(800, 500);
        d.dialog->show();
        if (!QTest::qWaitForWindowActive(d.dialog.get()))
            return false;
        // A list of values starts empty: Ins gives the first, ready to be typed.
        if (auto* values = qobject_cast<TA_defXFm*>(d.dialog.get())) {
            values->AddValue();
            d.typing = true;
        }
        return true;
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeYear(); }

    void enterMovesOnAndNeverPressesAButton_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QPoint>("from");   // column, row
        QTest::addColumn<QString>("typed");   // empty: Enter on the cell, no editor open
        QTest::addColumn<QPoint>("to");
        const auto add = [](const char* dialog, const char* what, QPoint from, const char* typed, QPoint to) {
            QTest::addRow("%s: %s", dialog, what) << QString::fromUtf8(dialog) << from << QString::fromUtf8(typed)
                                                  << to;
        };
        // The rates: USD and JPY; only the closing rate is typed.
        add("期末调汇", "the currency name", {0, 0}, "", {2, 0});
        add("期末调汇", "the opening rate", {1, 0}, "", {2, 0});
        add("期末调汇", "the closing rate typed", {2, 0}, "31.5", {2, 1});
        add("期末调汇", "the last closing rate", {2, 1}, "", {2, 1});
        // The fixed columns of a definition to its name and width.
        add("定义自定义栏位", "a fixed column", {0, 0}, "", {4, 0});
        add("定义自定义栏位", "the name typed", {4, 0}, "订单", {5, 0});
        // The value goes in and the list is read again; the list keeps the keys.
        add("项目档案", "the only value typed", {0, 0}, "北京", {0, 0});
        // Ticks only, none typed.
        add("科目自定项目", "an account", {0, 0}, "", {0, 0});
        add("科目金额限制", "an account", {0, 0}, "", {1, 0});
        add("科目金额限制", "a limit typed", {1, 0}, "5000", {2, 0});
        add("编修销项凭证", "the date", {0, 0}, "", {1, 0});
        add("报表元件", "a column number", {0, 1}, "", {1, 1});
        add("报表元件", "a width typed", {1, 1}, "40", {1, 2});
        add("报表元件", "the last width", {1, 2}, "", {1, 2});
        // The width and alignment stand in their cells as a spin box and a list.
        add("报表格式", "the field", {1, 0}, "", {2, 0});
        add("报表格式", "a title typed", {2, 0}, "科目编号", {3, 0});
        add("报表格式", "the width's box", {3, 0}, "", {4, 0});
    }
    void enterMovesOnAndNeverPressesAButton()
    {
        QFETCH(QString, dialog);
        QFETCH(QPoint, from);
        QFETCH(QString, typed);
        QFETCH(QPoint, to);
        GridDialog d;
        QVERIFY(open(dialog, d));
        int pressed = 0;
        for (QPushButton* b : d.dialog->findChildren<QPushButton*>())
            connect(b, &QPushButton::clicked, this, [&pressed] { ++pressed; });
        QTableView* grid = d.grid;
        if (!d.typing) {
            grid->setFocus();
            grid->setCurrentIndex(cell(grid, from));
        }
        QTRY_COMPARE(grid->currentIndex(), cell(grid, from));
        // A widget standing in the cell (not an editor the dialog opened).
        if (QWidget* inCell = d.typing ? nullptr : grid->indexWidget(cell(grid, from))) {
            inCell->setFocus();
        } else if (!typed.isEmpty()) {
            if (!d.typing)
                grid->edit(cell(grid, from));
            QVERIFY(QApplication::focusWidget() != grid);
            qwtest::typeText(QApplication::focusWidget(), typed);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(grid->currentIndex(), cell(grid, to));
        if (QWidget* inCell = grid->indexWidget(cell(grid, to)))
            QCOMPARE(QApplication::focusWidget(), inCell);
        else
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        QVERIFY(d.dialog->isVisible());
        QCOMPARE(d.dialog->result(), 0);
        QCOMPARE(pressed, 0);
        // What was typed went in (a figure as the cell shows figures).
        const auto now = [&] { return cell(grid, from).data(Qt::EditRole).toString().trimmed(); };
        if (const std::optional<double> figure = TryParseAmountText(typed, -1); figure && !typed.isEmpty())
            QTRY_COMPARE(TryParseAmountText(now(), -1), figure);
        else if (!typed.isEmpty())
            QTRY_COMPARE(now(), typed);
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        for (int i = 0; i < 4; ++i)
            port->answer(2);   // leave without saving
        d.dialog->reject();
    }
};

QTEST_MAIN(TstGridEnter)
#include "tst_gridenter.moc"
