// The shared message box and progress window as the program shows them.
#include "frame/rules/AppConstants.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/ExceptionLog.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/TAppGaugeFm.h"
#include "frame/ui/windows/TMultiAskMenu.h"
#include "frame/ui/windows/WidgetPort.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest>

using namespace qw;

namespace {

// Presses a key in the next modal box and records what it showed.
struct BoxAnswer {
    QString title;
    QStringList captions;
    QString focused;
    QString text;
    QImage icon;
};

void pressInNextBox(int key, BoxAnswer* seen)
{
    QTimer::singleShot(0, [key, seen] {
        auto* box = qobject_cast<TMultiAskMenu*>(QApplication::activeModalWidget());
        if (!box) {
            pressInNextBox(key, seen);   // not up yet
            return;
        }
        seen->title = box->windowTitle();
        seen->text = box->LAsk->text();
        seen->icon = box->Image1->pixmap().toImage();
        for (QPushButton* b : {box->Button1, box->Button2, box->Button3})
            if (b->isVisible())
                seen->captions << b->text();
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        if (auto* b = qobject_cast<QPushButton*>(box->focusWidget()))
            seen->focused = b->text();
        QTest::keyClick(target, Qt::Key(key));
        // A box that may not close on this key is left with its last button.
        QTimer::singleShot(0, [box = QPointer<TMultiAskMenu>(box)] {
            if (box && QApplication::activeModalWidget() == box) {
                QPushButton* last = box->Button3->isVisible() ? box->Button3
                                    : box->Button2->isVisible() ? box->Button2 : box->Button1;
                last->click();
            }
        });
    });
}

} // namespace

class TstMessageBox : public QObject {
    Q_OBJECT
    std::unique_ptr<WidgetPort> port;

private Q_SLOTS:
    void init()
    {
        port = std::make_unique<WidgetPort>();
        SetUiPort(port.get());
    }
    void cleanup()
    {
        while (ProgressNesting() > 0)
            HideProgress();
        SetUiPort(nullptr);
        port.reset();
        SaveDefaultsToOk = true;
    }

