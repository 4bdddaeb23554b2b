// Every report window and condition dialog of the menu whose inputs check
// what is typed (an unknown department opens the picker, a month is put
// right): with a letter typed into its first checked input, each way out of
// the window leaves without the check, without a message or a picker.
#include "app/ProgramCommands.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TFCustombaseFrm.h"
#include "frame/ui/windows/TRpDlgMFm.h"
#include "support/ChildWindowClicks.h"
#include "support/MainWindowRoad.h"
#include "support/ModalWatch.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace qw;

namespace {

struct CheckedWindow {
    bool child = true;   // the menu opens it as a child window, else as a window of its own
    std::function<QWidget*()> create;
    bool dialog = false;   // a condition dialog, else a report window
};

// The first input of the window that checks what is typed into it, once it
// is shown (a dialog numbers its checked inputs then).
QLineEdit* firstCheckedInput(QWidget* w)
{
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        if (!e->isEnabled() || !e->isVisible())
            continue;
        if (e->property("qwExitHandler").toInt() > 0 || !TRpDlgMFm::exitSlotOf(e).isEmpty())
            return e;
    }
    return nullptr;
}

bool isReportOrDialog(QWidget* w) { return qobject_cast<TFCustombaseFrm*>(w) || qobject_cast<TRpDlgMFm*>(w); }

// The menu's report windows and dialogs with a checked input, by command.
const std::map<QString, CheckedWindow>& checkedWindows()
{
    static const std::map<QString, CheckedWindow> windows = [] {
        std::map<QString, CheckedWindow> all;
        const auto add = [&all](const WindowCommand& c) {
            const CommandRow* row = c.row();
            if (row)
                all[c.command] = {row->kind == LaunchKind::Child, [create = c.create] { return create(nullptr); }};
        };
        ForEveryWindowCommand(add);
        std::map<QString, CheckedWindow> out;
        for (const auto& [command, window] : all) {
            QPointer<QWidget> w = window.create();
            if (w && isReportOrDialog(w)) {
                w->show();
                if (firstCheckedInput(w)) {
                    out[command] = window;
                    out[command].dialog = qobject_cast<TRpDlgMFm*>(w) != nullptr;
                }
            }
            delete w.data();
        }
        return out;
    }();
    return windows;
}

} // namespace

class TstConditionExits : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::unique_ptr<qwtest::MainWindowRoad> road;
    std::unique_ptr<qwtest::ModalCloser> modals;

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        road = std::make_unique<qwtest::MainWindowRoad>();
        modals = std::make_unique<qwtest::ModalCloser>(20);
    }
    void cleanupTestCase()
    {
        modals.reset();
        road.reset();
        port.reset();
        root.reset();
    }

    void typedInputLeftUnchecked_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("way");
        QVERIFY(!checkedWindows().empty());
        for (const auto& [command, window] : checkedWindows()) {
            const QStringList ways = window.dialog ? QStringList{"离开 clicked", "Esc", "Ctrl+Q", "close box"}
                                                   : QStringList{"退出 clicked", "Ctrl+Q", "close box"};
            for (const QString& way : ways)
                QTest::addRow("%s, %s", qPrintable(command), qPrintable(way)) << command << way;
        }
    }
    void typedInputLeftUnchecked()
    {
        QFETCH(QString, command);
        QFETCH(QString, way);
        const CheckedWindow& c = checkedWindows().at(command);
        QPointer<QWidget> w = c.create();
        QVERIFY(w);
        struct Gone {
            QPointer<QWidget>& w;
            ~Gone()
            {
                if (w)
                    delete w.data();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        } gone{w};
        QMdiSubWindow* sub = nullptr;
        if (c.child) {
            road->main()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(road->main()));
            sub = AddChildWindow(w);
            QVERIFY(sub);
            road->main()->MdiArea->setActiveSubWindow(sub);
        } else {
            // Modal, as the menu shows it: the main window's keys (Ctrl+Q
            // 退出系统) do not reach past it.
            modals->tried = w;
            w->setWindowModality(Qt::ApplicationModal);
            w->show();
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
        }
        QLineEdit* input = firstCheckedInput(w);
        QVERIFY(input);
        input->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(input->hasFocus());
        QCoreApplication::processEvents();
        port->clear();
        modals->seen.clear();
        // One letter: a full input would move on by itself and be checked.
        qwtest::typeText(input, QStringLiteral("Z"));
        QVERIFY(input->hasFocus());
        if (way == QStringLiteral("退出 clicked")) {
            auto* report = qobject_cast<TFCustombaseFrm*>(w.data());
            qwtest::clickToolButton(report->toolBar(), report->ExitBtn);
        } else if (way == QStringLiteral("离开 clicked")) {
            QTest::mouseClick(qobject_cast<TRpDlgMFm*>(w.data())->bbtnCancel, Qt::LeftButton);
        } else if (way == QLatin1String("Esc")) {
            QTest::keyClick(input, Qt::Key_Escape);
        } else if (way == QLatin1String("Ctrl+Q")) {
            QTest::keyClick(input, Qt::Key_Q, Qt::ControlModifier);
        } else if (sub) {
            qwtest::clickCloseBox(sub);
        } else {
            w->close();   // as the window manager's close box
        }
        QTest::qWait(50);
        QVERIFY2(port->messages.isEmpty() && port->errors.isEmpty() && port->systemMessages.isEmpty()
                     && modals->seen.isEmpty(),
                 qPrintable(port->lastMessage() + QLatin1Char(' ') + port->errors.join(QLatin1Char('|')) + QLatin1Char(' ')
                            + port->systemMessages.join(QLatin1Char('|')) + QLatin1Char(' ') + modals->seen.join(QLatin1Char(','))));
        QTRY_VERIFY(!w || !w->isVisible());
        // Only the window went, not the main window with every other.
        QVERIFY(road->main()->isVisible());
    }
};

QTEST_MAIN(TstConditionExits)
#include "tst_conditionexits.moc"
