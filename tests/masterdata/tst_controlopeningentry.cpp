// The opening items of one control account: linked to the account's record,
// the voucher number an opening voucher's, items numbered within the
// account, the description from the control-item dialog, no rights asked.
#include "frame/rules/AppErrors.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/ControlOpeningEntry.h"
#include "support_openings.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// The controller gets its account from outside: openOn() moves the accounts dataset to a row of
// ACC12 and hands that dataset over, and the controller then works on the LYC12 items of that
// account. A test switches accounts by calling openOn() again, which makes a new controller.
class TstControlOpeningEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    std::unique_ptr<Table> accounts;
    std::unique_ptr<ControlOpeningEntryController> entry;

    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    // Create() comes before SetMasterAccount(), and the dataset must already stand on the wanted
    // account when it is handed over.
    void openOn(const QString& account)
    {
        entry = std::make_unique<ControlOpeningEntryController>();
        entry->Create();
        QVERIFY(accounts->findKey({account}));
        entry->SetMasterAccount(*accounts);
    }
    QList<int> itemsOf(const QString& account)
    {
        QList<int> l;
        const ResultSet rs = Query(fx->db, "LYC12").select({"ITEM"}).where(Cond::eq("SBJ_NO", account)).orderBy("ITEM").exec();
        for (int i = 0; i < rs.size(); ++i)
            l << rs.value(i, "ITEM").toInt();
        return l;
    }
    // Types no item number, so the one stored is the one the controller gave.
    void addItem(const QString& jrnNo, const QString& amount)
    {
        QVERIFY(entry->New());
        type("JRN_NO", jrnNo);
        type("JRAMT", amount);
        QVERIFY(entry->Save());
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase()
    {
        entry.reset();
        accounts.reset();
        fx.reset();
    }
    void init()
    {
        fx->reset({});
        openingtest::MakeOpeningBooks(fx->db);
        accounts = OpenTable("ACC12");
        openOn("1141");
    }
    void cleanup()
    {
        entry.reset();
        // One test puts in a lambda that refers to its own local variables, so the hook has to go
        // after each test, a failed one included.
        ControlItemDescriptionDialog = nullptr;
    }

    void linkedToTheAccountsItemsAndName()
    {
        QCOMPARE(entry->Account(), QString("1141"));
        QCOMPARE(entry->BaseCaption(), QString("其他应收款 --- 期初建档"));
        QCOMPARE(entry->MasterDataSet()->recordCount(), 3);
        openOn("2181");
        QCOMPARE(entry->MasterDataSet()->recordCount(), 2);
    }

    void aClosedAccountDatasetIsAnError()
    {
        // Constructed on ACC12 but not opened, so the controller must refuse it instead of linking
        // to no account.
        Table closed(fx->db, "ACC12");
        ControlOpeningEntryController e;
        e.Create();
        QCOMPARE(fx->refusal([&] { e.SetMasterAccount(closed); }), QString("Error,ACC12 must be opened!"));
    }

    void voucherNumberMustBeAnOpeningVouchers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("refusal");
        // Nine characters: a six-digit date and a three-digit sequence, so 251231007 is number 007
        // of 25-12-31. An earlier year and the current one pass, a later one does not.
        QTest::newRow("of an earlier year") << "251231007" << "";
        QTest::newRow("of this year") << "260105001" << "";
        QTest::newRow("trailing blanks dropped") << "251231007  " << "";
        QTest::newRow("empty") << "" << "凭证号码 必须输入!";
        // From here on the numbers are refused without a message; the empty one above has a
        // message of its own.
        QTest::newRow("eight characters") << "25123100" << "(silent)";
        QTest::newRow("a later year") << "270101001" << "(silent)";
        QTest::newRow("no such date") << "251331001" << "(silent)";
        QTest::newRow("sequence not a number") << "2512310A1" << "(silent)";
    }
    void voucherNumberMustBeAnOpeningVouchers()
    {
        QFETCH(QString, number);
        QFETCH(QString, refusal);
        QVERIFY(entry->New());
        // The amount is given so that the voucher number is what decides whether the save goes
        // through.
        type("JRAMT", "10");
        QCOMPARE(fx->refusal([&] { type("JRN_NO", number); }), refusal);
        if (refusal.isEmpty()) {
            QCOMPARE(entry->Buffer().field("JRN_NO").asString(), number.trimmed());
            QVERIFY(entry->Save());
        } else {
            // A refused number never reaches the field.
            QCOMPARE(fx->refusal([&] { entry->Save(); }), QString("凭证号码 必须输入!"));
            QCOMPARE(itemsOf("1141").size(), 3);
        }
    }

    void newItemsAreNumberedWithinTheAccount()
    {
        // Numbering runs per account, not per voucher: both items carry the same JRN_NO and become
        // 4 and 5 after the three of 1141. The item added to 2181 below becomes 3, after its own
        // two.
        addItem("251231010", "10");
        addItem("251231010", "20");
        QCOMPARE(itemsOf("1141"), (QList<int>{1, 2, 3, 4, 5}));
        const ResultSet rs = Query(fx->db, "LYC12").where(Cond::eq("ITEM", 5) && Cond::eq("SBJ_NO", "1141")).exec();
        QCOMPARE(rs.number(0, "JRAMT"), 20.0);
        QCOMPARE(rs.text(0, "USERNAME"), QString("CLERK"));
        openOn("2181");
        addItem("251231011", "-5");
        QCOMPARE(itemsOf("2181"), (QList<int>{1, 2, 3}));
        QCOMPARE(itemsOf("1141").size(), 5);
    }

    void redInkRateAndForeignAmountAreKept()
    {
        QVERIFY(entry->New());
        type("JRN_NO", "251231012");
        // Typed amounts drop the thousands separator and round to two places, 1,234.567 to
        // 1234.57; the rate keeps four, 30.12345 to 30.1235.
        type("JRAMT", "1,234.567");
        entry->Buffer().setValue("FORCE_DC", true);
        type("RATE", "30.12345");
        type("FOR_AMT", "41");
        QVERIFY(entry->Save());
        const ResultSet rs = Query(fx->db, "LYC12").where(Cond::eq("JRN_NO", "251231012")).exec();
        QCOMPARE(rs.number(0, "JRAMT"), 1234.57);
        QVERIFY(rs.value(0, "FORCE_DC").toBool());
        QCOMPARE(rs.number(0, "RATE"), 30.1235);
        QCOMPARE(rs.number(0, "FOR_AMT"), 41.0);
    }

    void descriptionComesFromTheControlItemDialog()
    {
        QStringList asked;
        QString answer = "AB12345678  甲公司";
        // Answers at once with the text in answer and notes what it was asked, so that the account
        // and the current description passed in can be checked.
        ControlItemDescriptionDialog = [&](const QString& account, const QString& dsp, QObject*) {
            asked << account + "|" + dsp;
            return answer;
        };
        QVERIFY(!entry->PickDescription());   // only while an item is edited
        QVERIFY(entry->MasterDataSet()->findKey({"1141", "251231002", 2}));
        QVERIFY(entry->Edit());
        QVERIFY(entry->PickDescription());
        QCOMPARE(asked, QStringList{"1141|期初 2"});
        QCOMPARE(entry->Buffer().field("DSP_NAME").asString(), answer);
        // The dialog left with the text as it was: nothing changes.
        QVERIFY(!entry->PickDescription());
        QVERIFY(entry->Save());
        QCOMPARE(Query(fx->db, "LYC12").select({"DSP_NAME"}).where(Cond::eq("JRN_NO", "251231002")).scalar().toString(),
                 answer);
    }

    void noRightsAreAskedButAnEmptyListRefuses()
    {
        // The same six positions that the control account tests use for refusals; adding and
        // deleting items must still work here.
        partnertest::GrantRights({140, 141, 142, 143, 144, 145});
        QVERIFY(entry->New());
        fx->port->answer(1);
        QVERIFY(entry->Cancel());
        fx->port->answer(1);
        QVERIFY(entry->Delete());
        // The question names the record by the caption and its three key values: account, voucher
        // number and item.
        QCOMPARE(fx->port->lastMessage(), QString("是否确定删除该笔 其他应收款 --- 期初建档 1141 251231003 3 ?"));
        QCOMPARE(itemsOf("1141").size(), 2);
        DeleteRows(fx->db, "LYC12", Cond());
        // The rows were deleted past the controller, so its dataset has to be read again before it
        // is seen to be empty.
        entry->MasterDataSet()->refresh();
        QCOMPARE(fx->refusal([&] { entry->Edit(); }), QString("尚无纪录可修改  "));
        QCOMPARE(fx->refusal([&] { entry->Delete(); }), QString("尚无纪录可删除  "));
    }
};

QTEST_GUILESS_MAIN(TstControlOpeningEntry)
#include "tst_controlopeningentry.moc"
