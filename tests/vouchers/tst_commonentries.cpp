// A voucher saved as a common entry and taken into another voucher, and the
// checks of the save dialog.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"
#include "vouchers/CommonEntries.h"
#include "vouchers/ui/TSavMonFm.h"
#include "vouchers/VoucherEntryController.h"

#include <QLineEdit>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {
// Compared value for value between the stored voucher lines and the lines taken from the entry.
// SBJ4_NO is not listed because it is checked against the first four characters of SBJ_NO, and
// ITEM because the entry numbers its lines anew.
const QStringList kFields{"SBJ_NO", "JRAMT", "DEP_NO", "DSP_NAME", "PRJ_NO", "REMARK", "RATE", "FOR_AMT", "FORCE_DC", "TO_FOR"};
}

// Each test gets its own opened books and controller. The two picker hooks answer in place of
// dialogs, the account picker with nothing and the record picker with whatever the test put in
// picked.
class TstCommonEntries : public VoucherCase {
    Q_OBJECT
    std::unique_ptr<VoucherEntryController> c;
    // Empty stands for a picker closed without a choice.
    QString picked;

    // Stores a balanced voucher of three lines, 1000 + 300 - 1300 = 0, and returns its number. An
    // empty string means that NewVoucher() or Save() refused.
    QString saveVoucher()
    {
        if (!c->NewVoucher())
            return {};
        setDate(*c, QDate(2026, 3, 15));
        c->Buffer().setValue("PIECES", 3);
        typeLine(*c, "6101", "1000", "B0", QStringLiteral("文具"));
        addLine(*c, "1102", "300", "A1", QStringLiteral("美元存款"));
        addLine(*c, "2101", "-1300", "A0", QStringLiteral("应付"));
        if (!c->Save())
            return {};
        return c->Headers().field("JRN_NO").asString();
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        c = std::make_unique<VoucherEntryController>();
        c->pickAccount = [](const QString&) { return std::optional<QString>(); };
        c->pickRecord = [this](const VoucherPick&) {
            return picked.isEmpty() ? std::optional<QString>() : std::optional<QString>(picked);
        };
        c->Create();
    }
    void cleanup()
    {
        // The controller goes before the year is closed, so that it does not outlive the books it
        // works on.
        c.reset();
        closeYear();
    }

    void savedEntryComesBackAfterTheLinesThere()
    {
        const QString no = saveVoucher();
        QVERIFY(!no.isEmpty());
        // Written straight to the stored lines, since saveVoucher() types neither field; otherwise
        // the comparison of PRJ_NO and REMARK below would have no chosen values to carry over.
        Update(db, "ACJRM").set("PRJ_NO", "P1").set("REMARK", QStringLiteral("一般")).where(Cond::eq("JRN_NO", no)).exec();
        SaveVoucherAsCommonEntry(no, "M01", QStringLiteral("月结"));

        const ResultSet head = Query(db, "ACMON").exec();
        QCOMPARE(head.size(), 1);
        QCOMPARE(head.text(0, "REMARK"), QStringLiteral("月结"));
        QCOMPARE(head.value(0, "PIECES").toInt(), 3);
        QCOMPARE(head.value(0, "CRE_DA").toDate(), QDate::currentDate());
        QCOMPARE(head.text(0, "ADJUST").trimmed(), QString());
        const ResultSet source = Query(db, "ACJRM").where(Cond::eq("JRN_NO", no)).orderBy("ITEM").exec();
        const ResultSet entry = Query(db, "ACMOM").orderBy("ITEM").exec();
        QCOMPARE(entry.size(), 3);
        // Without this the check for 10, 20, 30 could not tell renumbered lines from copied
        // numbers.
        QVERIFY(source.number(0, "ITEM") != 10.0);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(entry.number(i, "ITEM"), 10.0 * (i + 1));
            QCOMPARE(entry.text(i, "JRN_NO"), QString("M01"));
        }

        // A new voucher with a line of its own takes the entry.
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 3, 16));
        typeLine(*c, "6101", "50", "B0", QStringLiteral("先有"));
        picked = "M01";
        QVERIFY(c->LoadCommonEntry());
        QCOMPARE(c->Buffer().field("PIECES").asInteger(), 3);
        Table& l = c->Lines();
        // The voucher's own line plus three from the entry. The own line stays first, so source
        // row i is found at line i + 1.
        QCOMPARE(l.recordCount(), 4);
        l.first();
        QCOMPARE(l.field("DSP_NAME").asString(), QStringLiteral("先有"));
        for (int i = 0; i < 3; ++i) {
            l.next();
            for (const QString& f : kFields)
                QCOMPARE(l.field(f).value(), source.value(i, f));
            QCOMPARE(l.field("SBJ4_NO").asString(), source.text(i, "SBJ_NO").left(4));
        }
    }

    void aTakenCodeWritesNothing()
    {
        const QString no = saveVoucher();
        SaveVoucherAsCommonEntry(no, "M01", "a");
        // The refusal has to come before any write: a half-done second save would show as two
        // heads, or as six lines instead of three.
        QVERIFY_THROWS_EXCEPTION(EAppErr, SaveVoucherAsCommonEntry(no, "M01", "b"));
        QCOMPARE(rowCount(db, "ACMON"), 1);
        QCOMPARE(rowCount(db, "ACMOM"), 3);
    }

    void saveDialogChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        // Blanks alone count as an empty code.
        QTest::newRow("empty") << "   " << false << QStringLiteral("分录编号不可为空");
        // Refused with no message at all, which the empty text stands for.
        QTest::newRow("taken") << "M01" << false << QString();
        QTest::newRow("free") << "M02" << true << QStringLiteral("是否确定储存为常用分录？");
    }
    void saveDialogChecks()
    {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        InsertRow(db, "ACMON", {{"JRN_NO", "M01"}, {"REMARK", "x"}});
        TSavMonFm dlg;
        dlg.Edit1->setText(code);
        // Queued before the click, because the question is put while bbtnOKClick() runs.
        port->answer(1);
        QCOMPARE(runs([&] { dlg.bbtnOKClick(); }), accepted);
        if (message.isEmpty())
            QVERIFY(port->messages.isEmpty());
        else
            QVERIFY(port->saw(message));
    }
};

QTEST_MAIN(TstCommonEntries)
#include "tst_commonentries.moc"