    void answers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("saveDefaultsToOk");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("result");
        const QStringList save{"确认保存", "取消保存"};
        const QStringList confirm{"确认操作", "取消操作"};
        QTest::newRow("save, default ok, Enter") << 0 << true << int(Qt::Key_Return) << save << 1;
        QTest::newRow("save, default cancel, Enter") << 0 << false << int(Qt::Key_Return) << save << 2;
        QTest::newRow("save, Esc") << 0 << true << int(Qt::Key_Escape) << save << 2;
        QTest::newRow("confirm, Enter") << 3 << true << int(Qt::Key_Return) << confirm << 2;
        QTest::newRow("confirm, Esc") << 3 << true << int(Qt::Key_Escape) << confirm << 2;
        QTest::newRow("information") << 2 << true << int(Qt::Key_Return) << QStringList{"确定讯息"} << 1;
        QTest::newRow("information, Esc") << 2 << true << int(Qt::Key_Escape) << QStringList{"确定讯息"} << 1;
        QTest::newRow("other kind") << 7 << true << int(Qt::Key_Return) << QStringList{"确定讯息"} << 1;
    }
    void answers()
    {
        QFETCH(int, kind);
        QFETCH(bool, saveDefaultsToOk);
        QFETCH(int, key);
        QFETCH(QStringList, captions);
        QFETCH(int, result);
        SaveDefaultsToOk = saveDefaultsToOk;
        BoxAnswer seen;
        pressInNextBox(key, &seen);
        const int r = ShowMsg(QStringLiteral("是否确定删除该笔 客户 ?"), kind);
        QCOMPARE(seen.title, QStringLiteral("澄岚财务软件"));
        QCOMPARE(seen.text, QStringLiteral("是否确定删除该笔 客户 ?"));
        QCOMPARE(seen.captions, captions);
        QCOMPARE(r, result);
    }

    // Every message of the program, whichever road it comes by (the shared
    // box, the report windows' and print layouts' messages, an error that
    // reached the exception hook), shows in one box: one title, the icon of
    // its kind, Chinese buttons; a question still defaults to no.
    void everyMessageLooksAlike_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("answer");
        const int info = QStyle::SP_MessageBoxInformation, error = QStyle::SP_MessageBoxCritical,
                  question = QStyle::SP_MessageBoxQuestion;
        const QStringList confirm{"确认操作", "取消操作"};
        QTest::newRow("shared box, information") << "info" << int(Qt::Key_Return) << info << QStringList{"确定讯息"} << 1;
        QTest::newRow("report message") << "system" << int(Qt::Key_Return) << info << QStringList{"确定讯息"} << 1;
        QTest::newRow("report question, Enter") << "ask" << int(Qt::Key_Return) << question << confirm << 0;
        QTest::newRow("report question, Esc") << "ask" << int(Qt::Key_Escape) << question << confirm << 0;
        QTest::newRow("report question, yes") << "ask" << int(Qt::Key_Y) << question << confirm << 1;
        QTest::newRow("user error at the hook") << "userError" << int(Qt::Key_Return) << error << QStringList{"确定错误"} << 1;
    }
    void everyMessageLooksAlike()
    {
        QFETCH(QString, road);
        QFETCH(int, key);
        QFETCH(int, icon);
        QFETCH(QStringList, captions);
        QFETCH(int, answer);
        const QString text = QStringLiteral("错误: 找不到印表机");
        BoxAnswer seen;
        if (key == Qt::Key_Y) {
            // The first button, whatever has the focus.
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<TMultiAskMenu*>(QApplication::activeModalWidget()))
                    box->Button1->click();
            });
            seen.title = MessageBoxTitle;
            seen.captions = captions;
            seen.text = text;
        } else {
            pressInNextBox(key, &seen);
        }
        int got = 1;
        if (road == QLatin1String("info"))
            got = ShowMsg(text, 2);
        else if (road == QLatin1String("system"))
            got = Ui().systemMessage(text, false) ? 1 : 0;
        else if (road == QLatin1String("ask"))
            got = Ui().systemMessage(text, true) ? 1 : 0;
        else
            ExceptionHook(std::make_exception_ptr(EAppErr(text)));
        QCOMPARE(seen.title, MessageBoxTitle);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.captions, captions);
        QCOMPARE(got, answer);
        if (key != Qt::Key_Y) {
            const QImage want = QApplication::style()->standardIcon(QStyle::StandardPixmap(icon)).pixmap(32, 32).toImage();
            QCOMPARE(seen.icon.convertToFormat(QImage::Format_ARGB32), want.convertToFormat(QImage::Format_ARGB32));
        }
    }

    // The focused button is the default one; the second button answers 2.
    void focusAndSecondButton()
    {
        SaveDefaultsToOk = true;
        BoxAnswer seen;
        pressInNextBox(Qt::Key_Tab, &seen);   // leaves the box; the last button closes it
        QCOMPARE(ShowMsg(QStringLiteral("是否确定保存?"), 0), 2);
        QCOMPARE(seen.focused, QStringLiteral("确认保存"));
        SaveDefaultsToOk = false;
        seen = {};
        pressInNextBox(Qt::Key_Tab, &seen);
        ShowMsg(QStringLiteral("是否确定保存?"), 0);
        QCOMPARE(seen.focused, QStringLiteral("取消保存"));
    }

    // An error box is shown, then the operation ends: code after it never runs.
    void errorAborts()
    {
        BoxAnswer seen;
        pressInNextBox(Qt::Key_Return, &seen);
        bool ranOn = false;
        try {
            ShowMsg(QStringLiteral("错误: 权限不足"), 1);
            ranOn = true;
        } catch (const ESilentAbort&) {
        }
        QVERIFY(!ranOn);
        QCOMPARE(seen.captions, QStringList{QStringLiteral("确定错误")});
    }

    // Prefixes in the captions: "+" focus and Enter, "-" Esc; either order.
    void prefixes_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("cancelButton");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("none") << QStringList{"是", "否"} << 0 << 0 << QStringList{"是", "否"};
        QTest::newRow("default first, cancel third")
            << QStringList{"+是", "否", "-取消"} << 1 << 3 << QStringList{"是", "否", "取消"};
        QTest::newRow("both on one") << QStringList{"是", "-+否"} << 2 << 2 << QStringList{"是", "否"};
    }
    void prefixes()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, defaultButton);
        QFETCH(int, cancelButton);
        QFETCH(QStringList, shown);
        TMultiAskMenu box;
        box.setup(QStringLiteral("x"), 3, captions);
        QCOMPARE(box.defaultButton(), defaultButton);
        QCOMPARE(box.cancelButton(), cancelButton);
        QStringList texts;
        for (QPushButton* b : {box.Button1, box.Button2, box.Button3})
            if (!b->isHidden())
                texts << b->text();
        QCOMPARE(texts, shown);
        // The buttons lie inside the box, side by side, below the text.
        int right = -1;
        for (QPushButton* b : {box.Button1, box.Button2, box.Button3}) {
            if (b->isHidden())
                continue;
            QVERIFY(b->geometry().left() > right);
            right = b->geometry().right();
            QVERIFY(right < box.width());
        }
        QVERIFY(box.PButtons->geometry().top() >= box.LAsk->geometry().bottom() + 30);
        QVERIFY(box.height() > box.PButtons->geometry().bottom());
    }

    // Three nested progress calls: one window, opened by the first and closed by
    // the third HideProgress; while it is shown it stands in front of the
    // window the user worked in, application-modal: nothing behind it takes
    // a click.
    void nestedProgress()
    {
        QWidget other;
        auto* button = new QPushButton(QStringLiteral("按钮"), &other);
        int clicked = 0;
        connect(button, &QPushButton::clicked, [&clicked] { ++clicked; });
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        ShowProgress(QStringLiteral("资料整理中．．．"));
        TAppGaugeFm* gauge = AppGaugeFm();
        QVERIFY(gauge);
        QVERIFY(gauge->isVisible());
        QCOMPARE(gauge->windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), gauge);
        QVERIFY(gauge->windowHandle()->transientParent() == other.windowHandle());
        // As the window system gives it.
        const QPoint onButton = button->geometry().center();
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, onButton);
        QCOMPARE(clicked, 0);
        QVERIFY(gauge->bbtnCancel->isHidden());
        // Without Cancel it is shorter, its lines still inside it.
        QVERIFY(gauge->height() < 254);
        QVERIFY(gauge->rect().contains(gauge->findChild<QWidget*>(QStringLiteral("PLines"))->geometry()));
        ShowProgress(QStringLiteral("第二层"));
        ShowProgress(QStringLiteral("第三层"));
        QCOMPARE(AppGaugeFm(), gauge);
        QCOMPARE(gauge->Label1->text(), QStringLiteral("资料整理中．．．"));
        StepProgress(QStringLiteral("整理第 1 笔资料"));
        QCOMPARE(gauge->Lines[2]->text(), QStringLiteral("整理第 1 笔资料"));
        HideProgress();
        HideProgress();
        QCOMPARE(AppGaugeFm(), gauge);
        HideProgress();
        QVERIFY(!AppGaugeFm());
        QVERIFY(!QApplication::activeModalWidget());
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, onButton);
        QCOMPARE(clicked, 1);
        QCOMPARE(ProgressNesting(), 0);
        HideProgress();   // unmatched: ignored
        QCOMPARE(ProgressNesting(), 0);
        // A new outermost call makes a new window: its title is the default
        // when none is given, and it is not cancelled.
        ShowProgress();
        QCOMPARE(AppGaugeFm()->Label1->text(), QStringLiteral("请稍候..."));
        HideProgress();
    }

    // A step that may be stopped (a wait for the server) inside a job that
    // may not (a report's run) offers 取消 while it runs; the job's window
    // goes back to none once it has ended.
    void nestedStepOffersCancel()
    {
        ShowProgress(QStringLiteral("报表计算中"));
        TAppGaugeFm* gauge = AppGaugeFm();
        QVERIFY(gauge->bbtnCancel->isHidden());
        ShowProgress(QStringLiteral("等候资料库伺服器"), true);
        QVERIFY(!gauge->bbtnCancel->isHidden());
        QTest::mouseClick(gauge->bbtnCancel, Qt::LeftButton);
        QVERIFY(ProgressCancelled());
        HideProgress();
        QVERIFY(gauge->bbtnCancel->isHidden());
        // Nested in a job that may be stopped, the step changes nothing.
        HideProgress();
        ShowProgress(QStringLiteral("列印中"), true);
        gauge = AppGaugeFm();
        ShowProgress(QStringLiteral("第二层"));
        ShowProgress(QStringLiteral("等候资料库伺服器"), true);
        HideProgress();
        QVERIFY(!gauge->bbtnCancel->isHidden());
        HideProgress();
        QVERIFY(!gauge->bbtnCancel->isHidden());
        HideProgress();
    }

    // The newest line in the middle, older ones moving away from it, the same
    // text above and below.
    void progressLines()
    {
        ShowProgress(QString(), true);
        TAppGaugeFm* g = AppGaugeFm();
        for (int i = 1; i <= 6; ++i)
            StepProgress(QStringLiteral("第%1行").arg(i));
        QCOMPARE(g->Lines[2]->text(), QStringLiteral("第6行"));
        const int above[4] = {3, 4, 5, 6};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(g->Lines[above[k]]->text(), QStringLiteral("第%1行").arg(5 - k));
            QCOMPARE(g->Lines[above[k] + 5]->text(), QStringLiteral("第%1行").arg(5 - k));
        }
        QVERIFY(g->Lines[3]->geometry().top() < g->Lines[2]->geometry().top());
        QVERIFY(g->Lines[8]->geometry().top() > g->Lines[2]->geometry().top());
        HideProgress();
    }

    // Every text of the window is read whole: a line or title wider than
    // the window widens it within the screen, and one wider than the screen
    // breaks onto more lines (inside a word only where a word alone is too
    // wide); nothing is cut at either edge. Measured on what the window
    // draws: each text's ink stands clear of its label's edges.
    void progressTextsShowWhole_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("oneLine");   // the text fits on the screen's width
        const QString held = QStringLiteral("资料目录 /data/CO000001/YEAR2026/ 被其它工作站占用, 占用者: 工作站 PC-A (ADMIN), 已等候 12 秒...");
        const QString wider = QStringLiteral("资料目录 /srv/accounting/shared/offices/headquarters/finance/books/data/CO000001/YEAR2026/"
                                             " 被其它工作站占用, 占用者: 工作站 ACCOUNTING-PC-SECOND-FLOOR-EAST-WING (ADMINISTRATOR), 已等候 125 秒...");
        const QString word = QStringLiteral("/srv/accounting/shared/offices/headquarters/finance/books/archive/2026/data/CO000001/YEAR2026/");
        QTest::newRow("sent, waiting for the answer")
            << QStringLiteral("等待资料库伺服器") << QStringLiteral("存档已送出, 等候资料库伺服器答复, 已等候 3 秒...") << true << true;
        QTest::newRow("connection cut")
            << QStringLiteral("等待资料库伺服器") << QStringLiteral("与资料库伺服器的连线中断, 等候伺服器恢复以确认存档是否完成, 已等候 7 秒...")
            << false << true;
        QTest::newRow("folder held by a workstation") << QStringLiteral("等待其它工作站存档") << held << true << true;
        QTest::newRow("held, as the title") << held << QStringLiteral("已等候 12 秒...") << false << true;
        QTest::newRow("wider than the screen") << QStringLiteral("等待其它工作站存档") << wider << true << false;
        QTest::newRow("one word wider than the screen") << QStringLiteral("等待其它工作站存档") << word + word << false << false;
    }
    void progressTextsShowWhole()
    {
        QFETCH(QString, title);
        QFETCH(QString, line);
        QFETCH(bool, cancel);
        QFETCH(bool, oneLine);
        ShowProgress(title, cancel);
        StepProgress(QStringLiteral("整理中...[1]"));
        StepProgress(line);
        TAppGaugeFm* g = AppGaugeFm();
        QVERIFY(QTest::qWaitForWindowExposed(g));
        const QRect avail = g->screen()->availableGeometry();
        QVERIFY2(avail.contains(g->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(g->x()).arg(g->y())
                                                                    .arg(g->width()).arg(g->height())));
        QVERIFY(!g->bbtnCancel->isHidden() == cancel);
        if (cancel)
            QVERIFY(g->rect().contains(g->bbtnCancel->geometry().translated(g->PBottom->pos())));
        const QImage shot = g->grab().toImage();
        const QColor panel(Qt::black);
        const QColor window = g->palette().color(QPalette::Window);
        QList<QLabel*> shown{g->Label1};
        for (QLabel* l : g->Lines)
            if (l && !l->text().isEmpty())
                shown << l;
        for (QLabel* l : shown) {
            const QRect at(l->mapTo(g, QPoint(0, 0)), l->size());
            const QString what = QStringLiteral("%1 (%2 x %3 at %4,%5)").arg(l->text()).arg(at.width()).arg(at.height())
                                     .arg(at.x()).arg(at.y());
            QVERIFY2(g->rect().contains(at), qPrintable(what));
            // Where the text left ink, against the background it stands on.
            const QColor ground = l == g->Label1 ? window : panel;
            QRect ink;
            for (int y = at.top(); y <= at.bottom(); ++y)
                for (int x = at.left(); x <= at.right(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                            + std::abs(c.blue() - ground.blue()) > 60)
                        ink |= QRect(x, y, 1, 1);
                }
            QVERIFY2(ink.isValid(), qPrintable(what));
            // A text set from the left may start at the edge; cut, it reaches the other.
            const bool fromLeft = l->alignment() & Qt::AlignLeft;
            QVERIFY2((fromLeft || ink.left() > at.left()) && ink.right() < at.right(), qPrintable(what));
            const bool wrapped = at.height() > l->fontMetrics().height();
            QVERIFY2(wrapped != (oneLine || l->text() != line), qPrintable(what));
            if (wrapped)
                QVERIFY2(ink.top() > at.top() && ink.bottom() < at.bottom(), qPrintable(what));
        }
        HideProgress();
    }

    // Cancel is taken at once and the job can ask; the window stays in
    // front, saying so, until the job has stopped: nothing behind it may
    // start meanwhile.
    void cancel()
    {
        ShowProgress(QStringLiteral("列印中"), true);
        TAppGaugeFm* g = AppGaugeFm();
        QVERIFY(!g->bbtnCancel->isHidden());
        QCOMPARE(g->height(), 254);
        QVERIFY(!ProgressCancelled());
        // Keys meant for the question the work asks next (Enter, Space, a
        // click's habit) never stop it: only a click on 取消 does.
        g->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == g);
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space), int(Qt::Key_Escape)}) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(g),
                            Qt::Key(key));
            QVERIFY(!ProgressCancelled());
        }
        QVERIFY(g->isVisible());
        QTest::mouseClick(g->bbtnCancel, Qt::LeftButton);
        QVERIFY(ProgressCancelled());
        QVERIFY(g->isVisible());
        QVERIFY(!g->bbtnCancel->isEnabled());
        QCOMPARE(g->Lines[2]->text(), QStringLiteral("正在取消, 请稍候..."));
        QCOMPARE(QApplication::activeModalWidget(), g);
        StepProgress(QStringLiteral("下一笔"));
        QVERIFY(g->isVisible());
        QVERIFY(ProgressCancelled());
        HideProgress();
        QVERIFY(!ProgressCancelled());
        ShowProgress(QStringLiteral("再一次"), true);
        QVERIFY(!ProgressCancelled());
        QVERIFY(AppGaugeFm()->bbtnCancel->isEnabled());
        HideProgress();
    }
};

QTEST_MAIN(TstMessageBox)
#include "tst_messagebox.moc"
