// Editing a period's return: no New or Delete, the totals recomputed at once
// and stored on save while the computation lines keep their values, and the
// overprint lines of the 401 and 403 forms with their numbers in place.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/DataControls.h"
#include "support_taxbooks.h"
#include "tax/ReturnOverprint.h"
#include "tax/ui/TF4I6Fm.h"
#include "tax/ui/TF4I6RDFm.h"

#include <QFile>
#include <QLabel>
#include <QtTest>

using namespace qw;
using namespace taxtest;

// Each test starts from freshly opened books holding a single TAX40 row for period 0304, and
// closes them again afterwards. The editing tests open the window over that row, change fields
// through its controller's table and compare the calculated fields, the boxes or the stored
// record. The overprint test skips the editor: it turns the row into a map and hands that to the
// line builder and to the report. The form type comes from SYSPAR in the company database, while
// the decimals and the calendar are global settings that a test sets before it reads anything
// depending on them.
class TstTaxReturnEdit : public TaxCase {
    Q_OBJECT

    void setReturnType(const QString& type)
    {
        const auto co = root->companyDb();
        const QVariantMap sys{{"TAX_40X", type}, {"TAXNUM", "351234567"}, {"UNICODE", "12345675"}};
        // SYSPAR is read as one settings record, so an existing row is updated in place and a row
        // is inserted only when the table is empty.
        if (Query(co, "SYSPAR").exists()) {
            Update u(co, "SYSPAR");
            for (auto it = sys.cbegin(); it != sys.cend(); ++it)
                u.set(it.key(), it.value());
            u.exec();
        } else {
            InsertRow(co, "SYSPAR", sys);
        }
    }

    // A missing line gives "(none)" and not an empty text, so a comparison with QString() passes
    // only if the line exists and is blank.
    QString line(const QList<OverprintLine>& lines, const QString& name)
    {
        for (const OverprintLine& l : lines)
            if (l.name == name)
                return l.text;
        return QStringLiteral("(none)");
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        // The values are picked to be told apart: 1000 is the base of C_X40_044, 10 goes into
        // C_X40_106, and 777 follows from no other field, so a recalculation of X40_107 would
        // show.
        InsertRow(db, "TAX40", {{"X40_NO", "0304"}, {"X40_028", 1000}, {"X40_107", 777}, {"X40_101", 10},
                                {"X40_001", 1234567}, {"X401_NEW1", 1234.5}, {"X40_115", 88}, {"X40_129", true}});
    }
    void cleanup()
    {
        // A failed check leaves its test at once, possibly while the ROC calendar is on, so the
        // global is put back here and not in the test.
        UseRocYear = false;
        closeBooks();
    }

    void totalsRecomputedAndStored()
    {
        TF4I6Fm w;
        TaxReturnEditController* e = w.entry();
        QVERIFY(!e->New());
        QVERIFY(!e->Delete());
        QVERIFY(!w.NewAC->isVisible());
        QVERIFY(!w.DeleteAc->isVisible());
        QVERIFY(w.edit("X40_NO")->alwaysReadOnly);
        QVERIFY(w.edit("X40_NO", 1)->alwaysReadOnly);
        QVERIFY(w.edit("C_X40_044")->alwaysReadOnly);
        QVERIFY(!w.edit("X40_040")->alwaysReadOnly);
        QVERIFY(e->Edit());
        Table* b = e->DS().table();
        b->setValue("X40_040", 100);
        // The calculated field follows in the buffer before any save: 1000 - 100 = 900.
        QCOMPARE(b->field("C_X40_044").asFloat(), 900.0);
        b->setValue("X40_069", 30);
        b->setValue("X40_072", 20);
        QCOMPARE(b->field("C_X40_102").asFloat(), 50.0);
        QVERIFY(e->Save());
        // A new query reads the stored row, which proves that saving copied C_X40_044 and
        // C_X40_102 into X40_044 and X40_102.
        const ResultSet rs = Query(db, "TAX40").exec();
        QCOMPARE(rs.number(0, "X40_044"), 900.0);
        QCOMPARE(rs.number(0, "X40_102"), 50.0);
        QCOMPARE(rs.number(0, "X40_107"), 777.0);
        QCOMPARE(rs.number(0, "X40_040"), 100.0);
        QCOMPARE(e->MasterDataSet()->field("C_X40_106").asFloat(), 60.0);   // 101 and the stored 102
    }

