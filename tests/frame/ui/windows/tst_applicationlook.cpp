// How the program's windows look with the settings the program starts with:
// what cannot be chosen looks so (menu entries, buttons, the operation
// guide's items), menu captions are drawn whole, while Qt's own file dialog
// speaks Chinese and writes file dates the way the program writes dates.
#include "frame/session/Globals.h"
#include "frame/ui/TMainFm.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/QwApplication.h"
#include "frame/ui/windows/TwizardFRM.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace qw;

namespace {

// The darkest grey level inside the rectangle: the ink of its text.
int ink(const QImage& image, const QRect& r)
{
    int darkest = 255;
    const QRect in = r.intersected(image.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// How many pixels are close to the colour.
int pixelsOf(const QImage& image, const QColor& c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 30 && std::abs(p.green() - c.green()) < 30
                && std::abs(p.blue() - c.blue()) < 30)
                ++n;
        }
    return n;
}

QImage picture(QWidget* w)
{
    w->ensurePolished();
    w->adjustSize();
    return w->grab().toImage();
}

// A disabled entry's or button's text must be clearly lighter than an enabled one's.
constexpr int kPaler = 40;

// A paint device that keeps the texts drawn on it, as they are drawn.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size) : m_size(size) {}
    QStringList texts() const { return m_engine.texts; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(AllFeatures) {}
        QStringList texts;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        Type type() const override { return User; }
    };
    QSize m_size;
    mutable Engine m_engine;
};

// The texts a menu draws, in order.
QStringList drawnTexts(QMenu* menu)
{
    menu->ensurePolished();
    menu->adjustSize();
    TextRecorder device(menu->size());
    menu->render(&device);
    return device.texts();
}

} // namespace

