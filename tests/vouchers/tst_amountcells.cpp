// Amounts typed key by key into the amount cells of every grid that takes
// them (the openings, the voucher lines, the staged lines, the rates) and
// into the budget's month amounts: a second point or a letter is refused as
// the amount edits refuse it, the cell keeps what was typed, and Enter gives
// the amount to the grid and moves on to the next cell that takes typing, so
// that the amount typed next never runs into it. "12..5" once became 0.00
// without a word, and "250.5", Enter, "500" one text.
#include "frame/data/Query.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/NumberTyping.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TableGridView.h"
#include "masterdata/Budgets.h"
#include "masterdata/ui/TACBGMFm.h"
#include "masterdata/ui/TA_defFm.h"
#include "masterdata/ui/TBgBgmFm.h"
#include "masterdata/ui/TBgSbjFm.h"
#include "periodend/ui/TDolCloseFm.h"
#include "support/MainWindowRoad.h"
#include "support/NothingToPaste.h"
#include "support_voucherfixture.h"
#include "treasury/ui/TACDOLFm.h"
#include "vouchers/StagedVoucherWriter.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TAcjrxFm.h"
#include "vouchers/ui/TAcmonFm.h"
#include "vouchers/ui/TTACJRMFm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace qw;

namespace {

// Where the amount is typed, and where Enter goes from there.
struct AmountCell {
    std::unique_ptr<QWidget> window;
    QTableView* grid = nullptr;   // none: the budget's month edits
    // Cells by place: a grid may read its lines again (a reset) on the way.
    QPoint first, next;   // column, row
    QLineEdit* firstEdit = nullptr;
    QLineEdit* nextEdit = nullptr;
    bool nextTakesAmounts = true;   // else only the move is checked
    std::function<void()> settle = [] {};
};

QModelIndex indexOf(const AmountCell& cell, bool next)
{
    const QPoint at = next ? cell.next : cell.first;
    return cell.grid->model()->index(at.y(), at.x());
}

int amountColumnOf(const QAbstractItemModel* m, const QString& field)
{
    for (int c = 0; c < m->columnCount(); ++c) {
        if (auto* grid = qobject_cast<const TableGridModel*>(m); grid && grid->fieldAt(c) == field)
            return c;
        if (auto* cells = qobject_cast<const PostingGridModel*>(m); cells && cells->fieldAt(c) == field)
            return c;
    }
    return -1;
}

int rowOf(const QAbstractItemModel* m, const QString& account, int from = 0)
{
    for (int r = from; r < m->rowCount(); ++r)
        if (m->index(r, 0).data().toString().trimmed() == account)
            return r;
    return -1;
}

// The number a cell or an edit holds; NaN when it holds none.
double amountOf(const QString& text)
{
    return TryParseAmountText(text, -1).value_or(std::nan(""));
}

// Each message in a real modal box, answered a moment later as a user
// answers it: the box takes the focus from the window meanwhile.
class AnsweredBoxes : public qwtest::TestPort {
public:
    int showMultiAsk(const QString& text, int kind) override
    {
        QMessageBox box(QMessageBox::Critical, QString(), text, QMessageBox::Ok, QApplication::activeWindow());
        QTimer::singleShot(50, &box, &QDialog::accept);
        box.exec();
        return TestPort::showMultiAsk(text, kind);
    }
};

// The focus a window gives once shown or put into a state has come.
void focusSettled()
{
    QTest::qWait(20);
}

// The keys where a user's keys go, one by one: "\n" is Enter.
void typeAsUser(const QString& keys)
{
    for (const QChar c : keys) {
        QWidget* to = QApplication::focusWidget();
        QVERIFY(to);
        if (c == QLatin1Char('\n'))
            QTest::keyClick(to, Qt::Key_Return);
        else
            qwtest::typeText(to, QString(c));
        QTest::qWait(0);
    }
}

} // namespace

class TstAmountCells : public vouchertest::VoucherCase {
    Q_OBJECT

    bool showActive(QWidget* w)
    {
        w->resize(1000, 600);
        w->show();
        return QTest::qWaitForWindowActive(w);
    }

