// The filing windows: the media filing dialog runs with its settings and
// the read-back summary shows the written file's sums in its labels and
// spreadsheet.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "support_taxbooks.h"
#include "tax/ui/TF4I4RDFm.h"
#include "tax/TaxCodes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace qw;
using namespace taxtest;

// Runs the media filing dialog over three invoices, then reads the written file back and compares
// the summary window's labels with the invoices that went in. The invoices are added first, the
// dialog is set to March and to output only, and its result gives the path from which the summary
// is built. Real widgets are involved, so the program needs a GUI application.
class TstTaxFilingWindows : public TaxCase {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        openBooks();
        // A global setting, pointed into the test folder so that work files stay there; cleanup
        // empties it again.
        LocalWorkDir = root->root() + "work/";
        const auto co = root->companyDb();
        // The company row may already be there, so it is updated when found and inserted
        // otherwise, which avoids a second row.
        if (Query(co, "SYSPAR").exists())
            Update(co, "SYSPAR").set("UNICODE", "12345675").set("TAXNUM", "351234567").exec();
        else
            InsertRow(co, "SYSPAR", {{"UNICODE", "12345675"}, {"TAXNUM", "351234567"}});
        InsertRow(db, "TXPATCH", {{"CITY", "E"}});
    }
    void cleanup()
    {
        LocalWorkDir.clear();
        closeBooks();
    }

    void mediaDialogAndSummary()
    {
        addInvoice(true, "AB00000001", "2", QDate(2026, 3, 2), 1000, {{"UNICODE", ""}});
        addInvoice(true, "AB00000002", "1", QDate(2026, 3, 3), 2000, {{"TAXTYPE", "3"}, {"TAX", 0}});
        addInvoice(false, "CD00000001", "5", QDate(2026, 3, 4), 300);
        TF4I4RDFm dlg;
        QCOMPARE(dlg.ComboBox2->currentText(), QStringLiteral("X. 全部发票"));
        dlg.DTPicker1->setDate(QDate(2026, 3, 1));
        dlg.DTPicker2->setDate(QDate(2026, 3, 31));
        dlg.ComboBox2->setCurrentIndex(1);   // output only
        // Keeps Run from stopping at a summary window that nobody would close.
        dlg.ModalSummary = false;
        const MediaRunResult r = dlg.Run();
        // Three invoices lie in the period; the input one is left out by the choice above.
        QCOMPARE(r.records, 2);
        QCOMPARE(Query(db, "COMP_TAX").select({"TYPE"}).scalar().toString(), QStringLiteral("O"));

        std::unique_ptr<TTotTaxFm> fm(CheckMediaFile(r.mediaPath, false));
        QCOMPARE(fm->windowTitle(), QStringLiteral("营业人媒体档案申报表"));
        // Label names hold side, two digits of format and two of column: 0201 is the amount of
        // format 2, 0202 its tax. The exempt 2000 of format 1 appears under 0104.
        QCOMPARE(fm->label("lbOu0201")->text(), QStringLiteral("1000.00"));
        QCOMPARE(fm->label("lbOu0202")->text(), QStringLiteral("50.00"));
        QCOMPARE(fm->label("lbOu0104")->text(), QStringLiteral("2000.00"));
        QCOMPARE(fm->label("lbOu0100")->text(), OutputFormatTexts().at(0));
        // The input invoice of 300 has format 5, so zero here shows it never reached the file.
        QCOMPARE(fm->label("lbIn0501")->text(), QStringLiteral("0.00"));
        QCOMPARE(fm->label("lbIn0901")->text(), QStringLiteral("0"));
        QVERIFY(fm->lbMess->text().endsWith(QStringLiteral(" 核算完毕")));

        const QString xlsx = root->root() + "sum.xlsx";
        fm->SaveAsSheet(xlsx);
        QVERIFY(QFile(xlsx).size() > 0);
    }
};

QTEST_MAIN(TstTaxFilingWindows)
#include "tst_taxfilingwindows.moc"
