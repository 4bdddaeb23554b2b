// LI's asset window shows an asset; ADMIN, at another workstation, edits,
// deletes, continues or changes its status through the asset windows' own
// code; then LI acts on what the window showed. The status is written only
// over the asset as the dialog showed it and never under ADMIN's edit, a
// department share only under an asset still stored, a continuation only
// of the asset as stored when it is written: else LI is told in words and
// the window shows the asset as stored.
#include "assets/AssetEntry.h"
#include "assets/AssetRecords.h"
#include "assets/AssetSplitEntry.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "support/OtherWorkstation.h"
#include "support_assetbooks.h"

#include <QtTest>

using namespace qw;

namespace {

QString assetConflict(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

void typeIn(EntryController& c, const QString& field, const QString& text)
{
    c.DS().table()->field(field).setText(text);
}

} // namespace

class TstAssetShownWrites : public assettest::AssetCase {
    Q_OBJECT

    // LI's asset window, on F1.
    std::unique_ptr<AssetEntryController> window()
    {
        auto w = std::make_unique<AssetEntryController>();
        w->Create();
        if (!w->MasterDataSet()->findKey({"F1", "00"}))
            return nullptr;
        return w;
    }
    // What ADMIN does to F1 in the asset window at the other workstation;
    // `held` keeps ADMIN's window (an edit left open) until the test ends.
    void meanwhile(const QString& what, std::unique_ptr<AssetEntryController>* held = nullptr)
    {
        if (what.isEmpty())
            return;
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            auto o = std::make_unique<AssetEntryController>();
            o->Create();
            QVERIFY(o->MasterDataSet()->findKey({"F1", "00"}));
            if (what == "remark changed" || what == "being edited") {
                QVERIFY(o->Edit());
                if (what == "being edited") {
                    *held = std::move(o);
                    return;
                }
                typeIn(*o, "REMARK", "ADMIN");
                port->answer(1);
                QVERIFY(o->Save());
            } else if (what == "status changed") {
                QVERIFY(o->ChangeStatus(o->ShownStatus(), "1", "    /  /  ", QString()));
            } else if (what == "deleted") {
                port->answer(1);
                QVERIFY(o->Delete());
            } else if (what == "continued") {
                port->answer(1);
                QVERIFY(o->Continue());
            } else if (what == "scrapped") {
                QVERIFY(o->ChangeStatus(o->ShownStatus(), "2", "2026/03/31", QString()));
            }
            o->Destroy();
        });
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        grant({}, "ADMIN");
    }
    void cleanup()
    {
        port->onMessage = {};
        closeYear();
    }

    void theStatusIsWrittenOnlyOverTheAssetAsShown_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("chosen");   // the status LI chooses
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("statusAfter");
        QTest::addColumn<QString>("remarkAfter");
        QTest::newRow("nothing meanwhile") << "" << "2" << "" << "2" << "报废";
        // OK on the status as shown writes nothing: ADMIN's status stays.
        QTest::newRow("status changed meanwhile, nothing chosen") << "status changed" << "0" << "" << "1" << "";
        QTest::newRow("status changed meanwhile") << "status changed" << "2" << assetConflict("资产状况") << "1" << "";
        QTest::newRow("remark changed meanwhile") << "remark changed" << "2" << assetConflict("备    注") << "0"
                                                  << "ADMIN";
        // Not written under ADMIN's open edit, whose save would then meet it.
        QTest::newRow("being edited meanwhile") << "being edited" << "2" << "同时修改中..., 请稍后再试!" << "0" << "";
        QTest::newRow("deleted meanwhile") << "deleted" << "2" << "固定资产 F1-00 已被其它使用者删除, 您的修改未保存!"
                                           << "" << "";
    }
    void theStatusIsWrittenOnlyOverTheAssetAsShown()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, chosen);
        QFETCH(QString, refusal);
        QFETCH(QString, statusAfter);
        QFETCH(QString, remarkAfter);
        addAsset("F1");
        auto w = window();
        QVERIFY(w);
        const ShownAssetStatus shown = w->ShownStatus();
        std::unique_ptr<AssetEntryController> held;
        this->meanwhile(meanwhile, &held);
        const QString remark = chosen == "0" ? QString() : QStringLiteral("报废");
        QCOMPARE(this->refusal([&] { w->ChangeStatus(shown, chosen, "    /  /  ", remark); }), refusal);
        QCOMPARE(assetValue("F1", "STATUS").toString(), statusAfter);
        QCOMPARE(assetValue("F1", "REMARK").toString(), remarkAfter);
        if (meanwhile.isEmpty())
            QCOMPARE(assetValue("F1", "USERNAME").toString(), QString("CLERK"));
        // LI's window shows the asset as stored; no record lock is left behind.
        Table& m = *w->MasterDataSet();
        if (statusAfter.isEmpty()) {
            QVERIFY(!m.hasRecord() || m.field("FIX_NO").asString() != "F1");
        } else {
            QCOMPARE(m.field("STATUS").asString(), statusAfter);
            QCOMPARE(assetValue("F1", "LOCKFLD").toBool(), meanwhile == "being edited");
        }
        if (held) {
            port->answer(1);
            QVERIFY(held->Cancel());
            held->Destroy();
        }
        w->Destroy();
    }

    void departmentSharesHangOnlyOnAStoredAsset_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("nothing meanwhile") << "" << "";
        QTest::newRow("asset changed meanwhile") << "remark changed" << "";
        QTest::newRow("asset deleted meanwhile") << "deleted" << "固定资产 F1 已被其它使用者删除, 您的修改未保存!";
    }
    void departmentSharesHangOnlyOnAStoredAsset()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        addAsset("F1");
        AssetSplitEntryController s("F1");
        s.Create();
        QVERIFY(s.New());
        typeIn(s, "DEP_NO", "A1");
        typeIn(s, "PERCENT", "100");
        this->meanwhile(meanwhile);
        port->answer(1);
        QCOMPARE(this->refusal([&] { s.Save(); }), refusal);
        QCOMPARE(count("FXFIM"), refusal.isEmpty() ? 1 : 0);
        QCOMPARE(s.State(), int(StBrowse));
        s.Destroy();
    }

    void aContinuationIsMadeOfTheAssetAsStored_data()
    {
        QTest::addColumn<QString>("meanwhile");   // while LI's question is open
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("registerRows");
        QTest::newRow("nothing meanwhile") << "" << "" << 2;
        QTest::newRow("continued meanwhile") << "continued" << "已续提过, 无法续提!" << 2;
        QTest::newRow("scrapped meanwhile") << "scrapped" << "条件不符, 无法续提折旧!" << 1;
        QTest::newRow("deleted meanwhile") << "deleted" << "固定资产 F1-00 已被其它使用者删除, 您的修改未保存!" << 0;
    }
    void aContinuationIsMadeOfTheAssetAsStored()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(int, registerRows);
        addAsset("F1", {{"O_AMT", 1000.0}, {"P_AMT", 100.0}, {"D_AMT00", 900.0}});
        auto w = window();
        QVERIFY(w);
        bool acted = false;
        port->onMessage = [&](const QString& text) {
            if (acted || text != QStringLiteral("是否确定续提折旧?"))
                return;
            acted = true;
            this->meanwhile(meanwhile);
        };
        port->answer(1);
        QCOMPARE(this->refusal([&] { w->Continue(); }), refusal);
        QVERIFY(acted);
        QCOMPARE(count("FXFIX"), registerRows);
        QCOMPARE(Query(db, "FXFIX").where(Cond::eq("FIX_ENO", "02")).exists(), false);
        // LI's window shows the asset as stored, a refusal's too.
        Table& m = *w->MasterDataSet();
        if (meanwhile == "deleted")
            QVERIFY(!m.hasRecord() || m.field("FIX_NO").asString() != "F1");
        else
            QCOMPARE(m.field("STATUS").asString(), assetValue("F1", "STATUS").toString());
        w->Destroy();
    }
};

QTEST_GUILESS_MAIN(TstAssetShownWrites)
#include "tst_assetshownwrites.moc"
