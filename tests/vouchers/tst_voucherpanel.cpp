// The two voucher windows and the common-entry window show one voucher (or
// common entry) at a time: its header, its lines and, in the status panel,
// its line count and debit and credit totals beside the counts of the whole
// book. Whatever moves the window to another voucher (the navigator, a save,
// a cancel, a delete) must move all of them together; a delete leaves the
// window on the voucher the table now stands on, or empty when none is left.
#include "frame/data/Query.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TccDollarLabel.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"
#include "vouchers/ledger/VoucherWriter.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TAcjrxFm.h"
#include "vouchers/ui/TAcmonFm.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// One voucher (or common entry) of the book as the window should show it.
struct ShownVoucher {
    QStringList header;   // the texts of the header edits of panelHeaderFields
    int lines = 0;
    double debit = 0, credit = 0;
};

QStringList panelHeaderFields(int window)
{
    return window == CommonEntryWindow ? QStringList{"JRN_NO", "REMARK"} : QStringList{"JRN_NO", "JRN_DA", "MON_NO"};
}

// The book: A, B and C stored before the window opens, N saved in it; "-"
// an empty window.
ShownVoucher panelExpected(int window, const QString& key)
{
    const bool common = window == CommonEntryWindow;
    if (key == QLatin1String("A"))
        return {common ? QStringList{"C1", QStringLiteral("房租")} : QStringList{"260105001", "2026/01/05", "1"}, 2,
                600, 600};
    if (key == QLatin1String("B"))
        return {common ? QStringList{"C2", QStringLiteral("文具")} : QStringList{"260210001", "2026/02/10", "1"}, 3,
                200, 200};
    if (key == QLatin1String("C"))
        return {common ? QStringList{"C3", QStringLiteral("货款")} : QStringList{"260315001", "2026/03/15", "1"}, 2,
                1000, 1000};
    // Saved while A was shown: a voucher takes A's date and that day's next number.
    if (key == QLatin1String("N"))
        return {common ? QStringList{"C15", QStringLiteral("新增")} : QStringList{"260105002", "2026/01/05", "2"}, 2,
                300, 300};
    return {QStringList(panelHeaderFields(window).size(), QString()), 0, 0, 0};
}

struct StoredLine {
    const char* account;
    double amount;
};

void storeVoucher(const QDate& date, const QList<StoredLine>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}});
    for (const StoredLine& l : lines) {
        VoucherLineData d;
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"DEP_NO", "A0"}, {"JRAMT", l.amount}});
        v.lines.push_back(d);
    }
    VoucherWriter().saveNew(v);
}

void storeCommonEntry(const std::shared_ptr<Database>& db, const QString& code, const QString& name,
                      const QList<StoredLine>& lines)
{
    InsertRow(db, "ACMON", {{"JRN_NO", code}, {"REMARK", name}});
    int item = 0;
    for (const StoredLine& l : lines)
        InsertRow(db, "ACMOM", {{"JRN_NO", code}, {"ITEM", item += 10}, {"SBJ_NO", l.account},
                                {"SBJ4_NO", QString::fromLatin1(l.account).left(4)}, {"DEP_NO", "A0"},
                                {"JRAMT", l.amount}, {"DSP_NAME", name}});
}

// What the panel shows, read from its panes as the user reads them.
struct PanelReading {
    QString lines, vouchers, allLines;
    double debit = 0, credit = 0;
};

PanelReading readPanel(TLineEntryFm& w, int window)
{
    PanelReading r;
    r.lines = w.LineCountLabel->text();
    r.vouchers = w.findChild<QLabel*>(window == CommonEntryWindow ? "EntryCountLabel" : "VoucherCountLabel")->text();
    r.allLines = w.AllLinesLabel->text();
    if (window == DebitCreditWindow) {
        auto& dc = static_cast<TAcjrxFm&>(w);
        r.debit = dc.DebitTotalLabel->value();
        r.credit = dc.CreditTotalLabel->value();
    } else {
        r.debit = ParseAmountText(w.DebitLabel->text(), -1);
        r.credit = ParseAmountText(w.CreditLabel->text(), -1);
    }
    return r;
}

int panelColumnOf(TLineEntryFm& w, const QString& field)
{
    for (int c = 0; c < w.gridModel()->columnCount(); ++c)
        if (w.gridModel()->fieldAt(c) == field)
            return c;
    return -1;
}

void panelTypeCell(TLineEntryFm& w, const QString& field, const QString& text)
{
    const int c = panelColumnOf(w, field);
    QVERIFY2(c >= 0, qPrintable("no column " + field));
    QVERIFY(w.gridModel()->setData(w.gridModel()->index(w.gridModel()->currentRow(), c), text, Qt::EditRole));
    w.wwDBGrid1->settleNow();
}

