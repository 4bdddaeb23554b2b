#pragma once
// The note company year with what the foreign-currency functions add: the
// exchange gain 7102, loss 7302 and charges 6149 accounts (set as transfer
// accounts), the USD bank account 110203 (register account "USD-01",
// opening 1000 at 30), currencies NTD (base) and USD.
#include "support_notefixture.h"

#include <QDate>
#include <QString>

namespace forextest {

struct Movement {
    QDate date;
    double out;
    double in;
    double rate;
};

class ForexCase : public notetest::NoteCase {
protected:
    void openForexBooks();
    // A register row of USD-01 numbered after the account's last; gives its R1_NO.
    QString addMovement(const Movement& m, const QVariantMap& extra = {});
    void addLine(bool payment, const QString& r1No, const QString& account, double foreign, double rate,
                 const QString& partner = QString(), const QString& dsp = QString());
    // A voucher posted through the voucher service: (account, amount, foreign, rate).
    QString postVoucher(const QDate& date, const QList<std::tuple<QString, double, double, double>>& lines);
    // "account|amount|description|rate|foreign|to_for" per staged line, in order.
    QStringList stagedLines(const QString& number);
};

} // namespace forextest
