// The declared table and field names against the catalogue: a misspelt,
// stray or doubled name fails here rather than when a user reaches the code
// that reads it.
#include "frame/catalogue/CatalogueAnalysis.h"
#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueGeneralReports.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/catalogue/FieldNames.h"
#include "frame/catalogue/TableCatalogue.h"

#include <QtTest>

using namespace qw;

namespace {

using NameList = std::vector<DeclaredName>;

// The place is free text in the form header:line; each problem reported starts with it.
DeclaredName fieldAt(const char* table, const char* field, const char* place)
{
    return {QString::fromLatin1(table), QString::fromLatin1(field), QString::fromLatin1(place)};
}

// An empty field name marks a declaration of the table itself.
DeclaredName tableAt(const char* table, const char* place)
{
    return fieldAt(table, "", place);
}

// The comparison is exact, letter case included.
bool isDeclared(const NameList& names, const QString& table, const QString& field)
{
    for (const DeclaredName& d : names)
        if (d.table == table && d.field == field)
            return true;
    return false;
}

} // namespace

// Lets a NameList travel through the test data: addColumn() and QFETCH need it known as a
// metatype, so this must stand before their use.
Q_DECLARE_METATYPE(NameList)

class TstFieldNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyDeclaredNameIsTheCataloguesOwn()
    {
        // The three lookups below guard the comparison at the end: with an empty list there would
        // be nothing to find fault with, and it would prove nothing.
        const NameList names = declaredNames();
        // The declarations of the headers this program includes were recorded.
        QVERIFY(isDeclared(names, acjrn::kTable, QString()));
        QVERIFY(isDeclared(names, acjrm::kTable, acjrm::kJramt));
        // A numbered family is recorded member by member, so its last one must be found under its
        // full name.
        QVERIFY(isDeclared(names, acsbj::kTable, QStringLiteral("ND_AMT12")));
        // As one text, so that a failure names each problem.
        QCOMPARE(checkDeclaredNames(TableCatalogue::instance(), names).join(QLatin1Char('\n')), QString());
    }

    void badDeclarationsAreNamed_data()
    {
        QTest::addColumn<NameList>("names");
        QTest::addColumn<QStringList>("problems");

        // JRN_NO appears under both ACJRN and ACJRM without being a duplicate: table and field
        // count together.
        QTest::newRow("sound, one name in two tables")
            << NameList{tableAt("ACJRN", "v.h:1"), fieldAt("ACJRN", "JRN_NO", "v.h:2"),
                        fieldAt("ACJRM", "JRN_NO", "v.h:3")}
            << QStringList();
        QTest::newRow("misspelt field")
            << NameList{fieldAt("ACJRM", "JRAMNT", "v.h:7")}
            << QStringList{"v.h:7: ACJRM has no field JRAMNT"};
        // SBJ_NO is a field of ACSBJ, so a name known elsewhere in the catalogue does not pass for
        // this table.
        QTest::newRow("field of another table")
            << NameList{fieldAt("ACJRN", "SBJ_NO", "v.h:4")}
            << QStringList{"v.h:4: ACJRN has no field SBJ_NO"};
        // Each declaration gives its own problem, and a field of an unknown table is reported by
        // its missing table, not as a missing field.
        QTest::newRow("no such table")
            << NameList{tableAt("ACJRX", "v.h:1"), fieldAt("ACJRX", "JRN_NO", "v.h:2")}
            << QStringList{"v.h:1: no table ACJRX", "v.h:2: no table ACJRX"};
        // A name that differs only in letter case is matched but still reported, with the
        // catalogue's spelling beside it.
        QTest::newRow("other letter case")
            << NameList{tableAt("acjrn", "v.h:1"), fieldAt("ACJRN", "Jrn_No", "v.h:2")}
            << QStringList{"v.h:1: table acjrn is spelt ACJRN", "v.h:2: ACJRN.Jrn_No is spelt JRN_NO"};
        // The later declaration is the one reported, and it points back to the earlier: m.h:9
        // names m.h:3.
        QTest::newRow("field twice")
            << NameList{fieldAt("ACSBJ", "SBJ_NO", "m.h:3"), fieldAt("ACSBJ", "SBJ_NO", "m.h:9")}
            << QStringList{"m.h:9: ACSBJ.SBJ_NO declared before at m.h:3"};
        QTest::newRow("table in two places")
            << NameList{tableAt("ACSBJ", "m.h:1"), tableAt("ACSBJ", "v.h:1")}
            << QStringList{"v.h:1: table ACSBJ declared before at m.h:1"};
        // Members of one family share a place, so the field name has to tell which is wrong:
        // ND_AMT12 passes, ND_AMT13 does not.
        QTest::newRow("family beyond the catalogue's")
            << NameList{fieldAt("ACSBJ", "ND_AMT12", "m.h:5"), fieldAt("ACSBJ", "ND_AMT13", "m.h:5")}
            << QStringList{"m.h:5: ACSBJ has no field ND_AMT13"};
    }

    void badDeclarationsAreNamed()
    {
        QFETCH(NameList, names);
        QFETCH(QStringList, problems);
        // Compared as lists, so the problems must also come in the order of the declarations.
        QCOMPARE(checkDeclaredNames(TableCatalogue::instance(), names), problems);
    }

    // A family is indexed by the members' own numbers, whatever its first.
    void familiesAreIndexedByTheirNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // This family starts at 0, so index and position agree, and index 12 is the thirteenth
        // member.
        QTest::newRow("opening debit") << acsbj::kNdAmt[0] << "ND_AMT00";
        QTest::newRow("December credit") << acsbj::kNcAmt[12] << "NC_AMT12";
        // Here the run starts at 1: index 1 gives UN_D01, where counting by position would give
        // UN_D02.
        QTest::newRow("first of a run from 1") << acjru::kUnD[1] << "UN_D01";
        QTest::newRow("last of a run from 1") << acjru::kUnC[12] << "UN_C12";
        QTest::newRow("items") << acjrma::kIName[10] << "I_NAME10";
        // This run starts at 2 and its numbers have no leading zero: index 2 gives RATE2, not
        // RATE02.
        QTest::newRow("unpadded, first") << acdol::kRateN[2] << "RATE2";
        QTest::newRow("unpadded, last") << acdol::kErateN[12] << "ERATE12";
    }

    void familiesAreIndexedByTheirNumbers()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }
};

QTEST_GUILESS_MAIN(TstFieldNames)
#include "tst_fieldnames.moc"
