// Every way a preview opens brings it to the front with the keys, under a
// window manager (openbox, on a 1366x768 X server of the test's own), as a
// user clicks and types with the real pointer and keyboard: a report's 预览,
// its print menu's 标准报表 and 自定报表 (a saved layout chosen in the file
// dialog, which once left the preview behind the main window), the report
// designed first; the voucher window's 预览, its layout designer and the
// designer's own preview.
#include "frame/session/Globals.h"
#include "frame/ui/print/TPreviewFm.h"
#include "frame/ui/print/TReportFm.h"
#include "frame/ui/windows/TRepDesignerFm.h"
#include "frame/ui/windows/WidgetPort.h"
#include "reports/general/ui/TF3D1RDNFm.h"
#include "support/MainWindowRoad.h"
#include "support/X11Input.h"
#include "support_ledgerbooks.h"
#include "vouchers/ui/TACJRNFm.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

// The program's own file dialog for a file to open; every other question
// answered as the test port answers it.
class FileDialogPort : public TestPort {
public:
    QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) override
    {
        return m_dialogs.chooseOpenFile(caption, folder, filter);
    }

private:
    WidgetPort m_dialogs;
};

QString nameOf(const QWidget* w)
{
    return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->windowTitle()
             : QStringLiteral("none");
}

// Empty when the window is the active one, for the program and for the
// window manager, and stands above every other window of the program (the
// tool box aside, which floats above the main window); else what is wrong.
QString notInFront(QWidget* w)
{
    if (QApplication::activeWindow() != w)
        return QStringLiteral("active: ") + nameOf(QApplication::activeWindow());
    if (x11ActiveWindow() != w->winId())
        return QStringLiteral("the window manager's active window is another");
    const QList<quint64> stack = x11StackingOrder();
    const qsizetype at = stack.indexOf(w->winId());
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != w && other->isVisible() && other->windowType() != Qt::Tool && other->windowType() != Qt::Popup
            && other->windowType() != Qt::ToolTip && stack.indexOf(other->winId()) > at)
            return QStringLiteral("below ") + nameOf(other);
    return QString();
}

// The window comes to the front and is still there once the program and the
// window manager are done with what opened it.
QString cameAndStaysInFront(QWidget* w)
{
    QElapsedTimer t;
    t.start();
    while (!notInFront(w).isEmpty() && t.elapsed() < 10000)
        QTest::qWait(50);
    QTest::qWait(1000);
    const QString wrong = notInFront(w);
    return wrong.isEmpty() ? QString() : nameOf(w) + QStringLiteral(": ") + wrong;
}

template <class T>
T* shownWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// The real pointer on the entry of a tool button's menu, opened by its
// arrow. The menu runs its own event loop: the entry is clicked from there.
void chooseFromButtonMenu(QToolButton* button, const QString& entry)
{
    QMenu* menu = button->menu();
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == entry)
            chosen = a;
    QVERIFY2(chosen, qPrintable(entry));
    bool clicked = false;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (clicked || !menu->isVisible())
            return;
        clicked = true;
        movePointerTo(menu->mapToGlobal(menu->actionGeometry(chosen).center()));
        QTRY_COMPARE(menu->activeAction(), chosen);
        xdo({QStringLiteral("click"), QStringLiteral("1")});
    });
    timer.start();
    clickWithPointer(button, QPoint(button->width() - 4, button->height() / 2));
    QTRY_VERIFY(clicked);
}

} // namespace

class TstX11PreviewsInFront : public QObject {
    Q_OBJECT
    std::unique_ptr<ledgerbooks::Books> books;

    static bool ownRun() { return ownOpenboxRun(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }

    void init()
    {
        if (!ownRun())
            return;
        books = ledgerbooks::MakeBooks();
        ledgerbooks::AddCashBooks(*books);
        // June's receipts fill several pages of the cash book.
        ledgerbooks::AddJuneReceipts();
        CompanyName = QStringLiteral("栖梧测试公司");
    }
    void cleanup() { books.reset(); }

    void underOpenbox()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager({QStringLiteral("reportPreviewComesToTheFront"),
                                                      QStringLiteral("layoutPreviewComesToTheFront")},
                                                     QSize(1366, 768));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void reportPreviewComesToTheFront_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("预览") << "preview";
        QTest::newRow("标准报表") << "standard";
        QTest::newRow("自定报表") << "layout file";
        QTest::newRow("设计报表 then 预览") << "designed";
    }
    // June's cash book run, then its preview opened: the preview stands in
    // front and the keys page it (End to the last page) and close it (Esc).
    void reportPreviewComesToTheFront()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(QString, way);
        FileDialogPort port;
        MainWindowRoad road;
        road.main()->showMaximized();
        auto* w = qobject_cast<TF3D1RDNFm*>(road.openFromMenu("F3D1Ac"));
        QVERIFY(w);
        w->DTPicker1->setDate(QDate(2026, 6, 1));
        w->DTPicker2->setDate(QDate(2026, 6, 30));
        clickWithPointer(w->bbtnOK);
        QTRY_VERIFY(w->FrBaseRep->table() && w->FrBaseRep->table()->recordCount() > 0);
        auto* printButton = qobject_cast<QToolButton*>(w->toolBar()->widgetForAction(w->PrintBtn));
        auto* previewButton = w->toolBar()->widgetForAction(w->PreviewBtn);
        QVERIFY(printButton && previewButton);

