// A project, product or material numbered with a leading blank (its window
// cuts only trailing blanks) named from a voucher line: typed as stored or
// picked, by the grid, the control items or the description editor of a
// line, or in a staged voucher. The line stores the number as the record
// stores it, and the reports that look the line up by that record find it.
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/data/UseLocks.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "masterdata/MaterialEntry.h"
#include "masterdata/ProductEntry.h"
#include "masterdata/ProjectEntry.h"
#include "reports/analysis/ProjectReports.h"
#include "reports/analysis/stockcost/GrossMargin.h"
#include "reports/analysis/stockcost/MaterialLedger.h"
#include "support/TableRows.h"
#include "support_voucherfixture.h"
#include "vouchers/ControlItems.h"
#include "vouchers/LineDspEditors.h"
#include "vouchers/StagedVoucherEntry.h"
#include "vouchers/StagedVoucherWriter.h"
#include "vouchers/VoucherEntryController.h"
#include "vouchers/VoucherLineSearch.h"

#include <QtTest>

using namespace qw;
using namespace vouchertest;

class TstReferencedKeys : public VoucherCase {
    Q_OBJECT
    std::unique_ptr<VoucherEntryController> c;
    const QDate day{2026, 3, 10};

    // An item saved through its own window, its number typed with a leading blank.
    void enterItem(EntryController& e, const QString& keyField, const QString& no, const QString& nameField)
    {
        e.Create();
        QVERIFY(e.New());
        e.DS().table()->field(keyField).setText(no);
        e.DS().table()->field(nameField).setText(QStringLiteral("名称") + no);
        port->answer(1);
        QVERIFY(e.Save());
        e.Destroy();
    }
    void openVoucher(const std::optional<QString>& pick = std::nullopt)
    {
        c = std::make_unique<VoucherEntryController>();
        c->pickAccount = [](const QString&) { return std::optional<QString>(); };
        c->pickRecord = [pick](const VoucherPick&) { return pick; };
        c->Create();
        QVERIFY(c->NewVoucher());
        setDate(*c, day);
    }
    // The voucher balanced by a cash line and saved; its number.
    QString saveWithCash(double amount)
    {
        addLine(*c, "110101", QString::number(-amount, 'f', 2), "A0");
        if (!c->Save())
            return {};
        return c->Headers().field("JRN_NO").asString();
    }
    QString stored(const QString& table, const QString& field, const QString& number)
    {
        return Query(db, table).select({field}).where(Cond::eq("JRN_NO", number) && Cond::ne("SBJ_NO", "110101")
                                                          && Cond::ne("SBJ_NO", "2101"))
            .scalar()
            .toString();
    }
    // The stored item row, as a pick dialog hands it over.
    TablePtr itemRow(const QString& table, const QString& keyField, const QString& no)
    {
        TablePtr t = OpenTable(table);
        if (!t->locate(keyField, no))
            return nullptr;
        return t;
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        bookstest::addAccount(db, "1301", "11", true);
        Update(db, "ACCPAR").set("SBJ4_4101", "4101").set("SBJ4_1301", "1301").exec();
        DiscardParamAccounts();
        QuantityDecimals = 0;
        PriceDecimals = 2;
        ProjectEntryController project;
        enterItem(project, "PRJ_NO", " J1", "PRJ_NAME");
        ProductEntryController product;
        enterItem(product, "PRD_NO", " P1", "DESP1");
        MaterialEntryController material;
        enterItem(material, "MAT_NO", " M1", "DESP1");
        QCOMPARE(Query(db, "ACPRJ").where(Cond::eq("PRJ_NO", " J1")).count().scalar().toInt(), 1);
    }
    void cleanup()
    {
        if (c)
            c->Destroy();
        c.reset();
        DiscardParamAccounts();
        closeYear();
    }