    // A line of the account typed into a new voucher or common entry, its
    // amount cell current.
    bool lineWindow(AmountCell& cell, TLineEntryFm* w, const QString& account, const QString& amount,
                    const QString& next, QLineEdit* code = nullptr)
    {
        cell.window.reset(w);
        if (!showActive(w))
            return false;
        w->NewAC->trigger();
        focusSettled();
        // A common entry's lines are typed once it has its code.
        if (code) {
            qwtest::typeText(code, "M01");
            QTest::keyClick(code, Qt::Key_Return);
            focusSettled();
        }
        TableGridModel* m = w->gridModel();
        LineGrid* grid = w->wwDBGrid1;
        if (!m->setData(m->index(m->currentRow(), amountColumnOf(m, "SBJ_NO")), account, Qt::EditRole))
            return false;
        grid->settleNow();
        // Entering the grid may read its lines again.
        grid->setFocus();
        focusSettled();
        cell.grid = grid;
        cell.settle = [grid] { grid->settleNow(); };
        grid->setCurrentIndex(m->index(m->currentRow(), amountColumnOf(m, amount)));
        focusSettled();
        cell.first = QPoint(amountColumnOf(m, amount), m->currentRow());
        cell.next = QPoint(amountColumnOf(m, next), m->currentRow());
        return indexOf(cell, true).isValid() && grid->currentIndex() == indexOf(cell, false);
    }

    bool open(const QString& where, AmountCell& cell)
    {
        if (where.startsWith("科目期初金额导入") || where == "部门科目期初金额导入") {
            const bool departments = where == "部门科目期初金额导入";
            auto* w = departments ? new TBgBgmFm : new TBgSbjFm;
            cell.window.reset(w);
            if (!showActive(w))
                return false;
            const QAbstractItemModel* m = w->wwDBGrid1->model();
            const bool foreign = where.endsWith("外币");
            const int from = rowOf(m, foreign ? "1102" : "110101");
            cell.grid = w->wwDBGrid1;
            cell.first = QPoint(amountColumnOf(m, foreign ? "F_AMT" : "N_AMT"), from);
            cell.next = QPoint(amountColumnOf(m, "N_AMT"), from + 1);
            w->setCurrentCell(from, foreign ? "F_AMT" : "N_AMT");
            w->wwDBGrid1->setFocus();
            return from >= 0;
        }
        if (where == "凭证输入")
            return lineWindow(cell, new TACJRNFm, "1102", "JRAMT", "RATE");
        if (where == "常用凭证") {
            auto* w = new TAcmonFm;
            return lineWindow(cell, w, "1102", "JRAMT", "RATE", w->JRN_NOEdit);
        }
        if (where == "借贷分栏凭证") {
            UseDebitCreditEntry = true;
            auto* w = new TAcjrxFm;
            w->dcEntry()->controlItemsDialog = [](ControlItemsRequest&) { return true; };
            // A line has one side: the credit cell Enter goes to takes no amount beside the debit.
            if (!lineWindow(cell, w, "6101", "DEBIT", "CREDIT"))
                return false;
            cell.nextTakesAmounts = false;
            return true;
        }
        if (where == "进销存凭证编修") {
            StagedVoucher v;
            v.date = QDate(2026, 1, 5);
            v.lines.push_back({.account = "6101", .amount = 100});
            if (WriteStagedVoucher(v).isEmpty())
                return false;
            auto* w = TTACJRMFm::create();
            cell.window.reset(w);
            if (!w || !showActive(w))
                return false;
            TableGridModel* m = w->DBGrid1->gridModel();
            cell.grid = w->DBGrid1;
            cell.first = QPoint(amountColumnOf(m, "JRAMT"), 0);
            cell.next = QPoint(amountColumnOf(m, "PRJ_NO"), 0);
            cell.nextTakesAmounts = false;
            w->DBGrid1->setFocus();
            w->DBGrid1->setCurrentIndex(indexOf(cell, false));
            return true;
        }
        if (where.startsWith("币别建档")) {
            auto* w = new TACDOLFm;
            cell.window.reset(w);
            if (!showActive(w))
                return false;
            w->EditAc->trigger();
            focusSettled();
            const bool closing = where.endsWith("期末汇率");
            cell.grid = w->MonthGrid;
            cell.first = QPoint(closing ? 2 : 1, 0);
            cell.next = closing ? QPoint(1, 1) : QPoint(2, 0);
            w->MonthGrid->setFocus();
            w->MonthGrid->setCurrentIndex(indexOf(cell, false));
            return true;
        }
        if (where == "期末调汇") {
            InsertRow(db, "ACDOL", {{"DOL_NO", "JPY"}, {"DOL_NAME", QStringLiteral("日圆")}, {"RATE", 0.2}});
            auto* w = new TDolCloseFm;
            cell.window.reset(w);
            if (!showActive(w))
                return false;
            const QAbstractItemModel* m = w->wwDBGrid1->model();
            cell.grid = w->wwDBGrid1;
            cell.first = QPoint(2, 0);
            cell.next = QPoint(2, 1);
            w->wwDBGrid1->setFocus();
            w->wwDBGrid1->setCurrentIndex(indexOf(cell, false));
            return m->rowCount() == 2;
        }
        if (where == "预算资料建档") {
            port->answer(1);
            if (FetchBudgetAccounts(db) <= 0)
                return false;
            auto* w = new TACBGMFm;
            cell.window.reset(w);
            if (!showActive(w))
                return false;
            w->EditAc->trigger();
            focusSettled();
            cell.firstEdit = w->findChild<QLineEdit*>("BGR_AMT01");
            cell.nextEdit = w->findChild<QLineEdit*>("BGR_AMT02");
            if (!cell.firstEdit || !cell.nextEdit)
                return false;
            cell.firstEdit->setFocus(Qt::TabFocusReason);
            return cell.firstEdit->hasFocus();
        }
        return false;
    }

