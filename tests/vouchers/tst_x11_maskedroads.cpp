// The voucher date correction from the menu, typed with the keys on a real
// X server as a bookkeeper types it: the voucher number fills its edit and
// hands the keys to the date, the date to 确定, Enter moves the voucher to
// the date typed with every one of its digits; a date typed halfway moves
// nothing. On a bare X server and under a window manager (openbox, an X
// server of its own).
#include "frame/data/Query.h"
#include "support/MainWindowRoad.h"
#include "support/X11Program.h"
#include "support_voucherfixture.h"
#include "vouchers/ledger/VoucherWriter.h"
#include "vouchers/ui/TF1C3DFm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// Each key goes where the keys are, as on the keyboard.
void typeAlong(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

} // namespace

class TstX11MaskedRoads : public VoucherCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init() { openBooks(); }
    void cleanup() { closeYear(); }

    void underAWindowManager()
    {
        if (qwtest::PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = qwtest::runUnderWindowManager({QStringLiteral("voucherGoesToTheDateTyped")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void voucherGoesToTheDateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number");   // where the voucher is afterwards
        QTest::addColumn<QString>("error");    // what refused the move
        QTest::newRow("december 20") << "20261220" << "261220001" << "";
        QTest::newRow("october 10") << "20261010" << "261010001" << "";
        QTest::newRow("day typed halfway") << "2026101" << "261231005" << "2026/10/1 日期格式不符 YYYY/MM/DD";
    }
    void voucherGoesToTheDateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(QString, error);
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_NO", "261231005"}, {"JRN_DA", QDate(2026, 12, 31)}, {"ADJUST", "O"}});
        VoucherLineData a, b;
        a.fields = VoucherLine::fromRecord({{"SBJ_NO", "6101"}, {"JRAMT", 10.0}, {"DEP_NO", "A0"}});
        b.fields = VoucherLine::fromRecord({{"SBJ_NO", "2101"}, {"JRAMT", -10.0}, {"DEP_NO", "A0"}});
        v.lines = {a, b};
        VoucherWriter().saveNew(v);

        qwtest::MainWindowRoad road;
        auto* dlg = qobject_cast<TF1C3DFm*>(road.openFromMenu("F1C3Ac"));
        QVERIFY(dlg);
        QVERIFY(qwtest::focusAsTab(dlg->mkedJrnNo));
        typeAlong("261231005");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->mkedNewDate));
        typeAlong(typed);
        // Enter moves on to 确定 (a full date is there already), and presses it.
        for (int i = 0; i < 3 && QApplication::focusWidget() != dlg->bbtnOK; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg->bbtnOK));
        port->answer(1);
        QTest::keyClick(dlg->bbtnOK, Qt::Key_Return);
        if (error.isEmpty())
            QTRY_COMPARE(port->lastMessage(), QStringLiteral("凭证编号由 261231005 更正为 %1").arg(number));
        else
            QTRY_COMPARE(port->errors.value(0), error);
        const ResultSet h = Query(db, "ACJRN").exec();
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.text(0, "JRN_NO"), number);
        QCOMPARE(ledgerDifferences(db), QString());
    }
};

QTEST_MAIN(TstX11MaskedRoads)
#include "tst_x11_maskedroads.moc"
