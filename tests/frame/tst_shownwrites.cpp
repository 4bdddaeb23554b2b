// Writes that start from what a window showed, with another workstation (a
// connection of its own) changing or deleting the record in between: the
// write goes through only over the record as shown, and a refusal tells a
// record gone from one changed, in words, with nothing written.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/ShownWrites.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QDate>
#include <QtTest>

using namespace qw;

namespace {

// A note and its slips: the parent and child of the writes below.
TableDef noteDefShown()
{
    TableDef d;
    d.name = QStringLiteral("TNOTE");
    d.fields = {{"TICKET", FieldType::String, 10}, {"STATE", FieldType::Integer}, {"AMT", FieldType::Float, 0, 2},
                {"DUE_DA", FieldType::Date},       {"OK", FieldType::Boolean},   {"JRN_NO", FieldType::String, 9},
                {"REMARK", FieldType::String, 20}};
    d.primaryKey = {"TICKET"};
    return d;
}

TableDef slipDefShown()
{
    TableDef d;
    d.name = QStringLiteral("TSLIP");
    d.fields = {{"TICKET", FieldType::String, 10}, {"SLIP_NO", FieldType::String, 4}, {"AMT", FieldType::Float, 0, 2}};
    d.primaryKey = {"TICKET", "SLIP_NO"};
    return d;
}

const StoredRecord kNote{"TNOTE", {{"TICKET", "N001"}}, QStringLiteral("票据 N001")};

// The note as the window showed it: every kind of field compared.
ShownFields shownNote()
{
    return {{"STATE", 1, QStringLiteral("票况")},
            {"AMT", 1234.56, QStringLiteral("票面金额")},
            {"DUE_DA", QDate(2026, 5, 31), QStringLiteral("到期日")},
            {"OK", true, QStringLiteral("已确认")},
            {"JRN_NO", QString(), QStringLiteral("传票号码")}};
}

const QString kNoteGone = QStringLiteral("票据 N001 已被其它使用者删除, 您的修改未保存!");

QString shownConflict(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

} // namespace

class TstShownWrites : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> here;    // the workstation whose window showed the note
    std::shared_ptr<Database> other;   // another workstation, on a connection of its own

    QVariant stored(const QString& field)
    {
        return Query(other, "TNOTE").select({field}).where(Cond::eq("TICKET", "N001")).scalar();
    }
    int slips() { return Query(other, "TSLIP").count().scalar().toInt(); }

    // What the other workstation does to the note after the window showed it.
    void meanwhile(const QString& what)
    {
        if (what == "deleted")
            QCOMPARE(DeleteRows(other, "TNOTE", Cond::eq("TICKET", "N001")), 1);
        else if (what == "state changed")
            Update(other, "TNOTE").set("STATE", 2).where(Cond::eq("TICKET", "N001")).exec();
        else if (what == "due date changed")
            Update(other, "TNOTE").set("DUE_DA", QDate(2026, 6, 30)).where(Cond::eq("TICKET", "N001")).exec();
        else if (what == "voucher number filled")
            Update(other, "TNOTE").set("JRN_NO", "260531001").where(Cond::eq("TICKET", "N001")).exec();
        else if (what == "remark changed")
            Update(other, "TNOTE").set("REMARK", "OTHER").where(Cond::eq("TICKET", "N001")).exec();
        else if (what == "changed and changed back")
            for (int state : {3, 1})
                Update(other, "TNOTE").set("STATE", state).where(Cond::eq("TICKET", "N001")).exec();
        else if (what == "deleted and made again")
            for (bool again : {false, true}) {
                if (again)
                    InsertRow(other, "TNOTE", {{"TICKET", "N001"}, {"STATE", 1}, {"AMT", 1234.56},
                                               {"DUE_DA", QDate(2026, 5, 31)}, {"OK", true}});
                else
                    DeleteRows(other, "TNOTE", Cond::eq("TICKET", "N001"));
            }
        else
            QVERIFY2(what == "nothing", qPrintable(what));
    }

