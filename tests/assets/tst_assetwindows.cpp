// The asset windows on the screen: their commands agree with the command
// table, the register window's controls and actions by state, voucher lines
// opening the register through the line-record interface, the status
// dialog and the department split that cannot be left short of 100%.
#include "assets/ui/AssetCommands.h"
#include "assets/AssetRecords.h"
#include "assets/ui/TFXFIMFm.h"
#include "assets/ui/TPosFixDFm.h"
#include "assets/ui/TStaFixFm.h"
#include "frame/shell/CommandTable.h"
#include "frame/data/Query.h"
#include "frame/ui/windows/CodeChoiceControls.h"
#include "support/MainWindowRoad.h"
#include "support/ModalWatch.h"
#include "support_assetbooks.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QtTest>

using namespace qw;

// Builds the asset windows as real widgets over books that init opens and cleanup closes, and
// checks them through their controls, actions and entry controllers. The line-record tests
// register a script with onModal and then call RunLineRecord. The register window opens modally
// inside that call, the script fills the entry buffer and triggers an action, and only then does
// the call return its result. The script and any port answer must therefore be in place before the
// call. Stored rows are read back afterwards to confirm what reached the database.
class TstAssetWindows : public assettest::AssetCase {
    Q_OBJECT

    static LineRecordRequest request(LineRecordOp op)
    {
        // What a new asset takes from the voucher line: account becomes SBJ_NO, department DEP_NO
        // and amount O_AMT. The tests add the description, previous text or number their operation
        // needs.
        LineRecordRequest r;
        r.kind = LineRecordKind::FixedAsset;
        r.op = op;
        r.voucherNo = "A60401001";
        r.account = "1401";
        r.department = "A0";
        r.amount = 5000;
        return r;
    }
    static void type(TFXFIXFm* w, const QString& field, const QString& text)
    {
        // Goes through setText, so numbers and dates are given as text and the field converts
        // them.
        w->entry()->DS().table()->field(field).setText(text);
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        InstallAssetLineRecords();
    }
    void cleanup()
    {
        // An empty handler withdraws the one init installed; the registration is global and would
        // otherwise outlive the test.
        SetLineRecordHandler(LineRecordKind::FixedAsset, {});
        closeYear();
    }

    void commandsOpenTheirWindows()
    {
        QStringList seen, titles;
        // The callback runs for each registered command. A failed check returns from the lambda
        // only and leaves the target out of seen, so the list comparison below fails as well.
        registerAssetCommands([&](const WindowCommand& c) {
            const CommandRow* row = FindCommand(c.command);
            QVERIFY2(row, qPrintable(c.command));
            QCOMPARE(CommandTarget(*row), c.target);
            std::unique_ptr<QWidget> w(c.create(nullptr));
            QCOMPARE(QString(w->metaObject()->className()), "qw::" + c.target);
            seen << c.target;
            titles << w->windowTitle();
        });
        QCOMPARE(titles.mid(0, 3), (QStringList{"固定资产分类[浏览中]", "固定资产建档[浏览中]", "一般资产建档[浏览中]"}));
        // Registration order counts here, as the whole list is compared.
        QCOMPARE(seen, (QStringList{"TFXCLAFm", "TFXFIXFm", "TFXFIXRFm", "TF4K1RDNFm", "TF4K2RDNFm", "TF4K3RDNFm",
                                    "TF4K4RDNFm", "TF4K5RDNFm"}));
        QVERIFY(HasLineRecordHandler(LineRecordKind::FixedAsset));
    }

    void theRateIsShownUnderTheDecliningMethodOnly()
    {
        TFXFIXFm straight;
        // isVisibleTo is asked because the window is not shown; isVisible would be false under
        // either method.
        QVERIFY(!straight.lbRate->isVisibleTo(&straight));
        // Method 2 is set before the second window is built, so that its constructor meets the
        // changed parameter.
        setParams(2, false);
        TFXFIXFm declining;
        QVERIFY(declining.lbRate->isVisibleTo(&declining));
    }

