// The line grids of the voucher and common-entry windows as a user with the
// mouse meets them: every line stays in view whatever the layout; a line
// tool clicked just after an amount was typed works on that amount; an
// empty description whose picker has nothing to offer lets the click go
// where it was given; a text pasted into a cell goes in as typed, and a
// paste of nothing changes nothing; 格式 shows the new layout from its
// first column.
#include "frame/data/Query.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/NumberTyping.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/DescriptionEntry.h"
#include "support/NothingToPaste.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"
#include "support_voucherwindow.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TAcjrxFm.h"
#include "vouchers/ui/TAcmonFm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

std::unique_ptr<TLineEntryFm> gridLineWindow(int window)
{
    UseDebitCreditEntry = window == DebitCreditWindow;
    if (window == CommonEntryWindow)
        return std::make_unique<TAcmonFm>();
    if (window == SignedWindow)
        return std::make_unique<TACJRNFm>();
    auto dc = std::make_unique<TAcjrxFm>();
    dc->dcEntry()->controlItemsDialog = [](ControlItemsRequest&) { return true; };
    return dc;
}

// Shown, active and composing a new voucher or common entry (with its code).
bool showComposingOnGrid(TLineEntryFm& w)
{
    w.resize(1000, 560);
    w.show();
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    w.NewAC->trigger();
    if (auto* common = qobject_cast<TAcmonFm*>(&w)) {
        common->lineEntry()->Buffer().field("JRN_NO").setText("C9");
        common->lineEntry()->Buffer().field("REMARK").setText(QStringLiteral("文具"));
    }
    return true;
}

QString gridLineText(TOTMMFm& w, int row, const QString& field)
{
    return w.gridModel()->index(row, columnOf(w, field)).data().toString().trimmed();
}

// Opens the editor of a cell of the current line and types the text into
// it key by key; the editor, which then holds it.
QLineEdit* typeIntoGridCellEditor(TOTMMFm& w, const QString& field, const QString& text)
{
    LineGrid* grid = w.wwDBGrid1;
    const QModelIndex cell = w.gridModel()->index(w.gridModel()->currentRow(), columnOf(w, field));
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (editor)
        QTest::keyClicks(editor, text);
    return editor;
}

// A line typed into the current line: its account, its amount on its side
// (the debit-credit window's DEBIT or CREDIT) and a common entry's
// description, which its lines need.
void typeLineOf(TLineEntryFm& w, const QString& account, double amount)
{
    typeCell(w, "SBJ_NO", account);
    if (qobject_cast<TAcjrxFm*>(&w))
        typeCell(w, amount < 0 ? "CREDIT" : "DEBIT", QString::number(std::abs(amount)));
    else
        typeCell(w, "JRAMT", QString::number(amount));
    if (qobject_cast<TAcmonFm*>(&w))
        typeCell(w, "DSP_NAME", QStringLiteral("文具"));
}

} // namespace

