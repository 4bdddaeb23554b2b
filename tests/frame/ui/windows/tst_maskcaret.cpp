// A masked edit clicked into takes what is typed next where it shows it:
// the caret goes before the first place not typed yet at or before the
// click. The click right of an empty date once left the caret after its
// last place, and every digit typed was refused until Home was pressed.
// The keys given by the program bring the caret back so too; Tab into the
// edit keeps Qt's own place, the first one.
#include "frame/rules/Accounts.h"
#include "frame/rules/EditMasks.h"
#include "frame/ui/windows/MaskCaret.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace qw;

namespace {

// Right of the text shown: where a user clicks into an edit to type.
constexpr int kRightOfText = -1;

// An edit under the mask with the text typed, and an edit before it that has
// the keys, in a window shown.
struct MaskedForm {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit* before = new QLineEdit(window.get());
    QLineEdit* edit = new QLineEdit(window.get());

    MaskedForm(const QString& mask, const QString& typed)
    {
        auto* l = new QVBoxLayout(window.get());
        l->addWidget(before);
        l->addWidget(edit);
        window->resize(400, 100);
        SetEditMask(*edit, mask);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return;
        window->activateWindow();
        edit->setFocus(Qt::OtherFocusReason);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, typed);
        before->setFocus(Qt::OtherFocusReason);
    }

    // The point of the edit where a click puts the caret at the place.
    QPoint pointOf(int place) const
    {
        if (place == kRightOfText)
            return QPoint(edit->width() - 4, edit->height() / 2);
        // Measured from the first place: the caret never stands before a
        // standing character to be measured there.
        const int keep = edit->cursorPosition();
        edit->setCursorPosition(0);
        const QPoint first = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        edit->setCursorPosition(keep);
        return first + QPoint(edit->fontMetrics().horizontalAdvance(edit->displayText().left(place)), 0);
    }
};

} // namespace