    void aVoucherLineNamesTheProjectAsStored_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pick");   // chosen from the list the typing or the button opens
        QTest::newRow("cell typed") << "cell" << " J1" << "";
        QTest::newRow("cell typed, trailing blanks") << "cell" << " J1  " << "";
        QTest::newRow("cell typed, picked from the list") << "cell" << "J" << " J1";
        QTest::newRow("cell's button") << "button" << "" << " J1";
        QTest::newRow("control items") << "control items" << " J1" << "";
    }
    void aVoucherLineNamesTheProjectAsStored()
    {
        QFETCH(QString, road);
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        openVoucher(pick.isEmpty() ? std::nullopt : std::optional<QString>(pick));
        typeLine(*c, "6101", "100", "A0");
        if (road == "cell") {
            type(*c, "PRJ_NO", typed);
        } else if (road == "button") {
            QVERIFY(c->PickLineField("PRJ_NO"));
        } else {
            ControlItemsEditor e(nullptr, c->Lines(), false, {}, true);
            QVERIFY(e.takeProject(typed));
            QCOMPARE(e.prjName, QStringLiteral("名称 J1"));
            double amount = 0;
            QVERIFY(e.confirm(amount));
        }
        const QString number = saveWithCash(100);
        QVERIFY(!number.isEmpty());
        QCOMPARE(stored("ACJRM", "PRJ_NO", number), QString(" J1"));

        // The project's reports and its book find the line.
        Table work(nullptr, QString());
        BuildProjectTransactionSummary(work, " J1");
        QCOMPARE(qwtest::rows(work, {"SBJ_NO", "JRAMT1"}).last(), QStringLiteral(" 总 计：|100.00"));
        Table book(nullptr, QString());
        QCOMPARE(FindLedgerLines(book, {BookProject, " J1", day, day}), 1);
    }

    // A stock line names its product or material in the first 18 columns of
    // its description: as the item stores its number, which the stock
    // reports look the line up by.
    void aStockLineNamesTheItemAsStored_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("account");
        QTest::newRow("control items, product") << "control items" << "4101";
        QTest::newRow("control items, material") << "control items" << "1301";
        QTest::newRow("description editor, product") << "description editor" << "4101";
        QTest::newRow("description editor, material") << "description editor" << "1301";
    }
    void aStockLineNamesTheItemAsStored()
    {
        QFETCH(QString, road);
        QFETCH(QString, account);
        const bool material = account == "1301";
        const QString item = material ? " M1" : " P1";
        const double amount = material ? 200 : -300;
        openVoucher();
        typeLine(*c, account, QString::number(amount, 'f', 2), "A0");
        TablePtr row = material ? itemRow("ACMAT", "MAT_NO", item) : itemRow("ACPRD", "PRD_NO", item);
        QVERIFY(row);
        if (road == "control items") {
            ControlItemsEditor e(nullptr, c->Lines(), false, {}, true);
            QVERIFY(e.stockShown());
            e.itemChosen(*row);
            e.quantity = "4";
            e.quantityLeft();
            double back = 0;
            QVERIFY(e.confirm(back));
        } else {
            PartnerStockDspEditor e(material ? PartnerStockDspEditor::Material : PartnerStockDspEditor::Product,
                                    QString(), account, amount, false);
            e.itemPicked(*row);
            e.setText(1, "4");
            c->Lines().setValue("DSP_NAME", e.ComposeDescription());
        }
        CloseTable(row);
        const QString number = saveWithCash(amount);
        QVERIFY(!number.isEmpty());
        QCOMPARE(TrimRight(DbcsLeft(stored("ACJRM", "DSP_NAME", number), 18)), item);

        if (material) {
            Table work(nullptr, QString());
            BuildMaterialLedger(work, {QDate(2026, 1, 1), day, item, true});
            // The ledger shows the voucher number as date part and serial.
            QVERIFY(qwtest::rows(work, {"JRN_NOBak"}).contains(number.left(6) + " " + number.mid(6)));
        } else {
            const std::vector<MarginLine> sold = CollectMarginLines(QDate(2026, 1, 1), day, item);
            QCOMPARE(sold.size(), size_t(1));
            QCOMPARE(sold.front().jrnNo, number);
            QCOMPARE(sold.front().prdNo, item);
        }
    }

    // A staged line's project: typed or picked in its cell, or given with a
    // line the staged voucher is given.
    void aStagedLineNamesTheProjectAsStored_data()
    {
        QTest::addColumn<QString>("typed");   // empty: a line added with the project
        QTest::addColumn<QString>("pick");
        QTest::newRow("typed") << " J1" << "";
        QTest::newRow("picked") << "J" << " J1";
        QTest::newRow("added line") << "" << "";
    }
    void aStagedLineNamesTheProjectAsStored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        StagedVoucher v;
        v.date = day;
        v.userName = QStringLiteral("测试");
        v.lines = {{"6101", "A0", QStringLiteral("费用"), 100}, {"2101", "A0", QStringLiteral("应付"), -100}};
        const QString number = WriteStagedVoucher(v);
        auto use = StagedVoucherEntry::TakeUse();
        QVERIFY(use);
        StagedVoucherEntry entry(std::move(use));
        entry.PickCode = [pick](Field f, const QString&) {
            if (pick.isEmpty())
                return false;
            f.setValue(pick);
            return true;
        };
        entry.Create();
        Table& lines = *entry.MasterDataSet();
        QVERIFY(lines.locate({"JRN_NO", "ITEM"}, {number, 10.0}));
        if (typed.isEmpty()) {
            QVERIFY(entry.AddLine(entry.ShownLine(), {"6101", 5, "A0", QStringLiteral("加项"), " J1"}) > 0);
        } else {
            lines.edit();
            lines.field("PRJ_NO").setText(typed);
            lines.post();
        }
        entry.Destroy();
        const QVariant item = typed.isEmpty() ? QVariant(Query(db, "TACJRM").max("ITEM", "M").where(Cond::eq("JRN_NO", number)).scalar())
                                              : QVariant(10.0);
        QCOMPARE(Query(db, "TACJRM").select({"PRJ_NO"}).where(Cond::eq("JRN_NO", number) && Cond::eq("ITEM", item)).scalar().toString(),
                 QString(" J1"));
    }
};

QTEST_GUILESS_MAIN(TstReferencedKeys)
#include "tst_referencedkeys.moc"
