// January of the manufacturing company a new user makes through the windows
// (support_stockbooks MakeFactoryBooks), worked by hand: the unit cost
// transfer into the books, the production-sales table after it and its
// titles on screen, and the stock card on screen and on paper.
#include "support_stockbooks.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "reports/analysis/stockcost/ProductionSalesStock.h"
#include "reports/analysis/stockcost/StockCard.h"
#include "reports/analysis/stockcost/UnitCostAnalysis.h"
#include "reports/analysis/stockcost/ui/TF4E5RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4E7RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F1RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F2RDNFm.h"
#include "support/CellInk.h"
#include "support/TopLevelWindows.h"
#include "tests/reports/general/support_reportchecks.h"
#include "vouchers/StagedPosting.h"

#include <QDateEdit>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using stockbooks::d;

namespace {

// "account|debit|credit" of January as the books keep it.
QString monthOf(const QString& account)
{
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select({"ND_AMT01", "NC_AMT01"})
                             .where(Cond::eq(acsbj::kSbjNo, account))
                             .exec();
    return QStringLiteral("%1|%2|%3").arg(account, QString::number(rs.number(0, "ND_AMT01"), 'f', 2),
                                           QString::number(rs.number(0, "NC_AMT01"), 'f', 2));
}

// The lines of a staged voucher as "account|amount|project".
QStringList stagedLines(const QString& number)
{
    QStringList lines;
    Query(DataDatabase().get(), "TACJRM")
        .select({"SBJ_NO", "JRAMT", "PRJ_NO"})
        .where(Cond::eq("JRN_NO", number))
        .orderBy("ITEM")
        .forEach([&](const QVariantList& r) {
            lines << QStringLiteral("%1|%2|%3").arg(r.at(0).toString(), QString::number(r.at(1).toDouble(), 'f', 2),
                                                    r.at(2).toString());
        });
    return lines;
}

// The figures of each row as shown.
QStringList shownRows(Table& t, const QStringList& fields)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (const QString& f : fields)
            cells << t.field(f).displayText();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class TstFactoryCompany : public QObject {
    Q_OBJECT
    std::unique_ptr<stockbooks::Books> books;
    std::unique_ptr<Table> work;

    // The transfer of January, written and posted.
    void transferAndPost()
    {
        const UnitCostAnalysis a = BuildUnitCostAnalysis(*work, d(1, 1), d(1, 31), QString(), QString());
        books->port->answer(1);
        QVERIFY(!TransferUnitCostVoucher(a).isEmpty());
        QCOMPARE(StagedPosting().run(false).written, 1);
    }

private Q_SLOTS:
    void init()
    {
        books = stockbooks::MakeFactoryBooks();
        work = std::make_unique<Table>(nullptr, QString());
        CompanyName = QStringLiteral("栖木制造");
        CurrentUserName = QStringLiteral("ADMIN");
    }
    void cleanup()
    {
        qwtest::deleteTopLevelWindows();
        work.reset();
        books.reset();
    }

    // 686.60 moves from materials (to the last sub-account of 进料), labour
    // and overhead through finished goods into purchases; January's books
    // then hold the trial balance worked by hand (2,803.20 each side), the
    // analysis run again gives the same, and the production-sales table
    // takes the production out of purchases: FG1 (5 + 10) at 1,036.60 / 15
    // = 69.1067, 4 sold, 11 left at 760.17, cost of sales 276.43.
    void theUnitCostTransferReachesTheBooks()
    {
        const UnitCostAnalysis a = BuildUnitCostAnalysis(*work, d(1, 1), d(1, 31), QString(), QString());
        const QStringList figures{"FG1|10.00|266.60|300.00|120.00|686.60|68.66", "【总   计】||266.60|300.00|120.00|686.60|"};
        QCOMPARE(shownRows(*work, {"PRD_NO", "QTY", "AMT1", "AMT2", "AMT3", "AMT4", "UNICST"}), figures);
        books->port->answer(1);
        const QString staged = TransferUnitCostVoucher(a);
        QVERIFY(books->port->saw(QStringLiteral("产生暂存凭证 %1 成功").arg(staged)));
        QCOMPARE(stagedLines(staged), (QStringList{"1221|686.60|", "530101|-266.60|", "5501|-300.00|", "5601|-120.00|",
                                     "1221|-686.60|", "5201|686.60|J1"}));

        QCOMPARE(StagedPosting().run(false).written, 1);
        QStringList ledger;
        for (const char* account : {"1101", "1221", "4101", "5201", "530101", "5501", "5601"})
            ledger << monthOf(QString::fromLatin1(account));
        QCOMPARE(ledger, (QStringList{"1101|400.00|1030.00", "1221|686.60|686.60", "4101|0.00|400.00",
                                     "5201|686.60|0.00", "530101|610.00|266.60", "5501|300.00|300.00",
                                     "5601|120.00|120.00"}));

        BuildUnitCostAnalysis(*work, d(1, 1), d(1, 31), QString(), QString());
        QCOMPARE(shownRows(*work, {"PRD_NO", "QTY", "AMT1", "AMT2", "AMT3", "AMT4", "UNICST"}), figures);

        using namespace productionsalesrows;
        BuildProductionSalesStock(*work, d(1, 1), d(1, 31), QString(), QString());
        QCOMPARE(shownRows(*work, {kPrdNo, kBegQty, kBegAmt, kPrdQty, kPrdAmt, kInQty, kInAmt, kOuQty, kOuAmt, kCost,
                                   kEndQty, kEndAmt}).first(),
                 QStringLiteral("FG1|5.00|350.00|10.00|686.60|0.00|0.00|4.00|400.00|276.43|11.00|760.17"));
    }

    // Once posted the transfer is gone from the staged vouchers, but not
    // from the books: a second one for the month asks first, and declined
    // it writes nothing that would count the cost twice.
    void aPostedTransferIsNotWrittenAgainUnasked()
    {
        transferAndPost();
        const UnitCostAnalysis a = BuildUnitCostAnalysis(*work, d(1, 1), d(1, 31), QString(), QString());
        books->port->answer(1);
        books->port->answer(2);
        QVERIFY(TransferUnitCostVoucher(a).isEmpty());
        QVERIFY(books->port->saw(QStringLiteral("2026/01/31 已传输过单位成本分析表之暂存凭证, 是否再次传输?")));
        QCOMPARE(Query(DataDatabase().get(), "TACJRN").count().scalar().toInt(), 0);
    }

    // A company that names no labour (or no overhead) account costs its
    // products without it: the transfer has no line for it to refuse over.
    void anAccountTheCostDoesNotUseIsNotAskedFor_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no labour account")
            << "SBJ_5501"
            << QStringList{"1221|386.60|", "530101|-266.60|", "5601|-120.00|", "1221|-386.60|", "5201|386.60|J1"};
        QTest::newRow("no overhead account")
            << "SBJ_5601"
            << QStringList{"1221|566.60|", "530101|-266.60|", "5501|-300.00|", "1221|-566.60|", "5201|566.60|J1"};
    }
    void anAccountTheCostDoesNotUseIsNotAskedFor()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, lines);
        Update(DataDatabase().get(), "ACCPAR").set(field, QString()).exec();
        const UnitCostAnalysis a = BuildUnitCostAnalysis(*work, d(1, 1), d(1, 31), QString(), QString());
        books->port->answer(1);
        const QString staged = TransferUnitCostVoucher(a);
        QVERIFY2(!staged.isEmpty(), qPrintable(books->port->lastMessage()));
        QCOMPARE(stagedLines(staged), lines);
    }

    // FG1's card after the transfer: a line fills one of increase and
    // decrease, the closing line its quantity alone; what the card leaves
    // empty shows empty, not as a price or value of 0.
    void theStockCardLeavesEmptyWhatItDoesNotFill()
    {
        transferAndPost();
        Table collect(nullptr, QString());
        StockCardBuilder(collect, *work).build({d(1, 1), d(1, 31), QStringLiteral("FG1"), false});
        using namespace stockcardrows;
        QCOMPARE(shownRows(*work, {kTrxDa, kDQty, kCQty, kBalQty, kInprc, kAmt}),
                 (QStringList{"【期初结余】|||5.00|70.00|350.00", "2026/01/20||4.00|1.00|100.00|-400.00",
                              "2026/01/31|10.00||11.00|68.66|686.60", "【期末结余】|||11.00||"}));
    }

    // Where each title of the grid stands, as drawn, left to right (L at the
    // left, R at the right, C centred): the figures' over them at the right.
    void titlesStandOverTheirFigures_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("sides");
        QTest::newRow("production-sales table") << "TF4E7RDNFm" << "L" + QString(13, QLatin1Char('R'));
        QTest::newRow("stock card") << "TF4F1RDNFm" << "LLLCRRRRR";
        QTest::newRow("product stock analysis") << "TF4F2RDNFm" << "L" + QString(20, QLatin1Char('R'));
        // The transfer's title stands over its text, at the left.
        QTest::newRow("material stock analysis") << "TF4E5RDNFm" << "L" + QString(17, QLatin1Char('R')) + "L";
    }
    void titlesStandOverTheirFigures()
    {
        QFETCH(QString, window);
        QFETCH(QString, sides);
        TStockReportBaseRDNFm* w = nullptr;
        if (window == "TF4E7RDNFm")
            w = new TF4E7RDNFm;
        else if (window == "TF4F1RDNFm")
            w = new TF4F1RDNFm;
        else if (window == "TF4F2RDNFm")
            w = new TF4F2RDNFm;
        else
            w = new TF4E5RDNFm;
        qwtest::showReportWindow(w);
        if (auto* product = w->findChild<QLineEdit*>("Edit2"))
            product->setText(QStringLiteral("FG1"));
        w->DTPicker2->setDate(d(1, 31));
        w->bbtnOK->click();
        QVERIFY(w->DBGrid1->isVisible());
        QVERIFY(w->DBGrid1->model()->rowCount() > 0);
        QCOMPARE(qwtest::titleSides(w->DBGrid1), sides);
    }

    // On paper each head and each text of the card keeps all its characters
    // inside its column (the report font's own widths).
    void theStockCardPrintsEveryHeadAndLabelWhole()
    {
        transferAndPost();
        auto* w = qwtest::showReportWindow(new TF4F1RDNFm);
        w->DTPicker2->setDate(d(1, 31));
        w->bbtnOK->click();
        w->prepareReport();
        ReportDocument& doc = *w->FrBaseRep;
        const double size = doc.layout().fontSize;
        const QFontMetricsF plain(doc.font(size, false, false)), bold(doc.font(size, true, false));
        // Painting units are tenths of a millimetre.
        const auto mm = [](const QFontMetricsF& fm, const QString& text) { return fm.horizontalAdvance(text) / 10.0; };
        const QList<ReportDocument::Column> columns = doc.pageColumns();
        QCOMPARE(columns.size(), 9);
        for (const ReportDocument::Column& c : columns) {
            QVERIFY2(mm(bold, c.title) <= c.width - 1.0, qPrintable(c.title));
            Table& t = *doc.table();
            for (t.first(); !t.eof(); t.next()) {
                const QString text = TrimRight(t.field(c.field).displayText());
                QVERIFY2(mm(StockCardBuilder::totalRow(t) ? bold : plain, text) <= c.width - 1.6,
                         qPrintable(c.title + QStringLiteral(": ") + text));
            }
        }
    }
};

QTEST_MAIN(TstFactoryCompany)
#include "tst_factorycompany.moc"
