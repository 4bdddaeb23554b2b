// Error focus and the editable look of data controls.
#include "frame/rules/AppErrors.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/WindowColors.h"
#include "support/TestPort.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace qw;

// Runs the control helpers on real widgets and reads back what they leave behind: focus, recorded
// messages, palette, edit triggers and text. The slots share no state, since each builds its own
// widgets and the one that expects messages makes its own TestPort. A slot with a _data partner
// runs once per row of it, and QFETCH finds the columns by the names declared there.
class TstControlHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void errorFocus_data()
    {
        QTest::addColumn<bool>("focus");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("focused");
        QTest::newRow("focus and show") << true << true << true << true;
        QTest::newRow("focus, silent") << true << false << true << true;
        QTest::newRow("no focus") << false << true << true << false;
        // A disabled widget cannot take the focus, so the edit stays without it although focus is
        // asked for; the message is still expected.
        QTest::newRow("disabled control") << true << true << false << false;
    }
    void errorFocus()
    {
        QFETCH(bool, focus);
        QFETCH(bool, show);
        QFETCH(bool, enabled);
        QFETCH(bool, focused);
        // Collects the messages ErrorFocus shows, so it has to exist before the call.
        qwtest::TestPort port;
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* other = new QLineEdit(&w);
        auto* edit = new QLineEdit(&w);
        layout->addWidget(other);
        layout->addWidget(edit);
        edit->setEnabled(enabled);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The focus starts on the neighbour, so that finding it on the edit afterwards can only be
        // the work of ErrorFocus.
        other->setFocus();
        // Set only if ErrorFocus returns. It is expected to leave by ESilentAbort in each row, the
        // silent and the unfocused ones too.
        bool ranOn = false;
        try {
            ErrorFocus(edit, QStringLiteral("科目代号 必须输入!"), focus, false, show);
            ranOn = true;
        } catch (const ESilentAbort&) {
        }
        QVERIFY(!ranOn);
        QCOMPARE(edit->hasFocus(), focused);
        if (show) {
            QCOMPARE(port.messages.size(), 1);
            QCOMPARE(port.messages.first().first, QStringLiteral("科目代号 必须输入!"));
            QCOMPARE(port.messages.first().second, 1);
        } else {
            QVERIFY(port.messages.isEmpty());
        }
    }

    void editable()
    {
        QLineEdit edit;
        SetControlEditable(&edit, false);
        QVERIFY(!edit.isEnabled());
        // The colour is read from the Disabled group here and from Active below, because a palette
        // keeps one colour per state.
        QCOMPARE(edit.palette().color(QPalette::Disabled, QPalette::Base), DisabledColor);
        SetControlEditable(&edit, true);
        QVERIFY(edit.isEnabled());
        QCOMPARE(edit.palette().color(QPalette::Active, QPalette::Base), EnabledColor());

        QTableWidget grid(2, 2);
        // A grid is locked through its edit triggers and stays enabled, unlike the line edit above
        // and the button below. Unlocking is only asked to bring back some trigger, not a certain
        // set.
        SetControlEditable(&grid, false);
        QVERIFY(grid.isEnabled());   // still browsable
        QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
        SetControlEditable(&grid, true);
        QVERIFY(grid.editTriggers() != QAbstractItemView::NoEditTriggers);

        QPushButton button;
        SetControlEditable(&button, false);
        QVERIFY(!button.isEnabled());
        SetControlEditable(nullptr, true);   // nothing happens
    }

    void inplaceEditText()
    {
        QTableWidget grid(2, 2);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // No cell is being edited yet, which gives an empty text, as the null grid does at the
        // end.
        QCOMPARE(GetInplaceEditText(&grid), QString());
        grid.setCurrentCell(0, 1);
        // A new QTableWidget has no items, and editItem needs one to open an editor. The comma
        // expression puts an item in the cell first when there is none.
        grid.editItem(grid.item(0, 1) ? grid.item(0, 1) : (grid.setItem(0, 1, new QTableWidgetItem), grid.item(0, 1)));
        // The open editor is a child of the viewport, not of the grid directly. Its text is not
        // yet committed to the item, so the helper must read the editor itself.
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("1,234.50"));
        QCOMPARE(GetInplaceEditText(&grid), QStringLiteral("1,234.50"));
        QCOMPARE(GetInplaceEditText(nullptr), QString());
    }

    // Under the program's Chinese locale a plain validator passes "1,000",
    // which reading the digits took for 0. The edit refuses the grouping as
    // it is typed, and reads what it shows.
    void integerEditTakesDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        QTest::newRow("digits") << "250" << "250" << 250;
        QTest::newRow("grouped thousand") << "1,000" << "1000" << 1000;
        QTest::newRow("badly grouped") << "1,00" << "100" << 100;
        QTest::newRow("letters and blanks") << "1a 2b3" << "123" << 123;
        // After 12345 a sixth digit would make 123456, above the limit of 99999, so that key is
        // refused and the first five stay.
        QTest::newRow("beyond the range") << "123456" << "12345" << 12345;
        QTest::newRow("minus sign") << "-5" << "5" << 5;
        // An empty edit yields the fallback given to IntegerEditValue. Here it is -1, which lies
        // outside 0 to 99999 and so cannot be mistaken for an entry.
        QTest::newRow("nothing") << "" << "" << -1;
    }
    void integerEditTakesDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, value);
        // A default-constructed QLocale is the current default. It is put back right after
        // SetIntegerEdit and before the first check, since a failed check leaves the function at
        // once and would carry the Chinese default into later tests.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QLineEdit edit;
        SetIntegerEdit(&edit, 0, 99999);
        QLocale::setDefault(before);
        // The keys arrive one at a time, so a refused one is dropped and the rest go on: "1a 2b3"
        // ends as "123".
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), shown);
        QCOMPARE(IntegerEditValue(&edit, -1), value);
        // A grouped text set from code is no number the edit could hold.
        edit.setText(QStringLiteral("1,000"));
        QCOMPARE(IntegerEditValue(&edit, -1), -1);
    }
};

QTEST_MAIN(TstControlHelpers)
#include "tst_controlhelpers.moc"
