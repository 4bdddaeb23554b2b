// The catalogue of the books and of the subsystems around them: keys and
// indexes as the re-indexing rebuilds them, the layouts that other code
// copies by position, the voucher-line log, a new year folder, and lookups
// through the secondary indexes.
#include "frame/data/Database.h"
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
using qwtest::declaredTable;
using qwtest::indexText;
using qwtest::walk;

namespace {

QStringList fieldNames(const TableDef& d)
{
    QStringList out;
    for (const FieldDef& f : d.fields)
        out << f.name.toUpper();
    return out;
}

// A value of the field's type; `n` tells rows apart.
QVariant sampleValue(const FieldDef& f, int n)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return f.size == 1 ? QString::number(n) : QStringLiteral("K%1").arg(n);
    case FieldType::Date:
    case FieldType::DateTime:
        return QDate(2026, 3, n);
    case FieldType::Boolean:
        return n % 2 == 1;
    case FieldType::Float:
    case FieldType::Currency:
        return 100.0 + n;
    default:
        return n;
    }
}

} // namespace

class TstCatalogueBooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void declarationsAreSound()
    {
        QCOMPARE(TableCatalogue::instance().validate(), QStringList());
    }

    // Keys and named indexes exactly as the re-indexing rebuilds them; the
    // tables the entry windows maintain keep their change logs.
    void keysAndIndexes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("indexes");
        QTest::addColumn<bool>("logged");
        auto row = [](const char* t, const char* k, const char* ix, bool log) {
            QTest::newRow(t) << QString(t) << QString(k) << QString(ix) << log;
        };
        // Vouchers, staged vouchers, common entries, voucher queries.
        row("ACJRN", "JRN_NO", "ACJRN2=CLSFLD;JRN_DA", true);
        row("ACJRM", "JRN_NO;ITEM",
            "ACJRM2=SBJ_NO;JRN_DA|ACJRM3=SBJ4_NO;JRN_DA|ACJRM4=PRJ_NO;JRN_DA|ACJRM5=KEY_RP;JRN_DA|"
            "ACJRM6=KEY_PRD;JRN_DA|ACJRM7=JRN_DA",
            true);
        row("ACJRMA", "JRN_NO;ITEM", "", true);
        row("L_ACJRM", "JRN_NO;ITEM;AITEM", "", false);
        row("TACJRN", "JRN_NO", "", false);
        row("TACJRM", "JRN_NO;ITEM", "", true);
        row("TTICKET", "", "", false);
        row("TACTAX", "", "", false);
        row("TTAX00", "", "", false);
        row("ACMON", "JRN_NO", "", true);
        row("ACMOM", "JRN_NO;ITEM", "", true);
        row("QRJRN", "", "", false);
        // Formula statements and the statement tables known only by key.
        row("ZCFZSD", "ZC_NO", "", true);
        row("SYSD", "SY_NO", "", true);
        row("CFLTBLN", "CFL_NO", "", true);
        row("CWBLSZ", "SY_NO", "", true);
        row("CFLTBL", "CFL_NO", "", false);
        row("FINTBL", "TBL_NO", "", false);
        row("ACRUNM", "CRUN", "", false);
        // Stock-cost templates and the cost-of-sales lines.
        row("INVTOT", "PRD_NO", "", false);
        row("MATTOT", "MAT_NO", "", false);
        row("CSTTBL", "CST_NO", "", false);
        // Treasury.
        row("CKREC", "TICKET", "CKREC2=DUE_DA|CKREC3=CUS_NO|CKREC4=SBJ_NO", true);
        row("CKREM", "TICKET;ITEM", "CKREM2=ISU_NO", true);
        row("CKPAY", "TICKET", "CKPAY2=DUE_DA|CKPAY3=VDR_NO|CKPAY4=SBJ_NO;ITEM", true);
        row("CKPAM", "TICKET;ITEM", "CKPAM2=RCV_NO", true);
        row("ACCK1", "CK1_NO", "", true);
        row("ACCK2", "CK1_NO;ITEM", "", true);
        row("ACCK3", "CK1_NO;ITEM", "", true);
        row("ACPR1", "SBJ4_NO", "", true);
        row("ACPR2", "SBJ_NO", "", true);
        row("ACPR3", "PR3_DA;ITEM", "", true);
        row("ACRAT", "BNK_NO", "", true);
        row("ACLC1", "LCI_NO", "ACLC12=BNK_NO;LCI_NO", true);
        row("ACLC2", "LCI_NO;ITEM", "", true);
        row("ACLC3", "LCI_NO;ITEM", "", true);
        row("ACDOL", "DOL_NO", "", true);
        row("ACFOR", "FOR_NO", "", true);
        row("ACFIO", "FOR_NO;FIO_DA;ITEM", "", true);
        row("ACFIM", "R1_NO;ITEM", "", true);
        row("ACFII", "R1_NO;ITEM", "", true);
        // Business tax.
        row("TAXOU", "TAX_NO;FORMAT;TAX_DA", "TAXOU2=TAX_DA;TAX_NO;FORMAT|TAXOU3=FORMAT;TAX_NO;TAX_DA", true);
        row("TAXIN", "TAX_NO;FORMAT;TAX_DA", "TAXIN2=TAX_DA;TAX_NO;FORMAT|TAXIN3=FORMAT;TAX_NO;TAX_DA", true);
        row("TAX00", "FORMAT;TAX_NO", "", true);
        row("TAX40", "X40_NO", "", true);
        row("TAXOUP", "TAX_ID;TAX_NO;TAX_DA", "TAXOUP2=TAX_DA;TAX_ID;TAX_NO", false);
        row("TAXINP", "TAX_ID;TAX_NO;TAX_DA", "TAXINP2=TAX_DA;TAX_ID;TAX_NO", false);
        // Fixed assets.
        row("FXCLA", "SBJ_NO1", "", true);
        row("FXFIX", "FIX_NO;FIX_ENO",
            "FXFIX2=SBJ_NO;DEP_NO;FIX_NO;FIX_ENO|FXFIX3=DEP_NO;SBJ_NO;FIX_NO;FIX_ENO|"
            "FXFIX4=CAN_DA;FIX_NO;FIX_ENO",
            true);
        row("FXFIM", "FIX_NO;DEP_NO", "", true);
        row("FXFIXR", "FIX_NO", "", true);
        row("ACADR", "ADR_NO", "", false);
    }
    void keysAndIndexes()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, indexes);
        QFETCH(bool, logged);
        const TableDef& d = declaredTable(table);
        QCOMPARE(d.scopes, uint(ScopeYear));
        QCOMPARE(d.primaryKey.join(QLatin1Char(';')), key);
        QCOMPARE(indexText(d), indexes);
        for (const IndexDef& ix : d.indexes) {
            QVERIFY(ix.caseInsensitive);
            QVERIFY(!ix.unique);
        }
        QCOMPARE(d.changeLog, logged);
        QCOMPARE(TableCatalogue::instance().find(QStringLiteral("L_") + table) != nullptr,
                 logged || table == QLatin1String("ACJRM"));
    }

    // Fields that other runs copy or write by position stand where they
    // expect them. `from` is the 1-based field number; negative counts from
    // the end.
    void layoutsCopiedByPosition_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("fields");
        auto row = [](const char* tag, const char* t, int from, const char* f) {
            QTest::newRow(tag) << QString(t) << from << QString(f);
        };
        // The year-end carries positions 2 to 9 of a receivable note and 3 to
        // 10 of a payable one: the same registration fields.
        row("CKREC 2-9", "CKREC", 2, "TIC_AMT;REC0_DA;DUE_DA;REC0_NO;CUS_NO;CUS_AB;REC_NO;SBJ_NO");
        row("CKPAY 3-10", "CKPAY", 3, "TIC_AMT;PAY0_DA;DUE_DA;PAY0_NO;VDR_NO;VDR_AB;PAY_NO;SBJ_NO");
        row("CKREM 2-7", "CKREM", 2, "ITEM;ISU_NO;TOTAL;USERNAME;CRE_DA;B_FLAG");
        row("CKPAM 2-7", "CKPAM", 2, "ITEM;RCV_NO;TOTAL;USERNAME;CRE_DA;B_FLAG");
        // All but the last two are carried; the writer is set afterwards.
        row("ACRAT tail", "ACRAT", -2, "USERNAME;CRE_DA");
        row("ACLC1 tail", "ACLC1", -2, "USERNAME;CRE_DA");
        row("ACLC2 tail", "ACLC2", -2, "USERNAME;CRE_DA");
        row("ACLC3 tail", "ACLC3", -2, "USERNAME;CRE_DA");
        row("ACMON tail", "ACMON", -2, "USERNAME;CRE_DA");
        // A continuation copies the first 19 asset fields; the year-end the
        // first 10 of a general asset.
        row("FXFIX 17-20", "FXFIX", 17, "STATUS;CAN_DA;REMARK;D_AMT00");
        row("FXFIX 44-46", "FXFIX", 44, "JRN_NO12;USERNAME;LOCKFLD");
        row("FXFIXR 10", "FXFIXR", 9, "O_AMT;STATUS;CAN_DA");
        // The return generation writes boxes 1 to 55 and 68 to 75 after the key.
        row("TAX40 1-3", "TAX40", 1, "X40_NO;X40_001;X40_002;X40_005");
        row("TAX40 54-55", "TAX40", 55, "X40_114;X40_115");
        row("TAX40 68-75", "TAX40", 69,
            "X43_003;X43_011;X40_004;X40_008;X40_012;X40_016;X40_020;X40_024");
        // The staged zero-rate records: the posting copies all but the last three.
        row("TTAX00 tail", "TTAX00", -3, "JRN_NO;CRE_DA;POS");
    }
    void layoutsCopiedByPosition()
    {
        QFETCH(QString, table);
        QFETCH(int, from);
        QFETCH(QString, fields);
        const QStringList names = fieldNames(declaredTable(table));
        const QStringList expected = fields.split(QLatin1Char(';'));
        const int start = from > 0 ? from - 1 : int(names.size()) + from;
        QCOMPARE(names.mid(start, expected.size()), expected);
    }

    // Staged fields named as in the vouchers have their shape; the staged
    // zero-rate records lead with the zero-rate fields in their order.
    void stagedTablesTakeTheVoucherShapes()
    {
        const TableDef& header = declaredTable("ACJRN");
        const TableDef& lines = declaredTable("ACJRM");
        int shared = 0;
        for (const QString& name : QStringList{"TACJRN", "TACJRM", "TTICKET", "TACTAX"}) {
            for (const FieldDef& f : declaredTable(name).fields) {
                const FieldDef* v = lines.field(f.name);
                if (!v)
                    v = header.field(f.name);
                if (!v)
                    continue;
                ++shared;
                QVERIFY2(f.type == v->type && f.size == v->size,
                         qPrintable(name + QLatin1Char('.') + f.name));
            }
        }
        QVERIFY(shared > 20);
        const TableDef& zero = declaredTable("TAX00");
        const TableDef& staged = declaredTable("TTAX00");
        QCOMPARE(staged.fields.size(), zero.fields.size() + 3);
        for (int i = 0; i < zero.fields.size(); ++i) {
            QCOMPARE(staged.fields[i].name, zero.fields[i].name);
            QCOMPARE(staged.fields[i].type, zero.fields[i].type);
            QCOMPARE(staged.fields[i].size, zero.fields[i].size);
        }
        QCOMPARE(staged.fields.last().type, FieldType::Boolean);
    }

    // The open-item keys must hold an abbreviation (8) or a time stamp, and a
    // product number (18) or "*" with a 17-character date-time.
    void openItemKeysHoldWhatIsWrittenIntoThem()
    {
        const TableDef& lines = declaredTable("ACJRM");
        QVERIFY(lines.field("KEY_RP")->size >= 8);
        QVERIFY(lines.field("KEY_PRD")->size >= 18);
    }

    // Every version of a voucher line is kept: the counter keeps two logged
    // versions of one line apart.
    void voucherLineLogKeepsEveryVersion()
    {
        const TableDef& lines = declaredTable("ACJRM");
        const TableDef& log = declaredTable("L_ACJRM");
        // The line's fields, then the user who had saved the voucher before.
        QCOMPARE(log.fields.size(), lines.fields.size() + 4);
        for (int i = 0; i < lines.fields.size(); ++i)
            QCOMPARE(log.fields[i].name, lines.fields[i].name);
        QCOMPARE(log.fields[lines.fields.size()].name, QString("LOG_FLAG"));
        QCOMPARE(log.fields[lines.fields.size() + 1].name, QString("LOG_TIME"));
        QCOMPARE(log.fields[lines.fields.size() + 2].name, QString("USERNAME"));
        QCOMPARE(log.fields.last().name, QString("AITEM"));
        QCOMPARE(log.fields.last().type, FieldType::AutoInc);

        qwtest::TestDataRoot root;
        qwtest::TestPort port;
        const QVariantMap line{{"JRN_NO", "260307001"}, {"ITEM", 110.0}, {"SBJ_NO", "1101"},
                               {"JRAMT", 100.0}, {"USERNAME", "CLERK"}};
        WriteChangeLog("ACJRM", line, false);
        QVariantMap changed = line;
        changed.insert("JRAMT", 80.0);
        WriteChangeLog("ACJRM", changed, true);
        const auto rs = Query(root.yearDb(), "L_ACJRM").orderBy("AITEM").exec();
        QCOMPARE(rs.size(), 2);
        QCOMPARE(rs.value(0, "JRAMT").toDouble(), 100.0);
        QCOMPARE(rs.value(1, "JRAMT").toDouble(), 80.0);
        QCOMPARE(rs.value(1, "LOG_FLAG").toBool(), true);
        QCOMPARE(rs.value(0, "USERNAME").toString(), QString("CLERK"));
        QVERIFY(rs.value(1, "AITEM").toLongLong() > rs.value(0, "AITEM").toLongLong());
        // The header and the items of a line log through their generated logs.
        QVERIFY(ChangeLogExists("ACJRN"));
        QVERIFY(ChangeLogExists("ACJRMA"));
    }

    // A year folder made for a new year holds every year table of the
    // catalogue, change logs included, with its keys and indexes.
    void newYearFolderHasEveryYearTable()
    {
        qwtest::TestDataRoot root;
        auto year = Database::open(root.addYear(2027));
        int checked = 0;
        for (const TableDef* d : TableCatalogue::instance().tablesIn(ScopeYear)) {
            QVERIFY2(year->hasTable(d->name), qPrintable(d->name));
            QVERIFY2(year->tableDef(d->name).sameStructure(*d), qPrintable(d->name));
            ++checked;
        }
        QVERIFY(checked > 100);
        for (const QString& name : QStringList{"ACJRN", "ACJRM", "L_ACJRM", "TACJRM", "CKREC", "TAX40", "FXFIX"})
            QVERIFY2(year->hasTable(name), qPrintable(name));
    }

    // Right after a year folder is made, every key and named index of the
    // re-indexed tables finds a row by its values.
    void everyKeyAndIndexFindsItsRow()
    {
        qwtest::TestDataRoot root;
        qwtest::TestPort port;
        const QStringList tables{
            "CFLTBLN", "ACJRMA", "SYSD",   "ZCFZSD", "INVTOT", "MATTOT", "ACMON",  "ACMOM",  "ACFIM",
            "ACFII",   "ACFOR",  "TACJRN", "ACFIO",  "CSTTBL", "CFLTBL", "ACRUNM", "ACPR1",  "ACPR2",
            "ACPR3",   "ACCK1",  "ACCK2",  "ACCK3",  "ACLC1",  "ACLC2",  "ACLC3",  "ACRAT",  "FINTBL",
            "FXCLA",   "FXFIX",  "FXFIM",  "FXFIXR", "CKREC",  "CKREM",  "CKPAY",  "CKPAM",  "ACDOL",
            "TACJRM",  "L_ACJRM", "ACJRN", "ACJRM",  "TAX40",  "TAX00",  "TAXOU",  "TAXIN",  "ACADR",
            "TAXOUP",  "TAXINP"};
        auto year = root.yearDb();
        for (const QString& name : tables) {
            const TableDef& d = declaredTable(name);
            // Two rows that differ in every field (the table's template rows
            // go first); look the second one up.
            DeleteRows(year, name, Cond());
            for (int n = 1; n <= 2; ++n) {
                QVariantMap values;
                for (const FieldDef& f : d.fields)
                    if (f.type != FieldType::AutoInc)
                        values.insert(f.name, sampleValue(f, n));
                InsertRow(year, name, values);
            }
            QStringList orders{QString()};
            for (const IndexDef& ix : d.indexes)
                orders << ix.name;
            for (const QString& order : orders) {
                const QStringList keyFields = d.indexFields(order);
                QVariantList key;
                for (const QString& k : keyFields)
                    if (d.field(k)->type != FieldType::AutoInc)
                        key << sampleValue(*d.field(k), 2);
                TablePtr t = OpenTable(name, order);
                const QString what = name + QLatin1Char('/') + order;
                QVERIFY2(t->findKey(key), qPrintable(what));
                QCOMPARE(t->recordCount(), 2);
                QVariantList missing;
                for (const QString& k : keyFields)
                    if (d.field(k)->type != FieldType::AutoInc)
                        missing << sampleValue(*d.field(k), 3);
                QVERIFY2(!t->findKey(missing), qPrintable(what));
                CloseTable(t);
            }
        }
    }

    // A main account's lines come in date order through ACJRM3, the lines of
    // one partner whatever the letter case through ACJRM5; notes in due-date
    // order through CKREC2, a customer's notes whatever the case through CKREC3.
    void lookupsThroughSecondaryIndexes()
    {
        qwtest::TestDataRoot root;
        qwtest::TestPort port;
        auto year = root.yearDb();
        struct Line {
            const char* no;
            double item;
            QDate date;
            const char* account;
            const char* keyRp;
        };
        const Line lines[] = {
            {"260310001", 110, {2026, 3, 10}, "1101", "ABC"},
            {"260105001", 110, {2026, 1, 5}, "1101001", "XYZ"},
            {"260105001", 120, {2026, 1, 5}, "1102", "ABC"},
            {"260220003", 110, {2026, 2, 20}, "1101002", "abc"},
            {"251231001", 110, {2026, 1, 1}, "1131", "ABC"},
        };
        for (const Line& l : lines)
            InsertRow(year, "ACJRM",
                      {{"JRN_NO", l.no}, {"ITEM", l.item}, {"JRN_DA", l.date}, {"SBJ_NO", l.account},
                       {"SBJ4_NO", QString(l.account).left(4)}, {"KEY_RP", l.keyRp}, {"JRAMT", 1.0}});
        TablePtr t = OpenTable("ACJRM", "ACJRM3");
        QVERIFY(t->findKey({"1101"}));
        QCOMPARE(t->field("JRN_NO").asString(), QString("260105001"));
        t->setRange({"1101"}, {"1101"});
        QCOMPARE(walk(*t, "JRN_NO"), QStringList({"260105001", "260220003", "260310001"}));
        CloseTable(t);
        t = OpenTable("ACJRM", "ACJRM5");
        t->setRange({"Abc"}, {"Abc"});
        QCOMPARE(walk(*t, "SBJ_NO"), QStringList({"1131", "1102", "1101002", "1101"}));
        CloseTable(t);

        const struct {
            const char* ticket;
            QDate due;
            const char* customer;
        } notes[] = {
            {"N003", {2026, 6, 30}, "C02"},
            {"N001", {2026, 4, 15}, "c01"},
            {"N002", {2026, 5, 1}, "C01"},
            {"N004", {2026, 4, 1}, "C03"},
        };
        for (const auto& n : notes)
            InsertRow(year, "CKREC", {{"TICKET", n.ticket}, {"DUE_DA", n.due}, {"CUS_NO", n.customer},
                                      {"TIC_AMT", 500.0}});
        t = OpenTable("CKREC", "CKREC2");
        QCOMPARE(walk(*t, "TICKET"), QStringList({"N004", "N001", "N002", "N003"}));
        QVERIFY(t->findKey({QDate(2026, 5, 1)}));
        QCOMPARE(t->field("TICKET").asString(), QString("N002"));
        CloseTable(t);
        t = OpenTable("CKREC", "CKREC3");
        QVERIFY(t->findKey({"C01"}));
        t->setRange({"C01"}, {"C01"});
        QCOMPARE(t->recordCount(), 2);
        QStringList tickets = walk(*t, "TICKET");
        tickets.sort();
        QCOMPARE(tickets, QStringList({"N001", "N002"}));
        CloseTable(t);
        // The primary key keeps letter case: a note number is exact.
        t = OpenTable("CKREC");
        QVERIFY(t->findKey({"N001"}));
        QVERIFY(!t->findKey({"n001"}));
        CloseTable(t);
    }
};

QTEST_GUILESS_MAIN(TstCatalogueBooks)
#include "tst_catalogue_books.moc"
