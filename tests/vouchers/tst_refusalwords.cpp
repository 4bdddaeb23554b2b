// LI edits a record in a window opened as the menu opens it; ADMIN, at
// another workstation, stores a change of the same field meanwhile. LI's
// save is refused naming the field as LI's window shows it (its control's
// caption, its grid column's title, the month grid's title and month),
// never by its column code, in every family of entry windows: one table,
// a header with lines, the voucher window.
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"
#include "masterdata/DepartmentEntry.h"
#include "support/CommandWindows.h"
#include "support/MainWindowRoad.h"
#include "support/RefusalText.h"
#include "support_voucherfixture.h"
#include "support_voucherwindow.h"
#include "treasury/ForexEntries.h"
#include "treasury/ui/TACDOLFm.h"
#include "treasury/ui/TreasuryCommands.h"
#include "vouchers/CommonEntries.h"
#include "vouchers/CommonEntryController.h"
#include "vouchers/ui/VoucherCommands.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// "RATE4" and "ERATE12" as the month and whether it is the closing rate.
bool monthRateOf(const QString& field, int* month, bool* closing)
{
    // The anchors let only a whole column name match. "ERATE12" captures "E" and "12", giving
    // closing true and month 12; "RATE4" captures an empty string and "4", giving false and 4.
    // Without a match the out parameters stay untouched.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(E?)RATE(\\d+)$")).match(field);
    if (!m.hasMatch())
        return false;
    *closing = !m.captured(1).isEmpty();
    *month = m.captured(2).toInt();
    return true;
}

} // namespace

// One process plays both workstations: CurrentUserName says who is acting, LI works through the
// opened window's controller and ADMIN through a second controller without a window. Both go
// through type(), where a null window means ADMIN.
class TstRefusalWords : public VoucherCase {
    Q_OBJECT
    QString voucher;

    // The controller of the window's kind, for ADMIN's workstation.
    std::unique_ptr<EntryController> controllerOf(const QString& command)
    {
        if (command == "AcdolAc")
            return std::make_unique<CurrencyEntryController>();
        if (command == "DepartAc")
            return std::make_unique<DepartmentEntryController>();
        if (command == "AcmonAc")
            return std::make_unique<CommonEntryController>();
        // Every other command lands here, so a data row for a further window needs its own branch
        // here, in commands() and in the choice of the key.
        return std::make_unique<VoucherEntryController>();
    }
    QList<WindowCommand> commands(const QString& command)
    {
        if (command == "AcdolAc")
            return qwtest::registeredCommands(registerTreasuryCommands);
        if (command == "DepartAc")
            return qwtest::registeredCommands(registerMasterDataCommands);
        // Serves both AcmonAc and ACJRNAc.
        return qwtest::registeredCommands(registerVoucherCommands);
    }

    // Types `text` into `field` of an edit: a month's rate into the month
    // grid, "line:<field>" into the first line's cell, another field into
    // its edit (the window's, or the buffer's for ADMIN's controller).
    void type(TOTOMTFm* w, EntryController& c, const QString& field, const QString& text)
    {
        int month = 0;
        bool closing = false;
        // The test is on the controller, not the window, so LI and ADMIN both take this branch for
        // a month's rate.
        if (auto* currency = dynamic_cast<CurrencyEntryController*>(&c); currency && monthRateOf(field, &month, &closing)) {
            if (auto* window = qobject_cast<TACDOLFm*>(w)) {
                TableGridModel* m = window->monthModel();
                // Rows count from 0 and the rates sit in columns 1 and 2: RATE4 goes to row 3,
                // column 1, and ERATE12 to row 11, column 2.
                QVERIFY(m->setData(m->index(month - 1, closing ? 2 : 1), text, Qt::EditRole));
                return;
            }
            Table& months = *currency->Months();
            months.first();
            // Relies on the rows standing in month order: for month 4 it moves 3 rows on from the
            // first.
            months.moveBy(month - 1);
            months.edit();
            months.field(closing ? "ERATE" : "RATE").setText(text);
            months.post();
            return;
        }
        if (field.startsWith("line:")) {
            // qobject_cast of a null window gives null, so ADMIN's call passes on to the
            // controller's line table below.
            if (auto* window = qobject_cast<TOTMMFm*>(w)) {
                // mid(5) drops the "line:" prefix: "line:REMARK" becomes "REMARK".
                typeCell(*window, field.mid(5), text);
                return;
            }
            // A cast to a reference throws std::bad_cast if the controller has no lines, where a
            // pointer cast would give null.
            auto& md = dynamic_cast<LineEntryController&>(c);
            Table& l = md.Lines();
            l.first();
            l.edit();
            l.field(field.mid(5)).setText(text);
            l.post();
            return;
        }
        if (w) {
            // The edit is found by its object name, which must equal the column code.
            auto* edit = w->findChild<QwDBEdit*>(field);
            QVERIFY2(edit, qPrintable(field));
            edit->setFocus();
            // With the loaded value selected, the typing replaces it instead of adding to it.
            edit->selectAll();
            qwtest::typeText(edit, text);
            edit->commit();
            return;
        }
        c.Buffer().field(field).setText(text);
    }

private Q_SLOTS:
    // Qt Test runs this before each data row, so the change ADMIN stored in one row is not carried
    // into the next by these records.
    void init()
    {
        openBooks();
        grantAll(root->companyDb(), "LI");
        grantAll(root->companyDb(), "ADMIN");
        CurrentUserName = "LI";
        CurrencyEntryController currency;
        currency.Create();
        QVERIFY(currency.New());
        currency.Buffer().field("DOL_NO").setText("EUR");
        currency.Buffer().field("DOL_NAME").setText(QStringLiteral("欧元"));
        QVERIFY(currency.Save());
        currency.Destroy();
        voucher = saveVoucher(QDate(2026, 3, 15), 1000, {}, QStringLiteral("文具"));
        QVERIFY(!voucher.isEmpty());
        // Needs the voucher number from the save above, as the common entry M01 is made from that
        // voucher.
        SaveVoucherAsCommonEntry(voucher, "M01", QStringLiteral("月结"));
        port->clear();
    }
    void cleanup()
    {
        // The user name is a global that outlives a row, and a check failing inside ADMIN's block
        // would leave it at "ADMIN".
        CurrentUserName = "CLERK";
        closeYear();
    }

