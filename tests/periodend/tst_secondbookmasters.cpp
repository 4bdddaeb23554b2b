// The master and register tables copied into the second book: how many
// fields, which rows by their dates, the marks in A, the project rule of the
// materials, a row B refuses; a second run changes nothing.
#include "support_secondbook.h"

#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "periodend/SecondBookMasters.h"

#include <QtTest>

using namespace qw;
using namespace secondbooktest;

class TestSecondBookMasters : public TwoBooksCase {
    Q_OBJECT

    void fillA()
    {
        // ACPRJ: the first 19 fields reach QTY11.
        InsertRow(db, "ACPRJ", {{"PRJ_NO", "P1"}, {"PRJ_NAME", "甲案"}, {"QTY11", 5.0}, {"QTY12", 7.0},
                                {"PRJ_AMT", 9.0}, {"USERNAME", "U1"}});
        InsertRow(db, "ACPRJ", {{"PRJ_NO", "P2"}, {"PRJ_NAME", "乙案"}, {"USERNAME", "U2"}});
        InsertRow(db, "ACPRJ", {{"PRJ_NO", "P3"}, {"PRJ_NAME", "丙案"}, {"USERNAME", "U3"}});
        // B keeps P2 under another user, P3 it never gets (ACPRJ is copied
        // first, so P3 is removed from A's view of B by a refusing index).
        InsertRow(bdb, "ACPRJ", {{"PRJ_NO", "P2"}, {"PRJ_NAME", "乙案"}, {"USERNAME", "BU"}});
        // ACSBJ: only the first five fields; the sixth (IS_CASH) stays B's.
        Update(db, "ACSBJ").set("SBJ_NAME", "新名").set("IS_CASH", true).where(Cond::eq("SBJ_NO", "6101")).exec();
        // CKREC: any of the first five dates in the range.
        InsertRow(db, "CKREC", {{"TICKET", "T0"}, {"REC0_DA", QDate(2026, 1, 3)}});
        InsertRow(db, "CKREC", {{"TICKET", "T4"}, {"REC0_DA", QDate(2025, 12, 3)}, {"REC4_DA", QDate(2026, 1, 31)}});
        InsertRow(db, "CKREC", {{"TICKET", "T5"}, {"REC0_DA", QDate(2025, 12, 3)}, {"REC5_DA", QDate(2026, 1, 9)}});
        // CKPAY: PAY3_DA counts, DUE_DA does not.
        InsertRow(db, "CKPAY", {{"TICKET", "Q3"}, {"PAY3_DA", QDate(2026, 1, 1)}});
        InsertRow(db, "CKPAY", {{"TICKET", "QD"}, {"DUE_DA", QDate(2026, 1, 10)}});
        // LYC12: the date the voucher number begins with.
        InsertRow(db, "LYC12", {{"SBJ_NO", "1144"}, {"JRN_NO", "260115001"}, {"ITEM", 1}, {"JRAMT", 10.0}});
        InsertRow(db, "LYC12", {{"SBJ_NO", "1144"}, {"JRN_NO", "260201001"}, {"ITEM", 1}, {"JRAMT", 20.0}});
        // ACFIO: marked rows of the range; one already marked stays as it is.
        InsertRow(db, "ACFIO", {{"FOR_NO", "F1"}, {"FIO_DA", QDate(2026, 1, 20)}, {"ITEM", 1}, {"I_AMT", 3.0}});
        InsertRow(db, "ACFIO", {{"FOR_NO", "F1"}, {"FIO_DA", QDate(2026, 1, 21)}, {"ITEM", 1}, {"I_AMT", 4.0}, {"B_FLAG", true}});
        InsertRow(db, "ACFIO", {{"FOR_NO", "F1"}, {"FIO_DA", QDate(2026, 2, 1)}, {"ITEM", 1}, {"I_AMT", 5.0}});
        // TAXIN by TAX_DA.
        InsertRow(db, "TAXIN", {{"TAX_NO", "AB00000001"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2026, 1, 5)}});
        InsertRow(db, "TAXIN", {{"TAX_NO", "AB00000002"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2026, 3, 5)}});
        // CKREM: all rows, marked.
        InsertRow(db, "CKREM", {{"ITEM", 1}, {"ISU_NO", "I1"}, {"TOTAL", 8.0}});
        // AMATM: only under a project both books keep under one user.
        InsertRow(db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "P1"}, {"BOM_QTY", 2.5}});
        InsertRow(db, "AMATM", {{"MAT_NO", "M2"}, {"PRJ_NO", "P2"}, {"BOM_QTY", 1.0}});
        InsertRow(db, "AMATM", {{"MAT_NO", "M3"}, {"PRJ_NO", "P3"}, {"BOM_QTY", 1.0}});
        InsertRow(db, "AMATM", {{"MAT_NO", "M4"}, {"PRJ_NO", "P9"}, {"BOM_QTY", 1.0}});
        // A key B refuses: B allows one department per name.
        bdb->addIndex("DEPART", IndexDef{"DEPART_NAME", {"DEP_NAME"}, true, true});
        InsertRow(bdb, "DEPART", {{"DEP_NO", "Z9"}, {"DEP_NAME", "重名"}});
        InsertRow(db, "DEPART", {{"DEP_NO", "D1"}, {"DEP_NAME", "重名"}});
        InsertRow(db, "DEPART", {{"DEP_NO", "D2"}, {"DEP_NAME", "新部门"}, {"USERNAME", "MAKER"}});
        // B has no P3: a refusing row of ACPRJ in B.
        bdb->addIndex("ACPRJ", IndexDef{"ACPRJ_NAME", {"PRJ_NAME"}, true, true});
        InsertRow(bdb, "ACPRJ", {{"PRJ_NO", "PX"}, {"PRJ_NAME", "丙案"}});
    }

    MasterSyncResult first;
    MasterSyncResult second;

