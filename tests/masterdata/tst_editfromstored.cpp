// LI's 币别建档 and 部门建档, opened as the menu opens them and shown in a
// main window's child area (no activation reads them again), while ADMIN,
// in a program of his own, saves a change of the record LI looks at. LI's
// 修改 then shows the record as stored, and LI's save keeps ADMIN's change
// beside LI's own. A change ADMIN stores after LI's 修改 began, over what
// LI changed, is refused, the field named as the window names it, and the
// window shows what is stored.
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/DepartmentEntry.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "support/CommandWindows.h"
#include "support/MainWindowRoad.h"
#include "support/RefusalText.h"
#include "support/WorkerProcess.h"
#include "support_partnerfixture.h"
#include "treasury/ForexEntries.h"
#include "treasury/ui/TACDOLFm.h"
#include "treasury/ui/TreasuryCommands.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTableView>
#include <QtTest>

using namespace qw;

namespace {

// LI's window of one of the two commands, a child of a main window's area.
struct LisWindow {
    QString kind;   // "currency", "department"
    QMdiArea area;
    TOTOMTFm* window = nullptr;

    EntryController* entry() const { return window->controller(); }
    TACDOLFm* currencies() const { return static_cast<TACDOLFm*>(window); }

    void open()
    {
        std::unique_ptr<QWidget> w =
            kind == "currency"
                ? qwtest::openCommandWindow(qwtest::registeredCommands(registerTreasuryCommands), "AcdolAc")
                : qwtest::openCommandWindow(qwtest::registeredCommands(registerMasterDataCommands), "DepartAc");
        QVERIFY(w);
        window = qobject_cast<TOTOMTFm*>(w.get());
        QVERIFY(window);
        area.addSubWindow(w.release())->show();
        area.resize(1000, 700);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
    }
    // The record of `key` chosen in the list, as a click does.
    void choose(const QString& key)
    {
        auto* grid = window->findChild<QTableView*>("DBGrid1");
        QVERIFY(grid);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString().trimmed() == key) {
                const QModelIndex cell = grid->model()->index(r, 1);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
                QCOMPARE(entry()->MasterDataSet()->field(entry()->MasterDataSet()->def().primaryKey.first())
                             .asString()
                             .trimmed(),
                         key);
                return;
            }
        QFAIL(qPrintable("not listed: " + key));
    }
    // What the window shows of a field: a month's rate in the month grid
    // ("RATE4", "ERATE4"), another field in its edit.
    QString shown(const QString& field) const
    {
        if (kind == "currency" && field.contains("RATE")) {
            const bool closing = field.startsWith('E');
            const int month = field.mid(closing ? 5 : 4).toInt();
            return currencies()->monthModel()->index(month - 1, closing ? 2 : 1).data().toString().trimmed();
        }
        return window->findChild<QLineEdit*>(field)->text().trimmed();
    }
    // Typed as the user types it: a rate into the month grid's cell, a
    // field into its edit (the edit left for the next control).
    void type(const QString& field, const QString& text)
    {
        if (kind == "currency" && field.contains("RATE")) {
            const bool closing = field.startsWith('E');
            const int month = field.mid(closing ? 5 : 4).toInt();
            TableGridModel* m = currencies()->monthModel();
            QVERIFY(m->setData(m->index(month - 1, closing ? 2 : 1), text, Qt::EditRole));
            return;
        }
        auto* edit = window->findChild<QwDBEdit*>(field);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        qwtest::typeText(edit, text);
        edit->commit();
    }
};

} // namespace

