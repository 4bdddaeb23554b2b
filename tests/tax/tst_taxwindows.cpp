// The business-tax windows over their controllers: the commands open them
// under the menu's right codes with the file's records, the coded lists
// show their texts, and the check reports' PDF and .xlsx hold the figures
// of their work tables.
#include "frame/CommandTable.h"
#include "frame/Globals.h"
#include "frame/Table.h"
#include "frame/windows/TableGridModel.h"
#include "frame/windows/WorkTableModel.h"
#include "support_taxbooks.h"
#include "tax/TaxCommands.h"
#include "tests/frame/windows/support_reportfixture.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;
using namespace taxtest;

class TstTaxWindows : public TaxCase {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        openBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
    }
    void cleanup() { closeBooks(); }

    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("output tax") << "TAXOUAc" << "销项税额申报档[浏览中]";
        QTest::newRow("input tax") << "TaxInAc" << "进项税额申报档[浏览中]";
        QTest::newRow("output check") << "F4I2Ac" << "销项税额检查表";
        QTest::newRow("input check") << "F4I3Ac" << "进项税额检查表";
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QList<WindowCommand> list;
        registerTaxCommands([&](const WindowCommand& c) { list.append(c); });
        const auto it = std::find_if(list.begin(), list.end(), [&](const WindowCommand& c) { return c.command == command; });
        QVERIFY(it != list.end());
        const CommandRow* row = FindCommand(command);
        QVERIFY(row);
        QCOMPARE(CommandRight(*row), it->rightCode);
        QCOMPARE(QString::fromUtf8(row->target), it->target);
        std::unique_ptr<QWidget> w(it->create(nullptr));
        QCOMPARE(QString(w->metaObject()->className()), "qw::" + it->target);
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(HasLineRecordHandler(LineRecordKind::OutputTax));
        QVERIFY(HasLineRecordHandler(LineRecordKind::InputTax));
        SetLineRecordHandler(LineRecordKind::OutputTax, {});
        SetLineRecordHandler(LineRecordKind::InputTax, {});
    }

    // The grid lists the file; the lists show the texts of the stored codes.
    void outputWindowShowsTheFile()
    {
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 1), 1000);
        addInvoice(true, "AB00000002", "2", QDate(2026, 3, 2), 2000, {{"TAXTYPE", "3"}, {"BY_SEA_N", 1}});
        TTAXOUFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
        QCOMPARE(w.DBGrid1->model()->index(1, 0).data().toString().trimmed(), QString("AB00000002"));
        auto* format = w.findChild<QComboBox*>("FORMAT");
        auto* kind = w.findChild<QComboBox*>("TAXTYPE");
        auto* sea = w.findChild<QComboBox*>("BY_SEA_N");
        QVERIFY(format && kind && sea);
        QCOMPARE(format->currentText(), QStringLiteral("2 :二联式,二联式收银机统一发票"));
        QCOMPARE(kind->currentText(), QStringLiteral("3 :免  税"));
        QCOMPARE(sea->currentText(), QStringLiteral("1.适用零税率非经海关出口应附证明文件之销项"));
        QVERIFY(w.Tax00Ac && w.TransferAc && w.TranBAc);
        QVERIFY(!w.PreviewAc->isVisible());
        // Choosing a list entry while editing stores its code.
        QVERIFY(w.controller()->Edit());
        kind->setCurrentIndex(0);
        Q_EMIT kind->activated(0);
        QCOMPARE(w.controller()->Buffer().field("TAXTYPE").asString(), QString("1"));
        QCOMPARE(w.controller()->Buffer().field("TAX").asFloat(), 100.0);
        port->answer(1);
        QVERIFY(w.controller()->Cancel());
    }

    // Both reports print and export what their grids show.
    void reportOutputsHoldTheFigures_data()
    {
        QTest::addColumn<bool>("output");
        QTest::newRow("output") << true;
        QTest::newRow("input") << false;
    }
    void reportOutputsHoldTheFigures()
    {
        QFETCH(bool, output);
        addInvoice(output, "AB00000001", "1", QDate(2026, 3, 1), 1234.5);
        addInvoice(output, "AB00000002", "1", QDate(2026, 3, 2), 200, {{"UNICODE", "123"}});
        addInvoice(output, "CD00000001", "3", QDate(2026, 3, 5), 100);
        QTemporaryDir out;
        std::unique_ptr<TTaxCheckBaseRDNFm> w(output ? static_cast<TTaxCheckBaseRDNFm*>(new TF4I2RDNFm)
                                                     : static_cast<TTaxCheckBaseRDNFm*>(new TF4I3RDNFm));
        w->resize(1000, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->DTPicker1->setDate(QDate(2026, 3, 1));
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        QVERIFY(port->errors.isEmpty());
        QCOMPARE(w->Label2->text(), QStringLiteral("日期期间:2026-03-01 至 2026-03-31"));
        Table* t = w->workTable();
        QVERIFY(t->recordCount() > 0);
        QCOMPARE(w->DBGrid1->workModel()->rowCount(), t->recordCount());
        QVERIFY(w->prepareReport());
        const QString pdf = out.filePath("check.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        QList<QStringList> rows;
        for (t->first(); !t->eof(); t->next())
            if (!t->field("Flag").asString().startsWith("NONE"))
                rows << QStringList{t->field("E").asString(), t->field("STOT").displayText(),
                                    t->field("TAX").displayText()};
        verifyPdfHoldsRows(pdf, rows);
        QVERIFY(PdfText(pdf).contains(QStringLiteral("日期期间:2026-03-01 至 2026-03-31")));

        port->answerFile(out.filePath("check.xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out.filePath("check.xlsx"));
        int r = 3;
        for (t->first(); !t->eof(); t->next(), ++r) {
            QCOMPARE(s.cells.value(cellName(r, 1)).value, t->field("E").asString().trimmed());
            QCOMPARE(s.cells.value(cellName(r, 2)).value.trimmed(), t->field("DATA").asString().trimmed());
            QCOMPARE(s.cells.value(cellName(r, 4)).value.toDouble(), t->field("STOT").asFloat());
            QCOMPARE(s.cells.value(cellName(r, 5)).value.toDouble(), t->field("TAX").asFloat());
        }
        // Grand total: 1434.5 - 100 on both.
        t->last();
        QCOMPARE(t->field("STOT").asFloat(), 1334.5);
    }
};

QTEST_MAIN(TstTaxWindows)
#include "tst_taxwindows.moc"