// The window of the kind, the debit and credit one with its control items
// dialog answered.
std::unique_ptr<TLineEntryFm> entryWindow(int window)
{
    if (window == CommonEntryWindow)
        return std::make_unique<TAcmonFm>();
    if (window != DebitCreditWindow)
        return std::make_unique<TACJRNFm>();
    UseDebitCreditEntry = true;
    auto dc = std::make_unique<TAcjrxFm>();
    dc->dcEntry()->controlItemsDialog = [](ControlItemsRequest&) { return true; };
    return dc;
}

} // namespace

class TstVoucherPanel : public vouchertest::VoucherCase {
    Q_OBJECT

    // One step of a row, as the user takes it through the window's actions.
    void runStep(TLineEntryFm& w, int window, const QString& step)
    {
        const QString amount = window == DebitCreditWindow ? QStringLiteral("DEBIT") : QStringLiteral("JRAMT");
        if (step == QLatin1String("first")) {
            w.FirstAc->trigger();
        } else if (step == QLatin1String("next")) {
            w.NextAc->trigger();
        } else if (step == QLatin1String("prior")) {
            w.PriorAc->trigger();
        } else if (step == QLatin1String("last")) {
            w.LastAc->trigger();
        } else if (step == QLatin1String("save")) {
            w.NewAC->trigger();
            QCOMPARE(w.lineEntry()->State(), int(StNew));
            const ShownVoucher n = panelExpected(window, "N");
            if (window == CommonEntryWindow) {
                w.lineEntry()->Buffer().field("JRN_NO").setText(n.header[0]);
                w.lineEntry()->Buffer().field("REMARK").setText(n.header[1]);
            }
            // 6101 debit 300, 2101 credit 300.
            for (const bool debit : {true, false}) {
                if (!debit)
                    w.InsertItemAc->trigger();
                panelTypeCell(w, "SBJ_NO", debit ? "6101" : "2101");
                if (window == DebitCreditWindow)
                    panelTypeCell(w, debit ? "DEBIT" : "CREDIT", "300");
                else
                    panelTypeCell(w, "JRAMT", debit ? "300" : "-300");
                if (window == CommonEntryWindow)
                    panelTypeCell(w, "DSP_NAME", n.header[1]);
            }
            port->answer(1);
            w.SaveAc->trigger();
        } else if (step == QLatin1String("cancel")) {
            w.EditAc->trigger();
            QCOMPARE(w.lineEntry()->State(), int(StEdit));
            // A changed amount moves the running totals; the cancel takes it back.
            panelTypeCell(w, amount, "999");
            port->answer(1);
            w.CancelAc->trigger();
        } else if (step == QLatin1String("delete")) {
            port->answer(1);
            w.DeleteAc->trigger();
        } else {
            QFAIL(qPrintable("no step " + step));
        }
        QCOMPARE(w.lineEntry()->State(), int(StBrowse));
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        storeVoucher({2026, 1, 5}, {{"6101", 600}, {"2101", -600}});
        storeVoucher({2026, 2, 10}, {{"6101", 150}, {"6101", 50}, {"2101", -200}});
        storeVoucher({2026, 3, 15}, {{"6101", 1000}, {"2101", -1000}});
        storeCommonEntry(db, "C1", QStringLiteral("房租"), {{"6101", 600}, {"2101", -600}});
        storeCommonEntry(db, "C2", QStringLiteral("文具"), {{"6101", 150}, {"6101", 50}, {"2101", -200}});
        storeCommonEntry(db, "C3", QStringLiteral("货款"), {{"6101", 1000}, {"2101", -1000}});
    }
    void cleanup()
    {
        UseDebitCreditEntry = false;
        closeYear();
    }

