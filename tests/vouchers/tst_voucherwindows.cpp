// The two voucher windows over their controllers: the command table's
// targets and the drill-down openers, the grid columns of each layout, the
// header controls by state, the actions by state and the status panel.
#include "frame/CommandTable.h"
#include "frame/Globals.h"
#include "frame/Query.h"
#include "frame/SharedLists.h"
#include "frame/windows/DataControls.h"
#include "frame/windows/TableGridModel.h"
#include "frame/windows/TccDollarLabel.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"
#include "vouchers/VoucherCommands.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace qw;

namespace {

QStringList shownColumns(TOTMMFm& w)
{
    QStringList out;
    for (int c = 0; c < w.gridModel()->columnCount(); ++c)
        if (!w.wwDBGrid1->isColumnHidden(c))
            out << w.gridModel()->fieldAt(c);
    return out;
}

void typeCell(TOTMMFm& w, const QString& field, const QString& text)
{
    TableGridModel* m = w.gridModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->fieldAt(c) == field) {
            QVERIFY(m->setData(m->index(m->currentRow(), c), text, Qt::EditRole));
            // The text goes in once the grid has settled.
            w.wwDBGrid1->settleNow();
            return;
        }
    QFAIL(qPrintable("no column " + field));
}

} // namespace

class TstVoucherWindows : public vouchertest::VoucherCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup()
    {
        SetVoucherEntryOpeners({}, {});
        closeYear();
    }

    void commandsAndDrillDown()
    {
        QList<WindowCommand> list;
        // The voucher entry windows; the staged-voucher window has tests of its own.
        registerVoucherCommands([&list](const WindowCommand& c) {
            if (c.command == QLatin1String("ACJRNAc"))
                list << c;
        });
        UnregisterCommandTarget(QStringLiteral("PostTransferVouchers"));
        QCOMPARE(list.size(), 2);
        const CommandRow* row = FindCommand(QStringLiteral("ACJRNAc"));
        QVERIFY(row);
        QCOMPARE(list[0].target, CommandTarget(*row));
        QCOMPARE(list[1].target, QString::fromLatin1(row->altTarget));
        for (const WindowCommand& c : list) {
            QCOMPARE(c.command, CommandName(*row));
            QCOMPARE(c.rightCode, CommandRight(*row));
            std::unique_ptr<QWidget> w(c.create(nullptr));
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("qw::") + c.target);
        }
        // The drill-down opens the user's window, which refuses a voucher of another year.
        for (bool dc : {false, true}) {
            UseDebitCreditEntry = dc;
            port->clear();
            OpenVoucherByNumber(QStringLiteral("250101001"));
            QVERIFY(port->saw(QStringLiteral("错误: 250101001 非当年度凭证")));
        }
    }

    void signedWindowLayoutAndStates()
    {
        TACJRNFm w;
        QCOMPARE(w.windowTitle(), QStringLiteral("凭证作业[浏览中]"));
        QCOMPARE(shownColumns(w), (QStringList{"SBJ_NO", "JRAMT", "DEP_NO", "DSP_NAME", "REMARK", "PRJ_NO", "SBJ_NAME"}));
        QVERIFY(w.EditAc->isVisible());
        QVERIFY(!w.PickAc->isEnabled());
        w.NewAC->trigger();
        QCOMPARE(w.entry()->State(), int(StNew));
        QVERIFY(w.JRN_DAEdit->isEnabled());
        QVERIFY(!w.JRN_NOEdit->isEnabled());
        QVERIFY(w.REMARKEdit->isEnabled());
        QVERIFY(w.PickAc->isEnabled());
        QVERIFY(w.NewAC->isEnabled());
        QVERIFY(!w.EditAc->isVisible());
        QVERIFY(!w.ClsJrnAc->isVisible());
        typeCell(w, "SBJ_NO", "6101");
        typeCell(w, "JRAMT", "1000");
        QCOMPARE(w.DebitLabel->text(), QStringLiteral("1,000.00"));
        // The foreign layout puts rate and foreign amount after the amount.
        w.JrmFmtAc->trigger();
        QCOMPARE(shownColumns(w).mid(0, 4), (QStringList{"SBJ_NO", "JRAMT", "RATE", "FOR_AMT"}));
        w.JrmFmtAc->trigger();
        QCOMPARE(shownColumns(w).size(), 7);
        port->answer(1);
        w.CancelAc->trigger();
        QCOMPARE(w.entry()->State(), int(StBrowse));
        QVERIFY(!w.JRN_DAEdit->isEnabled());
    }

    void debitCreditWindowLayout()
    {
        UseDebitCreditEntry = true;
        TAcjrxFm w;
        QCOMPARE(shownColumns(w), (QStringList{"SBJ_NO", "REMARK", "vDebit", "vCredit"}));
        w.dcEntry()->controlItemsDialog = [](ControlItemsRequest&) { return true; };
        w.NewAC->trigger();
        QCOMPARE(shownColumns(w), (QStringList{"SBJ_NO", "REMARK", "DEBIT", "CREDIT"}));
        typeCell(w, "SBJ_NO", "6101");
        typeCell(w, "DEBIT", "-500");
        QCOMPARE(w.DebitTotalLabel->value(), -500.0);
        QCOMPARE(w.CreditTotalLabel->value(), 0.0);
        QVERIFY(w.CtrlF8);
        QCOMPARE(w.CtrlF8->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F8));
        port->answer(1);
        w.CancelAc->trigger();
        QCOMPARE(shownColumns(w), (QStringList{"SBJ_NO", "REMARK", "vDebit", "vCredit"}));
    }
};

QTEST_MAIN(TstVoucherWindows)
#include "tst_voucherwindows.moc"
