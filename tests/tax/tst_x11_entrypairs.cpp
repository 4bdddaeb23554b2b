// The customer and vendor windows and the output- and input-tax windows,
// typed into as a user does on a real X server: a date typed in any of the
// four is completed and shown alike, Tab and Enter move on from it, and a
// date the calendar cannot read is refused alike. What the pairs do differently on
// purpose (the new record's date) is pinned here as well, so a change to
// one window of a pair shows up.
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "masterdata/ui/TIvcusFm.h"
#include "tax/ui/TTaxEntryFm.h"
#include "support/MainWindowRoad.h"
#include "support_taxbooks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace qw;
using namespace qwtest;
using namespace taxtest;

namespace {

enum Kind { Customer, Vendor, OutputTax, InputTax };

} // namespace

class TstX11EntryPairs : public TaxCase {
    Q_OBJECT

    // The window of that kind, open from its menu entry or tool-box button,
    // with a new record started.
    static TOTOMTFm* openNew(MainWindowRoad& road, int kind)
    {
        QWidget* w = nullptr;
        switch (kind) {
        case Customer: w = road.openFromMenu(QStringLiteral("IvcusAc")); break;
        case Vendor: w = road.openFromMenu(QStringLiteral("IvvdrAc")); break;
        default:
            // The regional switch turns their menu entries off; the tool
            // box's hot keys still start them by function number.
            ExecuteFunction(kind == OutputTax ? 31 : 32);
            w = road.activeChild();
            break;
        }
        auto* fm = qobject_cast<TOTOMTFm*>(w);
        if (!fm)
            return nullptr;
        fm->NewAC->trigger();
        // The window puts the keys in its first field once the new record
        // is up; a user types after that.
        QCoreApplication::processEvents();
        if (!fm->windowTitle().endsWith(QStringLiteral("[新增中]")))
            return nullptr;
        // Required fields hold the keys until filled: those before the
        // date are filled first, as the user goes.
        if (kind == Customer || kind == Vendor) {
            const QString p = kind == Customer ? QStringLiteral("CUS") : QStringLiteral("VDR");
            auto* no = fm->findChild<QLineEdit*>(p + QStringLiteral("_NO"));
            auto* ab = fm->findChild<QLineEdit*>(p + QStringLiteral("_AB"));
            if (!no || !ab || !typeInto(no, QStringLiteral("HN0001")) || !typeInto(ab, QStringLiteral("华南")))
                return nullptr;
        } else {
            auto* format = fm->findChild<QComboBox*>(QStringLiteral("FORMAT"));
            if (!format || !focusAsTab(format))
                return nullptr;
            format->setCurrentIndex(0);
            Q_EMIT format->activated(0);
        }
        return fm;
    }
    static QString dateField(int kind)
    {
        switch (kind) {
        case Customer: return QStringLiteral("FAX_DA");
        case Vendor: return QStringLiteral("CRE_DA");
        default: return QStringLiteral("TAX_DA");
        }
    }

    static void addKinds()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("customer") << int(Customer);
        QTest::newRow("vendor") << int(Vendor);
        QTest::newRow("output tax") << int(OutputTax);
        QTest::newRow("input tax") << int(InputTax);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init()
    {
        openBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
    }
    void cleanup() { closeBooks(); }

    // A date is typed with its year, the year of two digits taken nearest
    // the open year, blanks around it ignored; what is taken shows in the
    // calendar's format, the same in all four windows.
    void typedDateCompletedAndShownAlike_data() { addKinds(); }
    void typedDateCompletedAndShownAlike()
    {
        QFETCH(int, kind);
        MainWindowRoad road;
        TOTOMTFm* w = openNew(road, kind);
        QVERIFY(w);
        auto* edit = w->findChild<QLineEdit*>(dateField(kind));
        QVERIFY(edit);
        const QList<std::pair<QString, QString>> dates{
            {QStringLiteral("2026/03/15"), QStringLiteral("2026/03/15")},
            {QStringLiteral("2026/3/5"), QStringLiteral("2026/03/05")},
            {QStringLiteral("26/3/16"), QStringLiteral("2026/03/16")},
            {QStringLiteral(" 2026/03/17 "), QStringLiteral("2026/03/17")},
        };
        for (const auto& [typed, shown] : dates) {
            port->clear();
            QVERIFY2(typeInto(edit, typed), qPrintable(typed));
            QTest::keyClick(edit, Qt::Key_Tab);
            QCoreApplication::processEvents();
            const Field f = w->controller()->Buffer().field(dateField(kind));
            QVERIFY2(port->messages.isEmpty() && port->errors.isEmpty(),
                     qPrintable(typed + QLatin1Char(' ') + port->lastMessage() + port->errors.join(QLatin1Char('|'))));
            QCOMPARE(f.asDate(), QDate::fromString(shown, QStringLiteral("yyyy/MM/dd")));
            QCOMPARE(edit->text(), shown);
            QVERIFY2(!edit->hasFocus(), qPrintable(typed + QStringLiteral(": Tab stayed in the date")));
        }
        // Enter moves on as Tab does.
        port->clear();
        QVERIFY(typeInto(edit, QStringLiteral("2026/03/18")));
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY2(port->messages.isEmpty() && port->errors.isEmpty(), qPrintable(port->lastMessage()));
        QVERIFY2(!edit->hasFocus(), "Enter stayed in the date");
    }

    // A date the calendar cannot read is refused with its message and the
    // keys stay in the field until it is mended.
    void unreadableDateSaid_data() { addKinds(); }
    void unreadableDateSaid()
    {
        QFETCH(int, kind);
        MainWindowRoad road;
        TOTOMTFm* w = openNew(road, kind);
        QVERIFY(w);
        auto* edit = w->findChild<QLineEdit*>(dateField(kind));
        QVERIFY(edit);
        for (const QString& typed : {QStringLiteral("0315"), QStringLiteral("2026/13/01")}) {
            port->clear();
            QVERIFY(typeInto(edit, typed));
            QTest::keyClick(edit, Qt::Key_Tab);
            QCoreApplication::processEvents();
            // A user error comes in the error box.
            QVERIFY2(port->errors.size() == 1 && port->errors.first().contains(QStringLiteral("日期格式不符")),
                     qPrintable(typed + QStringLiteral(" said: ") + port->errors.join(QLatin1Char('|'))));
            QVERIFY2(edit->hasFocus(), qPrintable(typed));
        }
    }

    // What the pairs do differently on purpose: a new vendor is filed
    // today while a new customer carries no date until one is typed; a new
    // invoice of either file is dated today. Shown in the same format.
    void newRecordDate_data() { addKinds(); }
    void newRecordDate()
    {
        QFETCH(int, kind);
        MainWindowRoad road;
        TOTOMTFm* w = openNew(road, kind);
        QVERIFY(w);
        auto* edit = w->findChild<QLineEdit*>(dateField(kind));
        QVERIFY(edit);
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        QCOMPARE(edit->text(), kind == Customer ? QString() : today);
    }
};

QTEST_MAIN(TstX11EntryPairs)
#include "tst_x11_entrypairs.moc"
