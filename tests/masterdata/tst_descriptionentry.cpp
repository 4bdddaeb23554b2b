// Standard descriptions: several texts under one code, numbered within the
// code; the code check; changing, deleting and the rights of the actions.
#include "frame/rules/AppErrors.h"
#include "frame/data/Query.h"
#include "masterdata/DescriptionEntry.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// Drives DescriptionEntryController against a test database and compares what ends up in table
// ACDSP, keyed by DSP_NO and ITEM. Each test starts with no descriptions and a newly created
// controller. Texts go in through New, typed fields and Save, while rows() reads the result back
// with a query of its own instead of through the controller. Confirmations and list choices are
// scripted on the fixture's port and on the picker, so they must be in place before the action
// that asks for them.
class TstDescriptionEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    std::unique_ptr<DescriptionEntryController> entry;
    partnertest::ScriptedPicker picks;

    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    void add(const QString& code, const QString& text)
    {
        // QVERIFY leaves only this helper when it fails; the calling test runs on and fails again
        // at its next comparison of rows.
        QVERIFY(entry->New());
        type("DSP_NO", code);
        type("DSP_NAME", text);
        QVERIFY(entry->Save());
    }
    // code/item=text of every row, in key order.
    QStringList rows()
    {
        // Sorted by both key parts, so the expected lists don't depend on the order in which rows
        // were stored.
        const ResultSet rs = Query(fx->db, "ACDSP").orderBy("DSP_NO").orderBy("ITEM").exec();
        QStringList out;
        for (int i = 0; i < rs.size(); ++i)
            out << QStringLiteral("%1/%2=%3").arg(rs.text(i, "DSP_NO")).arg(rs.number(i, "ITEM")).arg(rs.text(i, "DSP_NAME"));
        return out;
    }
    bool goTo(const QString& code, int item) { return entry->MasterDataSet()->findKey({code, item}); }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"ACDSP"});
        entry = std::make_unique<DescriptionEntryController>();
        picks.attach(*entry);
        entry->Create();
    }
    void cleanup() { entry.reset(); }

    void textsOfOneCodeAreNumberedAndGapsAreNotReused()
    {
        add("01", "支付水电费");
        add("01", "支付电话费");
        add("02", "提现");
        QCOMPARE(rows(), QStringList({"01/1=支付水电费", "01/2=支付电话费", "02/1=提现"}));
        QVERIFY(goTo("01", 1));
        // Queued before Delete, which asks for confirmation; 1 is the answer that lets it go on.
        fx->port->answer(1);
        QVERIFY(entry->Delete());
        QCOMPARE(fx->port->lastMessage(), QString("是否确定删除该笔 标准摘要建档 01 1 ?"));
        // Code 01 now holds only item 2, so the new text gets 3 and the freed 1 stays empty.
        add("01", "支付房租");
        QCOMPARE(rows(), QStringList({"01/2=支付电话费", "01/3=支付房租", "02/1=提现"}));
        QCOMPARE(Query(fx->db, "L_ACDSP").count().scalar().toInt(), 1);
    }

    void theCodeIsStoredWithoutTrailingBlanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("trailing blanks") << "A1  " << "A1" << "";
        QTest::newRow("leading blanks stay") << " A1 " << " A1" << "";
        QTest::newRow("empty") << "" << "" << "摘要代号 必须输入!";
        QTest::newRow("only blanks") << "   " << "" << "摘要代号 必须输入!";
    }
    void theCodeIsStoredWithoutTrailingBlanks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        QVERIFY(entry->New());
        type("DSP_NAME", "预付货款");
        // The refusal may come while the code is typed or at Save, so both stand inside the try;
        // its message is checked below.
        try {
            type("DSP_NO", typed);
            entry->Save();
        } catch (const ESilentAbort&) {
        }
        if (message.isEmpty()) {
            QCOMPARE(rows(), QStringList({stored + "/1=预付货款"}));
        } else {
            QCOMPARE(fx->port->lastMessage(), message);
            QCOMPARE(entry->State(), int(StNew));
            QVERIFY(rows().isEmpty());
        }
    }

    void changingTheCodeKeepsTheNumberUnlessItIsTaken_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("newCode");
        QTest::addColumn<QStringList>("expected");
        // 乙 is 01/2. Code 03 has no rows, so it keeps its 2 and becomes 03/2, although 03/1 is
        // free as well.
        QTest::newRow("number free in the new code")
            << 2 << "03" << QStringList({"01/1=甲", "02/1=丙", "03/2=乙"});
        // 甲 is 01/1, but 丙 already holds 02/1, so it takes the next number there and becomes 02/2.
        QTest::newRow("number taken in the new code")
            << 1 << "02" << QStringList({"01/2=乙", "02/1=丙", "02/2=甲"});
    }
    void changingTheCodeKeepsTheNumberUnlessItIsTaken()
    {
        QFETCH(int, item);
        QFETCH(QString, newCode);
        QFETCH(QStringList, expected);
        add("01", "甲");
        add("01", "乙");
        add("02", "丙");
        QVERIFY(goTo("01", item));
        QVERIFY(entry->Edit());
        type("DSP_NO", newCode);
        QVERIFY(entry->Save());
        QCOMPARE(rows(), expected);
    }

    void rightsAreCheckedPerAction_data() { partnertest::AddEntryRightsRows(16); }
    void rightsAreCheckedPerAction()
    {
        QFETCH(int, position);
        QFETCH(int, action);
        // Stored before the rights change, so that the add itself can't be the action refused.
        add("01", "甲");
        partnertest::GrantRights({position});
        fx->port->clear();
        QVERIFY(!partnertest::RunEntryAction(*entry, action));
        QCOMPARE(fx->port->lastMessage(), QString("错误: 权限不足"));
        QCOMPARE(rows(), QStringList({"01/1=甲"}));
    }

    void findOpensTheListAtTheCurrentCode()
    {
        add("01", "甲");
        add("05", "乙");
        QVERIFY(goTo("01", 1));
        picks.choose("05");
        QVERIFY(entry->FindRecord());
        const LookupRequest& r = picks.requests.last();
        QCOMPARE(r.title, QString("挑选标准摘要"));
        QCOMPARE(r.captions, QString("摘要代号;凭证摘要"));
        // The list opens at the code of the current row; the scripted choice then moves the
        // dataset to 05.
        QCOMPARE(r.text, QString("01"));
        QCOMPARE(entry->MasterDataSet()->field("DSP_NO").asString(), QString("05"));
    }
};

QTEST_GUILESS_MAIN(TstDescriptionEntry)
#include "tst_descriptionentry.moc"
