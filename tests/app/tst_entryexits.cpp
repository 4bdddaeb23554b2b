// Every entry window of the menu that checks its fields, a new record given
// up in every way out the window offers: with nothing typed, with a code
// already on file, with a code its check refuses. The window goes back to
// browsing or closes, asks at most whether to give up the typing, and
// stores nothing. A click on a tool button or on the close box once gave
// the keys to the child window, so that the code's check ran and its
// message kept the user in.
#include "app/ProgramCommands.h"
#include "frame/data/Query.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/ui/TACCPARFm.h"
#include "frame/ui/TSYSPARFm.h"
#include "frame/ui/TVgpassFm.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "support/ChildWindowClicks.h"
#include "support/MainWindowRoad.h"
#include "support/ModalWatch.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace qw;

namespace {

struct EntryWindow {
    bool child = true;   // the menu opens it as a child window, else as a window of its own
    std::function<QWidget*()> create;
};

bool checksFields(TOTOMTFm* w)
{
    if (!w->controller()->SetTextFieldList.isEmpty())
        return true;
    for (DataControl* c : DataControlsOf(w))
        if (c->isRequired())
            return true;
    return false;
}

// The menu's entry windows with a field check or a required field, by command.
const std::map<QString, EntryWindow>& entryWindows()
{
    static const std::map<QString, EntryWindow> windows = [] {
        std::map<QString, EntryWindow> all;
        const auto add = [&all](const WindowCommand& c) {
            const CommandRow* row = c.row();
            if (row)
                all[c.command] = {row->kind == LaunchKind::Child, [create = c.create] { return create(nullptr); }};
        };
        ForEveryWindowCommand(add);
        // The frame's own, which it registers by their class names.
        all["VgpassAc"] = {true, [] { return new TVgpassFm; }};
        all["SysparAc"] = {true, [] { return new TSYSPARFm; }};
        all["AccparAc"] = {false, [] { return new TACCPARFm; }};
        std::map<QString, EntryWindow> out;
        for (const auto& [command, window] : all) {
            std::unique_ptr<QWidget> w(window.create());
            auto* entry = qobject_cast<TOTOMTFm*>(w.get());
            if (entry && checksFields(entry))
                out[command] = window;
        }
        return out;
    }();
    return windows;
}

const QString kCancelQuestion = QStringLiteral("是否确定取消所作的修改 ?");

} // namespace