    void panelShowsTheVoucherOnScreen_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("steps");   // "action>voucher shown after it"
        QTest::addColumn<int>("vouchers");        // 凭证共 at the end
        QTest::addColumn<int>("allLines");        // 分录共 at the end
        const struct {
            const char* name;
            int window;
        } windows[] = {{"signed", SignedWindow}, {"debit-credit", DebitCreditWindow}, {"common", CommonEntryWindow}};
        for (const auto& [name, window] : windows) {
            auto row = [name](const char* what) -> QTestData& { return QTest::addRow("%s: %s", name, what); };
            // The window opens on the last voucher.
            row("navigator") << window << QStringList{"first>A", "next>B", "last>C", "prior>B"} << 3 << 7;
            row("save") << window << QStringList{"first>A", "save>N", "next>B"} << 4 << 9;
            row("cancel") << window << QStringList{"first>A", "cancel>A", "next>B"} << 3 << 7;
            row("delete between") << window << QStringList{"first>A", "next>B", "delete>C", "prior>A"} << 2 << 4;
            row("delete the last") << window << QStringList{"delete>B", "first>A"} << 2 << 5;
            row("delete every one") << window << QStringList{"delete>B", "delete>A", "delete>-"} << 0 << 0;
        }
    }
    void panelShowsTheVoucherOnScreen()
    {
        QFETCH(int, window);
        QFETCH(QStringList, steps);
        QFETCH(int, vouchers);
        QFETCH(int, allLines);
        std::unique_ptr<TLineEntryFm> w = entryWindow(window);
        w->resize(900, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        auto check = [&](const QString& where, const QString& key) {
            const ShownVoucher want = panelExpected(window, key);
            QStringList header;
            for (const QString& f : panelHeaderFields(window))
                header << w->findChild<QwDBEdit*>(f)->text().trimmed();
            const PanelReading got = readPanel(*w, window);
            const QString at = QStringLiteral(" after ") + where;
            QVERIFY2(header == want.header, qPrintable(header.join('|') + " shown instead of " + want.header.join('|') + at));
            QVERIFY2(w->gridModel()->rowCount() == want.lines,
                     qPrintable(QString::number(w->gridModel()->rowCount()) + " lines in the grid" + at));
            QVERIFY2(got.lines == QString::number(want.lines), qPrintable("分录数 " + got.lines + at));
            QVERIFY2(got.debit == want.debit && got.credit == want.credit,
                     qPrintable(QStringLiteral("借方 %1 贷方 %2").arg(got.debit).arg(got.credit) + at));
        };
        check("opening", "C");
        for (const QString& s : steps) {
            const QString step = s.section('>', 0, 0);
            runStep(*w, window, step);
            if (QTest::currentTestFailed())
                return;
            check(step, s.section('>', 1));
            if (QTest::currentTestFailed())
                return;
        }
        const PanelReading got = readPanel(*w, window);
        QCOMPARE(got.vouchers, QString::number(vouchers));
        QCOMPARE(got.allLines, QString::number(allLines));
        for (const auto& m : std::as_const(port->messages))
            QVERIFY2(m.first.startsWith(QStringLiteral("是否确定")), qPrintable(m.first));
    }

    // 分录数 while a voucher is composed counts the lines of the grid: New
    // starts from none and its first empty line counts, as every line added
    // after it does; a line taken out no longer counts. Edit starts from the
    // voucher's stored lines.
    void lineCountWhileComposing_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("steps");   // "action>分录数 after it"
        const struct {
            const char* name;
            int window;
        } windows[] = {{"signed", SignedWindow}, {"debit-credit", DebitCreditWindow}, {"common", CommonEntryWindow}};
        for (const auto& [name, window] : windows) {
            auto row = [name](const char* what) -> QTestData& { return QTest::addRow("%s: %s", name, what); };
            row("new") << window << QStringList{"new>1"};
            row("new, two lines") << window << QStringList{"new>1", "debit>1", "add>2", "credit>2"};
            row("new, a line added and taken out")
                << window << QStringList{"new>1", "debit>1", "add>2", "credit>2", "add>3", "remove>2"};
            // A is shown after first; it has two lines.
            row("edit, a line added") << window << QStringList{"first>2", "edit>2", "add>3", "debit>3"};
            row("edit, a line taken out") << window << QStringList{"first>2", "edit>2", "remove>1"};
        }
    }
    void lineCountWhileComposing()
    {
        QFETCH(int, window);
        QFETCH(QStringList, steps);
        std::unique_ptr<TLineEntryFm> w = entryWindow(window);
        w->resize(900, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        for (const QString& s : steps) {
            const QString step = s.section('>', 0, 0);
            if (step == QLatin1String("first")) {
                w->FirstAc->trigger();
            } else if (step == QLatin1String("new")) {
                w->NewAC->trigger();
                QCOMPARE(w->lineEntry()->State(), int(StNew));
            } else if (step == QLatin1String("edit")) {
                w->EditAc->trigger();
                QCOMPARE(w->lineEntry()->State(), int(StEdit));
            } else if (step == QLatin1String("add")) {
                w->InsertItemAc->trigger();
            } else if (step == QLatin1String("remove")) {
                port->answer(1);   // 是否确定删除该笔明细?
                w->DeleteItemAc->trigger();
            } else {
                // A line typed: 6101 debit 300 or 2101 credit 300.
                const bool debit = step == QLatin1String("debit");
                panelTypeCell(*w, "SBJ_NO", debit ? "6101" : "2101");
                if (window == DebitCreditWindow)
                    panelTypeCell(*w, debit ? "DEBIT" : "CREDIT", "300");
                else
                    panelTypeCell(*w, "JRAMT", debit ? "300" : "-300");
                if (window == CommonEntryWindow)
                    panelTypeCell(*w, "DSP_NAME", QStringLiteral("摘要"));
            }
            if (QTest::currentTestFailed())
                return;
            w->wwDBGrid1->settleNow();
            const QString want = s.section('>', 1);
            const QString at = QStringLiteral(" after ") + step;
            QVERIFY2(QString::number(w->gridModel()->rowCount()) == want,
                     qPrintable(QString::number(w->gridModel()->rowCount()) + " lines in the grid" + at));
            QVERIFY2(readPanel(*w, window).lines == want, qPrintable("分录数 " + readPanel(*w, window).lines + at));
        }
        for (const auto& m : std::as_const(port->messages))
            QVERIFY2(m.first.startsWith(QStringLiteral("是否确定")), qPrintable(m.first));
    }
};

QTEST_MAIN(TstVoucherPanel)
#include "tst_voucherpanel.moc"
