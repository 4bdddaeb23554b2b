// The shared lookup tables (use counts, following the open year, lookup
// fields), their field text handlers and the property helpers.
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/shell/PropertyHelpers.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

namespace {

// Holds one property for each kind of value the setter must deal with: whole number, floating
// point, text, variant, flags and object pointer. The starting values differ from those the test
// sets, so a change can be seen.
class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(int width MEMBER width)
    Q_PROPERTY(double rate MEMBER rate)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QVariant any MEMBER any)
    Q_PROPERTY(Qt::Alignment align MEMBER align)
    Q_PROPERTY(QObject* buddy MEMBER buddy)
public:
    int width = 0;
    double rate = 0;
    QString caption;
    QVariant any;
    Qt::Alignment align = Qt::AlignLeft;
    QObject* buddy = nullptr;
};

using Handler = std::function<void(Field&, const QString&)>;
using Getter = std::function<QString(const Field&)>;

} // namespace

// Handlers travel as test data columns, which requires a registered metatype. The macro has to
// stand at global scope and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(Handler)
Q_DECLARE_METATYPE(Getter)

class TstSharedLookups : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    // Rebuilt for each test, while the root lasts for the whole run. Rows written to the year
    // database therefore stay there for later tests.
    std::unique_ptr<Table> work;

    // Gives access to the record that init() appended; without that record the handlers would have
    // nothing to write to.
    Field workField(const QString& name) { return work->field(name); }