    void theCommandsRunWhileBrowsingOnly()
    {
        // Status 2 is scrapped, which makes the write-off date editable once the record is being
        // edited further down.
        addAsset("F1", {{"STATUS", "2"}});
        TFXFIXFm w;
        for (QAction* a : {w.PsFixAc, w.ConFixAc, w.PosFixAc, w.StaFixAc, w.DepAc})
            QVERIFY(a->isEnabled());
        QCOMPARE(w.PsFixAc->shortcut(), QKeySequence(Qt::Key_F9));
        QCOMPARE(w.DepAc->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F3));
        QVERIFY(w.entry()->Edit());
        for (QAction* a : {w.PsFixAc, w.ConFixAc, w.PosFixAc, w.StaFixAc, w.DepAc})
            QVERIFY(!a->isEnabled());
        // The write-off date is typed for a scrapped or sold asset only.
        QVERIFY(w.dbedCanDa->isEnabled());
        // Back at status 0 the date is locked at once, before any save.
        type(&w, "STATUS", "0");
        QVERIFY(!w.dbedCanDa->isEnabled());
    }

    void aDebitAssetLineOpensANewAssetWithItsPresets()
    {
        LineRecordRequest r = request(LineRecordOp::Ensure);
        // The typed description supplies the number of the new asset; A9 has no row yet, so Ensure
        // opens the window in StNew.
        r.description = "A9";
        qwtest::onModal<TFXFIXFm>([](TFXFIXFm* w) {
            // The state may change only after the event loop has turned, so the check is repeated
            // until it holds or times out.
            QTRY_COMPARE(w->entry()->State(), int(StNew));
            Table& b = w->entry()->Buffer();
            QCOMPARE(b.field("FIX_NO").asString(), QString("A9"));
            QCOMPARE(b.field("DEP_NO").asString(), QString("A0"));
            QCOMPARE(b.field("SBJ_NO").asString(), QString("1401"));
            QCOMPARE(b.field("O_AMT").asFloat(), 5000.0);
            QCOMPARE(b.field("SER_NO").asString(), QString());
            type(w, "FIX_NAME", "铣床");
            type(w, "GAIN_DA", "2026/04/01");
            type(w, "C_YEAR", "5");
            w->SaveAc->trigger();
        });
        const LineRecordResult res = RunLineRecord(r);
        QVERIFY(res.saved);
        // The number fills eleven columns; then come the quantity as 001, the cost of 5000 and the
        // acquisition date.
        QCOMPARE(res.description, QString("A9         001    5000        20260401  "));
        // No salvage was typed; the stored 500 is a tenth of the cost of 5000.
        QCOMPARE(assetValue("A9", "P_AMT").toDouble(), 500.0);
        QCOMPARE(assetValue("A9", "FIX_NAME").toString(), QString("铣床"));
    }

    void theAssetALineNamedOpensForEditing()
    {
        addAsset("F1");
        LineRecordRequest r = request(LineRecordOp::Ensure);
        r.description = "F1";
        // The line already carried F1 and the asset is stored, so the same Ensure operation leads
        // to StEdit instead of StNew.
        r.previous = "F1         001    1200        20260110  ";
        qwtest::onModal<TFXFIXFm>([](TFXFIXFm* w) {
            QTRY_COMPARE(w->entry()->State(), int(StEdit));
            QCOMPARE(w->entry()->Buffer().field("FIX_NO").asString(), QString("F1"));
            type(w, "QTY", "2");
            w->SaveAc->trigger();
        });
        const LineRecordResult res = RunLineRecord(r);
        // Quantity 2 shows as 002. Cost and date are the stored asset's, 1200 and 10 January, not
        // the request's amount of 5000.
        QCOMPARE(res.description, QString("F1         002    1200        20260110  "));
        QCOMPARE(assetValue("F1", "QTY").toDouble(), 2.0);
    }

    void theControlItemsOpenAnAssetByNumber()
    {
        addAsset("F1");
        qwtest::onModal<TFXFIXFm>([](TFXFIXFm* w) {
            QTRY_COMPARE(w->entry()->State(), int(StEdit));
            type(w, "O_AMT", "1500");
            w->SaveAc->trigger();
        });
        // Edit finds the asset by its number and needs no description.
        LineRecordRequest r = request(LineRecordOp::Edit);
        r.number = "F1";
        const LineRecordResult res = RunLineRecord(r);
        QVERIFY(res.saved);
        // The caller gets the amount as saved in the window, not the 5000 the request came with.
        QCOMPARE(res.amount, 1500.0);
        QCOMPARE(res.description.left(13), QString("F1         00"));
    }

    void leavingTheWindowKeepsTheTypedDescription()
    {
        LineRecordRequest r = request(LineRecordOp::Ensure);
        r.description = "A9 typed";
        port->answer(1);   // yes, cancel the new asset
        qwtest::onModal<TFXFIXFm>([](TFXFIXFm* w) {
            QTRY_COMPARE(w->entry()->State(), int(StNew));
            w->CancelAc->trigger();
        });
        const LineRecordResult res = RunLineRecord(r);
        QVERIFY(!res.saved);
        // Without a save the text comes back whole, with no quantity, cost or date laid into it,
        // and no asset row is left behind.
        QCOMPARE(res.description, QString("A9 typed"));
        QCOMPARE(count("FXFIX"), 0);
    }

    void theStatusDialogShowsTheStoredStatus()
    {
        TStaFixFm dlg;
        dlg.setValues("2", "2026/03/15", "报废");
        QVERIFY(dlg.rb03->isChecked());
        // The argument is a fallback: with a button checked it is ignored, so 0 does not displace
        // 2.
        QCOMPARE(dlg.status("0"), QString("2"));
        QCOMPARE(dlg.writeOffText(), QString("2026/03/15"));
        QCOMPARE(dlg.remark(), QString("报废"));
        // Nothing chosen keeps the status; a blank date clears the write-off.
        TStaFixFm none;
        QCOMPARE(none.status("3"), QString("3"));
        QVERIFY(CheckWriteOffDateText(none.writeOffText()));
    }

    // The status remark (28 columns) and the transfer's description (40)
    // take what their fields keep, a Chinese character counting two.
    void dialogTextsKeepTheirColumns_data()
    {
        QTest::addColumn<bool>("status");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Twenty-one characters, or 42 columns, exceed both limits: 14 characters fill the
        // remark's 28 columns and 20 the description's 40.
        const QString chinese = "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子";
        QTest::newRow("remark, Chinese") << true << chinese << chinese.left(14);
        // A and 13 characters take 1 + 26 = 27 columns; the next character needs two and only one
        // is left, so it is dropped.
        QTest::newRow("remark, odd column free") << true << "A" + chinese << "A" + chinese.left(13);
        // The same 27 columns: 子 is refused, but the B typed after it still fits column 28. A
        // refused character must not end the input.
        QTest::newRow("remark, odd column filled") << true << "A" + chinese.left(13) + "子B"
                                                   << "A" + chinese.left(13) + "B";
        QTest::newRow("description, Chinese") << false << chinese << chinese.left(20);
        QTest::newRow("description, odd column free") << false << "A" + chinese << "A" + chinese.left(19);
    }
    void dialogTextsKeepTheirColumns()
    {
        QFETCH(bool, status);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // These own the dialog; d and edit only point into whichever one the row creates.
        std::unique_ptr<TStaFixFm> remark;
        std::unique_ptr<TPosFixDFm> transfer;
        QLineEdit* edit = nullptr;
        QDialog* d = nullptr;
        if (status) {
            remark = std::make_unique<TStaFixFm>();
            edit = remark->edRemark;
            d = remark.get();
        } else {
            transfer = std::make_unique<TPosFixDFm>();
            edit = transfer->edDsp;
            d = transfer.get();
        }
        d->show();
        // Key input needs an active window, so the dialog is shown and awaited before the focus is
        // set.
        QVERIFY(QTest::qWaitForWindowActive(d));
        edit->setFocus();
        qwtest::typeText(edit, typed);
        QCOMPARE(edit->text(), kept);
        QCOMPARE(status ? remark->remark() : transfer->description(), kept);
    }

    void theSplitWindowStaysOpenShortOfAHundred()
    {
        addAsset("F1");
        // Stored directly, so the window opens on a split that already stands at 60%.
        InsertRow(db, "FXFIM", {{"FIX_NO", "F1"}, {"DEP_NO", "A0"}, {"PERCENT", 60}});
        bool refused = false;
        qwtest::onModal<TFXFIMFm>([&](TFXFIMFm* w) {
            QCOMPARE(w->windowTitle(), QString("资产F1 --- 部门分摊[浏览中]"));
            w->close();
            refused = w->isVisible() && port->saw("错误: 部门分摊不等于100%");
            // Adds the missing 40 in the table behind the window; 60 + 40 = 100 lets the second
            // close through, and the modal call below can return.
            InsertRow(db, "FXFIM", {{"FIX_NO", "F1"}, {"DEP_NO", "B0"}, {"PERCENT", 40}});
            w->close();
        });
        EditDepartmentSplit("F1", "资产F1", 0);
        // Checked after the modal call, so a script that never ran fails the test too.
        QVERIFY(refused);
    }
};

// The windows are widgets and need the QApplication that QTEST_MAIN creates.
QTEST_MAIN(TstAssetWindows)
#include "tst_assetwindows.moc"
