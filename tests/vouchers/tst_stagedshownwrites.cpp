// Two workstations in 进销存凭证编修 on staged voucher 260112001, the other
// one (ADMIN) a program of its own. What LI chose on the line the grid showed
// is written only while the voucher, and what LI's action writes over, are
// stored as shown: a line is never added to a voucher ADMIN deleted, a mark
// ADMIN toggled is not toggled back, a voucher staged anew under the old
// number is not moved or deleted. LI is told in words, and the grid and its
// count show what is stored before the message. Lines left without their
// header (older books) are named by the balance check and the posting.
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/UseLocks.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TableGridView.h"
#include "support/MainWindowRoad.h"
#include "support/ModalWatch.h"
#include "support/RefusalText.h"
#include "support/WorkerProcess.h"
#include "support_voucherfixture.h"
#include "vouchers/StagedPosting.h"
#include "vouchers/StagedVoucherEntry.h"
#include "vouchers/StagedVoucherWriter.h"
#include "vouchers/ui/TF1J4DFm.h"
#include "vouchers/ui/TTACJRMFm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace qw;

namespace {

const QString kNumber = QStringLiteral("260112001");
const QString kVoucherGone = QStringLiteral("凭证 260112001 已被其它使用者删除, 您的修改未保存!");
const QString kLineGone = QStringLiteral("凭证 260112001 分录 10 已被其它使用者删除, 您的修改未保存!");

QString stagedChanged(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

} // namespace

class TstStagedShownWrites : public vouchertest::TwoWorkstationsCase {
    Q_OBJECT