private slots:
    // One pair of runs over the books of fillA serves every case of copied().
    void initTestCase()
    {
        openBooks();
        fillA();
        SecondBookMasters m(db, bdb, QDate(2026, 1, 1), QDate(2026, 1, 31));
        first = m.syncAll();
        second = m.syncAll();
    }
    void cleanupTestCase() { closeBooks(); }

    void tablesInOrder()
    {
        QStringList names;
        for (const SecondBookTable& t : SecondBookTables())
            names << QString::fromLatin1(t.name) + (t.fields ? QStringLiteral("/%1").arg(t.fields) : QString())
                         + (t.marks ? "*" : "");
        QCOMPARE(names.join(' '),
                 QStringLiteral("ACDSP DEPART ACPRJ/19 APRJM APREM CPBEMP IVCUS IVVDR ACPRD/3 ACMAT/3 AMATM/6 CKREC "
                                "CKREM* CKPAY CKPAM* FXCLA FXFIX ACDOL ACFOR ACFIO* ACC12 LYC12* CSTTBL FINTBL CFLTBL "
                                "TAXIN TAXOU TAX40 ACSBJ/5 ACMID"));
    }

    void copied_data()
    {
        QTest::addColumn<QString>("book");   // whose row is read
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("where");  // key field=value pairs, ";" apart
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");   // invalid: no such row
        auto row = [](const char* name, const char* book, const char* table, const char* where, const char* field,
                      const QVariant& v) {
            QTest::newRow(name) << QString(book) << QString(table) << QString::fromUtf8(where) << QString(field) << v;
        };
        row("ACPRJ 19th field", "B", "ACPRJ", "PRJ_NO=P1", "QTY11", 5.0);
        row("ACPRJ 20th field not", "B", "ACPRJ", "PRJ_NO=P1", "QTY12", 0.0);
        row("ACPRJ user of a new row", "B", "ACPRJ", "PRJ_NO=P1", "USERNAME", "U1");
        row("ACPRJ user of a kept row", "B", "ACPRJ", "PRJ_NO=P2", "USERNAME", "BU");
        row("ACSBJ 2nd field", "B", "ACSBJ", "SBJ_NO=6101", "SBJ_NAME", QStringLiteral("新名"));
        row("ACSBJ 6th field not", "B", "ACSBJ", "SBJ_NO=6101", "IS_CASH", false);
        row("CKREC first date", "B", "CKREC", "TICKET=T0", "TICKET", "T0");
        row("CKREC fifth date", "B", "CKREC", "TICKET=T4", "TICKET", "T4");
        row("CKREC sixth date not", "B", "CKREC", "TICKET=T5", "TICKET", QVariant());
        row("CKPAY third date", "B", "CKPAY", "TICKET=Q3", "TICKET", "Q3");
        row("CKPAY due date not", "B", "CKPAY", "TICKET=QD", "TICKET", QVariant());
        row("LYC12 number in range", "B", "LYC12", "JRN_NO=260115001", "JRAMT", 10.0);
        row("LYC12 number after", "B", "LYC12", "JRN_NO=260201001", "JRAMT", QVariant());
        row("LYC12 marked", "A", "LYC12", "JRN_NO=260115001", "B_FLAG", true);
        row("LYC12 outside unmarked", "A", "LYC12", "JRN_NO=260201001", "B_FLAG", false);
        row("ACFIO in range", "B", "ACFIO", "I_AMT=3", "FOR_NO", "F1");
        row("ACFIO marked", "A", "ACFIO", "I_AMT=3", "B_FLAG", true);
        row("ACFIO B keeps its mark", "B", "ACFIO", "I_AMT=3", "B_FLAG", false);
        row("ACFIO marked before, copied", "B", "ACFIO", "I_AMT=4", "FOR_NO", "F1");
        row("ACFIO after the range", "B", "ACFIO", "I_AMT=5", "FOR_NO", QVariant());
        row("TAXIN in range", "B", "TAXIN", "TAX_NO=AB00000001", "FORMAT", "1");
        row("TAXIN outside", "B", "TAXIN", "TAX_NO=AB00000002", "FORMAT", QVariant());
        row("CKREM copied", "B", "CKREM", "ISU_NO=I1", "TOTAL", 8.0);
        row("CKREM marked", "A", "CKREM", "ISU_NO=I1", "B_FLAG", true);
        row("AMATM same project user", "B", "AMATM", "MAT_NO=M1", "BOM_QTY", 2.5);
        row("AMATM other project user", "B", "AMATM", "MAT_NO=M2", "BOM_QTY", QVariant());
        row("AMATM project missing in B", "B", "AMATM", "MAT_NO=M3", "BOM_QTY", QVariant());
        row("AMATM project missing in both", "B", "AMATM", "MAT_NO=M4", "BOM_QTY", QVariant());
        row("DEPART refused row", "B", "DEPART", "DEP_NO=D1", "DEP_NO", QVariant());
        row("DEPART next row", "B", "DEPART", "DEP_NO=D2", "USERNAME", "MAKER");
    }
    void copied()
    {
        QFETCH(QString, book);
        QFETCH(QString, table);
        QFETCH(QString, where);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        Cond c;
        for (const QString& pair : where.split(';'))
            c &= Cond::eq(pair.section('=', 0, 0), pair.section('=', 1));
        // Read after both runs: the second wrote and marked nothing.
        const ResultSet rs = Query(book == "A" ? db : bdb, table).select({field}).where(c).exec();
        QCOMPARE(first.refused, 2);
        QVERIFY(first.rowsWritten > 0);
        QCOMPARE(first.rowsMarked, 3);   // LYC12, ACFIO and CKREM, one row each
        QCOMPARE(second.refused, 2);
        QCOMPARE(second.rowsWritten, 0);
        QCOMPARE(second.rowsMarked, 0);
        if (!expected.isValid()) {
            QCOMPARE(rs.size(), 0);
        } else {
            QCOMPARE(rs.size(), 1);
            QCOMPARE(rs.value(0, 0).toString(), expected.toString());
        }
    }

    void refusedRowsAndMissingTables()
    {
        closeBooks();
        openBooks();
        fillA();
        db->dropTable("TAX40");
        const int refused = SyncMasterTables(true, QDate(2026, 1, 1), QDate(2026, 1, 31));
        QCOMPARE(refused, 2);
        QStringList shown;
        for (const auto& m : port->messages)
            shown << m.first;
        QCOMPARE(shown, (QStringList{"查无档案 TAX40.DB", "Ａ帐Ｂ帐同步完成"}));
        QCOMPARE(errorRows(), (QStringList{"DEPART D1", "ACPRJ P3"}));
        QVERIFY(port->progressLines.contains(QStringLiteral("D2 更新中...")));
        QCOMPARE(port->progressOpened, port->progressClosed);
    }
};

QTEST_GUILESS_MAIN(TestSecondBookMasters)
#include "tst_secondbookmasters.moc"
