// A report work table declared once: the table made from the declaration
// takes rows given by column name in the right fields whatever order they
// are given in, a misspelt column fails loudly, and the opened table shows
// the declared captions, formats and hidden columns.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/data/WorkTableLayout.h"
#include "support/TestDataRoot.h"

#include <QtTest>

using namespace qw;

namespace {

void twoDecimalsWorktablelayout(const Field& f) { f.props().displayFormat = QStringLiteral("#,##0.00"); }

// Deliberately not in the order rows are given in below.
const WorkTableLayout& sampleLayoutWorktablelayout()
{
    static const WorkTableLayout layout({
        {.name = "SBJ_NO", .size = 8, .shown = false},
        {.name = "SBJ_NAME", .size = 20, .caption = "科目名称"},
        {.name = "DEBIT", .type = FieldType::Float, .caption = "借方", .format = twoDecimalsWorktablelayout},
        {.name = "CREDIT", .type = FieldType::Float, .caption = "贷方", .format = twoDecimalsWorktablelayout},
        {.name = "JRN_DA", .type = FieldType::Date, .caption = "日期"},
        {.name = "FLAG", .size = 4, .shown = false},
    });
    return layout;
}

} // namespace

class TstWorkTableLayout : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;

private Q_SLOTS:
    void init() { root = std::make_unique<qwtest::TestDataRoot>(2026); }
    void cleanup() { root.reset(); }

    void rowsLandInTheirDeclaredColumns()
    {
        const WorkTableLayout& layout = sampleLayoutWorktablelayout();
        Table work(nullptr, QString());
        QVERIFY(PrepareWorkTable(work, "_TWL", layout.fields()));
        {
            const auto db = TempDatabase().get();
            Transaction tx(db);
            BulkInsert out(db, "_TWL", layout.names());
            WorkRow row(layout);
            row.set("CREDIT", 30.5).set("FLAG", "TOT").set("JRN_DA", QDate(2026, 3, 9)).set("SBJ_NO", "1101");
            row.set("DEBIT", 12.25).set("SBJ_NAME", "现金");
            out.insert(row.values());
            // A row after clear() keeps nothing of the one before.
            row.clear();
            out.insert(row.set("sbj_name", "银行存款").values());
            tx.commit();
        }
        work.open();
        QCOMPARE(work.fieldCount(), 6);
        QCOMPARE(work.recordCount(), 2);
        work.first();
        QCOMPARE(work.field("DEBIT").asFloat(), 12.25);
        QCOMPARE(work.field("CREDIT").asFloat(), 30.5);
        QCOMPARE(work.field("JRN_DA").asDate(), QDate(2026, 3, 9));
        QCOMPARE(work.field("SBJ_NO").asString(), QStringLiteral("1101"));
        QCOMPARE(work.field("SBJ_NAME").asString(), QStringLiteral("现金"));
        QCOMPARE(work.field("FLAG").asString(), QStringLiteral("TOT"));
        work.next();
        QCOMPARE(work.field("SBJ_NAME").asString(), QStringLiteral("银行存款"));
        QCOMPARE(work.field("SBJ_NO").asString(), QString());
        QCOMPARE(work.field("DEBIT").asFloat(), 0.0);
        QCOMPARE(work.field("FLAG").asString(), QString());
    }

    // A row a line is written by place over the row before: each slot holds
    // the new value whatever the old one held, an empty date included.
    void rowsByPlaceReplaceTheRowBefore()
    {
        const WorkTableLayout& layout = sampleLayoutWorktablelayout();
        WorkRow row(layout);
        const int no = row.column("SBJ_NO"), debit = row.column("debit"), day = row.column("JRN_DA");
        QCOMPARE(debit, 2);
        row.set(no, QStringLiteral("1101")).set(debit, 12.25).set(day, QDate(2026, 3, 9));
        const QVariantList first = row.values();
        row.set(no, QStringLiteral("1131")).set(debit, 7).set(day, QVariant());
        QCOMPARE(first.at(no), QVariant(QStringLiteral("1101")));
        QCOMPARE(first.at(day), QVariant(QDate(2026, 3, 9)));
        QCOMPARE(row.values().at(no), QVariant(QStringLiteral("1131")));
        QCOMPARE(row.values().at(debit).toDouble(), 7.0);
        QVERIFY(row.values().at(day).isNull());
    }

    // Without the check a misspelt name would leave its column empty on every row.
    void aColumnNotDeclaredIsRefused()
    {
        WorkRow row(sampleLayoutWorktablelayout());
        QVERIFY_THROWS_EXCEPTION(EDbError, row.set("DEBT", 1.0));
        QVERIFY_THROWS_EXCEPTION(EDbError, row.column("DEBT"));
        QCOMPARE(row.values(), QVariantList(6));
    }

    void theOpenedTableShowsTheDeclaredColumns()
    {
        const WorkTableLayout& layout = sampleLayoutWorktablelayout();
        Table work(nullptr, QString());
        QVERIFY(PrepareWorkTable(work, "_TWL", layout.fields()));
        work.open();
        // A table object used before keeps its settings: the declaration decides again.
        work.field("DEBIT").props().visible = false;
        layout.applyTo(work);
        QStringList shown, captions;
        for (int i = 0; i < work.fieldCount(); ++i) {
            const Field f = work.field(i);
            if (f.props().visible)
                shown << f.fieldName();
            captions << f.displayLabel();
        }
        QCOMPARE(shown, (QStringList{"SBJ_NAME", "DEBIT", "CREDIT", "JRN_DA"}));
        QStringList declared;
        for (const WorkTableColumn& c : layout.shownColumns())
            declared << c.name;
        QCOMPARE(declared, shown);
        QCOMPARE(captions, (QStringList{"SBJ_NO", "科目名称", "借方", "贷方", "日期", "FLAG"}));
        QCOMPARE(work.field("CREDIT").props().displayFormat, QStringLiteral("#,##0.00"));
        QCOMPARE(work.field("SBJ_NAME").props().displayFormat, QString());
    }

    // A declaration that no longer matches the table it is put on says so.
    void aTableWithoutADeclaredColumnIsRefused()
    {
        Table work(nullptr, QString());
        QVERIFY(PrepareWorkTable(work, "_TWL", {{"SBJ_NO", FieldType::String, 8}}));
        work.open();
        QVERIFY_THROWS_EXCEPTION(EDbError, sampleLayoutWorktablelayout().applyTo(work));
    }
};

QTEST_GUILESS_MAIN(TstWorkTableLayout)
#include "tst_worktablelayout.moc"
