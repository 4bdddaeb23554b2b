#pragma once
// A small company year for the business-tax tests: the output-tax account
// 2264 and input-tax account 1273 in the accounting parameters, sales 4101,
// cash 1101, two customers, a vendor, department A0, and the clerk with
// every right.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace taxtest {

class TaxCase : public QObject {
protected:
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<qw::Database> db;

    void openBooks();
    void closeBooks();

    // An invoice of TAXOU (output) or TAXIN with the usual fields; extra
    // fields override.
    void addInvoice(bool output, const QString& no, const QString& format, const QDate& date, double stot,
                    const QVariantMap& extra = {});
    QVariantMap invoice(bool output, const QString& no, const QString& format);
    int count(const QString& table, const qw::Cond& where = qw::Cond());
    // A posted voucher with a tax line on `account` described `dsp` and its
    // balancing line on cash; gives its number.
    QString addVoucher(const QDate& date, const QString& account, double amount, const QString& dsp);
    QString lineDescription(const QString& voucher, const QString& account);
    // The text of the error that ended an action, "(silent)" for a silent
    // end, empty when nothing stopped it.
    QString refusal(const std::function<void()>& action);
};

} // namespace taxtest
