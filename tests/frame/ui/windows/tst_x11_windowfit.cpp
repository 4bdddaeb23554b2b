// Every window the menus open, at the size it opens with under a real X
// server and its fonts, shows all its controls and the whole width of its
// grid columns inside its client area, and stands inside the screen's
// available area, frame and place included (a child window inside the main
// window's area below its menu and tool bars); the print previews too; and
// a child window opened while another is maximized opens maximized too. The
// windows are checked on a small screen (1280 x 800), on a large one, and on
// a 1366 x 768 screen under the window manager openbox, whose frames and
// placing the windows must allow for; each an X server of its own.
#include "assets/ui/AssetCommands.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/ui/TMainFm.h"
#include "frame/ui/TSelCompFm.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/print/RpControls.h"
#include "frame/ui/print/TReportFm.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/TRepPreviewFm.h"
#include "frame/ui/windows/TwizardFRM.h"
#include "frame/ui/windows/WindowFit.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "periodend/ui/PeriodEndCommands.h"
#include "reports/analysis/ui/AnalysisReportCommands.h"
#include "reports/analysis/ui/CostAnalysisCommands.h"
#include "reports/analysis/ui/ArApReportCommands.h"
#include "reports/general/ui/LedgerReportCommands.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_reportfixture.h"
#include "support/X11Program.h"
#include "treasury/ui/TreasuryCommands.h"
#include "vouchers/ui/TDspNameFm.h"
#include "vouchers/ui/VoucherCommands.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

using namespace qw;

namespace {

// The windows and procedures the program registers at start.
void registerProgramWindows()
{
    RegisterCompanyWindows();
    const auto add = [](const WindowCommand& c) {
        RegisterCommandTarget(c.target, [create = c.create] { return create(nullptr); });
    };
    registerMasterDataCommands(add);
    registerLedgerReportCommands(add);
    registerAnalysisReportCommands(add);
    registerCostAnalysisCommands(add);
    registerArApReportCommands(add);
    registerVoucherCommands(add);
    registerTreasuryCommands(add);
    registerAssetCommands(add);
    registerPeriodEndCommands(add);
    InstallVoucherLineDialogs();
}

// What the window hides; a grid wider than the whole area may scroll once
// the window takes all of it, and a form taller than the area once the
// window takes all of its height.
QStringList hiddenIn(QWidget* window, const QSize& limit)
{
    QStringList out;
    const bool fullWidth = window->width() >= limit.width() - 2;
    const bool fullHeight = window->height() >= limit.height() - 2;
    for (const QString& p : HiddenContents(window))
        if (!(fullWidth && p.contains(QStringLiteral("columns need")))
            && !((fullWidth || fullHeight) && p.contains(QStringLiteral("scrolls"))))
            out << p;
    return out;
}

// The frame a top-level window ends up with. Under a window manager the
// frame and the place come after the window is shown, and the program moves
// a window the frame pushes off the screen back once it knows the frame:
// waited for, as long as it takes, before the window is measured.
QRect placedFrame(QWidget* w)
{
    if (qwtest::PrivateDisplay::withWindowManager()) {
        // Each wait only gives the manager time; what it did is measured below.
        (void)QTest::qWaitForWindowExposed(w, 20000);
        (void)QTest::qWaitFor([w] { return w->frameGeometry().size() != w->size(); }, 20000);
        (void)QTest::qWaitForWindowActive(w, 20000);
        const QRect avail = w->screen()->availableGeometry();
        (void)QTest::qWaitFor([&] { return avail.contains(w->frameGeometry()); }, 5000);
    }
    return w->frameGeometry();
}

// The room a top-level window's client area has on the screen, its frame off.
QSize clientRoom(QWidget* w)
{
    return w->screen()->availableGeometry().size() - (w->frameGeometry().size() - w->size());
}

// Where the window sticks out of the area it must stay in; empty when it does not.
QString outside(const QRect& window, const QRect& area)
{
    if (area.contains(window))
        return QString();
    return QStringLiteral("window %1,%2 %3x%4 outside %5,%6 %7x%8")
        .arg(window.x()).arg(window.y()).arg(window.width()).arg(window.height())
        .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

// The room a child window's title bar leaves its title, and the width of
// the title as the bar draws it (bold).
int titleRoomOf(QMdiSubWindow* sub) { return TitleBarPart(sub, QStyle::SC_TitleBarLabel).width(); }
int boldTitleWidth(const QString& title)
{
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(title);
}

const char* const OnOwnScreensOnly = "checked on screens of their own sizes (onSmallAndLargeScreens)";

} // namespace

class TstX11WindowFit : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::unique_ptr<TMainFm> fm;