    // Empty when it went through, else the refusal's text; `field` the
    // stored field a conflict names.
    template <class Write>
    QString outcome(Write write, QString* field = nullptr)
    {
        try {
            write();
            return QString();
        } catch (const ERecordGone& e) {
            if (e.table() != "TNOTE" || e.words() != kNote.words)
                return "gone, named " + e.table() + " " + e.words();
            return e.message();
        } catch (const EEditConflict& e) {
            if (field)
                *field = e.table() + "." + e.field();
            return e.message();
        }
    }

    static void addRefusalRows()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");   // empty: the write goes through
        QTest::addColumn<QString>("field");
        QTest::newRow("nothing") << "nothing" << "" << "";
        QTest::newRow("a field not compared") << "remark changed" << "" << "";
        QTest::newRow("changed and changed back") << "changed and changed back" << "" << "";
        QTest::newRow("a compared field") << "state changed" << shownConflict("票况") << "TNOTE.STATE";
        QTest::newRow("a date") << "due date changed" << shownConflict("到期日") << "TNOTE.DUE_DA";
        // A number about to be taken for a field shown empty.
        QTest::newRow("a field shown empty filled") << "voucher number filled" << shownConflict("传票号码")
                                                    << "TNOTE.JRN_NO";
        QTest::newRow("deleted") << "deleted" << kNoteGone << "";
        QTest::newRow("deleted and made again as shown") << "deleted and made again" << "" << "";
    }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        here = root->yearDb();
        here->createTable(noteDefShown());
        here->createTable(slipDefShown());
        InsertRow(here, "TNOTE", {{"TICKET", "N001"}, {"STATE", 1}, {"AMT", 1234.56}, {"DUE_DA", QDate(2026, 5, 31)},
                                  {"OK", true}, {"REMARK", "SHOWN"}});
        InsertRow(here, "TNOTE", {{"TICKET", "N002"}, {"STATE", 1}});
        // A second connection to the same folder, as another workstation has.
        Database::release(root->yearDir());
        other = Database::open(root->yearDir());
        QVERIFY(other != here);
    }
    void cleanup()
    {
        other.reset();
        here.reset();
        Database::release(root->yearDir());
        port.reset();
        root.reset();
    }

    void anUpdateGoesThroughOnlyOverTheRecordAsShown_data() { addRefusalRows(); }
    void anUpdateGoesThroughOnlyOverTheRecordAsShown()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        this->meanwhile(meanwhile);
        const QVariant stateBefore = stored("STATE");
        QString named;
        QCOMPARE(outcome([&] { UpdateAsShown(here, kNote, shownNote(), {{"STATE", 4}, {"JRN_NO", "260531009"}}); },
                         &named),
                 refusal);
        QCOMPARE(named, field);
        if (refusal.isEmpty()) {
            QCOMPARE(stored("STATE").toInt(), 4);
            QCOMPARE(stored("JRN_NO").toString(), QString("260531009"));
        } else {
            QCOMPARE(stored("STATE"), stateBefore);
            QVERIFY(stored("JRN_NO").toString() != "260531009");
        }
        if (meanwhile == "remark changed")
            QCOMPARE(stored("REMARK").toString(), QString("OTHER"));
        // The other note is never touched.
        QCOMPARE(Query(other, "TNOTE").select({"STATE"}).where(Cond::eq("TICKET", "N002")).scalar().toInt(), 1);
        QCOMPARE(here->transactionDepth(), 0);
    }

    // A write that goes only where a further condition holds (a number put
    // into a note that has none yet): where it no longer holds the write is
    // left out without a word; the note gone or changed is refused as ever.
    void aWriteWhereItsConditionHoldsOnly_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("nothing") << "nothing" << 1 << "";
        QTest::newRow("the number given meanwhile") << "voucher number filled" << 0 << "";
        QTest::newRow("a compared field") << "state changed" << 0 << shownConflict("票况");
        QTest::newRow("deleted") << "deleted" << 0 << kNoteGone;
    }
    void aWriteWhereItsConditionHoldsOnly()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, written);
        QFETCH(QString, refusal);
        this->meanwhile(meanwhile);
        ShownFields shown = shownNote();
        shown.removeLast();   // the number is the condition, not a field shown
        int n = -1;
        QCOMPARE(outcome([&] {
                     n = UpdateAsShownWhere(here, kNote, shown, {{"JRN_NO", "260531009"}}, Cond::isEmpty("JRN_NO"));
                 }),
                 refusal);
        if (refusal.isEmpty())
            QCOMPARE(n, written);
        const QString before = meanwhile == "voucher number filled" ? "260531001" : "";
        if (meanwhile != "deleted")
            QCOMPARE(stored("JRN_NO").toString(), written ? QString("260531009") : before);
        QCOMPARE(here->transactionDepth(), 0);
    }

    // A save that writes elsewhere over the note as shown (a slip, as a
    // transfer writes its voucher before the number goes back into the
    // note): checked inside the save's transaction, and refused whole.
    void aSaveCountingOnTheRecordAsShownIsRefusedWhole_data() { addRefusalRows(); }
    void aSaveCountingOnTheRecordAsShownIsRefusedWhole()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(QString, field);
        this->meanwhile(meanwhile);
        QString named;
        QCOMPARE(outcome(
                     [&] {
                         Transaction tx(here);
                         InsertRow(here, "TSLIP", {{"TICKET", "N001"}, {"SLIP_NO", "1"}, {"AMT", 100.0}});
                         RequireAsShown(here, kNote, shownNote());
                         tx.commit();
                     },
                     &named),
                 refusal);
        QCOMPARE(named, field);
        QCOMPARE(slips(), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(here->transactionDepth(), 0);
    }

    void aChildIsAddedOnlyWhileItsParentIsStored_data()
    {
        QTest::addColumn<bool>("parentDeleted");
        QTest::addColumn<bool>("insideASave");   // the caller's own transaction around it
        for (bool inside : {false, true}) {
            QTest::addRow("parent there%s", inside ? ", inside a save" : "") << false << inside;
            QTest::addRow("parent deleted%s", inside ? ", inside a save" : "") << true << inside;
        }
    }
    void aChildIsAddedOnlyWhileItsParentIsStored()
    {
        QFETCH(bool, parentDeleted);
        QFETCH(bool, insideASave);
        if (parentDeleted)
            meanwhile("deleted");
        const QVariantMap slip{{"TICKET", "N001"}, {"SLIP_NO", "2"}, {"AMT", 50.0}};
        const QString said = outcome([&] {
            if (!insideASave) {
                InsertUnder(here, kNote, "TSLIP", slip);
                return;
            }
            Transaction tx(here);
            InsertRow(here, "TSLIP", {{"TICKET", "N001"}, {"SLIP_NO", "1"}, {"AMT", 10.0}});
            InsertUnder(here, kNote, "TSLIP", slip);
            tx.commit();
        });
        QCOMPARE(said, parentDeleted ? kNoteGone : QString());
        QCOMPARE(slips(), parentDeleted ? 0 : (insideASave ? 2 : 1));

        // RequireStored alone says the same, inside the save it guards.
        Transaction tx(here);
        QCOMPARE(outcome([&] { RequireStored(here, kNote); }), parentDeleted ? kNoteGone : QString());
    }

    // A check outside a transaction would hold for nothing: a fault of the
    // caller, not a refusal. A key that finds two records changes neither.
    void misuseIsAFaultAndWritesNothing()
    {
        QVERIFY_THROWS_EXCEPTION(EDbError, RequireStored(here, kNote));
        QVERIFY_THROWS_EXCEPTION(EDbError, RequireAsShown(here, kNote, shownNote()));
        const StoredRecord both{"TNOTE", {{"STATE", 1}}, QStringLiteral("票况 1")};
        QVERIFY_THROWS_EXCEPTION(EDbError, UpdateAsShown(here, both, {}, {{"REMARK", "BOTH"}}));
        QCOMPARE(Query(other, "TNOTE").where(Cond::eq("REMARK", "BOTH")).count().scalar().toInt(), 0);
        QCOMPARE(here->transactionDepth(), 0);
    }
};

QTEST_GUILESS_MAIN(TstShownWrites)
#include "tst_shownwrites.moc"