    // ADMIN at the other workstation acts on line 10 (see the worker's "act").
    bool admin(const QString& what, const QString& text = QString())
    {
        if (what.isEmpty())
            return true;
        QProcess p;
        p.start(qwtest::WorkerProgram("qw_stagedposter"), {"act", root->root(), "2026", kNumber, "10", what, text});
        if (!p.waitForFinished(60000))
            return false;
        const QByteArray out = p.readAllStandardOutput();
        if (!out.contains("DONE"))
            qWarning("%s%s", out.constData(), p.readAllStandardError().constData());
        return p.exitCode() == 0 && out.contains("DONE");
    }
    int lines(const QString& number = kNumber)
    {
        return Query(db, "TACJRM").count().where(Cond::eq("JRN_NO", number)).scalar().toInt();
    }
    // Staged lines of no staged header.
    int orphans()
    {
        int n = 0;
        const ResultSet rs = Query(db, "TACJRM").select({"JRN_NO"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            n += Query(db, "TACJRN").where(Cond::eq("JRN_NO", rs.text(i, "JRN_NO"))).exists() ? 0 : 1;
        return n;
    }
    QVariant stored(const QString& field)
    {
        return Query(db, "TACJRM").select({field}).where(Cond::eq("JRN_NO", kNumber) && Cond::eq("ITEM", 10.0)).scalar();
    }
    static bool onLine(StagedVoucherEntry& e, const QString& number, double item)
    {
        return e.MasterDataSet()->locate({"JRN_NO", "ITEM"}, {number, item});
    }

private Q_SLOTS:
    void init()
    {
        openBooksForLi();
        StagedVoucher v;
        v.date = QDate(2026, 1, 12);
        v.remark = QStringLiteral("销货");
        v.lines.push_back({.account = "6101", .department = "A0", .amount = 600});
        v.lines.push_back({.account = "2101", .department = "A0", .amount = -600});
        QCOMPARE(WriteStagedVoucher(v), kNumber);
    }
    void cleanup() { closeBooksOfLi(); }

    // Each action LI chose on line 10 as the grid showed it, after ADMIN
    // acted on the same voucher.
    void eachActionWritesOnlyOverWhatTheGridShowed_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("theirText");
        QTest::addColumn<QString>("told");   // empty: LI's write went through
        QTest::newRow("新增分录, voucher deleted") << "add" << "delete" << "" << kVoucherGone;
        QTest::newRow("新增分录, a mark toggled") << "add" << "toggle" << "" << "";
        QTest::newRow("强制, toggled meanwhile") << "toggle" << "toggle" << "" << stagedChanged("强制");
        QTest::newRow("强制, voucher deleted") << "toggle" << "delete" << "" << kLineGone;
        QTest::newRow("科目, account changed") << "account" << "account" << "6102" << stagedChanged("科目代号");
        QTest::newRow("摘要, description changed") << "description" << "description" << "ADMIN" << stagedChanged("凭证摘要");
        QTest::newRow("摘要, account changed") << "description" << "account" << "6102" << "";
        QTest::newRow("日期, voucher deleted") << "date" << "delete" << "" << kLineGone;
        QTest::newRow("日期, staged anew under its number") << "date" << "restage" << "" << stagedChanged("科目代号");
        QTest::newRow("删除, staged anew under its number") << "delete" << "restage" << "" << stagedChanged("科目代号");
        QTest::newRow("日期, nothing meanwhile") << "date" << "" << "" << "";
    }
    void eachActionWritesOnlyOverWhatTheGridShowed()
    {
        QFETCH(QString, action);
        QFETCH(QString, meanwhile);
        QFETCH(QString, theirText);
        QFETCH(QString, told);
        auto use = StagedVoucherEntry::TakeUse();
        QVERIFY(use);
        StagedVoucherEntry entry(std::move(use));
        entry.Create();
        QVERIFY(onLine(entry, kNumber, 10));
        const QVariantMap shown = entry.ShownLine();
        const int before = lines();

        QVERIFY(admin(meanwhile, theirText));
        const QVariantMap theirs{{"SBJ_NO", stored("SBJ_NO")}, {"DSP_NAME", stored("DSP_NAME")},
                                 {"FORCE_DC", stored("FORCE_DC")}, {"JRN_DA", stored("JRN_DA")}};
        const int theirLines = lines();
        port->answer(1);
        const QString said = qwtest::RefusalOf([&] {
            if (action == "add")
                entry.AddLine(shown, {"6102", 50, "B0", QStringLiteral("运费"), ""});
            else if (action == "toggle")
                entry.ToggleRedInk();
            else if (action == "account")
                entry.SetAccount(shown, "4101");
            else if (action == "description")
                entry.SetDescription(shown, QStringLiteral("LI 的摘要"));
            else if (action == "date")
                entry.MoveToDate(shown, QDate(2026, 1, 20));
            else if (action == "delete")
                entry.DeleteVoucher();
        });
        QCOMPARE(said, told);
        QCOMPARE(orphans(), 0);
        if (!told.isEmpty()) {
            // Nothing of LI's written: what ADMIN left stays as ADMIN left it.
            QCOMPARE(lines(), theirLines);
            QCOMPARE(stored("SBJ_NO"), theirs.value("SBJ_NO"));
            QCOMPARE(stored("DSP_NAME"), theirs.value("DSP_NAME"));
            QCOMPARE(stored("FORCE_DC"), theirs.value("FORCE_DC"));
            QCOMPARE(stored("JRN_DA"), theirs.value("JRN_DA"));
            // The grid shows what is stored: a line of the voucher as it now is, or none.
            Table& t = *entry.MasterDataSet();
            QCOMPARE(entry.LineCount(), theirLines);
            if (theirLines > 0)
                QCOMPARE(t.field("SBJ_NO").value(), theirs.value("SBJ_NO"));
            entry.Destroy();
            return;
        }
        if (action == "add") {
            QCOMPARE(lines(), before + 1);
        } else if (action == "description") {
            QCOMPARE(stored("DSP_NAME").toString(), QStringLiteral("LI 的摘要"));
            QCOMPARE(stored("SBJ_NO").toString(), theirText);
        } else if (action == "date") {
            QCOMPARE(lines(), 0);
            QCOMPARE(lines("260120001"), 2);
            QCOMPARE(entry.CurrentNumber(), QStringLiteral("260120001"));
        }
        entry.Destroy();
    }

    // 新增分录 in the window after ADMIN deleted the voucher: the grid and
    // its count are read again before LI is told, and no line is left
    // without its voucher.
    void theWindowShowsTheVoucherGoneBeforeItTells()
    {
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        QCOMPARE(w->lbCount->text(), QStringLiteral("2"));
        QVERIFY(admin("delete"));
        bool dialog = false;
        qwtest::onModal<TF1J4DFm>([&](TF1J4DFm* dlg) {
            dialog = true;
            dlg->edAccount->setText("1101");
            dlg->edAmount->setText("10");
            dlg->bbtnOK->click();
        });
        const int errorsBefore = port->errors.size();
        w->AddAcjrmAc->trigger();
        QVERIFY(dialog);
        QCOMPARE(port->errors.mid(errorsBefore), QStringList{kVoucherGone});
        QCOMPARE(w->lbCount->text(), QStringLiteral("0"));
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
        QCOMPARE(Query(db, "TACJRM").count().scalar().toInt(), 0);
        w->close();
    }

    // A cell typed on a line whose voucher ADMIN deleted is refused in
    // words, and the grid no longer shows the voucher; so is a click on
    // such a line, before anything is typed.
    void aCellOfADeletedVoucherIsRefusedInWords_data()
    {
        QTest::addColumn<bool>("clickedBefore");   // LI stood on the line before ADMIN deleted
        QTest::newRow("typed into the line chosen before") << true;
        QTest::newRow("the line chosen afterwards") << false;
    }
    void aCellOfADeletedVoucherIsRefusedInWords()
    {
        QFETCH(bool, clickedBefore);
        std::unique_ptr<TTACJRMFm> w(TTACJRMFm::create());
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TableGridView* grid = w->DBGrid1;
        const QModelIndex amount = grid->model()->index(0, 3);
        const auto click = [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(amount).center()); };
        if (clickedBefore)
            click();
        QVERIFY(admin("delete"));
        if (clickedBefore) {
            qwtest::typeText(grid, "9");
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(port->errors, QStringList{kLineGone});
        } else {
            port->clear();
            click();
            QVERIFY(port->saw(QStringLiteral("凭证 260112001 分录 10 已被其它使用者删除, 视窗显示的是目前的资料!")));
            QCOMPARE(port->errors, QStringList());
        }
        QTRY_COMPARE(grid->model()->rowCount(), 0);
        QTRY_COMPARE(w->lbCount->text(), QStringLiteral("0"));
        QCOMPARE(Query(db, "TACJRM").count().scalar().toInt(), 0);
        w->close();
    }