    QMdiSubWindow* newestSub() const
    {
        const auto subs = fm->MdiArea->subWindowList(QMdiArea::CreationOrder);
        return subs.isEmpty() ? nullptr : subs.last();
    }
    void closeChildren()
    {
        fm->MdiArea->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The rows of every window share one data root and main window: made
    // anew for each row, they took most of the run (on a large screen the
    // main window drawn whole for every window measured).
    static bool sharesTheMainWindow()
    {
        return qwtest::PrivateDisplay::onOwnScreen()
            && QLatin1String(QTest::currentTestFunction()) == QLatin1String("everyWindowShowsItsContents");
    }
    void release()
    {
        if (fm)
            closeChildren();
        fm.reset();
        MainlandMode = false;
        CompanyCode.clear();
        port.reset();
        root.reset();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server");
        FitWindowsWhenShown(qApp);
        registerProgramWindows();
    }

    void init()
    {
        if (fm && sharesTheMainWindow()) {
            port->clear();
            return;
        }
        release();
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, QLatin1Char('1'))}});
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", QStringLiteral("甲公司")).set("TUSER", 1).exec();
        MainlandMode = true;
        // The company the settings row names: exclusive commands mark it.
        CompanyCode = QStringLiteral("甲公司");
        fm = std::make_unique<TMainFm>();
        fm->terminate = [] {};
        if (qwtest::PrivateDisplay::withWindowManager()) {
            // As the program shows it; the window manager gives it its frame.
            fm->showMaximized();
            QVERIFY(QTest::qWaitForWindowExposed(fm.get()));
            QVERIFY(QTest::qWaitFor([this] { return fm->frameGeometry().size() != fm->size(); }, 20000));
        } else {
            fm->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 30, 0, 0));
            fm->show();
            QVERIFY(QTest::qWaitForWindowExposed(fm.get()));
        }
    }

    void cleanup()
    {
        if (fm && sharesTheMainWindow())
            closeChildren();
        else
            release();
    }
    void cleanupTestCase() { release(); }

    // The checks below, each on an X server of its own with a small and a
    // large screen. QW_TEST_SCREEN names one of them: the test runs once per
    // screen, side by side.
    void onSmallAndLargeScreens_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("windowManager");
        if (qwtest::PrivateDisplay::onOwnScreen())
            return;
        const QString only = qEnvironmentVariable("QW_TEST_SCREEN");
        bool any = false;
        for (const auto& [size, manager] : {std::pair{QSize(1280, 800), false}, std::pair{QSize(2560, 1440), false},
                                            std::pair{QSize(1366, 768), true}}) {
            const QString tag = QStringLiteral("%1 x %2%3").arg(size.width()).arg(size.height())
                                    .arg(manager ? QStringLiteral(" openbox") : QString());
            if (only.isEmpty() || only == tag)
                QTest::newRow(qPrintable(tag)) << size << manager, any = true;
        }
        if (!any)
            qFatal("QW_TEST_SCREEN names no screen checked here: %s", qPrintable(only));
    }
    void onSmallAndLargeScreens()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, windowManager);
        qwtest::PrivateDisplay display(screen, windowManager);
        QVERIFY2(display.missing().isEmpty(), qPrintable(display.missing()));
        QByteArray said;
        const int code = display.runTests({QStringLiteral("everyWindowShowsItsContents"),
                                           QStringLiteral("previewsFitTheScreen"),
                                           QStringLiteral("wholeOnALaptopScreen")},
                                          &said);
        QVERIFY2(code == 0, qPrintable(qwtest::failuresFirst(said)));
    }

    void everyWindowShowsItsContents_data()
    {
        QTest::addColumn<QString>("command");
        if (!qwtest::PrivateDisplay::onOwnScreen()) {
            QTest::newRow("on screens of their own") << QString();
            return;
        }
        for (const CommandRow& r : CommandRows())
            if ((r.kind == LaunchKind::Child || r.kind == LaunchKind::Modal)
                && IsCommandTargetRegistered(CommandTarget(r)))
                QTest::newRow(r.name) << CommandName(r);
    }

    void everyWindowShowsItsContents()
    {
        QFETCH(QString, command);
        if (command.isEmpty())
            QSKIP(OnOwnScreensOnly);
        const CommandRow* row = FindCommand(command);
        QVERIFY(row);
        QStringList hidden;
        QString out;
        bool opened = false;
        // A command that asks first is answered yes, as a user who wants its window would.
        port->answer(1);
        if (row->kind == LaunchKind::Modal) {
            // Measured once it is up, then closed.
            QTimer::singleShot(0, this, [&] {
                QWidget* w = QApplication::activeModalWidget();
                if (!w)
                    return;
                opened = true;
                const QRect frame = placedFrame(w);
                hidden = hiddenIn(w, clientRoom(w));
                out = outside(frame, w->screen()->availableGeometry());
                w->close();
            });
            ExecuteCommand(*row);
        } else {
            ExecuteCommand(*row);
            QMdiSubWindow* sub = newestSub();
            if (sub && sub->isVisible()) {
                opened = true;
                QCoreApplication::processEvents();
                hidden = hiddenIn(sub, fm->MdiArea->viewport()->size());
                // On the screen: the part of the main window's area in sight.
                QWidget* area = fm->MdiArea->viewport();
                const QRect seenArea = QRect(area->mapToGlobal(QPoint(0, 0)), area->size())
                                       & area->screen()->availableGeometry();
                out = outside(QRect(area->mapToGlobal(sub->pos()), sub->size()), seenArea);
            }
        }
        // A command whose window refuses to open fails here, by its name.
        if (!opened)
            QFAIL(qPrintable(command + QStringLiteral(": no window came up (") + port->lastMessage() + QLatin1Char(')')));
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral("; "))));
        QVERIFY2(out.isEmpty(), qPrintable(out));
    }

    // The windows of the parameters open whole on a 1366 x 768 laptop screen
    // under a window manager: nothing to scroll, the frame inside the
    // screen, with room to spare for where the manager puts it.
    void wholeOnALaptopScreen_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("会计参数档") << QStringLiteral("AccparAc");
    }
    void wholeOnALaptopScreen()
    {
        QFETCH(QString, command);
        if (!qwtest::PrivateDisplay::onOwnScreen() || !qwtest::PrivateDisplay::withWindowManager()
            || qwtest::PrivateDisplay::screenName() != QLatin1String("1366x768"))
            QSKIP("checked on the 1366 x 768 screen under openbox (onSmallAndLargeScreens)");
        const CommandRow* row = FindCommand(command);
        QVERIFY(row);
        QRect frame, avail;
        QStringList hidden;
        port->answer(1);
        QTimer::singleShot(0, this, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            frame = placedFrame(w);
            avail = w->screen()->availableGeometry();
            hidden = HiddenContents(w);
            w->close();
        });
        ExecuteCommand(*row);
        QVERIFY2(frame.isValid(), qPrintable(command + QStringLiteral(": no window came up")));
        QVERIFY2(outside(frame, avail).isEmpty(), qPrintable(outside(frame, avail)));
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral("; "))));
        QVERIFY2(frame.height() <= avail.height() * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2 high").arg(frame.height()).arg(avail.height())));
    }

    // The print previews, of a report and of a print layout, open inside
    // the screen, their lower edge and its buttons in sight.
    void previewsFitTheScreen_data()
    {
        QTest::addColumn<bool>("layout");
        QTest::newRow("report preview") << false;
        QTest::newRow("print layout preview") << true;
    }
    void previewsFitTheScreen()
    {
        QFETCH(bool, layout);
        if (!qwtest::PrivateDisplay::onOwnScreen())
            QSKIP(OnOwnScreensOnly);
        QRect seen, avail;
        QStringList hidden;
        QTimer::singleShot(0, this, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            seen = placedFrame(w);
            avail = w->screen()->availableGeometry();
            hidden = hiddenIn(w, clientRoom(w));
            w->close();
        });
        // Enough rows for several pages.
        auto table = qwtest::MakeReportTable(QStringLiteral("FITPRV"), 90);
        if (layout) {
            std::unique_ptr<TReportFm> list(CreateReport<TReportFm>());
            list->setWindowTitle(QStringLiteral("科目清单"));
            list->RpGrid->setColCount(2);
            list->RpGrid->setColWidth(0, 120);
            list->RpGrid->setColWidth(1, 240);
            list->FieldNames = {QStringLiteral("SBJ_NO"), QStringLiteral("SBJ_NAME")};
            list->PrintTable = table.get();
            list->Preview();
        } else {
            ReportDocument doc;
            doc.setTable(table.get());
            doc.setTitle(QStringLiteral("科目清单"));
            TRepPreviewFm::ShowModal(&doc, QStringLiteral("预览 - 科目清单"), {});
        }
        QVERIFY2(seen.isValid(), "no preview came up");
        QVERIFY2(outside(seen, avail).isEmpty(), qPrintable(outside(seen, avail)));
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QStringLiteral("; "))));
    }

    // A report's grid gets its columns once the report has run: the window,
    // opened narrow, grows to show them; made narrow by hand, it hides them.
    void reportWindowGrowsForItsColumns()
    {
        auto table = qwtest::MakeReportTable(QStringLiteral("FITRPT"));
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("FitReport"));
        auto* grid = new WorkGrid(w);
        grid->setObjectName(QStringLiteral("ReportGrid"));
        (new QVBoxLayout(w))->addWidget(grid);
        w->resize(220, 160);
        QMdiSubWindow* sub = AddChildWindow(w);
        QVERIFY(sub);
        QCOMPARE(sub->width(), 220 + sub->contentsMargins().left() + sub->contentsMargins().right());
        grid->setWorkTable(table.get());
        QVERIFY2(HiddenContents(sub).isEmpty(), qPrintable(HiddenContents(sub).join(QStringLiteral("; "))));
        QVERIFY(sub->width() > 400);
        sub->resize(220, sub->height());
        QCoreApplication::processEvents();
        const QStringList hidden = HiddenContents(sub);
        QCOMPARE(hidden.size(), 1);
        QVERIFY2(hidden.first().startsWith(QStringLiteral("ReportGrid (qw::WorkGrid): columns need")), qPrintable(hidden.first()));
    }

    // A child window opens as wide as its whole title needs, and grows when
    // its title grows while it is open; made narrow by hand, its title is
    // reported cut.
    void childWindowShowsItsWholeTitle()
    {
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("FitTitle"));
        w->setWindowTitle(QStringLiteral("会计类别年度合计表 - [ 浏览状态 ]"));
        (new QVBoxLayout(w))->addWidget(new QLabel(QStringLiteral("类别"), w));
        w->resize(120, 80);
        QMdiSubWindow* sub = AddChildWindow(w);
        QVERIFY(sub);
        QVERIFY2(titleRoomOf(sub) >= boldTitleWidth(sub->windowTitle()),
                 qPrintable(QStringLiteral("%1 < %2").arg(titleRoomOf(sub)).arg(boldTitleWidth(sub->windowTitle()))));
        w->setWindowTitle(QStringLiteral("会计类别年度合计表 (按部门分类) - [ 浏览状态 ]"));
        QTRY_VERIFY2(titleRoomOf(sub) >= boldTitleWidth(sub->windowTitle()),
                     qPrintable(QStringLiteral("%1 < %2").arg(titleRoomOf(sub)).arg(boldTitleWidth(sub->windowTitle()))));
        sub->resize(160, sub->height());
        QCoreApplication::processEvents();
        const QStringList hidden = HiddenContents(sub);
        QVERIFY2(hidden.join(QLatin1Char(';')).contains(QStringLiteral("title (会计类别年度合计表")),
                 qPrintable(hidden.join(QLatin1Char(';'))));
    }

    // While a window is maximized, the next one opens maximized like it, also
    // when it has a size of its own and the operation guide (which keeps its
    // size) was the last one clicked.
    void childOpensMaximizedLikeTheOneInFront_data()
    {
        QTest::addColumn<bool>("guideInFront");
        QTest::addColumn<bool>("otherWindowActive");
        QTest::newRow("maximized one in front") << false << false;
        QTest::newRow("operation guide in front") << true << false;
        // A window of the program's own outside the main window has the keys.
        QTest::newRow("main window not active") << false << true;
    }
    void childOpensMaximizedLikeTheOneInFront()
    {
        QFETCH(bool, guideInFront);
        QFETCH(bool, otherWindowActive);
        OpenOperationGuide();
        QMdiSubWindow* guide = newestSub();
        QVERIFY(guide);
        ExecuteCommand(QStringLiteral("DepartAc"));
        QMdiSubWindow* first = newestSub();
        QVERIFY(first && first != guide);
        QVERIFY(!first->isMaximized());
        first->showMaximized();
        if (guideInFront)
            fm->MdiArea->setActiveSubWindow(guide);
        QWidget other;
        if (otherWindowActive) {
            other.resize(200, 100);
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        ExecuteCommand(QStringLiteral("AcdspAc"));
        QMdiSubWindow* second = newestSub();
        QVERIFY(second && second != first);
        QVERIFY(second->isMaximized());
        if (!otherWindowActive)
            QCOMPARE(fm->MdiArea->activeSubWindow(), second);
    }
};

QTEST_MAIN(TstX11WindowFit)
#include "tst_x11_windowfit.moc"