class TstMaskCaret : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PlaceMaskCaretForTyping(qApp); }

    void clickPlacesTheCaret_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");    // before the click
        QTest::addColumn<int>("click");        // the place clicked at
        QTest::addColumn<int>("caret");        // where the caret is then
        QTest::addColumn<QString>("next");     // typed after the click
        QTest::addColumn<QString>("shown");    // the edit then
        const QString date = QStringLiteral("9999/99/99;1;_");
        const QString account = AccountEditMask(false);
        const QString number = QStringLiteral("999999999");
        const QString search = QStringLiteral("AAAAAAAAA;1;_");
        const QString month = QStringLiteral("99");
        const QString phone = QStringLiteral("(9999)-99999999;0; ");
        const auto row = [](const char* name, const QString& mask, const QString& typed, int click, int caret,
                            const QString& next, const QString& shown) {
            QTest::newRow(name) << mask << typed << click << caret << next << shown;
        };
        // An empty edit takes the keys from its first place wherever it is clicked.
        row("empty date, right of it", date, "", kRightOfText, 0, "2026", "2026/__/__");
        row("empty date, its last place", date, "", 9, 0, "2026", "2026/__/__");
        row("empty date, its month", date, "", 6, 0, "2026", "2026/__/__");
        row("empty date, its first place", date, "", 0, 0, "2026", "2026/__/__");
        row("empty account, right of it", account, "", kRightOfText, 0, "1101", "1101.______");
        row("empty account, its sub-account", account, "", 7, 0, "1101", "1101.______");
        row("empty voucher number", number, "", kRightOfText, 0, "261231005", "261231005");
        row("empty voucher number, its middle", number, "", 5, 0, "2612", "2612_____");
        row("empty search text", search, "", kRightOfText, 0, "1101", "1101_____");
        row("empty month", month, "", kRightOfText, 0, "12", "12");
        // Its blank a space, and a standing character first.
        row("empty telephone, right of it", phone, "", kRightOfText, 1, "0755", "(0755)-        ");
        row("empty telephone, its number", phone, "", 10, 1, "0755", "(0755)-        ");
        // A half-typed edit goes on at its first place not typed.
        row("half date, right of it", date, "20261", kRightOfText, 6, "2", "2026/12/__");
        row("half date, after it", date, "20261", 8, 6, "2", "2026/12/__");
        row("half date, before the separator", date, "2026", 4, 5, "12", "2026/12/__");
        row("half account, right of it", account, "1101", kRightOfText, 5, "01", "1101.01____");
        row("half voucher number", number, "2612", kRightOfText, 4, "31005", "261231005");
        row("half month", month, "1", kRightOfText, 1, "2", "12");
        // A place left out in the middle is the first one typed into.
        row("date with a gap", date, "2026_1", kRightOfText, 5, "1", "2026/11/__");
        // Typed places before the click: the character typed replaces the one clicked.
        row("half date, its year", date, "20261", 2, 2, "1", "2016/1_/__");
        row("half account, its main account", account, "1101", 1, 1, "2", "1201.______");
        // A full edit keeps the caret where the click put it.
        row("full date, its month", date, "20261231", 5, 5, "0", "2026/02/31");
        row("full date, its day", date, "20261231", 8, 8, "0", "2026/12/01");
        row("full date, right of it", date, "20261231", kRightOfText, 10, "1", "2026/12/31");
        row("full month, right of it", month, "12", kRightOfText, 2, "3", "12");
    }
    void clickPlacesTheCaret()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(int, click);
        QFETCH(int, caret);
        QFETCH(QString, next);
        QFETCH(QString, shown);
        MaskedForm form(mask, typed);
        QTRY_VERIFY(form.before->hasFocus());
        QTest::mouseClick(form.edit, Qt::LeftButton, Qt::NoModifier, form.pointOf(click));
        QVERIFY(form.edit->hasFocus());
        QCOMPARE(form.edit->cursorPosition(), caret);
        QTest::keyClicks(form.edit, next);
        QCOMPARE(form.edit->displayText(), shown);
    }

    void clickIntoChosenText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("caret");
        QTest::newRow("empty, right of it") << "" << kRightOfText << 0;
        QTest::newRow("empty, its day") << "" << 8 << 0;
        QTest::newRow("half typed, right of it") << "20261" << kRightOfText << 6;
        QTest::newRow("half typed, its year") << "20261" << 2 << 2;
    }
    // Text chosen before (as a pick dialog gives its search text) and clicked
    // into: the choice ends, the caret goes where the click types.
    void clickIntoChosenText()
    {
        QFETCH(QString, typed);
        QFETCH(int, click);
        QFETCH(int, caret);
        MaskedForm form(QStringLiteral("9999/99/99;1;_"), typed);
        QTRY_VERIFY(form.before->hasFocus());
        const QPoint at = form.pointOf(click);
        form.edit->setFocus(Qt::OtherFocusReason);
        form.edit->selectAll();
        QTest::mouseClick(form.edit, Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(!form.edit->hasSelectedText());
        QCOMPARE(form.edit->cursorPosition(), caret);
    }

    // A double click chooses what it chose before (the part clicked).
    void doubleClickKeepsItsChoice()
    {
        MaskedForm form(QStringLiteral("9999/99/99;1;_"), QStringLiteral("20261231"));
        const QPoint month = form.pointOf(6);
        QTest::mouseClick(form.edit, Qt::LeftButton, Qt::NoModifier, month);
        QTest::mouseDClick(form.edit, Qt::LeftButton, Qt::NoModifier, month);
        QVERIFY(form.edit->hasSelectedText());
    }

    void keysGivenByTheProgram_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");   // put in by the program
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("caret");
        const QString account = AccountEditMask(false);
        const QString date = QStringLiteral("9999/99/99;1;_");
        const auto row = [](const char* name, const QString& mask, const char* text, Qt::FocusReason reason,
                            int caret) { QTest::newRow(name) << mask << text << int(reason) << caret; };
        row("empty account", account, "", Qt::OtherFocusReason, 0);
        row("empty account, its window activated", account, "", Qt::ActiveWindowFocusReason, 0);
        row("empty date, back from a dialog", date, "", Qt::PopupFocusReason, 0);
        row("main account put in", account, "1101", Qt::OtherFocusReason, 5);
        row("full date put in", date, "2026/12/31", Qt::OtherFocusReason, 10);
    }
    // The keys given to the edit by the program (a new record's first
    // field), by its window becoming active or on the way back from a
    // dialog: what is typed next goes on from the first place not typed. The
    // text put in had left the caret after the last place, where every key
    // typed was refused.
    void keysGivenByTheProgram()
    {
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QFETCH(int, reason);
        QFETCH(int, caret);
        MaskedForm form(mask, QString());
        QTRY_VERIFY(form.before->hasFocus());
        form.edit->setText(text);
        QCOMPARE(form.edit->cursorPosition(), form.edit->displayText().size());
        form.edit->setFocus(Qt::FocusReason(reason));
        QVERIFY(form.edit->hasFocus());
        QCOMPARE(form.edit->cursorPosition(), caret);
    }

    // Tab into the edit, half typed or empty: the caret at its first place.
    void tabGoesToTheFirstPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("half typed") << "20261";
    }
    void tabGoesToTheFirstPlace()
    {
        QFETCH(QString, typed);
        MaskedForm form(QStringLiteral("9999/99/99;1;_"), typed);
        QTRY_VERIFY(form.before->hasFocus());
        form.edit->setCursorPosition(form.edit->displayText().size());
        QTest::keyClick(form.before, Qt::Key_Tab);
        QVERIFY(form.edit->hasFocus());
        QCOMPARE(form.edit->cursorPosition(), 0);
    }
};

QTEST_MAIN(TstMaskCaret)
#include "tst_maskcaret.moc"
