// The business-tax payment slip: the digit cells of taxes of every length
// the slip holds, the taxes a slip can be saved with, the label texts from
// the record and the company, and the window saving, refusing and printing.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "support_taxbooks.h"
#include "tax/ui/TF4I8Fm.h"

#include <QFile>
#include <QLabel>
#include <QtTest>

using namespace qw;
using namespace taxtest;

// Goes from the plain functions, digit cells, tax check and label texts, up to the window and the
// report that use them. A failure in the early tests therefore often explains one in the last.
class TstPaymentSlip : public TaxCase {
    Q_OBJECT

    void setCompany(const QString& returnType)
    {
        const auto co = root->companyDb();
        // The return type goes in as TAX_40X and decides which of the marks lb401, lb403 and lb404
        // is set. The other values come back in the label checks.
        const QVariantMap sys{{"UNICODE", "12345675"}, {"TAXNUM", "351234567"}, {"CMPNAME", QStringLiteral("栖梧公司")},
                              {"ADDR", QStringLiteral("台北市一路1号")}, {"CHAIRMAN", QStringLiteral("王大明")},
                              {"TAX_40X", returnType}};
        if (Query(co, "SYSPAR").exists()) {
            Update u(co, "SYSPAR");
            for (auto it = sys.cbegin(); it != sys.cend(); ++it)
                u.set(it.key(), it.value());
            u.exec();
        } else {
            InsertRow(co, "SYSPAR", sys);
        }
    }

private Q_SLOTS:
    // New books for each data row, which lets labels() insert its TXPATCH row without looking for
    // an old one.
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    void digitCells_data()
    {
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("full");      // cells 1 (units) to 11
        QTest::addColumn<QString>("capital");
        // Cells run from the units upwards, so the digits read backwards. The sign fills the cell
        // after the highest digit, and the cells above it stay empty.
        QTest::newRow("one digit") << "7" << "７|＄|||||||||" << "柒|＄|||||||||";
        QTest::newRow("short") << "12345" << "５|４|３|２|１|＄|||||" << "伍|肆|叁|贰|壹|＄|||||";
        QTest::newRow("zeros inside") << "100" << "０|０|１|＄|||||||" << "零|零|壹|＄|||||||";
        QTest::newRow("ten digits") << "1234567890" << "０|９|８|７|６|５|４|３|２|１|＄"
                                    << "零|玖|捌|柒|陆|伍|肆|叁|贰|壹|＄";
        // Eleven digits fill the cells completely and leave no place for the sign.
        QTest::newRow("eleven digits") << "12345678901" << "１|０|９|８|７|６|５|４|３|２|１"
                                       << "壹|零|玖|捌|柒|陆|伍|肆|叁|贰|壹";
    }
    void digitCells()
    {
        QFETCH(QString, tax);
        QFETCH(QString, full);
        QFETCH(QString, capital);
        const TaxDigitCells c = TaxDigitCellsOf(tax);
        // Joining keeps empty cells as neighbouring bars, so the comparison covers the number of
        // cells and their positions as well as the digits.
        QCOMPARE(c.full.join('|'), full);
        QCOMPARE(c.capital.join('|'), capital);
    }

    void textsThatAreNoTax()
    {
        // A fraction, a negative number, twelve digits and an empty text: none can be laid out in
        // the cells, and each must throw instead of giving a partly filled slip.
        for (const QString& t : {QStringLiteral("12.5"), QStringLiteral("-3"), QStringLiteral("123456789012"), QString()})
            QVERIFY_THROWS_EXCEPTION(EAppErr, TaxDigitCellsOf(t));
    }