class TstVoucherLineGrid : public vouchertest::VoucherCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup()
    {
        UseDebitCreditEntry = false;
        closeYear();
    }

    void everyLineStaysInViewWhateverTheLayout_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("byAccount");   // the layout switched by a foreign account, else by 格式
        const struct {
            int window;
            const char* name;
        } windows[] = {{SignedWindow, "voucher"}, {DebitCreditWindow, "debit and credit"},
                       {CommonEntryWindow, "common entry"}};
        for (const auto& w : windows) {
            QTest::addRow("%s, 格式", w.name) << w.window << false;
            QTest::addRow("%s, foreign account", w.name) << w.window << true;
        }
    }
    // The foreign layout switched while the fourth line is being added,
    // by 格式 with an amount still in its cell or by the line's foreign
    // account: the three lines before it stay in view with what they
    // hold, and the entry saves its four lines once each. The grid once
    // showed the new line alone while 分录数 said 4, and a user who typed
    // the missing lines again stored them twice.
    void everyLineStaysInViewWhateverTheLayout()
    {
        QFETCH(int, window);
        QFETCH(bool, byAccount);
        std::unique_ptr<TLineEntryFm> w = gridLineWindow(window);
        QVERIFY(showComposingOnGrid(*w));
        typeLineOf(*w, "6101", 300);
        for (const auto& [account, amount] : {std::pair{"2101", -300.0}, std::pair{"6102", 100.0}}) {
            w->InsertItemAc->trigger();
            typeLineOf(*w, account, amount);
        }
        w->InsertItemAc->trigger();
        TableGridModel* m = w->gridModel();
        const auto rateShown = [&] {
            const int rate = columnOf(*w, "RATE");
            return rate >= 0 && !w->wwDBGrid1->isColumnHidden(rate);
        };
        QVERIFY(!rateShown());
        if (byAccount) {
            typeLineOf(*w, "1102", -100);
        } else {
            typeCell(*w, "SBJ_NO", "2101");
            // The debit-credit window's amounts are typed in digit cells of their own.
            if (window == DebitCreditWindow)
                typeCell(*w, "CREDIT", "100");
            else
                QVERIFY(typeIntoGridCellEditor(*w, "JRAMT", "-100"));
            w->JrmFmtAc->trigger();
            if (window == CommonEntryWindow)
                typeCell(*w, "DSP_NAME", QStringLiteral("文具"));
        }
        QVERIFY(rateShown());
        const auto linesShown = [&] {
            QStringList accounts;
            // The debit-credit window shows the account's name and department behind it.
            for (int r = 0; r < m->rowCount(); ++r)
                accounts << gridLineText(*w, r, "SBJ_NO").section(QLatin1Char(' '), 0, 0);
            accounts.sort();
            return accounts;
        };
        const QStringList all{byAccount ? "1102" : "2101", "2101", "6101", "6102"};
        QCOMPARE(linesShown(), all);
        QCOMPARE(w->LineCountLabel->text(), QStringLiteral("4"));
        QCOMPARE(w->lineEntry()->DebitTotal(), 400.0);
        QCOMPARE(w->lineEntry()->CreditTotal(), 400.0);
        // And back, the line still being added.
        w->JrmFmtAc->trigger();
        QVERIFY(!rateShown());
        QCOMPARE(linesShown(), all);
        port->answer(1);
        w->SaveAc->trigger();
        QCOMPARE(w->lineEntry()->State(), int(StBrowse));
        QCOMPARE(vouchertest::rowCount(db, window == CommonEntryWindow ? "ACMOM" : "ACJRM"), 4);
        QCOMPARE(linesShown(), all);
    }

    void signFlipsTheAmountJustTyped_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("editorOpen");   // else the editor closed, its text not yet gone in
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("amount");     // the line's amount after 借贷
        for (const int window : {int(SignedWindow), int(CommonEntryWindow)}) {
            const char* name = window == SignedWindow ? "voucher" : "common entry";
            for (const bool open : {true, false}) {
                const char* moment = open ? "being typed" : "given";
                QTest::addRow("%s, a debit %s", name, moment) << window << open << "250" << -250.0;
                QTest::addRow("%s, a credit %s", name, moment) << window << open << "-80" << 80.0;
            }
        }
    }
    // 借贷 clicked (or F9 pressed) just after an amount was typed: the amount
    // goes in, then its side flips. A click 0.4 s after typing once took the
    // amount without flipping it, the flip coming only at a second click.
    void signFlipsTheAmountJustTyped()
    {
        QFETCH(int, window);
        QFETCH(bool, editorOpen);
        QFETCH(QString, typed);
        QFETCH(double, amount);
        std::unique_ptr<TLineEntryFm> w = gridLineWindow(window);
        QVERIFY(showComposingOnGrid(*w));
        typeCell(*w, "SBJ_NO", "6101");
        const int row = w->gridModel()->currentRow();
        QVERIFY(typeIntoGridCellEditor(*w, "JRAMT", typed));
        // The cell left by the window's activation at the click: its text waits to go in.
        if (!editorOpen) {
            w->wwDBGrid1->setFocus();
            QVERIFY(w->gridModel()->hasPendingEntries());
        }
        w->ChgPNAc->trigger();
        w->wwDBGrid1->settleNow();
        QCOMPARE(ParseAmountText(gridLineText(*w, row, "JRAMT"), -1), amount);
        QCOMPARE(w->lineEntry()->Lines().field("JRAMT").asFloat(), amount);
        QCOMPARE(w->lineEntry()->DebitTotal(), std::max(amount, 0.0));
        QCOMPARE(w->lineEntry()->CreditTotal(), std::max(-amount, 0.0));
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        port->answer(1);
        w->CancelAc->trigger();
    }

    void anEmptyDescriptionLetsTheClickLand_data()
    {
        QTest::addColumn<bool>("standardDescriptions");
        QTest::newRow("nothing to pick") << false;
        QTest::newRow("descriptions to pick") << true;
    }
    // The description of a line left empty by a click on its amount: with
    // no standard description in the book (a new one) no picker opens, the
    // amount cell is the current one and a paste goes into it. With
    // descriptions to pick, the picker opens, and left without a pick the
    // description cell is current again. The empty picker once opened at
    // every click in the line, and the paste went into its search box.
    void anEmptyDescriptionLetsTheClickLand()
    {
        QFETCH(bool, standardDescriptions);
        if (standardDescriptions) {
            DescriptionEntryController descriptions;
            descriptions.Create();
            QVERIFY(descriptions.New());
            descriptions.DS().table()->field("DSP_NO").setText("01");
            descriptions.DS().table()->field("DSP_NAME").setText(QStringLiteral("支付水电费"));
            QVERIFY(descriptions.Save());
            port->clear();
        }
        std::unique_ptr<TLineEntryFm> w = gridLineWindow(SignedWindow);
        auto* entry = static_cast<TACJRNFm*>(w.get())->entry();
        int asked = 0;
        entry->pickStandardDsp = [&asked](const QString&) -> std::optional<QString> {
            ++asked;
            return std::nullopt;   // 离开
        };
        QVERIFY(showComposingOnGrid(*w));
        typeCell(*w, "SBJ_NO", "6101");
        LineGrid* grid = w->wwDBGrid1;
        w->FocusField("DSP_NAME");
        QTRY_COMPARE(w->CurrentField(), QStringLiteral("DSP_NAME"));
        const QModelIndex amount = w->gridModel()->index(w->gridModel()->currentRow(), columnOf(*w, "JRAMT"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(amount).center());
        QTest::qWait(50);
        QCOMPARE(asked, standardDescriptions ? 1 : 0);
        QCOMPARE(w->CurrentField(), standardDescriptions ? QStringLiteral("DSP_NAME") : QStringLiteral("JRAMT"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        if (!standardDescriptions) {
            QGuiApplication::clipboard()->setText(QStringLiteral("88"));
            QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor && grid->isAncestorOf(editor));
            QCOMPARE(editor->text(), QStringLiteral("88"));
            QTest::keyClick(editor, Qt::Key_Return);
            grid->settleNow();
            QCOMPARE(ParseAmountText(amount.data().toString(), -1), 88.0);
            QCOMPARE(asked, 0);
        }
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        port->answer(1);
        w->CancelAc->trigger();
    }

    void aTextIsPastedAsTyped_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        const struct {
            int window;
            const char* name;
            const char* field;
        } cells[] = {{SignedWindow, "voucher", "DSP_NAME"}, {SignedWindow, "voucher", "REMARK"},
                     {DebitCreditWindow, "debit and credit", "REMARK"}, {CommonEntryWindow, "common entry", "DSP_NAME"}};
        for (const auto& c : cells)
            for (const char* how : {"typed into, Ctrl+V", "Ctrl+V", "贴上"}) {
                const auto add = [&](const char* what, const QString& pasted, const QString& kept) {
                    QTest::addRow("%s %s, %s: %s", c.name, c.field, how, what)
                        << c.window << c.field << how << pasted << kept;
                };
                // A spreadsheet's cell is copied with its line end, a row of cells with tabs.
                add("a sheet's cell", "Beijing\r\n", "Beijing");
                add("a sheet's cells", QStringLiteral("北京\t分公司\n"), QStringLiteral("北京 分公司"));
                add("two lines", "rent\nMarch\n", "rent March");
                add("nothing", QString(), QStringLiteral("旧摘要"));
                if (c.window == SignedWindow && QByteArray(c.field) == "DSP_NAME")
                    for (const auto& [name, pasted] : qwtest::NothingToPaste())
                        add(qPrintable(QStringLiteral("only ") + QString::fromUtf8(name)), pasted, QStringLiteral("旧摘要"));
            }
    }
    // A text pasted into a description is what typing it would give: no
    // line end or tab is stored in the one-line cell (a sheet's "Beijing\n"
    // was stored with its line end). Nothing to paste (an empty clipboard,
    // or only control characters or blanks) leaves the text as it was, and
    // a cell not typed into is not even opened.
    void aTextIsPastedAsTyped()
    {
        QFETCH(int, window);
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        std::unique_ptr<TLineEntryFm> w = gridLineWindow(window);
        QVERIFY(showComposingOnGrid(*w));
        typeCell(*w, "SBJ_NO", "6101");
        typeCell(*w, field, QStringLiteral("旧摘要"));
        LineGrid* grid = w->wwDBGrid1;
        QGuiApplication::clipboard()->setText(pasted);
        const QModelIndex cell = w->gridModel()->index(w->gridModel()->currentRow(), columnOf(*w, field));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        if (how.startsWith(QLatin1String("typed into"))) {
            grid->edit(cell);
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY(editor && grid->isAncestorOf(editor));
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QLatin1String("Ctrl+V")) {
            QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        } else {
            PasteInto(QApplication::focusWidget());
        }
        QWidget* now = QApplication::focusWidget();
        if (kept == QStringLiteral("旧摘要") && !how.startsWith(QLatin1String("typed into")))
            QCOMPARE(now, static_cast<QWidget*>(grid));
        if (auto* editor = qobject_cast<QLineEdit*>(now)) {
            QCOMPARE(editor->text(), kept);
            QTest::keyClick(editor, Qt::Key_Tab);
        }
        grid->settleNow();
        QCOMPARE(w->lineEntry()->Lines().field(field).asString().trimmed(), kept);
        QCOMPARE(gridLineText(*w, cell.row(), field), kept);
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        port->answer(1);
        w->CancelAc->trigger();
    }

    void formatShowsTheFirstColumnsWhole_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("voucher") << int(SignedWindow);
        QTest::newRow("voucher by debit and credit") << int(DebitCreditWindow);
        QTest::newRow("common entry") << int(CommonEntryWindow);
    }
    // 格式 with the current cell in the last column of a grid too wide for
    // its window, scrolled so that the account column is cut at the left:
    // the grid then shows the new layout from its first column, the
    // account drawn whole. It once stayed scrolled by the old layout's
    // widths, and the account showed without its first digits.
    void formatShowsTheFirstColumnsWhole()
    {
        QFETCH(int, window);
        std::unique_ptr<TLineEntryFm> w = gridLineWindow(window);
        QVERIFY(showComposingOnGrid(*w));
        typeLineOf(*w, "110101", 300);
        LineGrid* g = w->wwDBGrid1;
        QHeaderView* head = g->horizontalHeader();
        const QModelIndex account = w->gridModel()->index(w->gridModel()->currentRow(), columnOf(*w, "SBJ_NO"));
        // A larger type, as some users choose: the columns need more room
        // than even the narrowest window leaves them.
        QFont larger = g->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        g->setFont(larger);
        w->JrmFmtAc->trigger();
        w->JrmFmtAc->trigger();
        const auto toLastColumn = [&] {
            int last = -1;
            for (int v = head->count() - 1; v >= 0 && last < 0; --v)
                if (!head->isSectionHidden(head->logicalIndex(v)))
                    last = head->logicalIndex(v);
            g->setFocus();
            g->setCurrentIndex(account.siblingAtColumn(last));
            g->scrollTo(g->currentIndex());
            QCoreApplication::processEvents();
        };
        // The window narrowed until the last column scrolls the account
        // column partly out of sight.
        bool cut = false;
        for (int width = 1600; !cut && width >= w->minimumSizeHint().width(); width -= 10) {
            w->resize(width, 560);
            QCoreApplication::processEvents();
            toLastColumn();
            cut = head->offset() > 0 && head->offset() < g->columnWidth(account.column());
        }
        QVERIFY(cut);
        for (const char* layout : {"foreign", "back"}) {
            toLastColumn();
            QVERIFY2(g->horizontalScrollBar()->value() > 0, layout);
            w->JrmFmtAc->trigger();
            QCoreApplication::processEvents();
            QCOMPARE(g->horizontalScrollBar()->value(), 0);
            QCOMPARE(g->visualRect(account).left(), 0);
            // The account's text is drawn from the cell's left, every digit of it.
            const QString text = account.data().toString().trimmed();
            const QImage shot = g->viewport()->grab().toImage();
            const QRect cell = g->visualRect(account);
            int first = -1, last = -1;
            for (int x = 0; x < cell.right() && x < shot.width(); ++x)
                for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y)
                    if (qGray(shot.pixel(x, y)) < 96) {
                        if (first < 0)
                            first = x;
                        last = x;
                        break;
                    }
            QVERIFY2(first > 0, layout);
            QVERIFY2(last - first + 1 >= g->fontMetrics().horizontalAdvance(text) - 4,
                     qPrintable(QStringLiteral("%1: %2 of %3").arg(layout).arg(last - first + 1).arg(text)));
        }
        port->answer(1);
        w->CancelAc->trigger();
    }
};

QTEST_MAIN(TstVoucherLineGrid)
#include "tst_voucherlinegrid.moc"