class TstEntryExits : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::unique_ptr<qwtest::MainWindowRoad> road;
    std::unique_ptr<qwtest::ModalCloser> modals;
    // Per command: a code its first field takes, and one it refuses (empty
    // when none of the tried ones is).
    std::map<QString, std::pair<QString, QString>> codes;

    // The window of the command, in the main window or on its own, with the
    // keys; null when it did not come up.
    TOTOMTFm* open(const QString& command)
    {
        const EntryWindow& e = entryWindows().at(command);
        auto* w = qobject_cast<TOTOMTFm*>(e.create());
        if (!w)
            return nullptr;
        if (e.child) {
            // The main window has the keys again after a window of its own.
            road->main()->activateWindow();
            if (!QTest::qWaitForWindowActive(road->main()))
                return nullptr;
            QMdiSubWindow* sub = AddChildWindow(w);
            if (!sub)
                return nullptr;
            road->main()->MdiArea->setActiveSubWindow(sub);
        } else {
            w->show();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                return nullptr;
        }
        return w;
    }

    // Gives up whatever is left and closes the window.
    void shut(QPointer<TOTOMTFm> w)
    {
        for (int i = 0; i < 4 && w; ++i) {
            port->answer(1);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                sub->close();
            else
                w->close();
            QCoreApplication::processEvents();
        }
        if (w)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The edit a new record starts in, once New ran; null when it is no edit.
    static QwDBEdit* startEdit(TOTOMTFm* w)
    {
        auto* edit = dynamic_cast<QwDBEdit*>(QApplication::focusWidget());
        return edit && w->isAncestorOf(edit) ? edit : nullptr;
    }

    // 新增, as the tool button does; true when a new record starts in an edit.
    static bool startNew(TOTOMTFm* w)
    {
        if (!w)
            return false;
        w->NewAC->trigger();
        // What the window asks for once New is done (the keys to the code) comes first.
        QCoreApplication::processEvents();
        return w->controller()->State() == StNew && startEdit(w);
    }

    int storedRows(TOTOMTFm* w) const
    {
        Table* t = w->controller()->MasterDataSet();
        return Query(t->databasePtr(), t->tableName()).count().scalar().toInt();
    }

    // Typed into the start edit of a new record and left with Tab: whether
    // the window refused it (a message, or a picker).
    bool refusedOnTab(TOTOMTFm* w, const QString& code)
    {
        if (!startEdit(w))
            return false;
        port->clear();
        modals->seen.clear();
        // Key by key into whatever of the window has the keys: a full code
        // moves on by itself, a picker may take them.
        const auto keys = [w]() -> QWidget* {
            QWidget* f = QApplication::focusWidget();
            return f && w->isAncestorOf(f) ? f : nullptr;
        };
        for (const QChar c : code)
            if (QWidget* f = keys())
                qwtest::typeText(f, QString(c));
        if (QWidget* f = keys())
            QTest::keyClick(f, Qt::Key_Tab);
        // What the check asks for afterwards (the keys back to the edit) comes too.
        QTest::qWait(50);
        return !said().isEmpty() || !modals->seen.isEmpty();
    }

    // Every message shown since the port was cleared, but the cancel question.
    QStringList said() const
    {
        QStringList out;
        for (const auto& [text, kind] : std::as_const(port->messages))
            if (text != kCancelQuestion || kind != 3)
                out << text;
        return out + port->errors + port->systemMessages;
    }

    // The codes of the command's window, tried once: the first of these its
    // start edit takes (and one record with it is put on file), the first it
    // refuses.
    const std::pair<QString, QString>& codesOf(const QString& command)
    {
        auto it = codes.find(command);
        if (it != codes.end())
            return it->second;
        std::pair<QString, QString> found;
        for (const QString& code : {QStringLiteral("01"), QStringLiteral("1101"), QStringLiteral("A01"),
                                    QStringLiteral("USD"), QStringLiteral("001")}) {
            QPointer<TOTOMTFm> w = open(command);
            if (!startNew(w)) {
                shut(w);
                break;
            }
            const QString field = startEdit(w)->fieldName();
            const bool refused = refusedOnTab(w, code);
            Table& buffer = w->controller()->Buffer();
            if (!refused && buffer.findField(field).asString().trimmed() == code) {
                // On file as the window would have stored it.
                QVariantMap row;
                const QVariantMap typed = buffer.rowValues();
                Table* master = w->controller()->MasterDataSet();
                for (const FieldDef& f : master->def().fields)
                    if (typed.contains(f.name) && !typed.value(f.name).isNull() && f.type != FieldType::AutoInc)
                        row.insert(f.name, typed.value(f.name));
                try {
                    InsertRow(master->databasePtr(), master->tableName(), row);
                    found.first = code;
                } catch (...) {
                }
            }
            shut(w);
            if (!found.first.isEmpty())
                break;
        }
        for (const QString& code : {QStringLiteral("1101上海上海上海"), QStringLiteral("上海上海上海上海"),
                                    QStringLiteral("??")}) {
            QPointer<TOTOMTFm> w = open(command);
            if (!startNew(w)) {
                shut(w);
                break;
            }
            const bool refused = refusedOnTab(w, code);
            shut(w);
            if (refused) {
                found.second = code;
                break;
            }
        }
        return codes[command] = found;
    }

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

    // The four windows users were kept in are among them.
    void theWindowsUsersWereKeptInAreChecked()
    {
        for (const char* command : {"ACSBJAc", "AcdolAc", "AcmidAc", "DepartAc"})
            QVERIFY2(entryWindows().count(QString::fromLatin1(command)), command);
    }

    void newRecordGivenUp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typing");   // nothing, on file, refused
        QTest::addColumn<QString>("way");
        const QStringList ways{"取消 clicked", "F12", "关闭 clicked", "Ctrl+Q", "close box", "Esc"};
        for (const auto& [command, window] : entryWindows())
            for (const QString& typing : {QStringLiteral("nothing"), QStringLiteral("on file"),
                                          QStringLiteral("refused")})
                for (const QString& way : ways)
                    QTest::addRow("%s, %s, %s", qPrintable(command), qPrintable(typing), qPrintable(way))
                        << command << typing << way;
    }
    void newRecordGivenUp()
    {
        QFETCH(QString, command);
        QFETCH(QString, typing);
        QFETCH(QString, way);
        QString code;
        if (typing != QLatin1String("nothing")) {
            const auto& [onFile, refused] = codesOf(command);
            code = typing == QLatin1String("on file") ? onFile : refused;
            if (code.isEmpty())
                QSKIP(typing == QLatin1String("on file") ? "its first field takes none of the codes tried"
                                                          : "its first field refuses none of the codes tried");
        }
        QPointer<TOTOMTFm> w = open(command);
        QVERIFY(w);
        struct Shut {
            TstEntryExits* t;
            QPointer<TOTOMTFm>& w;
            ~Shut() { t->shut(w); }
        } shutting{this, w};
        const int before = storedRows(w);
        port->clear();
        modals->seen.clear();
        w->NewAC->trigger();
        if (w->controller()->State() != StNew)
            QSKIP(qPrintable(QStringLiteral("no new record: ") + port->lastMessage()));
        // Nothing complains of the empty record as it comes up.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY2(said().isEmpty() && modals->seen.isEmpty(),
                 qPrintable(said().join(QLatin1Char('|')) + QLatin1Char(' ') + modals->seen.join(QLatin1Char(','))));
        if (!code.isEmpty()) {
            // Typed and tried with Tab, as the user does first.
            (void)refusedOnTab(w, code);
        }
        port->clear();
        modals->seen.clear();
        port->answer(1);
        const bool closes = way == QStringLiteral("关闭 clicked") || way == QLatin1String("Ctrl+Q")
                            || way == QLatin1String("close box");
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : w.data();
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (way == QStringLiteral("取消 clicked"))
            qwtest::clickToolButton(w->ToolBar1, w->CancelAc);
        else if (way == QStringLiteral("关闭 clicked"))
            qwtest::clickToolButton(w->ToolBar1, w->CloseAc);
        else if (way == QLatin1String("close box") && sub)
            qwtest::clickCloseBox(sub);
        else if (way == QLatin1String("close box"))
            w->close();   // as the window manager's close box
        else if (way == QLatin1String("F12"))
            QTest::keyClick(keys, Qt::Key_F12);
        else if (way == QLatin1String("Ctrl+Q"))
            QTest::keyClick(keys, Qt::Key_Q, Qt::ControlModifier);
        else
            QTest::keyClick(keys, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY2(said().isEmpty() && modals->seen.isEmpty(),
                 qPrintable(said().join(QLatin1Char('|')) + QLatin1Char(' ') + modals->seen.join(QLatin1Char(','))));
        if (closes)
            QTRY_VERIFY(!w);
        else if (way != QLatin1String("Esc"))
            QCOMPARE(w->controller()->State(), int(StBrowse));
        if (w)
            QCOMPARE(storedRows(w), before);
        else if (QPointer<TOTOMTFm> again = open(command)) {
            const int after = storedRows(again);
            shut(again);
            QCOMPARE(after, before);
        }
    }
};

QTEST_MAIN(TstEntryExits)
#include "tst_entryexits.moc"