    // The same column code REMARK is expected under three different wordings, depending on the
    // window and on whether it is the header or a line.
    void aRefusalNamesTheFieldAsTheWindowShowsIt_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("words");
        QTest::newRow("币别建档: a rate of the month grid") << "AcdolAc" << "RATE4" << "期初汇率 4月";
        QTest::newRow("币别建档: a closing rate") << "AcdolAc" << "ERATE12" << "期末汇率 12月";
        QTest::newRow("部门建档: an edit") << "DepartAc" << "DEP_NAME" << "部门名称";
        QTest::newRow("常用分录建档: the header") << "AcmonAc" << "REMARK" << "分录名称";
        QTest::newRow("常用分录建档: a line") << "AcmonAc" << "line:REMARK" << "凭证一般摘要";
        QTest::newRow("凭证建档作业: the header") << "ACJRNAc" << "REMARK" << "凭证备注";
        QTest::newRow("凭证建档作业: a line") << "ACJRNAc" << "line:REMARK" << "凭证一般摘要";
    }
    void aRefusalNamesTheFieldAsTheWindowShowsIt()
    {
        QFETCH(QString, command);
        QFETCH(QString, field);
        QFETCH(QString, words);
        // Chosen here and not in the data table because the voucher's number is known only once
        // init() has saved it.
        const QString key = command == "AcdolAc" ? "EUR" : command == "DepartAc" ? "B0" : command == "AcmonAc" ? "M01" : voucher;
        const bool rate = field.contains("RATE");
        // Used on both controllers, so LI and ADMIN are sure to stand on the same record, found by
        // the first column of its primary key.
        const auto onRecord = [&](EntryController& c) {
            Table& t = *c.MasterDataSet();
            return t.locate(t.def().primaryKey.first(), key);
        };

        std::unique_ptr<QWidget> opened = qwtest::openCommandWindow(commands(command), command, false);
        QVERIFY(opened);
        auto* w = qobject_cast<TOTOMTFm*>(opened.get());
        QVERIFY(w);
        QMdiArea area;
        // The MDI area takes over the widget, hence release(); w stays valid as long as area
        // lives.
        area.addSubWindow(opened.release())->show();
        area.resize(1100, 750);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        EntryController& li = *w->controller();
        QVERIFY(onRecord(li));
        w->EditAc->trigger();
        QCOMPARE(li.State(), int(StEdit));
        type(w, li, field, rate ? "7.2" : QStringLiteral("李的"));
        // A failed check inside type() returns only from type(), so the test has to stop itself
        // here.
        if (QTest::currentTestFailed())
            return;

        // ADMIN's workstation stores its change of the same field.
        {
            // Set before the controller is created and put back after Destroy(), so that ADMIN's
            // whole session runs under that name and LI's save under LI's.
            CurrentUserName = "ADMIN";
            std::unique_ptr<EntryController> admin = controllerOf(command);
            admin->Create();
            QVERIFY(onRecord(*admin));
            QVERIFY(admin->Edit());
            // The value differs from the one LI typed, 7.3 against 7.2, so the two changes really
            // conflict.
            type(nullptr, *admin, field, rate ? "7.3" : QStringLiteral("ADMIN的"));
            port->answer(1);
            QVERIFY(admin->Save());
            admin->Destroy();
            CurrentUserName = "LI";
        }

        // Drops what ADMIN's save left in the port, so the errors compared below come from LI's
        // save alone.
        port->clear();
        port->answer(1);
        w->SaveAc->trigger();
        // Comparing the whole list also fails on a second error beside the refusal.
        QCOMPARE(port->errors, QStringList{qwtest::RefusedOver(words)});
        // The refusal ends LI's edit: the window is back in browse, not still editing.
        QCOMPARE(li.State(), int(StBrowse));
    }
};

// The test opens real widgets, so it needs the full application object this macro creates.
QTEST_MAIN(TstRefusalWords)
#include "tst_refusalwords.moc"

