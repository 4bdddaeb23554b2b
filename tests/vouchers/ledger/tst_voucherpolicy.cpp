// Whether a stored voucher may be changed or deleted, for the approval marks
// a header can hold (a flag read from either engine, or a header without the
// field), and the message each refusal shows.
#include "vouchers/ledger/VoucherPolicy.h"

#include <QtTest>

using namespace qw;

class TstVoucherPolicy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void approvedVouchersAreNeitherChangedNorDeleted_data()
    {
        QTest::addColumn<QVariant>("clsfld");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("refusal");   // empty: allowed
        const int change = int(VoucherAlteration::Change), remove = int(VoucherAlteration::Delete);
        const QString noChange = QStringLiteral("错误: 该张凭证已审核,不可更改!");
        const QString noDelete = QStringLiteral("错误: 该张凭证已审核,不可删除!");
        QTest::newRow("approved, change") << QVariant(true) << change << noChange;
        QTest::newRow("approved, delete") << QVariant(true) << remove << noDelete;
        QTest::newRow("approved as a number") << QVariant(1) << remove << noDelete;
        QTest::newRow("unapproved, change") << QVariant(false) << change << QString();
        QTest::newRow("unapproved, delete") << QVariant(false) << remove << QString();
        QTest::newRow("unapproved as a number") << QVariant(0) << remove << QString();
        QTest::newRow("no mark at all") << QVariant() << remove << QString();
    }
    void approvedVouchersAreNeitherChangedNorDeleted()
    {
        QFETCH(QVariant, clsfld);
        QFETCH(int, action);
        QFETCH(QString, refusal);
        QCOMPARE(VoucherRefusal(VoucherAlteration(action), clsfld), refusal);
    }
};

QTEST_GUILESS_MAIN(TstVoucherPolicy)
#include "tst_voucherpolicy.moc"
