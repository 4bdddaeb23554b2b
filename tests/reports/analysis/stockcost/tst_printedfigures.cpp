// Twelve-digit figures on paper: a sale far beyond the stock runs a
// product's figures to minus twelve digits in the detail rows and, where a
// report totals them, in its bold total row; the stock reports print each of
// them whole inside its column (a bold total once lost its sign or its first
// digit at the column's edge). On the screen the stock reports show them
// whole in their cells.
#include "support_stockbooks.h"

#include "frame/session/Globals.h"
#include "frame/ui/windows/ReportDocument.h"
#include "reports/analysis/stockcost/ui/TF4E7RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F1RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F2RDNFm.h"
#include "support/TopLevelWindows.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using namespace qw;
using stockbooks::d;

class TstPrintedFigures : public QObject {
    Q_OBJECT
    std::unique_ptr<stockbooks::Books> books;
    std::unique_ptr<QTemporaryDir> out;

private Q_SLOTS:
    void cleanup()
    {
        qwtest::deleteTopLevelWindows();
        books.reset();
    }

    void twelveDigitFiguresPrintedWhole_data()
    {
        QTest::addColumn<QString>("books");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("boldNegative");   // a bold row holds one too (the card's hold no amount)
        QTest::newRow("stock card") << "goods" << "TF4F1RDNFm" << "P1" << false;
        QTest::newRow("stock analysis") << "goods" << "TF4F2RDNFm" << "" << true;
        QTest::newRow("production-sales table") << "factory" << "TF4E7RDNFm" << "" << true;
        QTest::newRow("stock card of a product made") << "factory" << "TF4F1RDNFm" << "FG1" << false;
    }
    void twelveDigitFiguresPrintedWhole()
    {
        QFETCH(QString, books);
        QFETCH(QString, window);
        QFETCH(QString, product);
        QFETCH(bool, boldNegative);
        const bool goods = books == "goods";
        this->books = goods ? stockbooks::MakeGoodsBooks() : stockbooks::MakeFactoryBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        out = std::make_unique<QTemporaryDir>();
        const QString item = goods ? QStringLiteral("P1") : QStringLiteral("FG1");
        stockbooks::AddLine(d(1, 29), "4101", item, 100000000, -1234567890.12);

        TStockReportBaseRDNFm* w = nullptr;
        if (window == "TF4F1RDNFm")
            w = new TF4F1RDNFm;
        else if (window == "TF4F2RDNFm")
            w = new TF4F2RDNFm;
        else
            w = new TF4E7RDNFm;
        qwtest::showReportWindow(w);
        if (auto* edit = w->findChild<QLineEdit*>("Edit2"); edit && !product.isEmpty())
            edit->setText(product);
        w->DTPicker2->setDate(d(1, 31));
        w->bbtnOK->click();
        QVERIFY(w->workTable() && w->workTable()->recordCount() > 0);
        w->prepareReport();
        QStringList checked;
        qwtest::verifyFiguresPrintedWhole(*w->FrBaseRep, out->filePath(window + ".pdf"), 12, checked);
        if (QTest::currentTestFailed())
            return;
        // The negative twelve-digit figures were there to check.
        const auto has = [&](const QString& prefix) {
            return std::any_of(checked.begin(), checked.end(), [&](const QString& c) { return c.startsWith(prefix); });
        };
        QVERIFY2(has("D:-"), qPrintable(checked.join(' ')));
        if (boldNegative)
            QVERIFY2(has("B:-"), qPrintable(checked.join(' ')));
    }

    // The same figures on the screen: every one stands whole in its cell at
    // the width the window gives its column, none cut short with "…".
    void twelveDigitFiguresShownWhole_data()
    {
        QTest::addColumn<QString>("books");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("product");
        QTest::newRow("stock card") << "goods" << "TF4F1RDNFm" << "P1";
        QTest::newRow("stock analysis") << "goods" << "TF4F2RDNFm" << "";
        QTest::newRow("production-sales table") << "factory" << "TF4E7RDNFm" << "";
    }
    void twelveDigitFiguresShownWhole()
    {
        QFETCH(QString, books);
        QFETCH(QString, window);
        QFETCH(QString, product);
        const bool goods = books == "goods";
        this->books = goods ? stockbooks::MakeGoodsBooks() : stockbooks::MakeFactoryBooks();
        const QString item = goods ? QStringLiteral("P1") : QStringLiteral("FG1");
        stockbooks::AddLine(d(1, 29), "4101", item, 100000000, -1234567890.12);

        TStockReportBaseRDNFm* w = window == "TF4F1RDNFm"   ? static_cast<TStockReportBaseRDNFm*>(new TF4F1RDNFm)
                                   : window == "TF4F2RDNFm" ? static_cast<TStockReportBaseRDNFm*>(new TF4F2RDNFm)
                                                            : new TF4E7RDNFm;
        qwtest::showReportWindow(w);
        if (auto* edit = w->findChild<QLineEdit*>("Edit2"); edit && !product.isEmpty())
            edit->setText(product);
        w->DTPicker2->setDate(d(1, 31));
        w->bbtnOK->click();
        QStringList checked;
        qwtest::verifyFiguresShownWhole(w->DBGrid1, 12, checked);
        if (QTest::currentTestFailed())
            return;
        // The negative twelve-digit figures were there to check.
        QVERIFY2(std::any_of(checked.begin(), checked.end(), [](const QString& t) { return t.startsWith('-'); }),
                 qPrintable(checked.join(' ')));
    }
};

QTEST_MAIN(TstPrintedFigures)
#include "tst_printedfigures.moc"