class TstApplicationLook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // As the program starts.
        FitMenuItemTexts(qApp);
        UseChineseForQtDialogs(qApp);
        UseWindowTextForDisabledText();
    }

    void disabledChoicesLookDisabled_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("menu entry") << "menu";
        QTest::newRow("push button") << "push";
        QTest::newRow("tool button") << "tool";
    }
    void disabledChoicesLookDisabled()
    {
        QFETCH(QString, kind);
        int enabledInk = 0, disabledInk = 0;
        if (kind == QLatin1String("menu")) {
            QMenu menu;
            QAction* on = menu.addAction(QStringLiteral("&A 凭证建档作业"));
            QAction* off = menu.addAction(QStringLiteral("&J 发票明细表"));
            off->setEnabled(false);
            const QImage img = picture(&menu);
            enabledInk = ink(img, menu.actionGeometry(on));
            disabledInk = ink(img, menu.actionGeometry(off));
        } else {
            std::unique_ptr<QAbstractButton> on, off;
            if (kind == QLatin1String("push")) {
                on = std::make_unique<QPushButton>(QStringLiteral("确定"));
                off = std::make_unique<QPushButton>(QStringLiteral("确定"));
            } else {
                on = std::make_unique<QToolButton>();
                off = std::make_unique<QToolButton>();
                on->setText(QStringLiteral("传输"));
                off->setText(QStringLiteral("传输"));
            }
            off->setEnabled(false);
            const QImage a = picture(on.get()), b = picture(off.get());
            enabledInk = ink(a, a.rect().adjusted(4, 4, -4, -4));
            disabledInk = ink(b, b.rect().adjusted(4, 4, -4, -4));
        }
        QVERIFY2(disabledInk >= enabledInk + kPaler,
                 qPrintable(QStringLiteral("enabled %1, disabled %2").arg(enabledInk).arg(disabledInk)));
    }

    // Data shown read-only stays readable.
    void disabledDataStaysReadable()
    {
        QLabel label(QStringLiteral("应收票据"));
        QLabel off(QStringLiteral("应收票据"));
        off.setEnabled(false);
        QCOMPARE(ink(picture(&off), off.rect()), ink(picture(&label), label.rect()));
    }

    // Every caption of the main window's menus is drawn whole, the window
    // list's included: the widest entry of 视窗 lost its middle
    // ("关闭目前使…窗").
    void menuCaptionsAreDrawnWhole()
    {
        qwtest::TestDataRoot root;
        qwtest::TestPort port;
        TMainFm fm;
        fm.terminate = [] {};
        for (const QString& title : {QStringLiteral("操作向导"), QStringLiteral("币别建档[浏览中]")}) {
            auto* w = new QWidget;
            w->setWindowTitle(title);
            fm.childActivated(AddChildWindow(w)->widget());
        }
        fm.WindowMenuClick();
        QList<QMenu*> menus;
        for (QAction* top : fm.menuBar()->actions())
            if (top->menu())
                menus << top->menu();
        for (int i = 0; i < menus.size(); ++i)
            for (QAction* a : menus[i]->actions())
                if (a->menu() && !menus.contains(a->menu()))
                    menus << a->menu();
        QVERIFY(menus.contains(fm.WindowMenu));
        for (QMenu* m : std::as_const(menus)) {
            const QString drawn = drawnTexts(m).join(QString());
            QVERIFY2(!drawn.contains(QChar(0x2026)), qPrintable(m->title() + QLatin1Char(' ') + drawn));
        }
        QVERIFY(drawnTexts(fm.WindowMenu).join(QString()).contains(QStringLiteral("关闭目前使用视窗(X)")));
    }

    // The invoice submenu the regional switch disables, in the main window's menu.
    void invoiceSubmenuLooksDisabled()
    {
        qwtest::TestDataRoot root;
        qwtest::TestPort port;
        MainlandMode = true;
        TMainFm fm;
        fm.terminate = [] {};
        MainlandMode = false;
        QAction* invoices = fm.N5->menuAction();
        QVERIFY(!invoices->isEnabled());
        QMenu* analysis = nullptr;
        for (QAction* top : fm.findChild<QMenuBar*>()->actions())
            if (top->menu() && top->menu()->actions().contains(invoices))
                analysis = top->menu();
        QVERIFY(analysis);
        const QImage img = picture(analysis);
        const int disabledInk = ink(img, analysis->actionGeometry(invoices));
        const int enabledInk = ink(img, analysis->actionGeometry(fm.action(QStringLiteral("F4AAc"))));
        QVERIFY2(disabledInk >= enabledInk + kPaler,
                 qPrintable(QStringLiteral("enabled %1, disabled %2").arg(enabledInk).arg(disabledInk)));
    }

    // An item of the operation guide whose command is disabled: its caption
    // in the disabled grey instead of its colour, and a click does nothing;
    // it comes back with its command.
    void guideItemFollowsItsCommand()
    {
        QAction voucher(QStringLiteral("凭证建档作业"));
        int runs = 0;
        connect(&voucher, &QAction::triggered, this, [&runs] { ++runs; });
        TwizardFRM guide;
        guide.commandAction = [&voucher](const QString& name) {
            return name == QLatin1String("ACJRNAc") ? &voucher : nullptr;
        };
        voucher.setEnabled(false);
        guide.show();
        QLabel* caption = guide.caption(1, 1);
        QVERIFY(caption);
        // Not the current caption: the plain caption colour is teal.
        guide.LabelMNClick(1);
        QTest::keyClick(&guide, Qt::Key_Right);
        const QColor teal(0, 128, 128);
        QCOMPARE(pixelsOf(caption->grab().toImage(), teal), 0);
        QVERIFY(!guide.picture(1, 1)->isEnabled());
        guide.ItemClick(1, 1);
        QCOMPARE(runs, 0);

        voucher.setEnabled(true);
        QVERIFY(pixelsOf(caption->grab().toImage(), teal) > 0);
        guide.ItemClick(1, 1);
        QCOMPARE(runs, 1);
    }

    // Qt's file dialog: a folder's kind and the dates in Chinese.
    void fileDialogInChinese()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("子目录")));
        QFile f(dir.filePath(QStringLiteral("凭证.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1");
        f.close();
        // Set once written: closing would write the time again.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
        f.close();

        QFileDialog d(nullptr, QStringLiteral("导出"), dir.path());
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setViewMode(QFileDialog::Detail);
        d.show();
        auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QAbstractItemModel* m = view->model();
        QTRY_COMPARE(m->rowCount(view->rootIndex()), 2);
        // The kinds and dates come from the model's own thread.
        const auto cell = [&](const QString& name, int column) {
            for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
                const QModelIndex at = m->index(r, 0, view->rootIndex());
                if (at.data().toString() == name)
                    return at.siblingAtColumn(column).data().toString();
            }
            return QString();
        };
        QTRY_COMPARE(cell(QStringLiteral("子目录"), 2), QStringLiteral("文件夹"));
        QTRY_COMPARE(cell(QStringLiteral("凭证.txt"), 3), QStringLiteral("2026/03/05 14:07"));
        // The dialog's own words too.
        QVERIFY(d.findChild<QLabel*>(QStringLiteral("fileNameLabel")));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text(), QStringLiteral("文件名称(&N)："));
    }
};

QTEST_MAIN(TstApplicationLook)
#include "tst_applicationlook.moc"
