// Appending voucher-line-sized rows through the dataset against raw prepared
// INSERTs of the same rows, in one transaction each. Prints both rates.
#include "frame/data/Database.h"
#include "frame/data/Table.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;

namespace {

// VIADS and VIARAW share this definition, so both loops maintain the same columns, primary key and
// secondary index. The index name is derived from the table name, giving VIADS2 and VIARAW2 in the
// one database.
TableDef lineDef(const QString& name)
{
    TableDef d;
    d.name = name;
    d.fields = {{"JRN_NO", FieldType::String, 9},   {"ITEM", FieldType::Float},
                {"JRN_DA", FieldType::Date},        {"SBJ_NO", FieldType::String, 10},
                {"SBJ4_NO", FieldType::String, 4},  {"DEP_NO", FieldType::String, 2},
                {"DSP_NAME", FieldType::String, 40}, {"REMARK", FieldType::String, 40},
                {"PRJ_NO", FieldType::String, 8},   {"JRAMT", FieldType::Float, 0, 2},
                {"FORCE_DC", FieldType::Boolean},   {"RATE", FieldType::Float, 0, 4},
                {"FOR_AMT", FieldType::Float, 0, 2}, {"KEY_RP", FieldType::String, 20},
                {"KEY_PRD", FieldType::String, 20}, {"TO_FOR", FieldType::Boolean}};
    d.primaryKey = {"JRN_NO", "ITEM"};
    d.indexes = {IndexDef{name + "2", {"SBJ_NO", "JRN_DA"}}};
    return d;
}

// Holds just the values that vary by row; the loops add the constant columns and take SBJ4_NO from
// the first four characters of sbj.
struct Row {
    QString jrn;
    double item;
    QDate da;
    QString sbj;
    double amt;
};

// Depends on i alone, so both loops get identical rows. Ten consecutive rows share a voucher
// number with items 110 to 200, which keeps the (JRN_NO, ITEM) key unique; days stop at 28 so that
// every month has them. For i = 123: voucher 260000012, item 140, 2026-04-12, account 110123,
// amount -153.75.
Row rowAt(int i)
{
    return {QStringLiteral("26%1").arg(i / 10, 7, 10, QLatin1Char('0')), double(110 + (i % 10) * 10),
            QDate(2026, 1 + i % 12, 1 + i % 28), QStringLiteral("1101%1").arg(i % 50, 2, 10, QLatin1Char('0')),
            (i % 2 ? -1 : 1) * (i % 1000) * 1.25};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    // Declared after dir, so it is released before the temporary folder is removed.
    auto db = Database::create(dir.path(), ScopeWork);
    db->createTable(lineDef("VIADS"));
    db->createTable(lineDef("VIARAW"));
    const QString dsp = QStringLiteral("客户甲   A00001234摘要说明");

    QElapsedTimer timer;
    timer.start();
    {
        Transaction t(db);
        Table tab(db, "VIADS");
        tab.open();
        // The fields are looked up by name once, before the loop, so the lookup is not part of the
        // cost per row. The seven columns without a handle here are left as append() sets them.
        Field fJrn = tab.field("JRN_NO"), fItem = tab.field("ITEM"), fDa = tab.field("JRN_DA"),
              fSbj = tab.field("SBJ_NO"), fSbj4 = tab.field("SBJ4_NO"), fDep = tab.field("DEP_NO"),
              fDsp = tab.field("DSP_NAME"), fAmt = tab.field("JRAMT"), fKey = tab.field("KEY_RP");
        for (int i = 0; i < n; ++i) {
            const Row r = rowAt(i);
            tab.append();
            fJrn.setValue(r.jrn);
            fItem.setValue(r.item);
            fDa.setValue(r.da);
            fSbj.setValue(r.sbj);
            fSbj4.setValue(r.sbj.left(4));
            fDep.setValue(QStringLiteral("01"));
            fDsp.setValue(dsp);
            fAmt.setValue(r.amt);
            fKey.setValue(QStringLiteral("客户甲"));
            tab.post();
        }
        t.commit();
    }
    // Read after the block closes, so the time includes the commit and the closing of the table.
    const double dsMs = timer.elapsed();

    timer.restart();
    {
        Transaction t(db);
        // Prepared once and executed again for each row. The positions bound below follow this
        // column list, so a change to the columns must be made in both places and in lineDef.
        QSqlQuery q = db->prepare(
            "INSERT INTO VIARAW (JRN_NO,ITEM,JRN_DA,SBJ_NO,SBJ4_NO,DEP_NO,DSP_NAME,REMARK,PRJ_NO,JRAMT,FORCE_DC,"
            "RATE,FOR_AMT,KEY_RP,KEY_PRD,TO_FOR) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < n; ++i) {
            const Row r = rowAt(i);
            q.bindValue(0, r.jrn);
            q.bindValue(1, r.item);
            // The date is bound as ISO text, year first.
            q.bindValue(2, r.da.toString(QStringLiteral("yyyy-MM-dd")));
            q.bindValue(3, r.sbj);
            q.bindValue(4, r.sbj.left(4));
            q.bindValue(5, QStringLiteral("01"));
            q.bindValue(6, dsp);
            q.bindValue(7, QStringLiteral(""));
            q.bindValue(8, QStringLiteral(""));
            q.bindValue(9, r.amt);
            q.bindValue(10, 0);
            q.bindValue(11, 0.0);
            q.bindValue(12, 0.0);
            q.bindValue(13, QStringLiteral("客户甲"));
            q.bindValue(14, QStringLiteral(""));
            q.bindValue(15, 0);
            db->execPrepared(q);
        }
        // Ends the statement before the commit, so it is no longer active then.
        q.finish();
        t.commit();
    }
    const double rawMs = timer.elapsed();

    // Milliseconds to rows per second: 100,000 rows in 2,000 ms give 50,000.
    const double dsRate = n / (dsMs / 1000.0);
    const double rawRate = n / (rawMs / 1000.0);
    QTextStream out(stdout);
    out << "rows: " << n << "\n";
    out << "dataset append: " << qRound(dsRate) << " rows/s (" << dsMs << " ms)\n";
    out << "raw prepared INSERT: " << qRound(rawRate) << " rows/s (" << rawMs << " ms)\n";
    // Below 1 the dataset is the slower path: 50,000 against 200,000 rows/s prints 0.25.
    out << "dataset / raw: " << QString::number(dsRate / rawRate, 'f', 2) << "\n";
    return 0;
}
