// Amounts in digit cells: what each cell shows, the cell lines, typing like a
// calculator, the label's symbols, the data-bound edit and the grid cell editor.
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/AmountCellDelegate.h"
#include "frame/ui/windows/AmountCells.h"
#include "frame/ui/windows/TccDBDollarEdit.h"
#include "frame/ui/windows/TccDollarLabel.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace qw;

namespace {

// Cells joined; "_" for an empty cell.
QString joined(const AmountCellTexts& t)
{
    QString s;
    // Each cell adds its own text or one underscore, so with one character per cell the position
    // in the result is the cell index: "______-500" has the sign in cell 6.
    for (const QString& c : t.cells)
        s += c.isEmpty() ? QStringLiteral("_") : c;
    return s;
}

// Runs a key script on a typing state: digits, "." point, B backspace, D delete,
// C Ctrl+Delete, "-" change sign, "+" make positive, H home, E end, L/R arrows,
// "<"/">" Ctrl+arrows, I insert/overwrite.
void run(AmountTyping& t, const QString& keys)
{
    // Keys are handled strictly in order, and a character that matches no branch is skipped
    // without an error, so a mistyped script shows up only as a wrong value or caret. Letters are
    // case sensitive.
    for (const QChar k : keys) {
        if (k.isDigit())
            t.digit(k.digitValue());
        else if (k == '.')
            t.point();
        else if (k == 'B')
            t.backspace();
        else if (k == 'D')
            t.del();
        else if (k == 'C')
            t.clear();
        else if (k == '-')
            t.toggleSign();
        else if (k == '+')
            t.makePositive();
        else if (k == 'H')
            t.home();
        else if (k == 'E')
            t.end();
        else if (k == 'L')
            t.left(false);
        else if (k == 'R')
            t.right(false);
        else if (k == '<')
            t.groupLeft();
        else if (k == '>')
            t.groupRight();
        else if (k == 'I')
            t.insertMode = !t.insertMode;
    }
}

// NO is the primary key, which the bound edit test needs to get back to a row with findKey. The
// names here must match the ones that test sets and reads.
TableDef amountTable()
{
    TableDef d;
    d.name = QStringLiteral("_AMT");
    d.fields = {{"NO", FieldType::String, 4}, {"AMT", FieldType::Float, 0, 2}};
    d.primaryKey = {"NO"};
    return d;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name first. Column names and types there must match the QFETCH calls. Every test
// builds its own objects, so none depends on another having run.
class TstAmountControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A value is scaled by its decimals and its digits are set flush right, one per cell; sign and
    // symbol need cells of their own. What does not fit turns into asterisks with the overflow
    // flag set, and no shortened number is shown.
    void cellsShowTheAmount_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("aligned");
        QTest::addColumn<bool>("showSign");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("overflow");
        const QString none;
        const QString dollar = QStringLiteral("＄");
        // 1234567.89 with two decimals gives the nine digits 123456789, which leaves one of the
        // ten cells free.
        QTest::newRow("digits, empty first cell") << 1234567.89 << 10 << 2 << none << false << true << false
                                                  << "_123456789" << false;
        QTest::newRow("symbol takes the free cell") << 1234567.89 << 10 << 2 << dollar << false << true << false
                                                    << "＄123456789" << false;
        QTest::newRow("largest that fits") << 99999999.99 << 10 << 2 << none << false << true << false
                                           << "9999999999" << false;
        // The two decimals count even when they are zero: 123456789.00 needs eleven digits for ten
        // cells.
        QTest::newRow("one digit more: asterisks") << 123456789.0 << 10 << 2 << none << false << true << false
                                                   << "**********" << true;
        // Ten digits would fit alone, but the symbol needs an eleventh cell. The symbol keeps its
        // cell and the other nine get asterisks.
        QTest::newRow("full with symbol: asterisks but the symbol")
            << 12345678.9 << 10 << 2 << dollar << false << true << false << "＄*********" << true;
        QTest::newRow("negative with sign") << -5.0 << 10 << 2 << none << false << true << false << "______-500"
                                            << false;
        // With the sign switched off, -5 and 5 show the same digits, and the missing sign does not
        // count as an overflow.
        QTest::newRow("negative without sign") << -5.0 << 10 << 2 << none << false << false << false
                                               << "_______500" << false;
        QTest::newRow("negative sign takes a cell") << -1234567.89 << 10 << 2 << none << false << true << false
                                                    << "-123456789" << false;
        // An empty zero drops the currency symbol as well. The focused row below shows 000
        // instead, the units and both decimals, so that there is something to type over.
        QTest::newRow("zero empty") << 0.0 << 10 << 2 << dollar << false << true << false << "__________" << false;
        QTest::newRow("zero while focused") << 0.0 << 10 << 2 << none << false << true << true << "_______000"
                                            << false;
        QTest::newRow("no decimals rounds half away") << 0.5 << 5 << 0 << none << false << true << false << "____1"
                                                      << false;
        QTest::newRow("no decimals overflow") << 12345.0 << 4 << 0 << none << false << true << false << "****"
                                              << true;
        QTest::newRow("three decimals") << 2.345 << 6 << 3 << none << false << true << false << "__2345" << false;
        // 999999 fills all six cells, so the minus sign is what causes the overflow.
        QTest::newRow("three decimals, too long") << -999.999 << 6 << 3 << none << false << true << false
                                                  << "******" << true;
        QTest::newRow("one decimal rounds") << 7.25 << 5 << 1 << none << false << true << false << "___73" << false;
        // 1.005 has no exact binary form and is held slightly below that, so simply rounding value
        // * 100 would give 100. The expected 101 demands rounding by the decimal reading of the
        // number.
        QTest::newRow("binary halves round up") << 1.005 << 10 << 2 << none << false << true << false
                                                << "_______101" << false;
        QTest::newRow("symbol just left of the number") << 5.0 << 10 << 2 << dollar << false << true << false
                                                        << "______＄500" << false;
        QTest::newRow("symbol aligned left") << 5.0 << 10 << 2 << dollar << true << true << false << "＄______500"
                                             << false;
    }
    void cellsShowTheAmount()
    {
        QFETCH(double, value);
        QFETCH(int, cells);
        QFETCH(int, decimals);
        QFETCH(QString, symbol);
        QFETCH(bool, aligned);
        QFETCH(bool, showSign);
        QFETCH(bool, focused);
        QFETCH(QString, expected);
        QFETCH(bool, overflow);
        // Only these four options come from the row; the others keep their defaults, and the zero
        // rows depend on those defaults too.
        AmountTextOptions opt;
        opt.currencySymbol = symbol;
        opt.symbolAligned = aligned;
        opt.showNegativeSign = showSign;
        opt.focused = focused;
        const AmountCellTexts t = AmountCellsFor(value, cells, decimals, opt);
        QCOMPARE(t.cells.size(), cells);
        QCOMPARE(joined(t), expected);
        QCOMPARE(t.overflow, overflow);
    }