    // Boxes, typed and calculated alike, show the company's amount decimals
    // (they once showed 1000 for 1,000.00) and a typed amount is rounded to them.
    void boxesShowTheAmountDecimals_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("stored");     // X40_028 = 1000
        QTest::addColumn<QString>("total");      // C_X40_044 = 1000 - 0.5
        QTest::addColumn<QString>("typed");      // "12.345" into X40_040
        QTest::newRow("two decimals") << 2 << "1,000.00" << "999.50" << "12.35";
        // Without decimals 999.5 rounds up to 1,000 and 12.345 becomes 12; with two, 12.345
        // becomes 12.35.
        QTest::newRow("none") << 0 << "1,000" << "1,000" << "12";
    }
    void boxesShowTheAmountDecimals()
    {
        QFETCH(int, decimals);
        QFETCH(QString, stored);
        QFETCH(QString, total);
        QFETCH(QString, typed);
        AmountDecimals = decimals;
        // The half unit is stored before the window opens, so the very first display has to format
        // 999.5.
        Update(db, "TAX40").set("X40_040", 0.5).exec();
        TF4I6Fm w;
        QCOMPARE(w.edit("X40_028")->text(), stored);
        QCOMPARE(w.edit("C_X40_044")->text(), total);
        QVERIFY(w.entry()->Edit());
        QCOMPARE(w.edit("X40_028")->text(), stored);
        Table* b = w.entry()->DS().table();
        // setText takes the value as typed text, unlike the setValue calls above, so the rounding
        // of typed input is what gets tested.
        b->field("X40_040").setText(QStringLiteral("12.345"));
        QCOMPARE(w.edit("X40_040")->text(), typed);
    }

    void emptyTableCannotBeEdited()
    {
        DeleteRows(db, "TAX40", Cond());
        TF4I6Fm w;
        // The two blanks at the end belong to the message and are compared too.
        QCOMPARE(refusal([&] { w.entry()->Edit(); }), QStringLiteral("尚无纪录可修改  "));
    }

    void formChoice_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("form401");
        QTest::newRow("401") << "1" << true;
        QTest::newRow("403") << "3" << false;
        // A blank type falls to the same side as "3", so 403 is the form used when nothing is set.
        QTest::newRow("none") << "" << false;
    }
    void formChoice()
    {
        QFETCH(QString, type);
        QFETCH(bool, form401);
        setReturnType(type);
        QCOMPARE(UsesForm401(), form401);
    }

    void overprintLines()
    {
        setReturnType("1");
        // The first row becomes a map from column name to value, the shape the line builder takes;
        // an empty table would give an empty map.
        const QVariantMap r = Query(db, "TAX40").exec().isEmpty() ? QVariantMap() : [&] {
            const ResultSet rs = Query(db, "TAX40").exec();
            QVariantMap m;
            for (int c = 0; c < rs.columns().size(); ++c)
                m.insert(rs.columns()[c], rs.value(0, c));
            return m;
        }();
        for (bool roc : {true, false}) {
            UseRocYear = roc;
            // The ROC year is the western year less 1911, so 2026 prints as 115.
            const QString year = roc ? "115" : "2026";
            const QList<OverprintLine> l401 = ReturnOverprintLines(true, r, QDate(2026, 5, 15));
            QCOMPARE(line(l401, "lbLine03"), QString(19, ' ') + "351234567" + QString(56, ' ') + year + QString(6, ' ') + "03" + QString(4, ' ') + "04");
            // The amount is right-aligned in 13 places: 1,234,567.00 takes 12, which leaves one
            // blank in front.
            QCOMPARE(line(l401, "lbLine07").mid(46, 13), QStringLiteral(" 1,234,567.00"));
            // This field is 10 wide and has no thousands separator.
            QCOMPARE(line(l401, "lbLine18").right(10), QStringLiteral("   1234.50"));
            QCOMPARE(line(l401, "lbLine15_1"), QString(31, ' ') + "*");
            QCOMPARE(line(l401, "lbLine16_1"), QString());
            QVERIFY(line(l401, "lbLine32").endsWith(QStringLiteral(" 0.00") + QString(14, ' ') + year + "   05   15"));
            const QList<OverprintLine> l403 = ReturnOverprintLines(false, r, QDate(2026, 5, 15));
            QCOMPARE(line(l403, "lbLine28_1"), QString(26, ' ') + QStringLiteral("        88.00"));
            QCOMPARE(line(l403, "lbLine31_1"), QString(22, ' ') + "V");
            QCOMPARE(line(l403, "lbLine32_1"), QString());
            QCOMPARE(line(l403, "lbLine03"), QString(12, ' ') + "351234567" + QString(52, ' ') + year + "   03  -  04");
        }
        // The loop's last pass left UseRocYear false, hence the western year here.
        QCOMPARE(ReturnPeriodText("0304"), QStringLiteral("2026 年 03 月 - 04 月"));

        std::unique_ptr<TF4I6R3Fm> fm(CreateReport<TF4I6R3Fm>());
        fm->BuildReturn(r, QDate(2026, 5, 15));
        QCOMPARE(fm->label("lbLine07")->text().mid(46, 13), QStringLiteral(" 1,234,567.00"));
        QCOMPARE(fm->PageCount(), 1);
        const QString pdf = root->root() + "401.pdf";
        fm->PrintToPdf(pdf);
        QVERIFY(QFile(pdf).size() > 0);
    }
};

// The test class is declared in this .cpp, so its moc output has to be included below for the
// build to link.
QTEST_MAIN(TstTaxReturnEdit)
#include "tst_taxreturnedit.moc"
