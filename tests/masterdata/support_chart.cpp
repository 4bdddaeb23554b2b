/*
 * Writes a small chart of accounts straight into the year's tables, so that tests know each number
 * and name they will meet. Categories go in first, then the accounts that refer to them through
 * MID_NO. SmallChartTest ties the chart to a data root and a message port and keeps the open
 * year's database for the test class. EnsureTable and AccountOf stand apart: one creates a table
 * the database lacks, the other reads an account number back.
 */
#include "support_chart.h"

#include "frame/data/Query.h"

namespace qwtest {

void AddCategories(const std::shared_ptr<qw::Database>& db)
{
    const char* rows[][3] = {{"11", "流动资产", "1"}, {"21", "流动负债", "2"}, {"31", "资本", "3"},
                             {"41", "营业收入", "4"}, {"51", "营业成本", "5"}, {"61", "营业费用", "6"}};
    for (const auto& r : rows)
        qw::InsertRow(db, "ACMID", {{"MID_NO", QString::fromUtf8(r[0])}, {"MID_NAME", QString::fromUtf8(r[1])},
                                    {"BIG_NO", QString::fromUtf8(r[2])}});
}

void AddAccount(const std::shared_ptr<qw::Database>& db, const QString& no, const QString& name,
                const QString& category, bool debit, const QVariantMap& extra)
{
    QVariantMap row{{"SBJ_NO", no}, {"SBJ_NAME", name}, {"MID_NO", category}, {"IS_DEBIT", debit},
                    {"USERNAME", QStringLiteral("BOSS")}};
    // Merged last, so a field given in extra wins over the defaults above, USERNAME and IS_DEBIT
    // included.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        row.insert(it.key(), it.value());
    qw::InsertRow(db, "ACSBJ", row);
}

void AddSmallChart(const std::shared_ptr<qw::Database>& db)
{
    AddCategories(db);
    AddAccount(db, "1101", "现金", "11");
    AddAccount(db, "1102", "银行存款", "11");
    AddAccount(db, "110201", "台湾银行", "11");
    AddAccount(db, "110202", "土地银行", "11");
    AddAccount(db, "1144", "应收帐款", "11");
    AddAccount(db, "2143", "应付帐款", "21", false);
    AddAccount(db, "4101", "销货收入", "41", false);
    AddAccount(db, "5101", "销货成本", "51");
    AddAccount(db, "6101", "薪资支出", "61");
}

void EnsureTable(const std::shared_ptr<qw::Database>& db, const QString& name, const QStringList& fields,
                 const QStringList& key)
{
    // A table that is already there stays as it is, even if its fields differ from the ones asked
    // for.
    if (db->hasTable(name))
        return;
    qw::TableDef d;
    d.name = name;
    for (const QString& spec : fields) {
        // "NAME:type:size" with type s text, f number, b flag, d date.
        const QStringList p = spec.split(QLatin1Char(':'));
        qw::FieldDef f;
        f.name = p[0];
        // Parts may be left off the end: "ITEM:f" gives a number with two decimals, and a bare
        // name gives text of size 10.
        const QString t = p.value(1, QStringLiteral("s"));
        f.type = t == QLatin1String("f") ? qw::FieldType::Float
               : t == QLatin1String("b") ? qw::FieldType::Boolean
               : t == QLatin1String("d") ? qw::FieldType::Date
                                         : qw::FieldType::String;
        f.size = p.value(2, QStringLiteral("10")).toInt();
        if (f.type == qw::FieldType::Float)
            f.decimals = 2;
        if (f.type != qw::FieldType::String)
            f.size = 0;
        d.fields << f;
    }
    d.primaryKey = key;
    db->createTable(d);
}

QString AccountOf(const std::shared_ptr<qw::Database>& db, const QString& table, const QString& where,
                  const QVariant& value)
{
    // No order is asked for, so the condition has to match a single row for the answer to be
    // definite.
    const QVariant v =
        qw::Query(db, table).select({"SBJ_NO"}).where(qw::Cond::eq(where, value)).limit(1).scalar();
    return v.toString();
}

void SmallChartTest::setUpChart()
{
    root = std::make_unique<TestDataRoot>();
    port = std::make_unique<TestPort>();
    db = root->yearDb();
    AddSmallChart(db);
}

void SmallChartTest::tearDownChart()
{
    // Released in the reverse order of setUpChart, the database handle before the root that
    // supplied it.
    db.reset();
    port.reset();
    root.reset();
}

} // namespace qwtest