    void linesAndGeometry()
    {
        // Ten cells, two decimals: the decimal line at 8, thousands lines at 5 and 2.
        QCOMPARE(AmountLineKind(8, 10, 2), AmountLine::Decimal);
        // Line i is the left border of cell i. The whole digits fill cells 0 to 7, so counting
        // three cells left from the decimal line at 8 gives 5 and then 2.
        QCOMPARE(AmountLineKind(5, 10, 2), AmountLine::Kilobit);
        QCOMPARE(AmountLineKind(2, 10, 2), AmountLine::Kilobit);
        for (int i : {1, 3, 4, 6, 7, 9})
            QCOMPARE(AmountLineKind(i, 10, 2), AmountLine::Grid);
        // Without decimals the count starts at the right edge of the cells: 6 - 3 = 3.
        QCOMPARE(AmountLineKind(3, 6, 0), AmountLine::Kilobit);

        const AmountGeometry g = AmountGeometry::compute(121, 10, 1);
        QCOMPARE(g.cell, 11);
        QCOMPARE(g.extra, 2);
        QCOMPARE(g.lineX(1), 13);
        QCOMPARE(g.cellLeft(1), 14);
        QCOMPARE(g.cellLeft(9), 110);
        QCOMPARE(g.cellAt(12), 0);
        // A pixel on a line belongs to neither neighbour, so callers must expect -1.
        QCOMPARE(g.cellAt(13), -1);
        QCOMPARE(g.cellAt(14), 1);
        QCOMPARE(g.cellAt(120), 9);
        // Ten cells of 15 plus nine lines of 1 make 159; no line is counted at the outer edges.
        QCOMPARE(AmountGeometry::fixedWidth(10, 1, 15), 159);
    }

