// Two bookkeepers on one record with lines, each at a workstation of their
// own: LI edits it (修改), ADMIN takes it over (强制修改), changes it and
// saves; then LI saves what LI typed. LI's save must not write over ADMIN's:
// it is refused with its message, LI's window shows the record as it now
// is, and LI's next edit starts from there, so that nothing either saved is
// lost. The voucher windows (both forms) refuse on any change of the
// voucher, header, lines or line items; the common-entry window refuses on
// a header field both changed, and on any change of the lines when its
// save writes lines. Two workstations whose saves race, each in a process
// of its own: exactly one goes through.
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "support/TestPort.h"
#include "support/WorkerProcess.h"
#include "support_voucherfixture.h"
#include "vouchers/CommonEntries.h"
#include "vouchers/CommonEntryController.h"
#include "vouchers/VoucherDebitCreditController.h"
#include "vouchers/VoucherEntryController.h"
#include "vouchers/VoucherPrint.h"
#include "vouchers/VoucherStatus.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

QString overwriteRefusal(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

// One workstation: its user and its window.
struct Desk {
    QString user;
    std::unique_ptr<LineEntryController> window;
};

} // namespace

class TstVoucherOverwrite : public VoucherCase {
    Q_OBJECT
    LineEntryWindow kind = SignedWindow;
    QString key;   // the voucher's number or the common entry's code

    QString headerTable() const { return kind == CommonEntryWindow ? "ACMON" : "ACJRN"; }
    QString lineTable() const { return kind == CommonEntryWindow ? "ACMOM" : "ACJRM"; }

    // A voucher of two lines saved through the voucher window, or the common
    // entry made of it; its number or code.
    QString makeRecord()
    {
        VoucherEntryController maker;
        maker.Create();
        if (!maker.NewVoucher())
            return {};
        setDate(maker, QDate(2026, 3, 15));
        typeLine(maker, "6101", "1000", "B0", QStringLiteral("文具"));
        addLine(maker, "2101", "-1000", "A0", QStringLiteral("应付"));
        if (!maker.Save())
            return {};
        const QString no = maker.Headers().field("JRN_NO").asString();
        if (kind != CommonEntryWindow)
            return no;
        SaveVoucherAsCommonEntry(no, "M01", QStringLiteral("月结"));
        return "M01";
    }
    Desk desk(const QString& user)
    {
        Desk d{user, nullptr};
        switch (kind) {
        case SignedWindow: d.window = std::make_unique<VoucherEntryController>(); break;
        case DebitCreditWindow: d.window = std::make_unique<VoucherDebitCreditController>(); break;
        case CommonEntryWindow: d.window = std::make_unique<CommonEntryController>(); break;
        }
        CurrentUserName = user;
        d.window->Create();
        return d;
    }
    bool edit(Desk& d)
    {
        CurrentUserName = d.user;
        return d.window->MasterDataSet()->locate("JRN_NO", key) && d.window->Edit();
    }
    // "header": the voucher's remark (the entry's name); "line1", "line2": a line's general description.
    void change(Desk& d, const QString& what, const QString& text)
    {
        if (what == "header") {
            d.window->Buffer().field("REMARK").setText(text);
            return;
        }
        Table& l = d.window->Lines();
        l.first();
        if (what == "line2")
            l.next();
        l.edit();
        l.field("REMARK").setText(text);
        l.post();
    }
    // Empty when saved, else the refusal.
    QString save(Desk& d)
    {
        CurrentUserName = d.user;
        try {
            return d.window->Save() ? QString() : QStringLiteral("not saved");
        } catch (const EEditConflict& e) {
            return e.message();
        }
    }
    QString stored(const QString& what)
    {
        if (what == "header")
            return Query(db, headerTable()).select({"REMARK"}).where(Cond::eq("JRN_NO", key)).scalar().toString();
        const ResultSet l = Query(db, lineTable()).where(Cond::eq("JRN_NO", key)).orderBy("ITEM").exec();
        return l.text(what == "line1" ? 0 : 1, "REMARK");
    }
    // What the window shows while browsing.
    QString shown(Desk& d, const QString& what)
    {
        if (what == "header")
            return d.window->MasterDataSet()->field("REMARK").asString();
        Table* l = d.window->ShownLines();
        l->first();
        if (what == "line2")
            l->next();
        return l->field("REMARK").asString();
    }

