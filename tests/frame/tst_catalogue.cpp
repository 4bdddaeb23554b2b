// The table catalogue of the frame and the master data: which folder holds
// each table, its keys and indexes, the widths that tables must share, the
// template rows of new folders and the change-log tables.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/catalogue/TableCatalogue.h"
#include "support/TableProbe.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;
using qwtest::column;
using qwtest::declaredTable;
using qwtest::indexText;

namespace {

// Every row of a table in its own order, all fields as text.
QList<QVariantMap> allRows(const std::shared_ptr<Database>& db, const QString& table)
{
    Table t(db, table);
    t.open();
    QList<QVariantMap> out;
    for (t.first(); !t.eof(); t.next()) {
        QVariantMap m;
        for (const FieldDef& f : db->tableDef(table).fields)
            m.insert(f.name, t.field(f.name).asString());
        out << m;
    }
    return out;
}

bool holds(const QVariantMap& row, const QVariantMap& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A flag reads back in the engine's own form ("1", "t"): compared as a flag.
        const bool flag = it.value().typeId() == QMetaType::Bool;
        if (flag ? row.value(it.key()).toBool() != it.value().toBool()
                 : row.value(it.key()).toString() != it.value().toString())
            return false;
    }
    return true;
}

// The tables this catalogue part declares (the two subsystems' own).
const QStringList& ownTables()
{
    static const QStringList names = [] {
        QStringList n{"COMPANY", "COMP_ID", "VGLOCK", "VGPASS", "SYSPAR", "BADOUT", "VGVIEW", "QRUN",
                      "VGPRI", "VGPRIM", "ERRREP", "SYSPARM", "ACCPAR", "ACTAX", "ACSBJR", "LOGDEF",
                      "T_RP", "ACSBJ", "ACSBJS", "ACMID", "ACBIG", "A_DEF", "ACSBJA", "DEPART",
                      "ACDSP", "CPBEMP", "IVCUS", "IVVDR", "ACC12", "LYC12", "BGSBJ", "BGBGM",
                      "ACREC", "ACPAY", "ACBGR", "ACBGM", "ACPRD", "APRDM", "ACMAT", "AMATM",
                      "ACPRJ", "ACPRJH", "APRJM", "APREM"};
        for (int i = 1; i <= 10; ++i)
            n << QStringLiteral("A_DEF%1").arg(i, 2, 10, QLatin1Char('0'));
        return n;
    }();
    return names;
}

} // namespace

class TstCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void declarationsAreSound()
    {
        QCOMPARE(TableCatalogue::instance().validate(), QStringList());
    }

    void tablesLieWhereTheyAreUsedWithTheirKeys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<uint>("scopes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("indexes");
        QTest::addColumn<bool>("logged");

        const uint root = ScopeRoot, company = ScopeCompany, year = ScopeYear;
        auto row = [](const char* t, uint s, const char* k, const char* ix, bool log) {
            QTest::newRow(t) << QString(t) << s << QString(k) << QString(ix) << log;
        };
        // Data root.
        row("COMPANY", root, "CMP_NO", "", false);
        row("COMP_ID", root, "PCID", "", false);
        row("VGLOCK", root | year, "", "", false);
        // Company folder; the error list is written in the year folder.
        row("VGPASS", company, "USER_NAME", "", true);
        row("VGPRI", company, "FUN_NO", "", false);
        row("VGPRIM", company, "FUN_NO;ITEM", "", false);
        row("SYSPAR", company, "", "", true);
        row("BADOUT", company, "", "", false);
        row("VGVIEW", company, "", "", false);
        row("QRUN", company, "", "", false);
        row("ERRREP", company | year, "", "", false);
        // Year folder: the frame's tables.
        row("SYSPARM", year, "", "", false);
        row("ACCPAR", year, "", "", true);
        row("ACTAX", year, "", "", false);
        row("ACSBJR", year, "USER_NAME;SBJ_NO", "", true);
        row("LOGDEF", year, "TNAME;ITEM", "", false);
        row("T_RP", year, "SBJ_AB;ITEM", "", false);
        // Year folder: the master data.
        row("ACSBJ", year, "SBJ_NO", "ACSBJ2=MID_NO;SBJ_NO", true);
        row("ACSBJS", year, "", "", false);
        row("ACMID", year, "MID_NO", "ACMID2=BIG_NO;MID_NO", true);
        row("ACBIG", year, "BIG_NO", "", false);
        row("A_DEF", year, "", "", false);
        row("A_DEF01", year, "", "", false);
        row("A_DEF10", year, "", "", false);
        row("ACSBJA", year, "SBJ_NO", "", false);
        row("DEPART", year, "DEP_NO", "", true);
        row("ACDSP", year, "DSP_NO;ITEM", "", true);
        row("CPBEMP", year, "EMP_NO", "CPBEMP2=EMP_NAME|CPBEMP3=BIRTH", true);
        row("IVCUS", year, "CUS_NO", "IVCUS2=CUS_AB|IVCUS3=TEL1", true);
        row("IVVDR", year, "VDR_NO", "IVVDR2=VDR_AB|IVVDR3=TEL1", true);
        row("ACC12", year, "SBJ_NO", "", true);
        row("LYC12", year, "SBJ_NO;JRN_NO;ITEM", "", true);
        row("BGSBJ", year, "SBJ_NO", "", false);
        row("BGBGM", year, "SBJ_NO;DEP_NO", "", false);
        row("ACREC", year, "SBJ_AB;ITEM", "", true);
        row("ACPAY", year, "SBJ_AB;ITEM", "", true);
        row("ACBGR", year, "SBJ_NO", "", false);
        row("ACBGM", year, "SBJ_NO;DEP_NO", "ACBGM2=DEP_NO;SBJ_NO", true);
        row("ACPRD", year, "PRD_NO", "", true);
        row("APRDM", year, "PRD_NO;ASM_PRD", "", true);
        row("ACMAT", year, "MAT_NO", "", true);
        row("AMATM", year, "MAT_NO;PRJ_NO", "AMATM2=PRJ_NO;MAT_NO", true);
        row("ACPRJ", year, "PRJ_NO", "", true);
        row("ACPRJH", year, "PRJ_NO;MONTH", "", true);
        row("APRJM", year, "PRJ_NO;JRN_NO;ITEM", "APRJM2=PRJ_NO;SBJ_NO;JRN_NO", true);
        row("APREM", year, "PRJ_NO;JRN_DA;ITEM", "APREM2=PRJ_NO;SBJ_NO;JRN_DA", true);
    }
    void tablesLieWhereTheyAreUsedWithTheirKeys()
    {
        QFETCH(QString, table);
        QFETCH(uint, scopes);
        QFETCH(QString, key);
        QFETCH(QString, indexes);
        QFETCH(bool, logged);
        const TableDef& d = declaredTable(table);
        QCOMPARE(d.scopes, scopes);
        QCOMPARE(d.primaryKey.join(QLatin1Char(';')), key);
        QCOMPARE(indexText(d), indexes);
        for (const IndexDef& ix : d.indexes) {
            QVERIFY(ix.caseInsensitive);
            QVERIFY(!ix.unique);
        }
        QCOMPARE(d.changeLog, logged);
    }

    // A field that several tables carry must have one shape everywhere: the
    // account-number change, the open-item keys and the copies between tables
    // rely on it.
    void sharedFieldsHaveOneShape_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        auto row = [](const char* f, FieldType t, int size) {
            QTest::newRow(f) << QString(f) << int(t) << size;
        };
        row("SBJ_NO", FieldType::String, 10);
        row("DEP_NO", FieldType::String, 2);
        row("JRN_NO", FieldType::String, 9);
        row("DSP_NAME", FieldType::String, 40);
        row("SBJ_AB", FieldType::String, 8);
        row("USERNAME", FieldType::String, 12);
        row("USER_NAME", FieldType::String, 12);
        row("PRJ_NO", FieldType::String, 8);
        row("PRD_NO", FieldType::String, 18);
        row("MAT_NO", FieldType::String, 18);
        row("MID_NO", FieldType::String, 2);
        row("BIG_NO", FieldType::String, 1);
        row("DOL_NO", FieldType::String, 3);
        row("SBJ_NAME", FieldType::String, 24);
        row("FORCE_DC", FieldType::Boolean, 0);
        row("PCID", FieldType::String, 30);
    }
    void sharedFieldsHaveOneShape()
    {
        QFETCH(QString, field);
        QFETCH(int, type);
        QFETCH(int, size);
        int seen = 0;
        for (const QString& name : ownTables()) {
            const FieldDef* f = declaredTable(name).field(field);
            if (!f)
                continue;
            ++seen;
            QVERIFY2(int(f->type) == type && f->size == size, qPrintable(name));
        }
        QVERIFY(seen > 0);
    }

    // The account-number change rewrites the role accounts of the parameters
    // by width: 4 for a main account, 10 for a full one.
    void roleAccountWidthsFollowTheirPrefix()
    {
        int roles = 0;
        for (const FieldDef& f : declaredTable("ACCPAR").fields) {
            if (!f.name.startsWith(QLatin1String("SBJ")))
                continue;
            ++roles;
            QCOMPARE(f.type, FieldType::String);
            QCOMPARE(f.size, f.name.startsWith(QLatin1String("SBJ4_")) ? 4 : 10);
        }
        QCOMPARE(roles, 34);
    }

    // The template folder holds every company and year table with its
    // template rows in their order; a company folder and a year folder made
    // from it keep only their own tables.
    void templateHoldsEveryTableAndItsRows()
    {
        qwtest::TestDataRoot root;
        auto tpl = Database::open(DbIniDir);
        for (const TableDef* d : TableCatalogue::instance().all()) {
            const bool inTemplate = d->scopes & ScopeTemplate;
            QVERIFY2(tpl->hasTable(d->name) == inTemplate, qPrintable(d->name));
            if (!inTemplate)
                continue;
            QVERIFY2(tpl->tableDef(d->name).sameStructure(*d), qPrintable(d->name));
            const QList<QVariantMap> rows = allRows(tpl, d->name);
            QVERIFY2(rows.size() == d->seedRows.size(), qPrintable(d->name));
            // Unkeyed tables keep the template's order; keyed ones their key order.
            QList<bool> used(rows.size(), false);
            for (int i = 0; i < d->seedRows.size(); ++i) {
                int at = -1;
                for (int r = 0; r < rows.size() && at < 0; ++r)
                    if (!used[r] && holds(rows[r], d->seedRows[i]) && (!d->primaryKey.isEmpty() || r == i))
                        at = r;
                QVERIFY2(at >= 0, qPrintable(QStringLiteral("%1 row %2").arg(d->name).arg(i + 1)));
                used[at] = true;
            }
        }
        auto company = root.companyDb();
        auto year = root.yearDb();
        for (const QString& name : QStringList{"VGPASS", "SYSPAR", "BADOUT", "VGVIEW", "QRUN", "VGPRI", "VGPRIM"}) {
            QVERIFY2(company->hasTable(name), qPrintable(name));
            QVERIFY2(!year->hasTable(name), qPrintable(name));
        }
        QVERIFY(company->hasTable("ERRREP") && year->hasTable("ERRREP"));
        QVERIFY(!company->hasTable("ACSBJ") && year->hasTable("ACSBJ"));
        QVERIFY(root.rootDb()->hasTable("COMPANY") && !year->hasTable("COMPANY"));
        // The data root starts with the administrator row (no password yet),
        // the company with its one settings row, the year with its parameters.
        QCOMPARE(column(root.rootDb(), "VGLOCK", "SUPERKEY"), QStringList({""}));
        QCOMPARE(column(company, "SYSPAR", "TUSER"), QStringList({"0"}));
        QCOMPARE(column(year, "ACCPAR", "AMT_POS"), QStringList({"2"}));
    }

    void templateRowsMeanWhatTheWindowsExpect()
    {
        qwtest::TestDataRoot root;
        auto year = root.yearDb();
        QCOMPARE(column(year, "ACBIG", "BIG_NO"), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(column(year, "ACBIG", "BIG_NAME"),
                 QStringList({"资产", "负债", "权益", "收入", "成本", "费用", "其它收入", "其它费用"}));
        const QStringList months = column(year, "ACSBJS", "MONTH");
        QCOMPARE(months.size(), 14);
        QCOMPARE(months.first(), QString("期  初"));
        QCOMPARE(months.at(1), QString("一月"));
        QCOMPARE(months.at(12), QString("十二月"));
        // Row n of the item definitions is item n; the number and the two
        // date items have built-in widths and so no value list.
        QCOMPARE(column(year, "A_DEF", "D_NAME").mid(0, 10),
                 QStringList({"I_NAME01", "I_NAME02", "I_NAME03", "I_NAME04", "I_NAME05", "I_NAME06",
                              "I_NAME07", "I_NAME08", "I_NAME09", "I_NAME10"}));
        QCOMPARE(column(year, "A_DEF", "I_WIDTH").mid(0, 10),
                 QStringList({"30", "30", "30", "0", "0", "0", "30", "30", "30", "30"}));
        QCOMPARE(column(year, "ACPRD", "PRD_NO"), QStringList({"YEAR-CLOSED"}));
        QCOMPARE(column(year, "ACMAT", "MAT_NO"), QStringList({"YEAR-CLOSED"}));
        // The log viewer's captions, in item order per log table.
        const auto rs = Query(year, "LOGDEF").select({"FNAME"}).where(Cond::eq("TNAME", "L_ACJRN"))
                            .orderBy("ITEM").exec();
        QVERIFY(rs.size() > 3);
        QCOMPARE(rs.text(0, "FNAME"), QString("JRN_NO"));
        QCOMPARE(rs.text(1, "FNAME"), QString("JRN_DA"));
        QVERIFY(Query(year, "LOGDEF").where(Cond::eq("TNAME", "L_ACJRM") && Cond::eq("FNAME", "JRAMT"))
                    .exists());
        // Tables whose rows come with the folder start empty otherwise.
        for (const QString& name : QStringList{"ACSBJ", "DEPART", "IVCUS", "SYSPARM", "ERRREP"})
            QVERIFY2(column(year, name, declaredTable(name).fields.first().name).isEmpty(), qPrintable(name));
    }

    // Every table an entry window maintains has its change log in the year
    // folder, also when the table itself lies in the company folder: the
    // logged row's fields in its order, then the deleted flag and the time.
    void newYearFolderHoldsTheChangeLogs()
    {
        qwtest::TestDataRoot root;
        qwtest::TestPort port;
        SetDatabaseDir(DataDatabase(), root.addYear(2027));
        auto year = DataDatabase().get();
        auto company = root.companyDb();
        int logged = 0;
        for (const QString& name : ownTables()) {
            const TableDef& d = declaredTable(name);
            const QString log = QStringLiteral("L_") + name;
            QVERIFY2(year->hasTable(log) == d.changeLog, qPrintable(log));
            QVERIFY2(!company->hasTable(log), qPrintable(log));
            if (!d.changeLog)
                continue;
            ++logged;
            QVERIFY(ChangeLogExists(name));
            const TableDef& l = year->tableDef(log);
            QCOMPARE(l.fields.size(), d.fields.size() + 2);
            for (int i = 0; i < d.fields.size(); ++i)
                QCOMPARE(l.fields[i].name, d.fields[i].name);
            QCOMPARE(l.fields[d.fields.size()].name, QString("LOG_FLAG"));
            QCOMPARE(l.fields[d.fields.size()].type, FieldType::Boolean);
            QCOMPARE(l.fields.last().name, QString("LOG_TIME"));
            QCOMPARE(l.fields.last().type, FieldType::DateTime);
        }
        QVERIFY(logged > 0);

        // A changed user row goes to the year's log, never with its password.
        WriteChangeLog("VGPASS", {{"USER_NAME", "CLERK"}, {"PASSWORD", "pw"}, {"PRIGHTS", "1"}}, false);
        const auto rs = Query(year, "L_VGPASS").exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "USER_NAME"), QString("CLERK"));
        QCOMPARE(rs.text(0, "PASSWORD"), QString());
        QCOMPARE(rs.value(0, "LOG_FLAG").toBool(), false);
    }

    // The open-item tables number their items themselves; the key keeps
    // one partner's items apart from another's.
    void openItemsNumberThemselves()
    {
        qwtest::TestDataRoot root;
        auto year = root.yearDb();
        for (const QString& name : QStringList{"ACREC", "ACPAY", "T_RP"}) {
            const qint64 a = InsertRow(year, name, {{"SBJ_AB", "ABC"}, {"CSH_NO", "B1"}, {"JRAMT", 100.0}});
            const qint64 b = InsertRow(year, name, {{"SBJ_AB", "ABC"}, {"CSH_NO", "B2"}, {"JRAMT", -40.0}});
            QVERIFY2(b > a, qPrintable(name));
            const auto rs = Query(year, name).select({"ITEM"}).orderBy("ITEM").exec();
            QCOMPARE(rs.size(), 2);
            QVERIFY(rs.value(1, "ITEM").toLongLong() > rs.value(0, "ITEM").toLongLong());
        }
    }
};

QTEST_GUILESS_MAIN(TstCatalogue)
#include "tst_catalogue.moc"