private Q_SLOTS:
    void initTestCase() { root = std::make_unique<qwtest::TestDataRoot>(); }
    void cleanupTestCase() { root.reset(); }
    void init()
    {
        // A work table with one text, one amount and one date column is enough for all the field
        // handlers tested here.
        work = std::make_unique<Table>(nullptr, QString());
        PrepareWorkTable(*work, "TMPH", {{"CODE", FieldType::String, 1}, {"AMT", FieldType::Float, 0, 2},
                                         {"DA", FieldType::Date}});
        work->open();
        work->append();
    }
    void cleanup() { work.reset(); }

    void sharedTableStaysOpenWhileAnyUserHoldsIt()
    {
        auto db = root->yearDb();
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "1131"}, {"SBJ_NAME", "应收票据"}});
        // The row holds just the account number. The name checked below has to come from ACSBJ
        // through the lookup field.
        InsertRow(db, "ACC12", {{"SBJ_NO", "1131"}});
        Table& acc12 = BrDmFm().ACC12QTa();
        Table& acsbj = BrDmFm().AcsbjQTa();
        // Opening ACC12 also opens ACSBJ, which supplies its lookup field. The test never opens
        // ACSBJ itself.
        OpenDataSetCounted(acc12);   // first window with the lookup field
        OpenDataSetCounted(acc12);   // a second one
        QCOMPARE(acc12.field("SBJ_NAME").asString(), QString("应收票据"));
        QVERIFY(acsbj.isOpen());
        // Two opens need two closes: after the first close one user remains, so both tables must
        // stay open.
        CloseDataSetCounted(acc12);   // the second window closes
        QVERIFY(acc12.isOpen());
        QVERIFY(acsbj.isOpen());
        CloseDataSetCounted(acc12);
        QVERIFY(!acc12.isOpen());
        QVERIFY(!acsbj.isOpen());
        // The tag holds the use count. It has to return to 0 in both tables, or a later open and
        // close would not balance.
        QCOMPARE(acc12.tag, 0);
        QCOMPARE(acsbj.tag, 0);
    }

    void sharedTableFollowsTheOpenYear()
    {
        InsertRow(root->yearDb(), "IVCUS", {{"CUS_NO", "C1"}});
        Table& cus = BrDmFm().TableFor("ivcus.db") ? *BrDmFm().TableFor("ivcus.db") : BrDmFm().IvcusQTa();
        QCOMPARE(&cus, &BrDmFm().IvcusQTa());
        OpenDataSetCounted(cus);
        QCOMPARE(cus.recordCount(), 1);
        CloseDataSetCounted(cus);
        // The directory is switched while the table is closed. The same Table object then shows 1
        // customer in the first year and 0 in the new one.
        const QString next = root->addYear(2027);
        SetDatabaseDir(DataDatabase(), next);
        OpenDataSetCounted(cus);
        QCOMPARE(cus.recordCount(), 0);
        CloseDataSetCounted(cus);
        // The shared database outlives this test, so it is pointed back at the first year for the
        // tests that follow.
        SetDatabaseDir(DataDatabase(), root->yearDir());
        // A table that is not among the shared ones gives a null pointer.
        QVERIFY(!BrDmFm().TableFor("ACJRN"));
    }

    // Account numbers of the shared tables show and take the account mask.
    void accountFieldsGetTheMask_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::newRow("chart") << "ACSBJ" << "SBJ_NO";
        // FXCLA has several account columns, and the mask must reach each one by its own name, not
        // just SBJ_NO.
        QTest::newRow("asset class 1") << "FXCLA" << "SBJ_NO1";
        QTest::newRow("asset class 3") << "FXCLA" << "SBJ_NO3";
        QTest::newRow("control account") << "ACC12" << "SBJ_NO";
    }
    void accountFieldsGetTheMask()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        auto db = root->yearDb();
        // Earlier tests and data rows leave records behind, such as account 1131 in ACSBJ. An
        // empty condition deletes them all, so the record read after opening is the one inserted
        // next.
        DeleteRows(db, table, Cond());
        InsertRow(db, table, {{field, "1131002"}});
        Table* t = BrDmFm().TableFor(table);
        QVERIFY(t);
        OpenDataSetCounted(*t);
        // The values are read first and compared after the close. A failed QCOMPARE returns at
        // once and would otherwise leave the shared table counted as open.
        const QString shown = t->field(field).displayText();
        const QString mask = t->field(field).props().editMask;
        CloseDataSetCounted(*t);
        // The mask sets a point after the fourth digit: 1131002 is shown as 1131.002.
        QCOMPARE(shown, QString("1131.002"));
        QCOMPARE(mask, AccountEditMask(false));
    }

    void listHandlersShowAndStoreCodes_data()
    {
        QTest::addColumn<Getter>("get");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tax kind") << Getter(&TBrDmFm::TaxTypeGetText) << "2" << "2 :零税率";
        QTest::newRow("tax kind empty") << Getter(&TBrDmFm::TaxTypeGetText) << "" << "";
        // Unknown codes differ by handler: an unknown tax kind is shown as it stands, an unknown
        // deduction code as empty text.
        QTest::newRow("tax kind unknown") << Getter(&TBrDmFm::TaxTypeGetText) << "7" << "7";
        // Format A is shown without its code in front, unlike format 8 in the next row.
        QTest::newRow("output A") << Getter(&TBrDmFm::OutputFormatGetText) << "A" << "零税率不开发票";
        QTest::newRow("output 8") << Getter(&TBrDmFm::OutputFormatGetText) << "8" << "8 :特种税额销货退回或折让证明单";
        QTest::newRow("input 9") << Getter(&TBrDmFm::InputFormatGetText) << "9" << "9 :海关退还溢缴营业税申报单";
        QTest::newRow("deduction G") << Getter(&TBrDmFm::DeductionGetText) << "G" << "G :不可抵税-固定资产";
        QTest::newRow("deduction X") << Getter(&TBrDmFm::DeductionGetText) << "X" << "";
    }
    void listHandlersShowAndStoreCodes()
    {
        QFETCH(Getter, get);
        QFETCH(QString, stored);
        Field f = workField("CODE");
        f.setValue(stored);
        // QTEST compares with the named column of the current data row and reports that row on
        // failure.
        QTEST(get(f), "shown");
    }

    void listInputHandlers_data()
    {
        QTest::addColumn<Handler>("set");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("output with blanks") << Handler(&TBrDmFm::OutputFormatSetText)
                                            << "  3 :三联式销货退回或折让证明单" << "3";
        // The whole text must match a list entry. "3 :其它" starts with a valid code, but the field
        // is cleared because the rest does not match.
        QTest::newRow("output unknown clears") << Handler(&TBrDmFm::OutputFormatSetText) << "3 :其它" << "";
        QTest::newRow("input") << Handler(&TBrDmFm::InputFormatSetText) << "8 :海关代徵营业税缴纳证" << "8";
        QTest::newRow("tax kind") << Handler(&TBrDmFm::TaxTypeSetText) << "5 :空  白(没开出)" << "5";
        // This handler has no list to match and stores the first character of what was typed.
        QTest::newRow("first char") << Handler(&TBrDmFm::FirstCharSetText) << "Y :可抵税-进货及费用" << "Y";
    }
    void listInputHandlers()
    {
        QFETCH(Handler, set);
        QFETCH(QString, typed);
        Field f = workField("CODE");
        // The field starts with Z, so an empty result proves that the handler cleared it rather
        // than left it alone.
        f.setValue("Z");
        set(f, typed);
        QTEST(f.asString(), "stored");
    }

    void amountAndDateHandlers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("amount");
        // Blanks and the thousands separator are dropped, then 1234.565 is rounded to two places
        // as 1234.57.
        QTest::newRow("separators and blanks") << " 1,234.565 " << 1234.57;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "12." << 12.0;
        // Halves round away from zero. The binary value of 2.675 lies slightly below the half, so
        // plain rounding of the double could give -2.67.
        QTest::newRow("negative half") << "-2.675" << -2.68;
        // Text that is no number, like empty text, stores 0 and raises no error; the date handler
        // below does throw on bad input.
        QTest::newRow("not a number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    void amountAndDateHandlers()
    {
        QFETCH(QString, typed);
        Field amt = workField("AMT");
        amt.props().editFormat = "###0.##";
        TBrDmFm::AmountFieldSetText(amt, typed);
        QTEST(amt.asFloat(), "amount");
        amt.setValue(1234.5);
        // With tag 2, 1234.5 is shown with two decimals and a thousands separator.
        amt.props().tag = 2;
        QCOMPARE(TBrDmFm::NumberFieldGetText(amt), QString("1,234.50"));

        Field da = workField("DA");
        TBrDmFm::DateFieldSetText(da, "2026/03/07");
        QCOMPARE(da.asDate(), QDate(2026, 3, 7));
        QCOMPARE(TBrDmFm::DateFieldGetText(da), QString("2026/03/07"));
        // An edit mask left blank still contains its slashes. That counts as no date and stores
        // null, while month 13 is an error.
        TBrDmFm::DateFieldSetText(da, "    /  /  ");
        QVERIFY(da.isNull());
        QCOMPARE(TBrDmFm::DateFieldGetText(da), QString());
        QVERIFY_THROWS_EXCEPTION(EAppErr, TBrDmFm::DateFieldSetText(da, "2026/13/40"));
    }

    void propertiesSetByName()
    {
        Probe p;
        QObject other;
        QVERIFY(!SetPropFromVariant(nullptr, "width", 3));
        QVERIFY(SetPropFromVariant(&p, "nothing", 3));   // no such property: nothing set
        // The value is converted to the type of the property: 12.0 becomes the integer 12, the
        // text "2.5" a double, and 42 the text "42".
        QVERIFY(SetPropFromVariant(&p, "width", 12.0));
        QCOMPARE(p.width, 12);
        QVERIFY(SetPropFromVariant(&p, "rate", "2.5"));
        QCOMPARE(p.rate, 2.5);
        QVERIFY(SetPropFromVariant(&p, "caption", 42));
        QCOMPARE(p.caption, QString("42"));
        // A variant property takes the value as it is, so the date stays a date.
        QVERIFY(SetPropFromVariant(&p, "any", QDate(2026, 1, 1)));
        QCOMPARE(p.any.toDate(), QDate(2026, 1, 1));
        // Flags are passed as their integer value.
        QVERIFY(SetPropFromVariant(&p, "align", int(Qt::AlignRight)));
        QCOMPARE(p.align, Qt::Alignment(Qt::AlignRight));
        // Object pointers are refused: the result is false and the property keeps its null. Since
        // an unknown name returns true, callers who need to know whether a property exists must
        // ask HasProp.
        QVERIFY(!SetPropFromVariant(&p, "buddy", QVariant::fromValue<QObject*>(&other)));
        QVERIFY(p.buddy == nullptr);
        QVERIFY(HasProp(&p, "caption"));
        QVERIFY(!HasProp(&p, "nothing"));
        QVERIFY(!HasProp(nullptr, "caption"));
    }
};

// Runs the tests without a GUI application. The moc output is included below because the Q_OBJECT
// classes are defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstSharedLookups)
#include "tst_sharedlookups.moc"