    // Lines whose header is gone (left by an older version when a line was
    // added to a voucher deleted meanwhile) are never posted unseen.
    void linesWithoutTheirHeaderAreNamed()
    {
        QCOMPARE(DeleteRows(db, "TACJRN", Cond::eq("JRN_NO", kNumber)), 1);
        {
            auto use = StagedVoucherEntry::TakeUse();
            QVERIFY(use);
            StagedVoucherEntry entry(std::move(use));
            entry.Create();
            port->answer(1);
            QCOMPARE(entry.CheckBalance(), kNumber);
            QVERIFY(port->saw(QStringLiteral("260112001 只有分录, 没有凭证表头, 不会过帐!")));
            entry.Destroy();
        }
        port->clear();
        const StagedPostingResult r = PostTransferVouchers([](bool, bool* printed) {
            *printed = false;
            return true;
        });
        QCOMPARE(r.written, 0);
        QCOMPARE(r.errors, 1);
        QVERIFY(port->saw(QStringLiteral("正式转成会计凭证共 0 张.")));
        const ResultSet errors = Query(db, "ERRREP").select({"ERR_MESS"}).exec();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.text(0, "ERR_MESS").trimmed(), QStringLiteral("错误：进销存凭证 260112001 未过帐: 只有分录, 没有凭证表头"));
        // Kept for the user to delete or mend.
        QCOMPARE(lines(), 2);
    }
};

QTEST_MAIN(TstStagedShownWrites)
#include "tst_stagedshownwrites.moc"
