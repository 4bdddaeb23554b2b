#pragma once
// A small company year for the asset tests: the common chart with the asset
// accounts 1401 机器设备 (a class with accumulated depreciation 1409 and
// expense 6110) and 1402 运输设备 (a class without depreciation accounts),
// departments A0, A1, B0, and a clerk holding every right.
#include "frame/rules/AppErrors.h"
#include "vouchers/support_books.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace assettest {

class AssetCase : public bookstest::YearCase {
protected:
    // In init(): the books above; straight line without FIX_TL, two
    // decimals, no closing date, Gregorian years.
    void openBooks();
    // The clerk's rights (or another user's): all, except the item positions listed.
    void grant(const QList<int>& denied = {}, const QString& user = QStringLiteral("CLERK"));
    void setParams(int method, bool skipAcquisitionMonth);
    // An asset of class 1401 on department A0 (FIX_ENO "00", status "0",
    // quantity 1) with the fields given over it.
    void addAsset(const QString& fixNo, const QVariantMap& fields = {});
    QVariant assetValue(const QString& fixNo, const QString& field, const QString& fixEno = QStringLiteral("00"));
    double month(const QString& fixNo, int m, const QString& fixEno = QStringLiteral("00"));
    QString voucherOf(const QString& fixNo, int m, const QString& fixEno = QStringLiteral("00"));
    int count(const QString& table);
    // The text of the error that ended an action, "(silent)" for an abort
    // without one, empty when nothing stopped it.
    QString refusal(const std::function<void()>& action);
};

} // namespace assettest
