#pragma once
// A road through the program as a user takes it, on a real X server: the
// main window of the logged-in company (every folder's commands registered,
// the regional switch on, as the program starts), its commands picked from
// the menu or the tool box, the child window they open, and the preview
// whose "输出PDF" writes the printout that the test reads back.
//
// Header only: the windows of every folder are linked into the test
// programs, not into the support library.
#include "app/ProgramCommands.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/ui/TMainFm.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/print/TPreviewFm.h"
#include "frame/ui/windows/DateParts.h"
#include "frame/ui/windows/DropDownLists.h"
#include "frame/ui/windows/MaskCaret.h"
#include "frame/ui/windows/QwApplication.h"
#include "frame/ui/windows/TRepPreviewFm.h"
#include "frame/ui/windows/ToolBox.h"
#include "frame/ui/windows/TwizardFRM.h"
#include "frame/ui/windows/WindowFit.h"
#include "support/ModalWatch.h"
#include "support/PdfReadBack.h"
#include "support/TestPort.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace qwtest {

// The user of the books may do everything: every right in that database's
// table of users.
inline void grantEveryRight(const std::shared_ptr<qw::Database>& db)
{
    const QString all(250, QLatin1Char('1'));
    qw::DeleteRows(db, QStringLiteral("VGPASS"), qw::Cond::eq(QStringLiteral("USER_NAME"), qw::CurrentUserName));
    qw::InsertRow(db, QStringLiteral("VGPASS"),
                  {{QStringLiteral("USER_NAME"), qw::CurrentUserName}, {QStringLiteral("PRIGHTS"), all},
                   {QStringLiteral("RIGHTS1"), all}, {QStringLiteral("RIGHTS2"), all},
                   {QStringLiteral("RIGHTS3"), all}});
}

class MainWindowRoad {
public:
    // Call once per test program, before the first road.
    static void prepareApplication()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        qw::KeepFocusAcrossDialogs(qApp);
        qw::FitWindowsWhenShown(qApp);
        qw::SelectDatePartOnClick(qApp);
        qw::PlaceMaskCaretForTyping(qApp);
        qw::PassKeysAndClicksThroughOpenLists(qApp);
        qw::RegisterCommandTargets();
    }

    // The data root and the message port are the caller's, made before.
    MainWindowRoad()
    {
        prepareApplication();
        // The user of the books may do everything on these roads.
        grantEveryRight(qw::SysDatabase().get());
        qw::MainlandMode = true;
        m_fm = std::make_unique<qw::TMainFm>();
        m_fm->terminate = [] {};
        m_fm->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 30, 0, -30));
        m_fm->show();
        m_fm->activateWindow();
        // Under load activation may come late; the roads wait for their windows.
        (void)QTest::qWaitForWindowActive(m_fm.get());
    }
    ~MainWindowRoad()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != m_fm.get() && w->isVisible() && w->isModal())
                w->close();
        m_fm->MdiArea->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_fm.reset();
        qw::MainlandMode = false;
    }

    qw::TMainFm* main() const { return m_fm.get(); }

    // The menu command of that name, as a click on its menu entry does; the
    // child window it opened (null when none came up).
    QWidget* openFromMenu(const QString& command)
    {
        QAction* a = m_fm->action(command);
        if (!a || !a->isEnabled())
            return nullptr;
        a->trigger();
        return activeChild();
    }

    // The tool-box button of that function number, clicked; the child
    // window it opened. The button is added to the box first when missing.
    QWidget* openFromToolBox(int number, const QString& caption)
    {
        qw::ToolBoxWindow* box = m_fm->ToolBox;
        if (!box)
            return nullptr;
        qw::ToolBoxButton* button = nullptr;
        for (qw::ToolBoxButton* b : box->buttons())
            if (b->number() == number)
                button = b;
        if (!button) {
            box->AddToolButton(number, caption, QString());
            for (qw::ToolBoxButton* b : box->buttons())
                if (b->number() == number)
                    button = b;
        }
        if (!button)
            return nullptr;
        box->show();
        box->raise();
        (void)QTest::qWaitForWindowExposed(box);
        QTest::mouseClick(button, Qt::LeftButton);
        return activeChild();
    }

    QWidget* activeChild() const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (QMdiSubWindow* sub = m_fm->MdiArea->activeSubWindow())
                if (sub->widget())
                    return sub->widget();
            QTest::qWait(50);
        }
        return nullptr;
    }

private:
    std::unique_ptr<qw::TMainFm> m_fm;
};