    static QString textOf(const AmountCell& cell, bool next)
    {
        if (!cell.grid)
            return (next ? cell.nextEdit : cell.firstEdit)->text();
        return indexOf(cell, next).data(Qt::EditRole).toString();
    }

    static bool movedOn(const AmountCell& cell)
    {
        return cell.grid ? cell.grid->currentIndex() == indexOf(cell, true)
                         : QApplication::focusWidget() == cell.nextEdit;
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup()
    {
        UseDebitCreditEntry = false;
        closeYear();
    }

    void anAmountCellKeepsWhatIsTyped_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("keys");   // "\n" is Enter
        QTest::addColumn<double>("kept");    // NaN: what the cell held
        QTest::addColumn<double>("next");    // typed after the Enter; NaN: nothing typed there
        const double none = std::nan("");
        for (const char* where : {"科目期初金额导入", "科目期初金额导入 外币", "部门科目期初金额导入", "凭证输入",
                                  "借贷分栏凭证", "常用凭证", "进销存凭证编修", "币别建档 期初汇率",
                                  "币别建档 期末汇率", "期末调汇", "预算资料建档"}) {
            const QString w = QString::fromUtf8(where);
            // The debit and credit cells are typed like a calculator, digit
            // by digit into their cells: there the point key goes over to
            // the decimals and back, and the cells show it as it is typed.
            const bool digitCells = w == QStringLiteral("借贷分栏凭证");
            QTest::addRow("%s: a second point", where) << w << "12..5\n" << (digitCells ? 125.0 : 12.5) << none;
            QTest::addRow("%s: a letter", where) << w << "1a2\n" << 12.0 << none;
            QTest::addRow("%s: Enter, then the next", where) << w << "250.5\n500\n" << 250.5 << 500.0;
            // Enter on a cell not typed into moves on too, never to the
            // window's default button (the openings' 存档).
            QTest::addRow("%s: Enter alone", where) << w << "\n500\n" << none << 500.0;
        }
    }
    void anAmountCellKeepsWhatIsTyped()
    {
        QFETCH(QString, where);
        QFETCH(QString, keys);
        QFETCH(double, kept);
        QFETCH(double, next);
        AmountCell cell;
        QVERIFY(open(where, cell));
        port->clear();
        if (std::isnan(kept))
            kept = amountOf(textOf(cell, false));
        const qsizetype enter = keys.indexOf(QLatin1Char('\n'));
        typeAsUser(keys.left(enter + 1));
        cell.settle();
        QCOMPARE(amountOf(textOf(cell, false)), kept);
        QVERIFY(movedOn(cell));
        if (!std::isnan(next) && cell.nextTakesAmounts) {
            typeAsUser(keys.mid(enter + 1));
            cell.settle();
            QCOMPARE(amountOf(textOf(cell, true)), next);
            QCOMPARE(amountOf(textOf(cell, false)), kept);
        }
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        for (int i = 0; i < 4; ++i)
            port->answer(1);   // leave without saving
        cell.window->close();
    }