    // Every row of the voucher tables and the totals, to see that a refused save wrote nothing.
    QString books()
    {
        QStringList out;
        for (const char* table : {"ACJRN", "ACJRM", "ACJRMA", "ACSBJ", "ACBGM", "L_ACJRN", "L_ACJRM"})
            Query(db, table).forEach([&](const QVariantList& r) {
                QStringList cells;
                for (const QVariant& v : r)
                    cells << v.toString();
                out << QString(table) + ": " + cells.join('|');
            });
        out.sort();
        return out.join('\n');
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        grantAll(root->companyDb(), "LI");
        grantAll(root->companyDb(), "ADMIN");
    }
    void cleanup()
    {
        CurrentUserName = "CLERK";
        closeYear();
    }

    void aSaveOverWhatAnotherUserSavedIsRefused_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("adminChanges");
        QTest::addColumn<QString>("liChanges");
        QTest::addColumn<QString>("label");   // of the refusal; empty: LI's save goes through
        for (const auto& [window, name] : {std::pair{SignedWindow, "凭证输入"}, {DebitCreditWindow, "借贷凭证输入"}}) {
            QTest::addRow("%s: both change 凭证备注", name) << int(window) << "header" << "header" << "凭证备注";
            QTest::addRow("%s: both change a line", name) << int(window) << "line1" << "line1" << "凭证一般摘要";
            QTest::addRow("%s: each changes another line", name) << int(window) << "line1" << "line2" << "凭证一般摘要";
            QTest::addRow("%s: a line after the header", name) << int(window) << "header" << "line2" << "凭证备注";
            QTest::addRow("%s: the header after a line", name) << int(window) << "line1" << "header" << "凭证一般摘要";
        }
        const int common = CommonEntryWindow;
        QTest::newRow("常用分录: both change 分录名称") << common << "header" << "header" << "分录名称";
        QTest::newRow("常用分录: both change a line") << common << "line1" << "line1" << "凭证一般摘要";
        QTest::newRow("常用分录: each changes another line") << common << "line1" << "line2" << "凭证一般摘要";
        // Lines and header are written apart: what each changed is kept.
        QTest::newRow("常用分录: a line after the header") << common << "header" << "line2" << "";
        QTest::newRow("常用分录: the header after a line") << common << "line1" << "header" << "";
    }
    void aSaveOverWhatAnotherUserSavedIsRefused()
    {
        QFETCH(int, window);
        QFETCH(QString, adminChanges);
        QFETCH(QString, liChanges);
        QFETCH(QString, label);
        kind = LineEntryWindow(window);
        key = makeRecord();
        QVERIFY(!key.isEmpty());
        const QString liUntouched = stored(liChanges);
        Desk li = desk("LI");
        Desk admin = desk("ADMIN");

        QVERIFY(edit(li));
        port->clear();
        QVERIFY(edit(admin));
        if (kind != CommonEntryWindow)   // common entries take no record lock
            QVERIFY(port->sawStarting(QStringLiteral("目前 凭证作业 正使用中... ADMIN 强制修改!!!")));
        change(admin, adminChanges, "ADMIN-EDIT");
        QCOMPARE(save(admin), QString());
        change(li, liChanges, "LI-EDIT");
        const bool refused = !label.isEmpty();
        QCOMPARE(save(li), refused ? overwriteRefusal(label) : QString());

        QCOMPARE(stored(adminChanges), QString("ADMIN-EDIT"));
        QCOMPARE(li.window->State(), int(StBrowse));
        if (refused) {
            QCOMPARE(stored(liChanges), liChanges == adminChanges ? QString("ADMIN-EDIT") : liUntouched);
            // LI sees the record as ADMIN left it and edits again from there.
            QCOMPARE(shown(li, adminChanges), QString("ADMIN-EDIT"));
            QVERIFY(edit(li));
            change(li, liChanges, "LI-EDIT");
            QCOMPARE(save(li), QString());
        }
        QCOMPARE(stored(liChanges), QString("LI-EDIT"));
        if (liChanges != adminChanges)
            QCOMPARE(stored(adminChanges), QString("ADMIN-EDIT"));
        if (kind != CommonEntryWindow) {
            QCOMPARE(Query(db, "ACJRN").select({"LOCKFLD"}).where(Cond::eq("JRN_NO", key)).scalar().toBool(), false);
            QCOMPARE(Query(db, "ACJRN").select({"USERNAME"}).where(Cond::eq("JRN_NO", key)).scalar().toString(),
                     QString("LI"));
        }
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // The write service itself: a voucher saved with what was read of it is
    // refused, nothing written, when another workstation changed it since;
    // the refusal names the table and the field (none for a line added or
    // taken out). What every save or print writes for itself is no change.
    void theWriteServiceComparesWithWhatWasRead_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("table");   // empty: saved
        QTest::addColumn<QString>("field");
        QTest::newRow("the remark") << "remark" << "ACJRN" << "REMARK";
        QTest::newRow("approved") << "approve" << "ACJRN" << "CLSFLD";
        QTest::newRow("an amount") << "amount" << "ACJRM" << "JRAMT";
        QTest::newRow("a line added") << "add" << "ACJRM" << "";
        QTest::newRow("a line taken out") << "remove" << "ACJRM" << "";
        QTest::newRow("the line items") << "items" << "ACJRMA" << "I_NAME01";
        QTest::newRow("printed") << "print" << "" << "";
        QTest::newRow("saved unchanged") << "resave" << "" << "";
    }
    void theWriteServiceComparesWithWhatWasRead()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, table);
        QFETCH(QString, field);
        VoucherWriter w;
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 3, 15)}});
        for (const auto& [account, amount] : {std::pair{"110102", 100.0}, {"6101", 50.0}, {"2101", -150.0}}) {
            VoucherLineData l;
            l.fields = VoucherLine::fromRecord({{"SBJ_NO", account}, {"DEP_NO", "A0"}, {"JRAMT", amount}});
            v.lines.push_back(l);
        }
        v.lines[0].items = VoucherLineItems::fromRecord({{"I_NAME01", QStringLiteral("合同甲")}});
        const QString no = w.saveNew(v).number;
        const VoucherData read = w.load(no);

        CurrentUserName = "ADMIN";
        VoucherData other = w.load(no);
        if (meanwhile == "remark") {
            other.header.remark = "ADMIN-EDIT";
        } else if (meanwhile == "amount") {
            other.lines[1].fields.amount = 70;
            other.lines[2].fields.amount = -170;
        } else if (meanwhile == "add") {
            other.lines[1].fields.amount = 40;
            VoucherLineData l;
            l.fields = VoucherLine::fromRecord({{"SBJ_NO", "6101"}, {"DEP_NO", "B0"}, {"JRAMT", 10.0}});
            other.lines.push_back(l);
        } else if (meanwhile == "remove") {
            other.lines.erase(other.lines.begin() + 1);
            other.lines[1].fields.amount = -100;
        } else if (meanwhile == "items") {
            other.lines[0].items = VoucherLineItems::fromRecord({{"I_NAME01", QStringLiteral("合同乙")}});
        }
        if (meanwhile == "approve")
            QVERIFY(SetVoucherApproval(no, false, true));
        else if (meanwhile == "print")
            QVERIFY(SetVoucherPrinted(no));
        else
            w.saveChanged(other);
        const QString before = books();

        CurrentUserName = "LI";
        VoucherData mine = read;
        mine.header.remark = "LI-EDIT";
        mine.lines[0].fields.remark = "LI-LINE";
        try {
            w.saveChanged(mine, &read);
            QVERIFY2(table.isEmpty(), "saved over another save");
            QCOMPARE(Query(db, "ACJRN").select({"REMARK"}).where(Cond::eq("JRN_NO", no)).scalar().toString(),
                     QString("LI-EDIT"));
        } catch (const EEditConflict& e) {
            QCOMPARE(e.table(), table);
            QCOMPARE(e.field(), field);
            QCOMPARE(books(), before);
        }
        CurrentUserName = "CLERK";
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // Nothing changed meanwhile: the save goes through as ever, also after
    // another workstation only looked at the voucher or printed it.
    void aSaveOverAnUntouchedVoucherGoesThrough()
    {
        kind = SignedWindow;
        key = makeRecord();
        Desk li = desk("LI");
        QVERIFY(edit(li));
        Update(db, "ACJRN").set("PRN_OK", true).where(Cond::eq("JRN_NO", key)).exec();
        change(li, "line2", "LI-EDIT");
        change(li, "header", "LI-HEAD");
        QCOMPARE(save(li), QString());
        QCOMPARE(stored("line2"), QString("LI-EDIT"));
        QCOMPARE(stored("header"), QString("LI-HEAD"));
    }

    // An amount changed meanwhile is a change of the voucher like any
    // other: the refused save leaves the totals as the first save posted them.
    void aRefusedSaveLeavesTheTotalsOfTheSavedOne()
    {
        kind = SignedWindow;
        key = makeRecord();
        Desk li = desk("LI");
        Desk admin = desk("ADMIN");
        QVERIFY(edit(li));
        QVERIFY(edit(admin));
        for (Desk* d : {&admin, &li}) {
            const QString amount = d == &admin ? "1200" : "900";
            Table& l = d->window->Lines();
            l.first();
            type(static_cast<VoucherEntryController&>(*d->window), "JRAMT", amount);
            l.post();
            l.next();
            type(static_cast<VoucherEntryController&>(*d->window), "JRAMT", "-" + amount);
            l.post();
        }
        QCOMPARE(save(admin), QString());
        QCOMPARE(save(li), overwriteRefusal("凭证金额"));
        QCOMPARE(monthTotal(db, "6101", 3, true), 1200.0);
        QCOMPARE(monthTotal(db, "2101", 3, false), 1200.0);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // Two workstations (programs of their own) save the same voucher at the
    // same moment, LI's edit taken over by ADMIN: one save goes through, the
    // other is refused, and the stored voucher is the one that went through.
    void racingSavesCannotBothGoThrough()
    {
        kind = SignedWindow;
        key = makeRecord();
        QVERIFY(!key.isEmpty());
        Database::releaseAll();
        const QString program = qwtest::WorkerProgram("qw_voucherworker");
        QProcess li, admin;
        QByteArray outLi, outAdmin;
        const auto start = [&](QProcess& p, QByteArray& out, const QString& user) {
            p.start(program, {"overwrite", root->root(), "2026", user, root->root() + "WORK_" + user, key,
                              user + "-EDIT"});
            return p.waitForStarted(30000) && qwtest::WaitForWorker(p, out, "EDITING", 120000);
        };
        QVERIFY2(start(li, outLi, "LI"), outLi.constData());
        QVERIFY2(start(admin, outAdmin, "ADMIN"), outAdmin.constData());
        QVERIFY(QString::fromUtf8(outAdmin).contains(QStringLiteral("强制修改!!!")));
        li.write("GO\n");
        admin.write("GO\n");
        QVERIFY2(qwtest::WaitForWorker(li, outLi, "SHOWN", 120000), outLi.constData());
        QVERIFY2(qwtest::WaitForWorker(admin, outAdmin, "SHOWN", 120000), outAdmin.constData());
        QVERIFY(li.waitForFinished(30000));
        QVERIFY(admin.waitForFinished(30000));
        QCOMPARE(li.exitCode(), 0);
        QCOMPARE(admin.exitCode(), 0);

        const QString a = QString::fromUtf8(outLi), b = QString::fromUtf8(outAdmin);
        QCOMPARE(int(a.contains("\nSAVED")) + int(b.contains("\nSAVED")), 1);
        const QString winner = b.contains("\nSAVED") ? "ADMIN" : "LI";
        const QString loser = winner == "ADMIN" ? a : b;
        QVERIFY2(loser.contains("REFUSED:" + overwriteRefusal("凭证备注")), qPrintable(loser));
        // Each window shows what is stored.
        QVERIFY2(a.contains("SHOWN " + winner + "-EDIT") && b.contains("SHOWN " + winner + "-EDIT"),
                 qPrintable(a + b));
        const auto year = Database::open(root->yearDir());
        const ResultSet h = Query(year, "ACJRN").where(Cond::eq("JRN_NO", key)).exec();
        QCOMPARE(h.text(0, "REMARK"), winner + "-EDIT");
        QCOMPARE(h.text(0, "USERNAME"), winner);
        QCOMPARE(h.value(0, "LOCKFLD").toBool(), false);
        QCOMPARE(ledgerDifferences(year), QString());
    }
};

QTEST_GUILESS_MAIN(TstVoucherOverwrite)
#include "tst_voucheroverwrite.moc"
