// The windows over their controllers: every registered command opens its
// window, edits take input only in the states they should, a record typed
// into the controls is saved, and the payment-term picker shows and builds
// the terms.
#include "frame/data/Query.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "masterdata/ui/TPickPayFm.h"
#include "support_partnerfixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace qw;

namespace {
// Searches by object name and type through all levels below w. Most callers use the result without
// a check, so the warning is what names a missing or renamed control, or one of another type, in
// the test log.
template <class T>
T* child(QWidget* w, const QString& name)
{
    T* c = w->findChild<T*>(name);
    if (!c)
        qWarning("no control %s", qPrintable(name));
    return c;
}
} // namespace

class TstPartnerWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;

    // Registration hands over the commands one at a time through the callback, and the lambda
    // gathers them in the local list.
    static QList<WindowCommand> commands()
    {
        QList<WindowCommand> list;
        registerMasterDataCommands([&](const WindowCommand& c) { list.append(c); });
        return list;
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    // Empties the shared tables before every data row too, so row counts such as the one in the
    // department test start from a known state.
    void init() { fx->reset({"DEPART", "ACDSP", "CPBEMP", "IVCUS", "IVVDR"}); }

    // Number and right are listed separately because neither follows from the other: the employees
    // have number 151 but right "019". The trailing blank in the customer and vendor captions
    // belongs to the title and has to stay.
    void everyCommandOpensItsWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("caption");
        QTest::newRow("descriptions") << "AcdspAc" << 10 << "010" << "标准摘要建档";
        QTest::newRow("departments") << "DepartAc" << 11 << "011" << "部门建档";
        QTest::newRow("customers") << "IvcusAc" << 17 << "017" << "客户主档 ";
        QTest::newRow("vendors") << "IvvdrAc" << 18 << "018" << "厂商主档 ";
        QTest::newRow("employees") << "CpbempAc" << 151 << "019" << "员工基本主档";
        QTest::newRow("account categories") << "AcmidAc" << 13 << "013" << "会计类别建档";
        QTest::newRow("control accounts") << "ACC12Ac" << 38 << "038" << "资产负债管制档";
        QTest::newRow("opening receivables") << "AcrecAc" << 188 << "188" << "应收帐款期初导入";
        QTest::newRow("opening payables") << "AcpayAc" << 189 << "189" << "应付帐款期初导入";
    }
    void everyCommandOpensItsWindow()
    {
        QFETCH(QString, command);
        QFETCH(int, number);
        QFETCH(QString, right);
        QFETCH(QString, caption);
        const QList<WindowCommand> list = commands();
        // An exact count, so registering or removing a command means changing this number as well.
        QCOMPARE(list.size(), 15);   // the accounts' windows, budgets, products, materials and projects too
        const auto it = std::find_if(list.begin(), list.end(), [&](const WindowCommand& c) { return c.command == command; });
        // Stops here on an unknown command; the lines below dereference the iterator.
        QVERIFY(it != list.end());
        QCOMPARE(it->functionNo(), number);
        QCOMPARE(it->rightCode(), right);
        // Created without a parent, so the unique_ptr is the sole owner and closes the window at
        // the end of the row.
        std::unique_ptr<QWidget> w(it->create(nullptr));
        // Qt reports the class name with its namespace, while target holds the bare name, hence
        // the prefix.
        QCOMPARE(QString(w->metaObject()->className()), "qw::" + it->target);
        // The title is the caption followed by the state in brackets; a newly opened window is
        // browsing.
        QCOMPARE(w->windowTitle(), caption + "[浏览中]");
        auto* grid = child<QTableView>(w.get(), "DBGrid1");
        QVERIFY(grid);
        QVERIFY(grid->isEnabled());
    }

    void departmentTypedIntoTheControlsIsSaved()
    {
        // Department 01 exists beforehand so that the new one can name it as its superior in
        // UP_DEP.
        InsertRow(fx->db, "DEPART", {{"DEP_NO", "01"}, {"DEP_NAME", "总经理室"}});
        TDEPARTFm w;
        w.show();
        // Focus and key events reach the controls dependably once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.NewAC->trigger();
        QCOMPARE(w.windowTitle(), QString("部门建档[新增中]"));
        auto* no = child<QLineEdit>(&w, "DEP_NO");
        auto* name = child<QLineEdit>(&w, "DEP_NAME");
        auto* up = child<QLineEdit>(&w, "UP_DEP");
        auto* user = child<QLineEdit>(&w, "USERNAME");
        QVERIFY(no->isEnabled());
        // USERNAME stays closed even on a new record, and the grid is closed so that the user
        // can't move to another record while typing.
        QVERIFY(!user->isEnabled());
        QVERIFY(!w.DBGrid1->isEnabled());
        // Focus moves from control to control as a user's would, because a line edit reports that
        // editing is finished on Enter or when it loses focus.
        no->setFocus();
        QTest::keyClicks(no, "02");
        name->setFocus();
        // keyClicks maps characters to Latin keys and can't type Chinese, so the text is sent
        // whole in a single key event without a real key.
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString("业务部"), Qt::NoModifier);
        up->setFocus();
        QTest::keyClicks(up, "01");
        // The cursor is still in UP_DEP here, so the save has to take in the control being edited;
        // the check of "01" below fails if it doesn't.
        w.SaveAc->trigger();
        QCOMPARE(w.windowTitle(), QString("部门建档[浏览中]"));
        // Read from the database rather than from the window, which proves that the record was
        // really stored.
        const ResultSet rs = Query(fx->db, "DEPART").where(Cond::eq("DEP_NO", "02")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "DEP_NAME"), QString("业务部"));
        QCOMPARE(rs.text(0, "UP_DEP"), QString("01"));
        QVERIFY(w.DBGrid1->isEnabled());
        // Two rows: the department inserted at the start and the one just saved.
        QCOMPARE(w.gridModel()->rowCount(), 2);
        // Editing keeps the number.
        w.EditAc->trigger();
        QCOMPARE(w.windowTitle(), QString("部门建档[编辑中]"));
        // The key is closed while an existing record is edited, though it was open for the new
        // one; the name stays open.
        QVERIFY(!no->isEnabled());
        QVERIFY(name->isEnabled());
        // The answer is put in place before Cancel is triggered, as the trigger doesn't return
        // until the cancel is done.
        fx->port->answer(1);
        w.CancelAc->trigger();
        QCOMPARE(w.windowTitle(), QString("部门建档[浏览中]"));
    }

    void partnerWindowTakesTermsOnlyFromTheButton()
    {
        TIvvdrFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.BitBtn1->isEnabled());
        w.NewAC->trigger();
        auto* pay = child<QLineEdit>(&w, "PAY");
        QVERIFY(pay->isEnabled());
        // Enabled but read-only: the term can be seen and selected, but is changed through
        // BitBtn1, which opens together with the editing state.
        QVERIFY(pay->isReadOnly());
        QVERIFY(w.BitBtn1->isEnabled());
        // The total can't be typed even on a new record, whereas the number can.
        QVERIFY(!child<QLineEdit>(&w, "VDR_TOT")->isEnabled());
        QVERIFY(child<QLineEdit>(&w, "VDR_NO")->isEnabled());
        QCOMPARE(w.PreviewAc->text(), QString("标签"));
        // Changing the sort order is blocked during editing and comes back after the cancel, the
        // reverse of BitBtn1.
        QVERIFY(!w.ChgIdxAc->isEnabled());
        fx->port->answer(1);
        w.CancelAc->trigger();
        QVERIFY(!w.BitBtn1->isEnabled());
        QVERIFY(w.ChgIdxAc->isEnabled());
    }

    void employeeWindowShowsOrderAndFilter()
    {
        InsertRow(fx->db, "CPBEMP", {{"EMP_NO", "E1"}, {"EMP_NAME", "甲"}, {"DEP_NO", "01"}});
        TCpbempFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // isVisible() is true just for a control whose window is shown, so without the show()
        // above the later checks would fail.
        QVERIFY(!w.Label27->isVisible());
        w.FilterAc->trigger();
        QVERIFY(w.Label27->isVisible());
        QCOMPARE(w.Label27->text(), QString("目前过滤:在职员工"));
        // Filter and sort order share Label27; the last change replaces the text of the one
        // before.
        w.ChgIdxAc->trigger();
        QCOMPARE(w.Label27->text(), QString("目前索引:员工姓名"));
    }

    void paymentTermPickerShowsAndBuildsTheTerms()
    {
        TPickPayFm dlg;
        dlg.SetBaseDate(QDate());
        dlg.LoadTerm("C:预收订金    1500.0及尾款 30天票");
        QVERIFY(dlg.typeButton('C')->isChecked());
        // The stored amount is padded to ten columns, and the edit shows it without the blanks.
        QCOMPARE(dlg.edit("mkedCAmt")->text(), QString("1500.0"));
        QVERIFY(dlg.edit("mkedCAmt")->isEnabled());
        // Edits of the types that aren't chosen are closed, so a value can't be typed where
        // BuildTerm wouldn't use it.
        QVERIFY(!dlg.edit("mkedDDay")->isEnabled());
        QCOMPARE(dlg.typeButton('C')->text(), QString("&C"));
        // Choosing another type and typing its days.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.typeButton('J')->click();
        QVERIFY(dlg.edit("mkedJDay")->isEnabled());
        QVERIFY(!dlg.edit("mkedCAmt")->isEnabled());
        QLineEdit* days = dlg.edit("mkedJDay");
        days->setFocus();
        // The edit may already hold a value; selecting it makes "45" replace it instead of being
        // added to it.
        days->selectAll();
        QTest::keyClicks(days, "45");
        // Days take three columns, so 45 is written as " 45" after the words.
        QCOMPARE(dlg.BuildTerm(), QString("J:货到 45天T/T"));
    }
};

QTEST_MAIN(TstPartnerWindows)
#include "tst_partnerwindows.moc"