    // A paste is checked as the same text typed: what is no number ("abc",
    // full-width digits, "12abc") is refused in words with the amount kept,
    // a third decimal with the message typing it gets; a figure copied from
    // a sheet (thousands, a line end) is taken whole; an empty clipboard
    // leaves the amount as it was. Pasted, they once left 0 without a word,
    // or the amount rounded. The digit cells take full-width digits typed,
    // and so pasted.
    void aPasteIsCheckedAsTypingIs_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("message");
        const QString two = QStringLiteral("此栏最多只能输入 2 位小数!");
        for (const char* place : {"凭证输入", "借贷分栏凭证", "预算资料建档", "科目期初金额导入", "期末调汇"}) {
            const QString w = QString::fromUtf8(place);
            const bool digitCells = w == QStringLiteral("借贷分栏凭证");
            const bool rate = w == QStringLiteral("期末调汇");
            const auto add = [&](const char* how, const QString& pasted, double kept, const QString& message) {
                QTest::addRow("%s, %s: %s", place, how, qPrintable(pasted.trimmed()))
                    << w << QString::fromUtf8(how) << pasted << kept << message;
            };
            add("Ctrl+V", "abc", 250.5, "'abc' 不是有效的数值");
            add("Ctrl+V", "12abc", 250.5, "'12abc' 不是有效的数值");
            if (digitCells)
                add("Ctrl+V", QStringLiteral("１２３"), 123, QString());
            else
                add("Ctrl+V", QStringLiteral("１２３"), 250.5, QStringLiteral("'１２３' 不是有效的数值"));
            add("Ctrl+V", "12.345", rate ? 12.345 : 250.5, rate ? QString() : two);
            add("Ctrl+V", " 1,234.5\n", 1234.5, QString());
            // A line end or a tab beside a thousands separator is a blank
            // there: the amount is right, and nothing hidden stays typed.
            for (const auto& [name, pasted, kept] : {std::tuple{"a line end after a separator", ",\r64", 64.0},
                                                     {"a line end before separators", "1\r,,,,,", 1.0},
                                                     {"a tab after a separator", ",\t64", 64.0}})
                QTest::addRow("%s, Ctrl+V: %s", place, name) << w << "Ctrl+V" << QString::fromLatin1(pasted) << kept
                                                             << QString();
            // Nothing to paste changes nothing: it once blanked the amount,
            // and a control character alone still did, in a cell and an edit.
            add("Ctrl+V", "", 250.5, QString());
            if (w == QStringLiteral("凭证输入") || w == QStringLiteral("预算资料建档") || digitCells)
                for (const auto& [name, pasted] : qwtest::NothingToPaste())
                    QTest::addRow("%s, Ctrl+V: only %s", place, name) << w << "Ctrl+V" << pasted << 250.5 << QString();
            // The other ways to paste in the two windows the amounts were
            // pasted into: the main window's 贴上 and the edit's menu (the
            // digit cells have none; a grid cell's menu is tried under a
            // window manager, where a menu leaves the cell's editor open).
            if (w == QStringLiteral("凭证输入") || w == QStringLiteral("预算资料建档") || digitCells) {
                for (const char* how : {"菜单", "贴上"}) {
                    if (QByteArray(how) == "菜单" && w != QStringLiteral("预算资料建档"))
                        continue;
                    add(how, "12abc", 250.5, "'12abc' 不是有效的数值");
                    add(how, "12.345", 250.5, two);
                    add(how, "88", 88, QString());
                    if (QByteArray(how) == "贴上")
                        add(how, "", 250.5, QString());
                }
            }
        }
    }
    void aPasteIsCheckedAsTypingIs()
    {
        QFETCH(QString, where);
        QFETCH(QString, how);
        QFETCH(QString, pasted);
        QFETCH(double, kept);
        QFETCH(QString, message);
        AmountCell cell;
        QVERIFY(open(where, cell));
        port->clear();
        QGuiApplication::clipboard()->setText(pasted);
        typeAsUser("250.5");
        QPointer<QWidget> edit = QApplication::focusWidget();
        QVERIFY(edit);
        // A click into an amount selects it, so that the paste goes over it.
        if (auto* line = qobject_cast<QLineEdit*>(edit))
            line->selectAll();
        if (how == QStringLiteral("Ctrl+V")) {
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QStringLiteral("贴上")) {
            PasteInto(edit);
        } else {
            QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(edit, &menuAsked);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction* paste = nullptr;
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QLineEdit::tr("&Paste")))
                    paste = a;
            QVERIFY(paste && paste->isEnabled());
            QPointer<QMenu> shown(menu);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
            QTRY_VERIFY(!shown);
            // The window is active again once the menu is gone, as the window
            // manager makes it (the offscreen screen leaves none active).
            cell.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(cell.window.get()));
        }
        QCOMPARE(port->messages.isEmpty() ? QString() : port->lastMessage(), message);
        QCOMPARE(port->messages.size(), message.isEmpty() ? 0 : 1);
        // What the cell holds is what typing could have put there.
        if (auto* line = qobject_cast<QLineEdit*>(edit.get())) {
            const QString held = line->text();
            QVERIFY2(std::none_of(held.begin(), held.end(), [](QChar c) { return c.category() == QChar::Other_Control; }),
                     held.toUtf8().toPercentEncoding().constData());
        }
        // The cell is still typed into: Enter gives it to the grid.
        QTRY_COMPARE(QApplication::focusWidget(), edit.get());
        typeAsUser("\n");
        cell.settle();
        QCOMPARE(amountOf(textOf(cell, false)), kept);
        QVERIFY(movedOn(cell));
        for (int i = 0; i < 4; ++i)
            port->answer(1);   // leave without saving
        cell.window->close();
    }

    void aPasteIntoACellNotTypedIntoIsTypedThere_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<double>("kept");   // NaN: what the cell held
        QTest::addColumn<QString>("message");
        const double held = std::nan("");
        for (const char* place : {"凭证输入", "借贷分栏凭证", "常用凭证", "进销存凭证编修", "科目期初金额导入",
                                  "币别建档 期初汇率", "期末调汇"}) {
            const QString w = QString::fromUtf8(place);
            const bool rate = w.startsWith(QStringLiteral("币别建档")) || w == QStringLiteral("期末调汇");
            for (const char* how : {"Ctrl+V", "贴上"}) {
                QTest::addRow("%s, %s: 123", place, how) << w << how << "123" << 123.0 << QString();
                QTest::addRow("%s, %s: 12abc", place, how)
                    << w << how << "12abc" << held << QStringLiteral("'12abc' 不是有效的数值");
            }
            if (!rate)
                QTest::addRow("%s, Ctrl+V: 12.345", place)
                    << w << "Ctrl+V" << "12.345" << held << QStringLiteral("此栏最多只能输入 2 位小数!");
        }
    }
    // An amount cell chosen, not typed into, takes a paste (Ctrl+V or the
    // main window's 贴上) as the same text typed there: its editor opens
    // over the amount and the paste goes in whole, or is refused in words
    // with the amount kept. Nothing happened once, without a word.
    void aPasteIntoACellNotTypedIntoIsTypedThere()
    {
        QFETCH(QString, where);
        QFETCH(QString, how);
        QFETCH(QString, pasted);
        QFETCH(double, kept);
        QFETCH(QString, message);
        AmountCell cell;
        QVERIFY(open(where, cell));
        QVERIFY(cell.grid);
        port->clear();
        if (std::isnan(kept))
            kept = amountOf(textOf(cell, false));
        QGuiApplication::clipboard()->setText(pasted);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cell.grid));
        QCOMPARE(cell.grid->currentIndex(), indexOf(cell, false));
        if (how == QStringLiteral("Ctrl+V"))
            QTest::keyClick(cell.grid, Qt::Key_V, Qt::ControlModifier);
        else
            PasteInto(QApplication::focusWidget());
        QCOMPARE(port->messages.isEmpty() ? QString() : port->lastMessage(), message);
        QCOMPARE(port->messages.size(), message.isEmpty() ? 0 : 1);
        // The cell is being typed into: Enter gives it to the grid.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != cell.grid && cell.grid->isAncestorOf(editor));
        typeAsUser("\n");
        cell.settle();
        QCOMPARE(amountOf(textOf(cell, false)), kept);
        QVERIFY(movedOn(cell));
        for (int i = 0; i < 4; ++i)
            port->answer(1);   // leave without saving
        cell.window->close();
    }

    void anEmptyPasteLeavesAChosenCellAlone_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("pasted");   // null: the clipboard cleared
        for (const char* place : {"凭证输入", "常用凭证", "进销存凭证编修", "科目期初金额导入", "期末调汇"})
            for (const char* how : {"Ctrl+V", "贴上"})
                QTest::addRow("%s, %s", place, how) << QString::fromUtf8(place) << QString::fromUtf8(how) << QString();
        for (const auto& [name, pasted] : qwtest::NothingToPaste())
            QTest::addRow("凭证输入, Ctrl+V: only %s", name) << QStringLiteral("凭证输入") << "Ctrl+V" << pasted;
    }
    // Nothing on the clipboard, or nothing that would go in: the cell chosen
    // is not opened and keeps its amount. 贴上 once blanked it to 0.00.
    void anEmptyPasteLeavesAChosenCellAlone()
    {
        QFETCH(QString, where);
        QFETCH(QString, how);
        QFETCH(QString, pasted);
        AmountCell cell;
        QVERIFY(open(where, cell));
        QVERIFY(cell.grid);
        QVERIFY(cell.grid->model()->setData(indexOf(cell, false), "321", Qt::EditRole));
        cell.settle();
        QCOMPARE(amountOf(textOf(cell, false)), 321.0);
        port->clear();
        if (pasted.isNull())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(pasted);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cell.grid));
        QCOMPARE(cell.grid->currentIndex(), indexOf(cell, false));
        if (how == QStringLiteral("Ctrl+V"))
            QTest::keyClick(cell.grid, Qt::Key_V, Qt::ControlModifier);
        else
            PasteInto(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(cell.grid));
        cell.settle();
        QCOMPARE(amountOf(textOf(cell, false)), 321.0);
        QVERIFY(port->messages.isEmpty());
        for (int i = 0; i < 4; ++i)
            port->answer(1);   // leave without saving
        cell.window->close();
    }

    // A decimal beyond what the amount keeps is refused with the amount
    // edits' message, in a box of its own; once it is answered the cell is
    // still being typed into, holding the rest of the amount.
    void aDecimalTooManyIsRefusedInWords()
    {
        port.reset();
        port = std::make_unique<AnsweredBoxes>();
        AmountCell cell;
        QVERIFY(open("科目期初金额导入", cell));
        typeAsUser("12.345");
        QCOMPARE(port->lastMessage(), QStringLiteral("此栏最多只能输入 2 位小数!"));
        // The window comes back to the front, as the window manager brings it.
        cell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(cell.window.get()));
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("12.34"));
        typeAsUser("\n");
        QCOMPARE(amountOf(textOf(cell, false)), 12.34);
        QVERIFY(movedOn(cell));
        port->answer(1);
        cell.window->close();
    }
};

QTEST_MAIN(TstAmountCells)
#include "tst_amountcells.moc"