    void taxesASlipTakes_data()
    {
        QTest::addColumn<double>("tax");
        QTest::addColumn<QString>("problem");
        QTest::newRow("zero") << 0.0 << "";
        // The largest tax that fits and, in the next row, the smallest that does not. An empty
        // problem text means the tax can be taken.
        QTest::newRow("eleven digits") << 99999999999.0 << "";
        QTest::newRow("twelve digits") << 100000000000.0 << "本税不可超过 11 位数";
        QTest::newRow("negative") << -1.0 << "本税不可为负数";
        QTest::newRow("fraction") << 12.5 << "本税必须为整数";
    }
    void taxesASlipTakes()
    {
        QFETCH(double, tax);
        QFETCH(QString, problem);
        QCOMPARE(PaymentTaxProblem(tax), problem);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("returnType");
        QTest::addColumn<QString>("periodMark");
        QTest::addColumn<QString>("typeMark");
        QTest::addColumn<QString>("months");
        // The period is two months of two digits each. Equal months, 0505, set the one-month mark;
        // different ones, 0506, set the other.
        QTest::newRow("one month, 403") << "0505" << "3" << "lbmonflg" << "lb403" << "05-05";
        QTest::newRow("two months, 401") << "0506" << "1" << "lbperflg" << "lb401" << "05-06";
        QTest::newRow("no return type") << "0102" << "" << "lbperflg" << "lb404" << "01-02";
    }
    void labels()
    {
        QFETCH(QString, period);
        QFETCH(QString, returnType);
        QFETCH(QString, periodMark);
        QFETCH(QString, typeMark);
        QFETCH(QString, months);
        setCompany(returnType);
        InsertRow(db, "TXPATCH", {{"CITY", "E"}, {"FinNO", "0040037"}, {"BnkNO", "123456789012"}});
        const QHash<QString, QString> l = PaymentSlipLabels({{"XGA_NO", period}, {"TAX", 12345}, {"CITY", QStringLiteral("台北市")}});
        QStringList marks;
        for (const char* n : {"lbmonflg", "lbperflg", "lb401", "lb403", "lb404"})
            if (l.value(QString::fromLatin1(n)) == QLatin1String("V"))
                marks << QString::fromLatin1(n);
        // Gathers what is marked V among the five labels, so the check also fails if a mark is set
        // that should not be.
        QCOMPARE(marks, (QStringList{periodMark, typeMark}));
        QCOMPARE(l.value("lbmonth"), months);
        QCOMPARE(l.value("lbmonth1"), months);
        QCOMPARE(l.value("lbyear"), QStringLiteral("115"));   // 2026, whatever the calendar
        // The three characters count as two columns each, so 8 - 6 = 2 blanks go in front.
        QCOMPARE(l.value("lbcity"), QStringLiteral("  台北市"));   // right-aligned in 8 columns
        // The company number is spread over single-digit labels: 12345675 has 1 in the first and 5
        // in the eighth. In the same way 351234567 gives 3 and 7 below.
        QCOMPARE(l.value("lbC01") + l.value("lbC08"), QStringLiteral("15"));
        QCOMPARE(l.value("lbD01") + l.value("lbD09"), QStringLiteral("37"));
        QCOMPARE(l.value("lbFinNo"), QStringLiteral("0040037"));
        QCOMPARE(l.value("lbBnkNO"), QStringLiteral("123456789012"));
        QCOMPARE(l.value("lbcomp"), QStringLiteral("栖梧公司"));
        QCOMPARE(l.value("lbman"), QStringLiteral("王大明"));
        // Cell 1 holds the units, so for 12345 label 05 shows 1, label 01 shows 5 and label 06 the
        // sign.
        QCOMPARE(l.value("lbA05") + l.value("lbA01") + l.value("lbA06"), QStringLiteral("１５＄"));
        QCOMPARE(l.value("lbB05") + l.value("lbB01") + l.value("lbB06"), QStringLiteral("壹伍＄"));
    }

    void windowSavesRefusesAndPrints()
    {
        setCompany("1");
        TF4I8Fm w;
        PaymentSlipController* e = w.entry();
        QCOMPARE(w.windowTitle().left(6), QStringLiteral("营业税缴款书"));
        QVERIFY(e->New());
        Table* t = e->DS().table();
        t->field("XGA_NO").setText("0506");
        t->setValue("TAX", -5);
        // A refused save leaves the new record open, so the following lines correct the tax on
        // that same record until it is accepted.
        QCOMPARE(refusal([&] { e->Save(); }), QStringLiteral("本税不可为负数"));
        t->setValue("TAX", 12.5);
        QCOMPARE(refusal([&] { e->Save(); }), QStringLiteral("本税必须为整数"));
        t->setValue("TAX", 12345);
        t->setValue("CITY", QStringLiteral("台北市"));
        QVERIFY(e->Save());
        // The test never sets USERNAME; saving has to fill it in.
        QCOMPARE(Query(db, "TAXGA").select({"USERNAME"}).scalar().toString(), QStringLiteral("CLERK"));
        QCOMPARE(e->PrintQuestion(), QStringLiteral("是否确定列印 05-06 月份之缴款书?"));

        std::unique_ptr<TF4I8R1Fm> fm(CreateReport<TF4I8R1Fm>());
        QVariantMap slip{{"XGA_NO", "0506"}, {"TAX", 12345}, {"CITY", QStringLiteral("台北市")}};
        fm->BuildSlip(slip);
        QCOMPARE(fm->PageCount(), 1);
        QCOMPARE(fm->label("lbA01")->text(), QStringLiteral("５"));
        QCOMPARE(fm->label("lbB06")->text(), QStringLiteral("＄"));
        // The period 0506 covers two months, so the one-month label must be empty.
        QCOMPARE(fm->label("lbmonflg")->text(), QString());
        QVERIFY(fm->UserLabel->text().isEmpty());
        const QString pdf = root->root() + "slip.pdf";
        fm->PrintToPdf(pdf);
        QVERIFY(QFile(pdf).size() > 0);
        // The report is destroyed before the entry window is used again; the check after it shows
        // that printing left the window on its record.
        fm.reset();
        QCOMPARE(e->MasterDataSet()->field("XGA_NO").asString(), QStringLiteral("0506"));

        // Edit, then delete after the question.
        QVERIFY(e->Edit());
        e->DS().table()->setValue("TAX", 100);
        QVERIFY(e->Save());
        QCOMPARE(Query(db, "TAXGA").select({"TAX"}).scalar().toDouble(), 100.0);
        // The answer is queued first because Delete() asks before it returns; 1 confirms.
        port->answer(1);
        QVERIFY(e->Delete());
        QVERIFY(port->saw(QStringLiteral("是否确定删除该笔 营业税缴款书 0506 ?")));
        QCOMPARE(Query(db, "TAXGA").count().scalar().toInt(), 0);
    }
};

QTEST_MAIN(TstPaymentSlip)
#include "tst_paymentslip.moc"
