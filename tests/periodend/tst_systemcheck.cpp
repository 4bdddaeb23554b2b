// The system check over small hand-spoiled books: each finding once, with
// its count, its repair, and books that agree afterwards.
#include "frame/Globals.h"
#include "frame/Query.h"
#include "frame/RecordLocks.h"
#include "periodend/SystemCheck.h"
#include "support_periodbooks.h"

#include <QtTest>

using namespace qw;
using namespace periodtest;
using bookstest::ledgerDifferences;

class TstSystemCheck : public PeriodCase {
    Q_OBJECT
    QString no;   // the voucher of 5 March

    QStringList findings()
    {
        QStringList out;
        const ResultSet rs = Query(db, "ERRREP").select({"ERR_MESS"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            out << rs.text(i, "ERR_MESS");
        return out;
    }
    QVariant lineValue(const QString& account, const QString& field)
    {
        return Query(db, "ACJRM").select({field}).where(Cond::eq("SBJ_NO", account)).scalar();
    }
    double total(const QString& table, const QString& account, const QString& dep, const QString& field)
    {
        Cond c = Cond::eq("SBJ_NO", account);
        if (!dep.isEmpty())
            c &= Cond::eq("DEP_NO", dep);
        return Query(db, table).select({field}).where(c).scalar().toDouble();
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        no = post(QDate(2026, 3, 5), {{"110101", 40}, {"4101", -40}});
        post(QDate(2026, 3, 6), {{"6101", 10}, {"110101", -10, 0, false}});
    }
    void cleanup() { closeYear(); }

    void voucherChecks_data()
    {
        QTest::addColumn<int>("spoil");
        QTest::addColumn<int>("check");
        QTest::addColumn<QStringList>("expected");   // "%1" the voucher number
        QTest::addColumn<int>("counted");
        QTest::newRow("sound books, check 1") << 0 << 1 << QStringList() << 0;
        QTest::newRow("sound books, check 2") << 0 << 2 << QStringList() << 0;
        QTest::newRow("unbalanced") << 1 << 1 << QStringList{"错误：%1 借贷不平衡 1"} << 1;
        QTest::newRow("difference beyond the decimals") << 2 << 1 << QStringList() << 0;
        QTest::newRow("header without lines") << 3 << 1 << QStringList{"错误：260305999 没有分录存在!"} << 1;
        QTest::newRow("bad number") << 4 << 1 << QStringList{"错误：2603051 凭证编号错误!", "错误：2603051 没有分录存在!"} << 2;
        QTest::newRow("summary account empty") << 5 << 2 << QStringList{"错误：%1 总帐明细帐科目不一致! 已订正"} << 1;
        QTest::newRow("summary account other") << 6 << 2 << QStringList{"错误：%1 总帐明细帐科目不一致! 不处理..."} << 1;
        QTest::newRow("line date") << 7 << 2 << QStringList{"错误：%1 日期不正确! 已订正."} << 1;
        QTest::newRow("line without header") << 8 << 2 << QStringList{"错误：260305998 有分录无单头! 删除..."} << 1;
        QTest::newRow("unreadable number") << 9 << 2
                                           << QStringList{"错误：269905001 日期不正确!", "错误：269905001 日期不正确! 不处理..."} << 2;
        QTest::newRow("foreign opening") << 10 << 2 << QStringList{"错误：外币期初1102"} << 1;
    }
    void voucherChecks()
    {
        QFETCH(int, spoil);
        QFETCH(int, check);
        QFETCH(QStringList, expected);
        QFETCH(int, counted);
        const Cond line = Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101");
        switch (spoil) {
        case 1: Update(db, "ACJRM").set("JRAMT", 41.0).where(line).exec(); break;
        case 2: Update(db, "ACJRM").set("JRAMT", 40.001).where(line).exec(); break;
        case 3: InsertRow(db, "ACJRN", {{"JRN_NO", "260305999"}, {"JRN_DA", QDate(2026, 3, 5)}}); break;
        case 4: InsertRow(db, "ACJRN", {{"JRN_NO", "2603051"}, {"JRN_DA", QDate(2026, 3, 5)}}); break;
        case 5: Update(db, "ACJRM").set("SBJ4_NO", "").where(line).exec(); break;
        case 6: Update(db, "ACJRM").set("SBJ4_NO", "1201").where(line).exec(); break;
        case 7: Update(db, "ACJRM").set("JRN_DA", QDate(2026, 4, 1)).where(line).exec(); break;
        case 8:
            InsertRow(db, "ACJRM", {{"JRN_NO", "260305998"}, {"ITEM", 1}, {"JRN_DA", QDate(2026, 3, 5)},
                                    {"SBJ_NO", "6101"}, {"SBJ4_NO", "6101"}, {"DSP_NAME", QStringLiteral("栖梧商行")}});
            break;
        case 9:
            Update(db, "ACJRN").set("JRN_NO", "269905001").where(Cond::eq("JRN_NO", no)).exec();
            Update(db, "ACJRM").set("JRN_NO", "269905001").where(line).exec();
            DeleteRows(db, "ACJRM", Cond::eq("JRN_NO", no));
            break;
        case 10: Update(db, "ACSBJ").set("ND_AMT00", 300.0).where(Cond::eq("SBJ_NO", "1102")).exec(); break;
        }
        DeleteRows(db, "ERRREP", Cond());
        SystemCheck c;
        QVERIFY(check == 1 ? c.CheckBalance() : c.CheckConsistency());
        QStringList want;
        for (const QString& e : expected)
            want << QString(e).replace("%1", no);
        QCOMPARE(findings(), want);
        QCOMPARE(c.errors(), counted);

        // The repairs.
        if (spoil == 5)
            QCOMPARE(lineValue("110101", "SBJ4_NO").toString(), QString("1101"));
        if (spoil == 6)
            QCOMPARE(Query(db, "ACJRM").select({"SBJ4_NO"}).where(line).scalar().toString(), QString("1201"));
        if (spoil == 7)
            QCOMPARE(Query(db, "ACJRM").select({"JRN_DA"}).where(line).scalar().toDate(), QDate(2026, 3, 5));
        if (spoil == 8) {
            QVERIFY(!Query(db, "ACJRM").where(Cond::eq("JRN_NO", "260305998")).exists());
            if (ChangeLogExists("ACJRM"))
                QVERIFY(Query(db, ChangeLogName("ACJRM")).where(Cond::eq("JRN_NO", "260305998")).exists());
        }
        if (spoil == 9)   // never moved out of the open year
            QCOMPARE(Query(db, "ACJRM").select({"JRN_DA"}).where(Cond::eq("JRN_NO", "269905001")).scalar().toDate(),
                     QDate(2026, 3, 5));
    }

    void cancelEndsTheCheck()
    {
        Update(db, "ACJRM").set("JRAMT", 41.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        port->cancelProgress = true;
        SystemCheck c;
        QVERIFY(!c.CheckBalance());
        QCOMPARE(c.errors(), 0);
    }

    void recomputationRebuildsTheTotals()
    {
        // Totals altered by hand: an account month, an opening, an account
        // without lines, and the revenue line moved to department B0, which
        // has no row of its own.
        Update(db, "ACSBJ").set("ND_AMT03", 999.0).set("ND_AMT00", 7.0).where(Cond::eq("SBJ_NO", "110101")).exec();
        Update(db, "ACSBJ").set("NC_AMT05", 12.0).where(Cond::eq("SBJ_NO", "2101")).exec();
        Update(db, "ACJRM").set("DEP_NO", "B0").where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "4101")).exec();
        InsertRow(db, "ACBGM", {{"SBJ_NO", "6101"}, {"DEP_NO", "ZZ"}});
        InsertRow(db, "ACBGM", {{"SBJ_NO", "9999"}, {"DEP_NO", "A0"}});
        QVERIFY(!ledgerDifferences(db).isEmpty());
        DeleteRows(db, "ERRREP", Cond());

        SystemCheck c;
        c.RecomputeTotals();
        QCOMPARE(findings(), (QStringList{
                                 "错误：预算部门 ZZ 不存在",
                                 "错误：预算科目 9999 不存在",
                                 "错误：03 月份 110101 借方999 错误更正为 40",
                                 "错误：05 月份 2101 贷方12 错误更正为 0",
                                 "错误：03 月份 4101A0 金额 40 错误C更正为 0",
                                 "错误：03 月份 4101B0 金额 0 错误C更正为 40",
                             }));
        QCOMPARE(c.errors(), 6);
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(total("ACSBJ", "110101", {}, "ND_AMT00"), 7.0);
        QCOMPARE(total("ACBGM", "4101", "B0", "TRU_C03"), 40.0);

        SystemCheck again;
        again.RecomputeTotals();
        QCOMPARE(again.errors(), 0);
    }

    void redInkLowersItsSide()
    {
        post(QDate(2026, 3, 7), {{"6101", 100}, {"110101", -100}});
        Update(db, "ACJRM").set("FORCE_DC", true).set("JRAMT", -100.0).where(Cond::eq("SBJ_NO", "6101") && Cond::eq("JRN_DA", QDate(2026, 3, 7))).exec();
        Update(db, "ACJRM").set("FORCE_DC", true).set("JRAMT", 100.0).where(Cond::eq("SBJ_NO", "110101") && Cond::eq("JRN_DA", QDate(2026, 3, 7))).exec();
        SystemCheck c;
        c.RecomputeTotals();
        // 6101: debit 10 on the 6th; the red-ink line of the 7th counts on
        // the credit side, lowering it by 100.
        QCOMPARE(total("ACSBJ", "6101", {}, "ND_AMT03"), 10.0);
        QCOMPARE(total("ACSBJ", "6101", {}, "NC_AMT03"), -100.0);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    void runShowsTheSummary()
    {
        RunSystemCheck({false, false, false, false, false});
        QVERIFY(port->saw("凭证检查完毕, 无错误!"));
        Update(db, "ACJRM").set("JRAMT", 41.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        // Check 1 finds the voucher, check 3 the account and department totals.
        QCOMPARE(RunSystemCheck({true, true, true, false, false}), 3);
        QVERIFY(port->saw("凭证检查完毕, 共 3 笔错误!"));
    }
};

QTEST_GUILESS_MAIN(TstSystemCheck)
#include "tst_systemcheck.moc"