    // Carets are cell indexes for ten cells with two decimals: 7 is the units cell, 8 and 9 are
    // the decimals. In the whole part a digit pushes the ones before it left and the caret stays;
    // in the decimals the caret steps right after each digit.
    void typing_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("caret");
        QTest::newRow("calculator entry") << 0.0 << "123" << 123.0 << 7;
        QTest::newRow("point then decimal") << 0.0 << "123.4" << 123.4 << 9;
        QTest::newRow("backspace in decimals") << 0.0 << "123.4B" << 123.0 << 8;
        QTest::newRow("change sign") << 0.0 << "123.4-" << -123.4 << 9;
        QTest::newRow("make positive") << 0.0 << "123.4-+" << 123.4 << 9;
        // The point toggles: the first one goes to cell 8, the second returns to the units cell,
        // where 7 turns 1.5 into 17.5.
        QTest::newRow("point back to units") << 1.5 << "..7" << 17.5 << 7;
        // L puts the caret on the 2 in cell 6. The 9 lands in that cell and pushes 1 and 2 left,
        // giving 1293; in overwrite mode, in the next row, it replaces the 2 and gives 193.
        QTest::newRow("insert left of the caret") << 123.0 << "L9" << 1293.0 << 6;
        QTest::newRow("overwrite") << 123.0 << "IL9" << 193.0 << 6;
        // With the caret on the 3, backspace takes the 2 to its left and the 1 moves up. When
        // there is no digit to the left, as in the next row, the units digit itself goes.
        QTest::newRow("backspace removes the digit left") << 123.0 << "B" << 13.0 << 7;
        QTest::newRow("backspace on the only digit") << 5.0 << "B" << 0.0 << 7;
        QTest::newRow("delete under the caret") << 123.0 << "D" << 12.0 << 7;
        QTest::newRow("delete a decimal") << 1.56 << ".D" << 1.6 << 8;
        // 123 occupies cells 5 to 7. Home goes one further, to the free cell 4, so that a new
        // leading digit can be entered there.
        QTest::newRow("home enters a leading digit") << 123.0 << "H9" << 9123.0 << 4;
        QTest::newRow("ctrl+delete clears") << 123.45 << "HC" << 0.0 << 7;
        // The 5 goes into cell 8 and pushes the 2 to cell 9. The 3 has no cell left and is
        // dropped, without rounding.
        QTest::newRow("decimals insert and drop the last") << 1.23 << ".5" << 1.52 << 9;
        QTest::newRow("last decimal cell keeps the caret") << 1.23 << ".56" << 1.56 << 9;
        QTest::newRow("right stops at the last cell") << 0.0 << "RRRRR" << 0.0 << 9;
        QTest::newRow("left stops at the leftmost") << 12.0 << "LLLLL" << 12.0 << 5;
        // A jump covers three cells in the whole part, 7 to 4 to 1. The next row stops at 0, the
        // free cell before the seven digits.
        QTest::newRow("group jumps left") << 1234567.0 << "<<" << 1234567.0 << 1;
        QTest::newRow("group jumps stop at the leftmost") << 1234567.0 << "<<<<" << 1234567.0 << 0;
        QTest::newRow("group jumps right") << 1.0 << ">" << 1.0 << 8;
        QTest::newRow("group jumps right stop at the end") << 1.0 << ">>" << 1.0 << 9;
        // End is cell 9. Backspace removes the 2 in cell 8, the 3 moves into its place and the
        // caret follows it there.
        QTest::newRow("end then backspace") << 1.23 << "EB" << 1.3 << 8;
        QTest::newRow("negative keeps its sign") << -4.0 << "2" << -42.0 << 7;
    }
    void typing()
    {
        QFETCH(double, start);
        QFETCH(QString, keys);
        QFETCH(double, value);
        QFETCH(int, caret);
        AmountTyping t(10, 2);
        t.setValue(start);
        // The scripts count from the units cell, so the caret is placed there whatever value was
        // set.
        t.setCaret(t.unitsCell());
        run(t, keys);
        QCOMPARE(t.value(), value);
        QCOMPARE(t.caret(), caret);
    }

    void typingRespectsMaxLengthAndOverflowStaysValue()
    {
        AmountTyping t(10, 2);
        // The fourth digit is refused outright: 1234 stays 123 and the digits already entered do
        // not shift.
        t.maxLength = 3;
        run(t, QStringLiteral("1234"));
        QCOMPARE(t.value(), 123.0);
        // Without a limit below the cells, more digits than cells keep the value.
        AmountTyping u(6, 2);
        run(u, QStringLiteral("123456"));
        QCOMPARE(u.value(), 123456.0);
        // Six cells with two decimals show at most four whole digits. The typed value is still
        // kept in full, and only the display reports the overflow.
        QVERIFY(AmountCellsFor(u.value(), 6, 2, {}).overflow);
    }

    // The whole digits are listed from the units leftwards, with a minus sign last, while the
    // decimals are in reading order and padded with zeros: 1234.5 gives 4, 3, 2, 1 and 5, 0.
    void labelSymbols_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("digital");
        QTest::addColumn<QStringList>("decimal");
        QTest::newRow("plain") << 1234.5 << 2 << QStringList{"4", "3", "2", "1"} << QStringList{"5", "0"};
        QTest::newRow("cut, not rounded") << -5.678 << 2 << QStringList{"5", "-"} << QStringList{"6", "7"};
        QTest::newRow("whole number") << 70.0 << 3 << QStringList{"0", "7"} << QStringList{"0", "0", "0"};
        QTest::newRow("no decimals") << 9.99 << 0 << QStringList{"9"} << QStringList{};
    }
    void labelSymbols()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QStringList, digital);
        QFETCH(QStringList, decimal);
        TccDollarLabel l;
        l.setDecimalNumber(decimals);
        l.SetValue(value);
        QCOMPARE(l.digitalSymbols(), digital);
        QCOMPARE(l.decimalSymbols(), decimal);
    }

    void labelShowsCaptionsAndSymbolsInCells()
    {
        TccDollarLabel l;
        l.SetValue(0);   // the held amount is already 0: captions stay
        // One caption per cell from left to right: 元 in cell 7 marks the units, 角 and 分 the two
        // decimals.
        const QStringList heading = {"千", "百", "十", "萬", "千", "百", "十", "元", "角", "分"};
        for (int k = 0; k < 10; ++k)
            QCOMPARE(l.cellText(k), heading.at(k));
        l.SetValue(1234.5);
        // 1234 ends in the units cell 7 and so starts in cell 4. Cell 3 is now empty, because an
        // amount replaces the captions in unused cells as well.
        QCOMPARE(l.cellText(7), QString("4"));
        QCOMPARE(l.cellText(4), QString("1"));
        QCOMPARE(l.cellText(3), QString());
        QCOMPARE(l.cellText(8), QString("5"));
        QCOMPARE(l.cellText(9), QString("0"));
        l.setDigitalNumber(1);   // below the decimals: ignored
        QCOMPARE(l.digitalNumber(), 10);
        l.setDecimalNumber(11);
        QCOMPARE(l.decimalNumber(), 2);
        l.setCellWidth(15);
        // The label is 4 pixels wider than the 159 that AmountGeometry::fixedWidth gives for ten
        // cells of 15.
        QCOMPARE(l.width(), 159 + 4);
    }

    // A setting out of range is ignored and the former one stays. The digit count goes up to 18
    // and must be above the decimals, so the order of the calls matters: 3 digits is refused here
    // because 3 decimals were set just before.
    void editRefusesSettingsOutOfRange()
    {
        TccCustomDollarEdit e;
        e.setDigitalNumber(19);
        QCOMPARE(e.digitalNumber(), 10);
        e.setDecimalNumber(10);
        QCOMPARE(e.decimalNumber(), 2);
        e.setDecimalNumber(-1);
        QCOMPARE(e.decimalNumber(), 2);
        e.setMaxLength(19);
        QCOMPARE(e.maxLength(), 18);
        e.setDigitalNumber(18);
        QCOMPARE(e.digitalNumber(), 18);
        e.setDecimalNumber(3);
        e.setDigitalNumber(3);   // not above the decimals
        QCOMPARE(e.digitalNumber(), 18);
    }

    void drawnCellsHaveTheirLinesAndBackground()
    {
        TccCustomDollarEdit settings;
        settings.setColor(Qt::white);
        settings.setShowNegativeColor(true);
        // Same width and line thickness as the picture below, so these positions are where the
        // drawing must have put its lines and cells.
        const AmountGeometry g = AmountGeometry::compute(121, 10, 1);
        QImage img(121, 25, QImage::Format_RGB32);
        {
            // Starting from black makes any spot the drawing leaves unpainted count as ink further
            // down.
            img.fill(Qt::black);
            QPainter p(&img);
            // The painter is confined to this block so that painting has ended before the pixels
            // are read.
            DrawAmountCells(p, img.rect(), settings, 0);
        }
        QCOMPARE(QColor(img.pixel(g.lineX(8), 12)), QColor(255, 0, 0));
        QCOMPARE(QColor(img.pixel(g.lineX(5), 12)), QColor(0, 0, 0));
        QCOMPARE(QColor(img.pixel(g.lineX(1), 12)), QColor(192, 192, 192));
        // Zero with ZeroEmpty: nothing but background inside the cells.
        auto inkIn = [&](int cell) {
            // White and pure red both count as background; any other pixel in the full height of
            // the cell is ink.
            int n = 0;
            for (int x = g.cellLeft(cell); x < g.cellLeft(cell) + g.cellWidth(cell); ++x)
                for (int y = 0; y < img.height(); ++y)
                    if (QColor(img.pixel(x, y)) != QColor(Qt::white) && QColor(img.pixel(x, y)) != QColor(255, 0, 0))
                        ++n;
            return n;
        };
        for (int k = 0; k < 10; ++k)
            QCOMPARE(inkIn(k), 0);
        {
            // The picture is not cleared in between, so each drawing must cover what the last one
            // left.
            QPainter p(&img);
            DrawAmountCells(p, img.rect(), settings, 5);
        }
        QVERIFY(inkIn(7) > 0);
        QVERIFY(inkIn(6) > 0);   // the currency symbol just left of the number
        QCOMPARE(inkIn(5), 0);
        {
            QPainter p(&img);
            DrawAmountCells(p, img.rect(), settings, -5);
        }
        // Cell 2 is far left of the digits of -5.00, which start in cell 7, and the point is near
        // the top, so only background can be there.
        QCOMPARE(QColor(img.pixel(g.cellLeft(2) + 2, 2)), QColor(255, 0, 0));   // negative background
    }

    void editTypesThroughKeys()
    {
        TccCustomDollarEdit e;
        QSignalSpy before(&e, &TccCustomDollarEdit::beforeChange);
        QSignalSpy changed(&e, &TccCustomDollarEdit::changed);
        QTest::keyClicks(&e, "12");
        QCOMPARE(e.GetValue(), 0.0);   // a plain edit starts locked
        e.setTypingLock(false);
        e.setCaretCell(7);
        QTest::keyClicks(&e, "123.4");
        // Five keys but four changes: the point only moves the caret. beforeChange comes once,
        // ahead of the first change.
        QCOMPARE(e.GetValue(), 123.4);
        QCOMPARE(before.count(), 1);
        QCOMPARE(changed.count(), 4);
        QTest::keyClick(&e, Qt::Key_Minus, Qt::KeypadModifier);
        QCOMPARE(e.GetValue(), -123.4);
        QTest::keyClick(&e, Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(e.GetValue(), 123.4);
        e.SetValue(7);   // program-side: no change event, re-arms beforeChange
        QCOMPARE(changed.count(), 6);
        QTest::keyClick(&e, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(e.GetValue(), 0.0);
        // SetValue started a new round, so clearing the amount announces itself again with a
        // second beforeChange.
        QCOMPARE(before.count(), 2);
        QTest::keyClick(&e, Qt::Key_Insert, Qt::ControlModifier);
        QVERIFY(!e.insertMode());
    }

    void arrowsLeaveOnlyWhenAllowed()
    {
        TccCustomDollarEdit e;
        e.setTypingLock(false);
        QSignalSpy out(&e, &TccCustomDollarEdit::movedOut);
        QTest::keyClick(&e, Qt::Key_End);
        QTest::keyClick(&e, Qt::Key_Right);
        // At the last cell a right arrow is swallowed by default: the caret stays and nothing is
        // signalled. Once moving out is allowed, the signal carries the key, so that the receiver
        // knows the direction.
        QCOMPARE(out.count(), 0);
        QCOMPARE(e.caretCell(), 9);
        e.setMoveOutAllowed(true);
        QTest::keyClick(&e, Qt::Key_Right);
        QCOMPARE(out.count(), 1);
        QCOMPARE(out.at(0).at(0).toInt(), int(Qt::Key_Right));
        QTest::keyClick(&e, Qt::Key_Up);
        QCOMPARE(out.count(), 2);
    }

    void boundEditFollowsTheField()
    {
        // Declared before the table, so they are destroyed after it.
        qwtest::TestDataRoot root;
        qwtest::TestPort port;
        auto t = NewTable("_AMT", TempDatabase());
        const TableDef d = amountTable();
        PrepareWorkTable(*t, d.name, d.fields, d.primaryKey);
        t->open();
        for (const auto& [no, amt] : {std::pair{"A", 10.5}, std::pair{"B", -3.0}}) {
            t->append();
            t->setValue("NO", no);
            t->setValue("AMT", amt);
            t->post();
        }
        // Appending leaves the second row current, so the test goes back to row A before binding.
        t->first();

        QWidget w;
        auto* e = new TccDBDollarEdit(&w);
        e->setDataSource(t.get());
        e->setDataField("AMT");
        QCOMPARE(e->GetValue(), 10.5);
        QVERIFY(e->typingLock());   // browsing
        t->next();
        QCOMPARE(e->GetValue(), -3.0);

        w.show();
        w.activateWindow();
        // Keyboard focus is given only in an active window, and the lock is cleared on entering,
        // so both waits must come before any typing.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        QVERIFY(!e->typingLock());   // entering clears it: the field can be modified
        QTest::keyClick(e, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClicks(e, "42");
        QCOMPARE(t->state(), Table::State::Edit);   // the first typed change edits
        t->post();                                  // the row's update writes the field
        QVERIFY(t->findKey({"B"}));
        // Row B held -3. Ctrl+Delete removes the digits but keeps the sign, so typing 42 stores
        // -42.
        QCOMPARE(t->field("AMT").asFloat(), -42.0);

        // Esc while editing shows the field again.
        t->edit();
        QTest::keyClicks(e, "9");
        QCOMPARE(e->GetValue(), -429.0);
        QTest::keyClick(e, Qt::Key_Escape);
        QCOMPARE(e->GetValue(), -42.0);
        // Ends the edit begun above, so that no changed row is pending when the table is freed.
        t->cancel();

        e->setReadOnly(true);
        QVERIFY(e->typingLock());
        // The edit holds a plain pointer and does not own the table. It must let go when the table
        // is destroyed first, and then shows 0.
        t.reset();   // a freed table is dropped
        QCOMPARE(e->dataSource(), nullptr);
        QCOMPARE(e->GetValue(), 0.0);
    }

    void gridCellEditor()
    {
        QStandardItemModel model(2, 3);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                model.setData(model.index(r, c), 0.0);
        QTableView view;
        view.setModel(&model);
        auto* d = new AmountCellDelegate(&view);
        // The view does not take ownership of a column delegate; being a child of the view keeps
        // this one alive as long as it is needed. Column 2 keeps the standard delegate.
        view.setItemDelegateForColumn(0, d);
        view.setItemDelegateForColumn(1, d);
        view.resize(500, 200);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));

        view.setCurrentIndex(model.index(0, 0));
        view.edit(model.index(0, 0));
        // Item views create their cell editors as children of the viewport, which is why the
        // search starts there.
        auto* editor = view.viewport()->findChild<TccDBDollarEdit*>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, "12");
        QTest::keyClick(editor, Qt::Key_Return);   // Enter moves on like Tab
        QCOMPARE(model.data(model.index(0, 0)).toDouble(), 12.0);
        QCOMPARE(view.currentIndex(), model.index(0, 1));

        QPointer<TccDBDollarEdit> old = editor;
        // A closed editor is deleted later, from the event loop. Searching before it is gone could
        // find the old editor instead of the new one.
        QTRY_VERIFY(old.isNull());   // the first editor is gone, the next cell's is open
        editor = view.viewport()->findChild<TccDBDollarEdit*>();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, "7");
        // With 7 in the units cell there is still a free cell to the left, so the arrow moves the
        // caret and does not leave the editor.
        QTest::keyClick(editor, Qt::Key_Left);   // inside the number: stays in the editor
        QCOMPARE(view.currentIndex(), model.index(0, 1));
        QTest::keyClick(editor, Qt::Key_Down);   // Down always goes to the grid
        // Leaving with Down also writes the typed amount to the model before the row changes.
        QCOMPARE(model.data(model.index(0, 1)).toDouble(), 7.0);
        QCOMPARE(view.currentIndex(), model.index(1, 1));
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstAmountControls)
#include "tst_amountcontrols.moc"
