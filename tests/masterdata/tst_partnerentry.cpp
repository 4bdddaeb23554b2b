// Customers and vendors: numbers from a prefix, unique short names, payment
// terms required, the business-number check, trading figures kept on edit
// and guarding a delete, a number taken meanwhile by another workstation,
// the rights of the actions, the orders and Find. Every case runs for both
// twin tables.
#include "frame/rules/AppErrors.h"
#include "frame/data/Query.h"
#include "masterdata/PartnerEntry.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

namespace {
QString pfx(bool customers) { return customers ? QStringLiteral("CUS") : QStringLiteral("VDR"); }
} // namespace

class TstPartnerEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    std::unique_ptr<PartnerEntryController> entry;
    partnertest::ScriptedPicker picks;
    bool customers = true;
    QStringList pickedTerms;   // what the payment-term picker gives, in turn ("" leaves it)

    const PartnerKind& kind() const { return customers ? PartnerKind::Customers() : PartnerKind::Vendors(); }
    QString f(const char* suffix) const { return pfx(customers) + QLatin1String(suffix); }
    void open(bool cust)
    {
        customers = cust;
        entry = std::make_unique<PartnerEntryController>(kind());
        picks.attach(*entry);
        pickedTerms.clear();
        entry->PaymentTermPicker = [this](QString& term) {
            if (pickedTerms.isEmpty() || pickedTerms.first().isEmpty()) {
                if (!pickedTerms.isEmpty())
                    pickedTerms.removeFirst();
                return false;
            }
            term = pickedTerms.takeFirst();
            return true;
        };
        entry->Create();
    }
    void addPartner(const QString& no, const QString& ab, const QVariantMap& extra = {})
    {
        QVariantMap m{{f("_NO"), no}, {f("_AB"), ab}, {f("_NAME"), ab + "股份有限公司"},
                      {"PAY", "E:货到收现"}, {"USERNAME", "BOSS"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            m.insert(it.key(), it.value());
        InsertRow(fx->db, kind().table, m);
    }
    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    ResultSet row(const QString& no) { return Query(fx->db, kind().table).where(Cond::eq(f("_NO"), no)).exec(); }
    int count() { return Query(fx->db, kind().table).count().scalar().toInt(); }
    // A new partner with everything required typed.
    void typeNew(const QString& no, const QString& ab)
    {
        QVERIFY(entry->New());
        type(f("_NO"), no);
        type(f("_AB"), ab);
        type("PAY", "A:预收现金再出货");
    }
    static void bothKinds()
    {
        QTest::addColumn<bool>("cust");
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init() { fx->reset({"IVCUS", "IVVDR"}); }
    void cleanup() { entry.reset(); }

    void twoCharactersAreAPrefix_data()
    {
        QTest::addColumn<bool>("cust");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        for (bool c : {true, false}) {
            const char* k = c ? "customers" : "vendors";
            QTest::addRow("%s: first of a prefix", k) << c << QStringList{"AC0005"} << "AB" << "AB0001";
            QTest::addRow("%s: after the highest", k) << c << QStringList{"AB0003", "AB0007", "ABX"} << "AB" << "AB0008";
            QTest::addRow("%s: a longer number as typed", k) << c << QStringList{"AB0003"} << "AB12" << "AB12";
        }
    }
    void twoCharactersAreAPrefix()
    {
        QFETCH(bool, cust);
        QFETCH(QStringList, existing);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        customers = cust;
        int n = 0;
        for (const QString& no : existing)
            addPartner(no, QStringLiteral("已有%1").arg(++n));
        open(cust);
        typeNew(typed, "新伙伴");
        QCOMPARE(entry->Buffer().field(f("_NO")).asString(), stored);
        QVERIFY(entry->Save());
        QCOMPARE(row(stored).size(), 1);
        QCOMPARE(row(typed).size(), typed == stored ? 1 : 0);
        QCOMPARE(fx->port->messages.size(), 1);   // only the save confirmation
    }

    void numberAndShortNameChecks_data()
    {
        QTest::addColumn<bool>("cust");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("ab");
        QTest::addColumn<QString>("message");
        for (bool c : {true, false}) {
            const char* k = c ? "customers" : "vendors";
            const QString label = c ? "客户代号" : "厂商代号";
            QTest::addRow("%s: empty number", k) << c << " " << "新伙伴" << label + " 必须输入!";
            QTest::addRow("%s: number taken", k) << c << "AB0001" << "新伙伴" << label + " AB0001 已经存在, 不能重复! ";
            QTest::addRow("%s: empty short name", k) << c << "AB0009" << "" << "简  称 必须输入!";
            QTest::addRow("%s: short name taken", k) << c << "AB0009" << "台积电" << "简  称 台积电 已经存在, 不能重复! ";
        }
    }
    void numberAndShortNameChecks()
    {
        QFETCH(bool, cust);
        QFETCH(QString, no);
        QFETCH(QString, ab);
        QFETCH(QString, message);
        customers = cust;
        addPartner("AB0001", "台积电");
        open(cust);
        QVERIFY(entry->New());
        type("PAY", "E:货到收现");
        QCOMPARE(fx->refusal([&] {
                     type(f("_NO"), no);
                     type(f("_AB"), ab);
                 }),
                 message);
        // What typing refused is not in the record: the save stops too.
        QVERIFY(!fx->refusal([&] { entry->Save(); }).isEmpty());
        QCOMPARE(entry->State(), int(StNew));
        QCOMPARE(count(), 1);
    }

    void shortNamesAreUniquePerTableOnly()
    {
        customers = false;
        addPartner("V00001", "华新");
        open(true);
        typeNew("C00001", "华新");
        QVERIFY(entry->Save());
        // The full name was empty: it takes the short name.
        QCOMPARE(row("C00001").text(0, "CUS_NAME"), QString("华新"));
        // An edit may keep its own short name.
        QVERIFY(entry->Edit());
        type("CUS_AB", "华新");
        type("CUS_NAME", "华新科技");
        QVERIFY(entry->Save());
        QCOMPARE(row("C00001").text(0, "CUS_NAME"), QString("华新科技"));
    }

    void paymentTermsAreRequired_data()
    {
        bothKinds();
        QTest::newRow("customers") << true;
        QTest::newRow("vendors") << false;
    }
    void paymentTermsAreRequired()
    {
        QFETCH(bool, cust);
        open(cust);
        QVERIFY(entry->New());
        type(f("_NO"), "AB0001");
        type(f("_AB"), "新伙伴");
        // Leaving the picker leaves the partner unsaved.
        pickedTerms = {""};
        QCOMPARE(fx->refusal([&] { entry->Save(); }), QString("(silent)"));
        QCOMPARE(entry->State(), int(StNew));
        QCOMPARE(count(), 0);
        // Chosen terms are stored.
        pickedTerms = {"E:货到收现"};
        QVERIFY(entry->Save());
        QCOMPARE(row("AB0001").text(0, "PAY"), QString("E:货到收现"));
        // The button while editing replaces the terms.
        QVERIFY(entry->Edit());
        pickedTerms = {"O:样品或免费品"};
        QVERIFY(entry->PickPaymentTerms());
        QVERIFY(entry->Save());
        QCOMPARE(row("AB0001").text(0, "PAY"), QString("O:样品或免费品"));
    }

    void businessNumberMustPassItsCheck_data()
    {
        QTest::addColumn<bool>("cust");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        for (bool c : {true, false}) {
            const char* k = c ? "customers" : "vendors";
            QTest::addRow("%s: empty", k) << c << "" << true;
            QTest::addRow("%s: valid", k) << c << "04595257" << true;
            QTest::addRow("%s: valid by the seventh-digit rule", k) << c << "10000078" << true;
            QTest::addRow("%s: seven digits", k) << c << "0459525" << false;
            QTest::addRow("%s: wrong check digit", k) << c << "04595258" << false;
            QTest::addRow("%s: letters", k) << c << "0459525A" << false;
        }
    }
    void businessNumberMustPassItsCheck()
    {
        QFETCH(bool, cust);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        open(cust);
        typeNew("AB0001", "新伙伴");
        type("UNICODE", "22099131");
        QCOMPARE(fx->refusal([&] { type("UNICODE", typed); }), accepted ? QString() : QString("(silent)"));
        QVERIFY(entry->Save());
        QCOMPARE(row("AB0001").text(0, "UNICODE"), accepted ? typed : QString("22099131"));
    }

    void tradingFiguresGuardTheDelete_data()
    {
        QTest::addColumn<bool>("cust");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<bool>("deletable");
        for (bool c : {true, false}) {
            const char* k = c ? "customers" : "vendors";
            QTest::addRow("%s: all zero", k) << c << "" << true;
            QTest::addRow("%s: receivable or payable", k) << c << (c ? "ACC_RCV" : "ACC_PAY") << false;
            QTest::addRow("%s: transaction amount", k) << c << (c ? "CUS_TOT" : "VDR_TOT") << false;
            QTest::addRow("%s: advances", k) << c << "ACC_PRE" << false;
            // Only those three count.
            QTest::addRow("%s: transaction count", k) << c << (c ? "CUS_CNT" : "VDR_CNT") << true;
        }
    }
    void tradingFiguresGuardTheDelete()
    {
        QFETCH(bool, cust);
        QFETCH(QString, figure);
        QFETCH(bool, deletable);
        customers = cust;
        QVariantMap extra;
        if (!figure.isEmpty())
            extra.insert(figure, -0.01);
        addPartner("AB0001", "老客户", extra);
        open(cust);
        QVERIFY(entry->MasterDataSet()->findKey({"AB0001"}));
        const QString msg = fx->refusal([&] {
            fx->port->answer(1);
            entry->Delete();
        });
        if (deletable) {
            QCOMPARE(msg, QString());
            QCOMPARE(fx->port->lastMessage(), QString("是否确定删除该笔 %1 AB0001 ?").arg(kind().caption));
            QCOMPARE(count(), 0);
            QCOMPARE(Query(fx->db, "L_" + kind().table).count().scalar().toInt(), 1);
        } else {
            QCOMPARE(msg, QString("已交易过,无法删除!"));
            QCOMPARE(count(), 1);
        }
    }

    void editKeepsTheStoredTradingFigures()
    {
        customers = true;
        addPartner("AB0001", "老客户", {{"CUS_TOT", 100.0}, {"ACC_RCV", 50.0}, {"CUS_CNT", 3}});
        open(true);
        QVERIFY(entry->MasterDataSet()->findKey({"AB0001"}));
        QVERIFY(entry->Edit());
        // Another program books a sale while the record is edited.
        Update(fx->db, "IVCUS").set("CUS_TOT", 180.0).set("CUS_CNT", 4).where(Cond::eq("CUS_NO", "AB0001")).exec();
        entry->Buffer().setValue("ACC_RCV", 0.0);
        type("TEL1", "02-27001234");
        QVERIFY(entry->Save());
        const ResultSet r = row("AB0001");
        QCOMPARE(r.text(0, "TEL1"), QString("02-27001234"));
        QCOMPARE(r.number(0, "CUS_TOT"), 180.0);
        QCOMPARE(r.number(0, "CUS_CNT"), 4.0);
        QCOMPARE(r.number(0, "ACC_RCV"), 50.0);
    }

    void aNumberTakenMeanwhileIsReplaced_data()
    {
        bothKinds();
        QTest::newRow("customers") << true;
        QTest::newRow("vendors") << false;
    }
    void aNumberTakenMeanwhileIsReplaced()
    {
        QFETCH(bool, cust);
        open(cust);
        typeNew("AB", "甲公司");
        QCOMPARE(entry->Buffer().field(f("_NO")).asString(), QString("AB0001"));
        // Another workstation files AB0001 while this one is asked to confirm.
        fx->port->onText = "是否确定保存?";
        fx->port->action = [&] { addPartner("AB0001", "乙公司"); };
        QVERIFY(entry->Save());
        QCOMPARE(fx->port->lastMessage(), QString("代号: AB0001 已经被替代为 AB0002 ! "));
        QCOMPARE(fx->port->messages.last().second, 2);
        QCOMPARE(row("AB0002").text(0, f("_AB")), QString("甲公司"));
        QCOMPARE(row("AB0001").text(0, f("_AB")), QString("乙公司"));
        QCOMPARE(entry->MasterDataSet()->field(f("_NO")).asString(), QString("AB0002"));
    }

    void vendorsGetTheirFilingDate()
    {
        open(false);
        typeNew("V00001", "新厂商");
        QVERIFY(entry->Save());
        QCOMPARE(row("V00001").value(0, "CRE_DA").toDate(), QDate::currentDate());
    }

    void rightsAreCheckedPerAction_data()
    {
        QTest::addColumn<bool>("cust");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("action");
        for (bool c : {true, false}) {
            const char* k = c ? "customers" : "vendors";
            const int first = c ? 54 : 60;
            QTest::addRow("%s: new", k) << c << first << int(ActNew);
            QTest::addRow("%s: edit", k) << c << first + 1 << int(ActEdit);
            QTest::addRow("%s: delete", k) << c << first + 2 << int(ActDelete);
            QTest::addRow("%s: find", k) << c << first + 3 << int(ActFind);
            QTest::addRow("%s: order", k) << c << first + 4 << int(ActPartnerOrder);
            QTest::addRow("%s: labels", k) << c << first + 5 << int(ActPartnerLabels);
        }
    }
    void rightsAreCheckedPerAction()
    {
        QFETCH(bool, cust);
        QFETCH(int, position);
        QFETCH(int, action);
        customers = cust;
        addPartner("AB0001", "老客户");
        open(cust);
        partnertest::GrantRights({position});
        fx->port->clear();
        bool done = true;
        switch (action) {
        case ActPartnerOrder: done = entry->ChangeOrder(); break;
        case ActPartnerLabels: done = entry->Labels(); break;
        default: done = partnertest::RunEntryAction(*entry, action); break;
        }
        QVERIFY(!done);
        QCOMPARE(fx->port->lastMessage(), QString("错误: 权限不足"));
        QCOMPARE(entry->State(), int(StBrowse));
        QCOMPARE(count(), 1);
        // Every other position is granted.
        partnertest::GrantRights({});
        QVERIFY(entry->Labels());
    }

    void ordersAndFindFollowEachOther_data()
    {
        bothKinds();
        QTest::newRow("customers") << true;
        QTest::newRow("vendors") << false;
    }
    void ordersAndFindFollowEachOther()
    {
        QFETCH(bool, cust);
        customers = cust;
        addPartner("AB0001", "丙", {{"TEL1", "03"}});
        addPartner("AB0002", "甲", {{"TEL1", "01"}});
        addPartner("AB0003", "乙", {{"TEL1", "02"}});
        open(cust);
        const QString who = cust ? "客户" : "厂商";
        struct Step {
            QString orderLabel, key, label;
        };
        const QList<Step> steps{{"简  称", f("_AB"), who + "简称"}, {"电话一", "TEL1", "电    话"},
                                {who + "代号", f("_NO"), who + "代号"}};
        QVERIFY(entry->MasterDataSet()->findKey({"AB0002"}));
        for (const Step& s : steps) {
            QVERIFY(entry->ChangeOrder());
            QCOMPARE(entry->OrderLabel(), s.orderLabel);
            QCOMPARE(entry->MasterDataSet()->field(f("_NO")).asString(), QString("AB0002"));
            picks.leave();
            QVERIFY(!entry->FindRecord());
            const LookupRequest& r = picks.requests.last();
            QCOMPARE(r.keyField, s.key);
            QCOMPARE(r.label, s.label);
            QCOMPARE(r.title, "挑选" + who);
            QCOMPARE(r.captions, QString("%1代号;%1简称;%1名称;电    话").arg(who));
            QCOMPARE(r.text, entry->MasterDataSet()->field(s.key).asString());
        }
    }
};

QTEST_GUILESS_MAIN(TstPartnerEntry)
#include "tst_partnerentry.moc"