class TstEditFromStored : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    QString adminWork;

    QString stored(const QString& kind, const QString& key, const QString& field)
    {
        const QString table = kind == "currency" ? "ACDOL" : "DEPART";
        const QString keyField = kind == "currency" ? "DOL_NO" : "DEP_NO";
        const ResultSet rs = Query(fx->db, table).where(Cond::eq(keyField, key)).exec();
        if (rs.size() != 1)
            return "(not stored)";
        if (field.contains("RATE"))
            return QString::number(rs.number(0, field.endsWith("RATE1") ? field.chopped(1) : field), 'f', 4);
        return rs.text(0, field).trimmed();
    }

    // ADMIN, in his own program, edits the record through the same window's
    // code and saves: what his program said.
    QString adminSaves(const QString& kind, const QString& key, const QString& field, const QString& text)
    {
        QProcess p;
        p.start(qwtest::WorkerProgram("qw_masterdataworker"),
                {"run", "edit", fx->root->root(), QString::number(CurrentYear), "ADMIN", adminWork, kind, key, field,
                 text});
        if (!p.waitForFinished(120000))
            return "(no end)";
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    }

    // A record filed as its window files one.
    void file(EntryController& c, const std::function<void(EntryController&)>& type)
    {
        c.Create();
        QVERIFY(c.New());
        type(c);
        QVERIFY(c.Save());
        c.Destroy();
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<partnertest::Fixture>();
        adminWork = fx->root->root() + "WORK_ADMIN";
        for (const QString user : {"ADMIN", "LI"}) {
            CurrentUserName = user;
            partnertest::GrantRights();
        }
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"DEPART", "ACDOL"});
        CurrentUserName = "LI";
        for (const auto& [no, name] : {std::pair{"NTD", "新台币"}, {"USD", "美元"}, {"HKD", "港币"}}) {
            CurrencyEntryController c;
            file(c, [&](EntryController& e) {
                e.Buffer().field("DOL_NO").setText(no);
                e.Buffer().field("DOL_NAME").setText(QString::fromUtf8(name));
                Table& months = *c.Months();
                months.first();
                for (int m = 1; m <= 12; ++m, months.next()) {
                    months.edit();
                    months.setValue("RATE", QString(no) == "NTD" ? 1.0 : 7.0);
                    months.post();
                }
            });
        }
        for (const QString no : {"01", "05"}) {
            DepartmentEntryController d;
            file(d, [&](EntryController& e) {
                e.Buffer().field("DEP_NO").setText(no);
                e.Buffer().field("DEP_NAME").setText("部门" + no);
            });
        }
        fx->port->clear();
    }

    // ADMIN saves a change before LI's 修改: LI edits from it, and LI's save
    // keeps it beside LI's own change.
    void anEditStartsFromTheRecordAsStored_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("adminField");
        QTest::addColumn<QString>("adminText");
        QTest::addColumn<QString>("liField");
        QTest::addColumn<QString>("liText");
        QTest::newRow("币别建档 USD: month 1, then LI's month 2")
            << "currency" << "USD" << "RATE1" << "7.1" << "RATE2" << "7.2";
        QTest::newRow("币别建档 HKD: month 4, then LI's month 4 closing")
            << "currency" << "HKD" << "RATE4" << "0.9" << "ERATE4" << "0.95";
        QTest::newRow("部门建档 05: renamed, then LI's superior department")
            << "department" << "05" << "DEP_NAME" << "业务部" << "UP_DEP" << "01";
    }
    void anEditStartsFromTheRecordAsStored()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, adminField);
        QFETCH(QString, adminText);
        QFETCH(QString, liField);
        QFETCH(QString, liText);
        LisWindow li{kind};
        li.open();
        if (QTest::currentTestFailed())
            return;
        li.choose(key);
        if (QTest::currentTestFailed())
            return;
        const QString before = li.shown(adminField);

        QCOMPARE(adminSaves(kind, key, adminField, adminText), QString("DONE"));
        const QString admins = stored(kind, key, adminField);
        QVERIFY(admins != before);

        fx->port->clear();
        li.window->EditAc->trigger();
        QCOMPARE(li.entry()->State(), int(StEdit));
        // What LI edits is the record as stored.
        QCOMPARE(li.shown(adminField), kind == "currency" ? admins : adminText);
        li.type(liField, liText);
        if (QTest::currentTestFailed())
            return;
        fx->port->answer(1);
        li.window->SaveAc->trigger();
        QVERIFY2(fx->port->errors.isEmpty(), qPrintable(fx->port->errors.join("; ")));
        QCOMPARE(li.entry()->State(), int(StBrowse));
        QCOMPARE(stored(kind, key, adminField), admins);
        QCOMPARE(stored(kind, key, liField), kind == "currency" ? QString::number(liText.toDouble(), 'f', 4) : liText);
        QCOMPARE(li.shown(adminField), kind == "currency" ? admins : adminText);
    }

    // ADMIN stores a change after LI's 修改 began: over LI's change it is
    // refused in the window's words and the window shows what is stored;
    // beside it, both are kept.
    void aChangeStoredAfterTheEditBeganIsRefusedOnlyOverLisOwn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("adminField");
        QTest::addColumn<QString>("liField");
        QTest::addColumn<QString>("label");   // of the refusal; empty: both kept
        QTest::newRow("币别建档: both month 4's opening rate")
            << "currency" << "USD" << "RATE4" << "RATE4" << "期初汇率 4月";
        QTest::newRow("币别建档: both month 12's closing rate")
            << "currency" << "USD" << "ERATE12" << "ERATE12" << "期末汇率 12月";
        QTest::newRow("币别建档: month 1 beside LI's month 2") << "currency" << "USD" << "RATE1" << "RATE2" << "";
        QTest::newRow("部门建档: both the name") << "department" << "05" << "DEP_NAME" << "DEP_NAME" << "部门名称";
        QTest::newRow("部门建档: the name beside LI's superior department")
            << "department" << "05" << "DEP_NAME" << "UP_DEP" << "";
    }
    void aChangeStoredAfterTheEditBeganIsRefusedOnlyOverLisOwn()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QString, adminField);
        QFETCH(QString, liField);
        QFETCH(QString, label);
        const bool currency = kind == "currency";
        const QString adminText = currency ? "7.3" : "业务部";
        const QString liText = currency ? "7.2" : (liField == "UP_DEP" ? "01" : "李的部门");
        LisWindow li{kind};
        li.open();
        if (QTest::currentTestFailed())
            return;
        li.choose(key);
        if (QTest::currentTestFailed())
            return;
        li.window->EditAc->trigger();
        QCOMPARE(li.entry()->State(), int(StEdit));
        li.type(liField, liText);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(adminSaves(kind, key, adminField, adminText), QString("DONE"));
        const QString admins = stored(kind, key, adminField);

        fx->port->clear();
        fx->port->answer(1);
        li.window->SaveAc->trigger();
        QCOMPARE(stored(kind, key, adminField), admins);
        QCOMPARE(li.entry()->State(), int(StBrowse));
        if (label.isEmpty()) {
            QVERIFY2(fx->port->errors.isEmpty(), qPrintable(fx->port->errors.join("; ")));
            QCOMPARE(stored(kind, key, liField), currency ? QString::number(liText.toDouble(), 'f', 4) : liText);
        } else {
            QCOMPARE(fx->port->errors, QStringList{qwtest::RefusedOver(label)});
        }
        // The window shows the record as stored.
        QCOMPARE(li.shown(adminField), currency ? admins : adminText);
    }
};

QTEST_MAIN(TstEditFromStored)
#include "tst_editfromstored.moc"
