// The voucher dialogs whose text is stored in fields counted in columns take
// no more than those columns, a Chinese character counting two: what the
// user sees typed is what is kept, never half of it cut off unseen.
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/MainWindowRoad.h"
#include "support_linefixture.h"
#include "vouchers/ui/TAcjrmAFm.h"
#include "vouchers/ui/TF1J3DFm.h"
#include "vouchers/ui/TF1J4DFm.h"
#include "vouchers/ui/TSavMonFm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace qw;

namespace {

// A dialog made afresh, the edit typed into, and what the dialog gives on.
struct DialogUnderTest {
    std::function<QDialog*()> make;
    QString edit;
    std::function<QString(QDialog*)> result;
};

QHash<QString, DialogUnderTest> dialogs()
{
    const auto editText = [](const QString& name) {
        return [name](QDialog* d) { return d->findChild<QLineEdit*>(name)->text(); };
    };
    return {
        {"common entry name", {[] { return new TSavMonFm; }, "Edit2", editText("Edit2")}},
        {"common entry code", {[] { return new TSavMonFm; }, "Edit1", editText("Edit1")}},
        {"description change",
         {[] { return new TF1J3DFm(QString()); }, "edNew",
          [](QDialog* d) { return static_cast<TF1J3DFm*>(d)->description(); }}},
        {"staged new line",
         {[] { return new TF1J4DFm("260203001"); }, "edDsp",
          [](QDialog* d) { return static_cast<TF1J4DFm*>(d)->line().description; }}},
    };
}

} // namespace

class TstTextColumns : public linetest::LineCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        openRoleYear();
        // Item 8 of the line items is six columns wide, item 1 keeps the 30 of the seed.
        InsertRow(db, "ACSBJA", {{"SBJ_NO", "6101"}, {"A_ON01", true}, {"A_ON08", true}});
        Update(db, "A_DEF").set("I_WIDTH", 6).where(Cond::eq("D_NAME", "I_NAME08")).exec();
    }
    void cleanupTestCase() { closeRoleYear(); }

    void dialogsKeepWhatTheirFieldsKeep_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString twentyOne = "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子";
        // Thirty columns: fifteen Chinese characters, or an ASCII one and fourteen.
        QTest::newRow("name, Chinese") << "common entry name" << twentyOne << twentyOne.left(15);
        QTest::newRow("name, odd column free") << "common entry name" << "A" + twentyOne << "A" + twentyOne.left(14);
        QTest::newRow("name, odd column filled") << "common entry name" << "A" + twentyOne.left(14) + "子B"
                                                 << "A" + twentyOne.left(14) + "B";
        // Nine columns.
        QTest::newRow("code, Chinese") << "common entry code" << "甲乙丙丁戊" << "甲乙丙丁";
        QTest::newRow("code, ASCII") << "common entry code" << "M0000000012" << "M00000000";
        // Forty columns.
        QTest::newRow("description, Chinese") << "description change" << twentyOne << twentyOne.left(20);
        QTest::newRow("description, odd column") << "description change" << "A" + twentyOne << "A" + twentyOne.left(19);
        QTest::newRow("staged line, Chinese") << "staged new line" << twentyOne << twentyOne.left(20);
        QTest::newRow("staged line, odd column") << "staged new line" << "1" + twentyOne + "2"
                                                 << "1" + twentyOne.left(19) + "2";
    }
    void dialogsKeepWhatTheirFieldsKeep()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        const DialogUnderTest t = dialogs().value(dialog);
        std::unique_ptr<QDialog> d(t.make());
        d->show();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        auto* edit = d->findChild<QLineEdit*>(t.edit);
        QVERIFY(edit);
        edit->setFocus();
        qwtest::typeText(edit, typed);
        QCOMPARE(edit->text(), kept);
        QCOMPARE(t.result(d.get()), kept);
    }

    // The user items of a line: each edit takes the columns of its item's
    // width, and confirming gives the line what was seen.
    void lineItemsKeepTheirWidthsInColumns_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("six columns, Chinese") << "I_NAME08" << "甲乙丙丁" << "甲乙丙";
        QTest::newRow("six columns, odd") << "I_NAME08" << "A甲乙丙B" << "A甲乙B";
        QTest::newRow("thirty columns, Chinese") << "I_NAME01" << "一二三四五六七八九十甲乙丙丁戊己"
                                                 << "一二三四五六七八九十甲乙丙丁戊";
    }
    void lineItemsKeepTheirWidthsInColumns()
    {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TablePtr src = OpenTable("ACJRMA");
        TablePtr row = NewTable("TMPACJRMA", TempDatabase());
        CopyToWorkTable(*src, *row, 0);
        CloseTable(src);
        row->append();
        row->setValue("JRN_NO", "260310001");
        row->setValue("ITEM", 10);
        row->setValue("SBJ_NO", "6101");
        row->post();
        row->first();
        struct Closer {
            TablePtr& t;
            ~Closer() { CloseTable(t); }
        } closer{row};
        {
            TAcjrmAFm d(*row, true);
            d.show();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            auto* edit = d.findChild<QLineEdit*>(item);
            QVERIFY(edit && edit->isVisible());
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            qwtest::typeText(edit, typed);
            QCOMPARE(edit->text(), kept);
            d.BitBtn1->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(row->field(item).asString(), kept);
    }
};

QTEST_MAIN(TstTextColumns)
#include "tst_textcolumns.moc"