// The main window shown maximized as the program starts it, for a user who
// may do everything in the company's books (`companyDb`); with the guide
// opened in the hidden main window first when `withGuide`. False when it
// did not become active.
inline bool showMainWindowMaximized(std::unique_ptr<qw::TMainFm>& fm, const std::shared_ptr<qw::Database>& companyDb,
                                    bool withGuide)
{
    MainWindowRoad::prepareApplication();
    grantEveryRight(companyDb);
    qw::MainlandMode = true;
    fm = std::make_unique<qw::TMainFm>();
    fm->terminate = [] {};
    if (withGuide)
        qw::OpenOperationGuide();
    fm->showMaximized();
    return QTest::qWaitForWindowActive(fm.get());
}

// Whatever is left half typed is given up without asking (a question left
// over answered, a modal window closed), every child window closed and the
// main window gone.
inline void closeMainWindow(std::unique_ptr<qw::TMainFm>& fm, TestPort& port)
{
    for (int i = 0; i < 8; ++i)
        port.answer(1);
    ModalCloser closing;
    fm->MdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fm.reset();
    qw::MainlandMode = false;
}

// Types the text into the widget key by key; a character beyond ASCII
// comes as an input method delivers it, as the text of one key event.
inline void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Gives the control the keys as Tab does (its window made active first, as
// the user's click on it would); an edit's text is then selected. False
// when the keys did not come.
inline bool focusAsTab(QWidget* w)
{
    QWidget* win = w->window();
    if (!win->isActiveWindow()) {
        win->activateWindow();
        if (!QTest::qWaitForWindowActive(win))
            return false;
    }
    w->setFocus(Qt::TabFocusReason);
    QElapsedTimer t;
    t.start();
    while (!w->hasFocus() && t.elapsed() < 5000)
        QTest::qWait(20);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    return w->hasFocus();
}

// What is in the edit replaced by the text typed; it goes in when the keys
// move on.
inline bool typeInto(QWidget* w, const QString& text)
{
    if (!focusAsTab(w))
        return false;
    typeText(w, text);
    return true;
}

// The same into the line edit of that object name within a window.
inline void typeInto(QWidget* w, const QString& name, const QString& text)
{
    auto* e = w->findChild<QLineEdit*>(name);
    QVERIFY2(e, qPrintable(name));
    QVERIFY2(typeInto(e, text), qPrintable(name));
}

// The enabled action of a window with that caption (null when none).
inline QAction* actionOf(QWidget* w, const QString& caption)
{
    if (!w)
        return nullptr;
    for (QAction* a : w->findChildren<QAction*>())
        if (a->text() == caption && a->isEnabled())
            return a;
    return nullptr;
}

// Clicks the button, as the mouse does, when it is shown; else presses it.
inline void clickButton(QAbstractButton* b)
{
    if (b->isVisible())
        QTest::mouseClick(b, Qt::LeftButton);
    else
        b->click();
}

// Works a modal window of class T once it is up, as the user would, from
// inside its own event loop; gone with the object.
template <class T>
class WhenModal {
public:
    explicit WhenModal(std::function<void(T*)> work) : m_work(std::move(work))
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_done)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
                    m_done = true;
                    m_work(t);
                    return;
                }
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    std::function<void(T*)> m_work;
    QTimer m_timer;
    bool m_done = false;
};

// The preview that `open` brings up (the report preview or the print
// layout's, modal or not) is written to `pdf` by its "输出PDF" and closed.
// True when the file came.
// `inPreview` works the preview first, as the reader does.
inline bool previewToPdf(TestPort& port, const QString& pdf, const std::function<void()>& open,
                         int* pages = nullptr, const std::function<void(QWidget*)>& inPreview = {})
{
    QFile::remove(pdf);
    port.answerFile(pdf);
    bool seen = false;   // the preview goes when closed
    bool written = false;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (seen)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            auto* rep = qobject_cast<qw::TRepPreviewFm*>(w);
            auto* lay = qobject_cast<qw::TPreviewFm*>(w);
            if (!rep && !lay)
                continue;
            seen = true;
            if (pages)
                *pages = rep ? rep->pageCount() : -1;
            if (inPreview)
                inPreview(w);
            QAction* pdfAction = actionOf(w, QStringLiteral("输出PDF"));
            if (pdfAction) {
                pdfAction->trigger();
                written = QFile::exists(pdf);
            }
            w->close();
            return;
        }
    });
    timer.start();
    open();
    QElapsedTimer t;
    t.start();
    while (!seen && t.elapsed() < 20000)
        QTest::qWait(50);
    timer.stop();
    return written && QFile::exists(pdf);
}

// The text of every page of the PDF, blanks removed.
inline QString pdfPacked(const QString& pdf)
{
    QString all;
    const int n = PdfPageCount(pdf);
    for (int p = 1; p <= n; ++p)
        all += PdfPagePacked(pdf, p);
    return all;
}

} // namespace qwtest
