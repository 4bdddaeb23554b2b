// Account codes typed key by key into the account edits of the windows:
// the chart's code, a control account's code, a report's account condition,
// a staged line's account, the voucher line's account cell and the account
// picker. Each stops at the columns an account holds (ten; a Chinese
// character two, the point after the main account none), so that a code
// that cannot be stored cannot be typed: "1101北京019" was taken whole and
// refused only when the code was left.
#include "frame/data/Query.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/AccountPicking.h"
#include "masterdata/ui/TACC12Fm.h"
#include "masterdata/ui/TACSBJFm.h"
#include "masterdata/ui/TPkAcsbjDFm.h"
#include "reports/general/ui/LedgerReportCommands.h"
#include "support/CommandWindows.h"
#include "support/MainWindowRoad.h"
#include "support/ModalWatch.h"
#include "support_voucherfixture.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TF1J4DFm.h"
#include "vouchers/ui/TStagedCodeDlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace qw;

namespace {

int columnOf(const TableGridModel* m, const QString& field)
{
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->fieldAt(c) == field)
            return c;
    return -1;
}

void settled() { QTest::qWait(20); }

} // namespace

class TstAccountEdits : public vouchertest::VoucherCase {
    Q_OBJECT

    bool showActive(QWidget* w)
    {
        w->resize(1000, 600);
        w->show();
        return QTest::qWaitForWindowActive(w);
    }

    // The accounts the codes typed stand for, for the edits that take only
    // accounts of the chart.
    void addTypedAccounts()
    {
        for (const char* account : {"1101北京01", "1101BJ0101"})
            bookstest::addAccount(db, QString::fromUtf8(account), "11", true);
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeYear(); }

    void anAccountEditStopsAtTheAccountsColumns_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");    // with the point the edit shows
        QTest::addColumn<QString>("stored");   // empty: the edit stores nothing
        const struct {
            const char* typed;
            const char* account;
        } codes[] = {{"1101北京019", "1101北京01"}, {"1101北京01", "1101北京01"}, {"1101BJ01019", "1101BJ0101"}};
        for (const auto& c : codes) {
            const QString typed = QString::fromUtf8(c.typed);
            const QString account = QString::fromUtf8(c.account);
            const QString pointed = FormatAccountNo(account);
            QTest::addRow("会计科目建档 %s", c.typed) << "会计科目建档" << typed << pointed << account;
            QTest::addRow("管制科目建档 %s", c.typed) << "管制科目建档" << typed << pointed << account;
            QTest::addRow("总分类帐 %s", c.typed) << "总分类帐" << typed << pointed << account;
            QTest::addRow("进销存凭证 新增分录 %s", c.typed) << "新增分录" << typed << pointed << account;
            QTest::addRow("凭证输入 %s", c.typed) << "凭证输入" << typed << account << account;
            // The picker's search takes eight columns.
            QTest::addRow("挑选会计科目 %s", c.typed) << "挑选会计科目" << typed << DbcsLeft(account, 8) << QString();
        }
    }
    void anAccountEditStopsAtTheAccountsColumns()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        // The chart's own edit makes the account; the others take it from the chart.
        if (edit != "会计科目建档")
            addTypedAccounts();
        // A picker or any other dialog on the way is noted and closed.
        qwtest::ModalCloser dialogs(20);
        if (edit == "会计科目建档") {
            TACSBJFm w;
            QVERIFY(showActive(&w));
            w.NewAC->trigger();
            settled();
            QVERIFY(w.wwDBEdit1->hasFocus());
            qwtest::typeText(w.wwDBEdit1, typed);
            QCOMPARE(w.wwDBEdit1->text(), shown);
            port->clear();
            port->answer(1);   // save
            w.SaveAc->trigger();
            QCOMPARE(port->messages.size(), 1);
            QVERIFY(Query(db, "ACSBJ").where(Cond::eq("SBJ_NO", stored)).exists());
        } else if (edit == "管制科目建档") {
            TACC12Fm w;
            QVERIFY(showActive(&w));
            w.NewAC->trigger();
            settled();
            auto* code = w.findChild<QwDBEdit*>("SBJ_NO");
            QVERIFY(code && code->hasFocus());
            qwtest::typeText(code, typed);
            QCOMPARE(code->text(), shown);
            port->clear();
            QTest::keyClick(code, Qt::Key_Tab);
            QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
            QCOMPARE(w.entry()->Buffer().field("SBJ_NO").asString().trimmed(), stored);
            port->answer(1);
            w.CancelAc->trigger();
        } else if (edit == "总分类帐") {
            const QList<WindowCommand> registered = qwtest::registeredCommands(registerLedgerReportCommands);
            std::unique_ptr<QWidget> w = qwtest::openCommandWindow(registered, "F3E1Ac");
            QVERIFY(w);
            QVERIFY(showActive(w.get()));
            auto* code = w->findChild<QLineEdit*>("mkedSbjNo1");
            QVERIFY(code);
            QVERIFY(qwtest::focusAsTab(code));
            code->home(false);
            qwtest::typeText(code, typed);
            QCOMPARE(code->text(), shown);
            QCOMPARE(AccountEditText(*code), stored);
        } else if (edit == "新增分录") {
            TF1J4DFm d("260105001");
            QVERIFY(showActive(&d));
            QVERIFY(qwtest::focusAsTab(d.edAccount));
            d.edAccount->home(false);
            qwtest::typeText(d.edAccount, typed);
            QCOMPARE(d.edAccount->text(), shown);
            QCOMPARE(StagedCodeText(d.edAccount, "ACSBJ"), stored);
        } else if (edit == "凭证输入") {
            TACJRNFm w;
            QVERIFY(showActive(&w));
            w.NewAC->trigger();
            settled();
            TableGridModel* m = w.gridModel();
            LineGrid* grid = w.wwDBGrid1;
            grid->setFocus();
            settled();
            grid->setCurrentIndex(m->index(m->currentRow(), columnOf(m, "SBJ_NO")));
            // The first key opens the cell's editor with it.
            qwtest::typeText(grid, typed.left(1));
            auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(cell && cell != static_cast<QWidget*>(grid));
            qwtest::typeText(cell, typed.mid(1));
            QCOMPARE(cell->text(), shown);
            port->clear();
            QTest::keyClick(cell, Qt::Key_Tab);
            grid->settleNow();
            QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
            QCOMPARE(w.lineEntry()->ShownLines()->field("SBJ_NO").asString().trimmed(), stored);
            port->answer(1);
            w.CancelAc->trigger();
        } else if (edit == "挑选会计科目") {
            TPkAcsbjDFm d(OpenPickerAccounts(), QString(), 0);
            QVERIFY(showActive(&d));
            QVERIFY(d.Edit1->hasFocus());
            qwtest::typeText(d.Edit1, typed);
            QCOMPARE(d.Edit1->text(), shown);
        } else {
            QFAIL(qPrintable("no edit " + edit));
        }
        QCOMPARE(dialogs.seen, QStringList());
    }
};

QTEST_MAIN(TstAccountEdits)
#include "tst_accountedits.moc"