        QTemporaryDir dir;
        const QString layoutFile = dir.filePath(QStringLiteral("cashbook.frf"));
        {
            TRepDesignerFm designer(w->FrBaseRep.get(), w);
            designer.saveLayoutTo(layoutFile);
        }
        if (way == QLatin1String("preview")) {
            clickWithPointer(previewButton);
        } else if (way == QLatin1String("standard")) {
            chooseFromButtonMenu(printButton, QStringLiteral("标准报表"));
        } else if (way == QLatin1String("layout file")) {
            // The file typed into the file dialog and taken with Enter.
            WhenModal<QFileDialog> choosing([&](QFileDialog* d) {
                if (!QTest::qWaitForWindowActive(d))
                    return;
                xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), layoutFile});
                pressRealKey(QStringLiteral("Return"));
            });
            chooseFromButtonMenu(printButton, QStringLiteral("自定报表"));
            QTRY_VERIFY(choosing.done());
        } else {
            WhenModal<TRepDesignerFm> designing([&](TRepDesignerFm* d) {
                if (!QTest::qWaitForWindowActive(d))
                    return;
                auto* box = d->findChild<QDialogButtonBox*>();
                if (box)
                    clickWithPointer(box->button(QDialogButtonBox::Ok));
            });
            chooseFromButtonMenu(printButton, QStringLiteral("设计报表"));
            QTRY_VERIFY(designing.done());
            QTRY_VERIFY(!shownWindow<TRepDesignerFm>());
            clickWithPointer(previewButton);
        }
        TRepPreviewFm* preview = nullptr;
        QTRY_VERIFY2((preview = shownWindow<TRepPreviewFm>()), qPrintable(port.lastMessage()));
        QVERIFY(preview->pageCount() >= 2);
        const QString wrong = cameAndStaysInFront(preview);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QPointer<TRepPreviewFm> guard(preview);
        pressRealKey(QStringLiteral("End"));
        QTRY_COMPARE(preview->pageIndex(), preview->pageCount() - 1);
        pressRealKey(QStringLiteral("Escape"));
        QTRY_VERIFY(!guard);
    }

    void layoutPreviewComesToTheFront_data()
    {
        QTest::addColumn<bool>("designer");
        QTest::newRow("voucher window's 预览") << false;
        QTest::newRow("layout designer's 预览") << true;
    }
    // The voucher window's print layout previewed from the window, or from
    // the layout's designer (itself in front with the keys): the preview is
    // in front, and Esc closes it.
    void layoutPreviewComesToTheFront()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(bool, designer);
        MainWindowRoad road;
        road.main()->showMaximized();
        auto* w = qobject_cast<TACJRNFm*>(road.openFromMenu("ACJRNAc"));
        QVERIFY(w);
        QVERIFY(w->entry()->LocateVoucher(books->vouchers.first()));
        QString wrong = QStringLiteral("no preview came");
        WhenModal<TPreviewFm> previewing([&](TPreviewFm* p) {
            wrong = cameAndStaysInFront(p);
            QPointer<TPreviewFm> guard(p);
            pressRealKey(QStringLiteral("Escape"));
            QElapsedTimer t;
            t.start();
            while (guard && guard->isVisible() && t.elapsed() < 10000)
                QTest::qWait(50);
            if (guard && guard->isVisible()) {
                wrong += QStringLiteral("; Esc did not close it");
                guard->close();
            }
        });
        if (!designer) {
            clickWithPointer(w->ToolBar1->widgetForAction(w->PreviewAc));
        } else {
            QString designWrong = QStringLiteral("no designer came");
            WhenModal<TReportFm> designing([&](TReportFm* layout) {
                designWrong = cameAndStaysInFront(layout);
                if (designWrong.isEmpty())
                    pressRealKey(QStringLiteral("F6"));
                QElapsedTimer t;
                t.start();
                while (!previewing.done() && t.elapsed() < 20000)
                    QTest::qWait(50);
                layout->SetDesignMode(false);
                layout->close();
            });
            w->DgnRpAc->trigger();
            QTRY_VERIFY(designing.done());
            QVERIFY2(designWrong.isEmpty(), qPrintable(designWrong));
        }
        QTRY_VERIFY_WITH_TIMEOUT(previewing.done(), 20000);
        QTRY_VERIFY(!shownWindow<TPreviewFm>());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

QTEST_MAIN(TstX11PreviewsInFront)
#include "tst_x11_previewsinfront.moc"
