#pragma once
// A small chart of accounts for the tests of this folder.
#include "frame/data/Database.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QString>
#include <QVariantMap>
#include <memory>

namespace qwtest {

// Categories: "11" class 1, "21" class 2, "31" class 3, "41" class 4,
// "51" class 5, "61" class 6.
void AddCategories(const std::shared_ptr<qw::Database>& db);
// One account; more fields (totals, flags) through `extra`.
void AddAccount(const std::shared_ptr<qw::Database>& db, const QString& no, const QString& name,
                const QString& category, bool debit = true, const QVariantMap& extra = {});
// 1101 现金, 1102 银行存款, 110201, 110202, 1144 应收帐款, 2143 应付帐款,
// 4101 销货收入, 5101 销货成本, 6101 薪资支出 (with the categories above).
void AddSmallChart(const std::shared_ptr<qw::Database>& db);
// Makes a table the catalogue may not declare yet, for the tests that need it.
void EnsureTable(const std::shared_ptr<qw::Database>& db, const QString& name, const QStringList& fields,
                 const QStringList& key);
// What the tests over one small chart share: a data root, the message port
// and the database of the open year holding AddSmallChart, made once per
// test class (setUpChart in initTestCase, tearDownChart in cleanupTestCase).
class SmallChartTest {
protected:
    void setUpChart();
    void tearDownChart();

    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<TestPort> port;
    std::shared_ptr<qw::Database> db;
};

QString AccountOf(const std::shared_ptr<qw::Database>& db, const QString& table, const QString& where,
                  const QVariant& value);

} // namespace qwtest
