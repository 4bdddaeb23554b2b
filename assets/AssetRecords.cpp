/*
 * Reads the asset register, its classes and the depreciation parameters from a year database into
 * plain structures, and works out totals, descriptions and transfer states from them.
 * ReadAssetRegister produces the AssetRecord rows; MonthVouchers gathers their voucher numbers and
 * asks ExistingVouchers which still exist, and MonthTransferred judges a single month against such
 * a set. The totals that take a Table serve a row that is already open. ChangeAssetStatus is the
 * one routine here that writes, and it does so under a record lock.
 */
#include "assets/AssetRecords.h"

#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"

#include <QThread>

namespace qw {

namespace {

// Numbers as plain text: no grouping, no trailing zeros.
QString plainNumber(double v)
{
    QString s = QString::number(v, 'f', 6);
    // The decimal point stops this loop, so zeros of the whole part survive: 100.000000 becomes
    // 100. and then 100, and 12.500000 becomes 12.5.
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative such as -0.0000001 is formatted as -0.000000 and arrives here as -0.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

int intOf(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

QString DepreciationField(int month)
{
    // The month is an unchecked index: 0 for the opening column, 1 to 12 for the months.
    return fxfix::kDAmt[month];
}

QString DepreciationVoucherField(int month)
{
    return fxfix::kJrnNo[month];
}

const QStringList& AssetStatusTexts()
{
    // The position in the list is the status code, so 报废 must stay at index 2 to agree with
    // kStatusScrapped.
    static const QStringList texts{QStringLiteral("使用中"), QStringLiteral("闲置"), QStringLiteral("报废"),
                                   QStringLiteral("出售"), QStringLiteral("其它资产")};
    return texts;
}

bool StatusEndsDepreciation(const QString& status)
{
    const QString s = status.trimmed();
    return s == kStatusScrapped || s == kStatusSold;
}

double AssetRecord::depreciated() const
{
    double sum = 0;
    for (double m : months)
        sum += m;
    return sum;
}

double AssetRecord::undepreciated() const
{
    return cost + improvements - salvage - depreciated();
}

double AssetRecord::depreciatedBefore(int month) const
{
    double sum = 0;
    // The month itself is left out: 3 adds the opening and months 1 and 2, 1 gives the opening
    // alone and 0 gives zero.
    for (int i = 0; i < month && i < 13; ++i)
        sum += months[size_t(i)];
    return sum;
}

std::vector<AssetRecord> ReadAssetRegister(const std::shared_ptr<Database>& db, const Cond& where)
{
    const ResultSet rs = Query(db, fxfix::kTable).where(where).orderBy(fxfix::kFixNo).orderBy(fxfix::kFixEno).exec();
    std::vector<int> month(13), voucher(13);
    // Column positions are looked up once, before the rows are read. Month 0 has no voucher column
    // and keeps -1, which the row loop skips.
    for (int m = 0; m <= 12; ++m) {
        month[size_t(m)] = rs.columnIndex(DepreciationField(m));
        voucher[size_t(m)] = m == 0 ? -1 : rs.columnIndex(DepreciationVoucherField(m));
    }
    std::vector<AssetRecord> out;
    out.reserve(size_t(rs.size()));
    for (int i = 0; i < rs.size(); ++i) {
        AssetRecord a;
        a.fixNo = rs.text(i, fxfix::kFixNo);
        a.fixEno = rs.text(i, fxfix::kFixEno);
        a.name = rs.text(i, fxfix::kFixName);
        // Account, department and status are trimmed because they are compared as codes; the asset
        // number and continuation stay as stored.
        a.account = rs.text(i, fxfix::kSbjNo).trimmed();
        a.department = rs.text(i, fxfix::kDepNo).trimmed();
        a.unit = rs.text(i, fxfix::kUnit);
        a.status = rs.text(i, fxfix::kStatus).trimmed();
        a.remark = rs.text(i, fxfix::kRemark);
        a.serialNo = rs.text(i, fxfix::kSerNo);
        a.acquired = rs.value(i, fxfix::kGainDa).toDate();
        a.writtenOff = rs.value(i, fxfix::kCanDa).toDate();
        a.quantity = rs.number(i, fxfix::kQty);
        a.rate = rs.number(i, fxfix::kRate);
        a.cost = rs.number(i, fxfix::kOAmt);
        a.improvements = rs.number(i, fxfix::kFAmt);
        a.salvage = rs.number(i, fxfix::kPAmt);
        a.lifeOld = intOf(rs.value(i, fxfix::kOYear));
        a.lifeNew = intOf(rs.value(i, fxfix::kNYear));
        a.life = intOf(rs.value(i, fxfix::kCYear));
        for (int m = 0; m <= 12; ++m) {
            a.months[size_t(m)] = rs.value(i, month[size_t(m)]).toDouble();
            if (m > 0)
                a.vouchers[size_t(m)] = rs.value(i, voucher[size_t(m)]).toString();
        }
        out.push_back(std::move(a));
    }
    return out;
}

double DepreciatedTotal(Table& row)
{
    double sum = 0;
    for (int m = 0; m <= 12; ++m)
        sum += row.field(DepreciationField(m)).asFloat();
    return RoundAmount(AmountDecimals, sum);
}

double UndepreciatedValue(Table& row)
{
    // DepreciatedTotal comes back already rounded. Cost 1000, improvements 200, salvage 50 and
    // depreciation 300 leave 850.
    const double v = row.field(fxfix::kOAmt).asFloat() + row.field(fxfix::kFAmt).asFloat()
                   - row.field(fxfix::kPAmt).asFloat() - DepreciatedTotal(row);
    return RoundAmount(AmountDecimals, v);
}

AssetClasses AssetClasses::load(const std::shared_ptr<Database>& db)
{
    AssetClasses out;
    const ResultSet rs = Query(db, fxcla::kTable).exec();
    for (int i = 0; i < rs.size(); ++i) {
        AssetClass c;
        c.cost = rs.text(i, fxcla::kSbjNo1).trimmed();
        c.accumulated = rs.text(i, fxcla::kSbjNo2).trimmed();
        c.expense = rs.text(i, fxcla::kSbjNo3).trimmed();
        // Classes without a cost account are left out, so find gives nullptr for a blank account.
        // If two rows share a cost account, the one read later replaces the earlier.
        if (!c.cost.isEmpty())
            out.m_classes.insert(c.cost, c);
    }
    return out;
}

// The pointer leads into this object's hash and is good only while the object lives unchanged.
const AssetClass* AssetClasses::find(const QString& account) const
{
    const auto it = m_classes.constFind(account.trimmed());
    return it == m_classes.constEnd() ? nullptr : &it.value();
}

DepreciationParams ReadDepreciationParams(const std::shared_ptr<Database>& db)
{
    // Without a parameter row the defaults of the struct stand: straight line, and the acquisition
    // month not skipped.
    DepreciationParams p;
    const ResultSet rs =
        Query(db, accpar::kTable).select({accpar::kDiscType, accpar::kFixTl}).limit(1).exec();
    if (!rs.isEmpty()) {
        p.method = intOf(rs.value(0, accpar::kDiscType));
        p.skipAcquisitionMonth = rs.value(0, accpar::kFixTl).toBool();
    }
    p.decimals = AmountDecimals;
    return p;
}

int MonthsSinceAcquisition(const QDate& acquired, const QDate& runMonth)
{
    // Days play no part. March 2023 to January 2024 is 24289 - 24279 + 1 = 11; a run month before
    // the acquisition gives 0 or less.
    return (runMonth.year() * 12 + runMonth.month()) - (acquired.year() * 12 + acquired.month()) + 1;
}

QString AssetKeyText(const QString& fixNo, const QString& fixEno)
{
    return DbcsFit(fixNo, 11) + DbcsFit(fixEno, 2);
}

QString AssetDescription(const QString& fixNo, const QString& fixEno, double quantity, double cost,
                         const QDate& acquired)
{
    return AssetKeyText(fixNo, fixEno) + DbcsFit(plainNumber(quantity), 5) + DbcsFit(plainNumber(cost), 12)
         + DbcsFit(acquired.isValid() ? FormatDateText(false, acquired) : QString(), 10);
}

QString AssetDescriptionOf(Table& row)
{
    return AssetDescription(row.field(fxfix::kFixNo).asString(), row.field(fxfix::kFixEno).asString(),
                            row.field(fxfix::kQty).asFloat(), row.field(fxfix::kOAmt).asFloat(),
                            row.field(fxfix::kGainDa).asDate());
}

// Asks in blocks of up to 500 numbers to keep each IN list bounded: 1200 filled numbers take three
// queries. Results are trimmed, as MonthTransferred trims the number it looks up.
QSet<QString> ExistingVouchers(const std::shared_ptr<Database>& db, const QSet<QString>& numbers)
{
    QSet<QString> out;
    QVariantList chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        const ResultSet rs =
            Query(db, acjrn::kTable).select({acjrn::kJrnNo}).where(Cond::in(acjrn::kJrnNo, chunk)).exec();
        for (int i = 0; i < rs.size(); ++i)
            out.insert(rs.text(i, acjrn::kJrnNo).trimmed());
        chunk.clear();
    };
    for (const QString& n : numbers) {
        if (n.trimmed().isEmpty())
            continue;
        chunk.append(n.trimmed());
        if (chunk.size() == 500)
            flush();
    }
    // Sends the last, partly filled block; without it a set of fewer than 500 numbers would not be
    // asked for at all.
    flush();
    return out;
}

bool MonthTransferred(const AssetRecord& asset, int month, const QSet<QString>& existingVouchers)
{
    const QString no = asset.vouchers[size_t(month)].trimmed();
    return !no.isEmpty() && existingVouchers.contains(no);
}

QSet<QString> MonthVouchers(const std::shared_ptr<Database>& db, const std::vector<AssetRecord>& assets, int month)
{
    QSet<QString> numbers;
    for (const AssetRecord& a : assets)
        if (!a.vouchers[size_t(month)].trimmed().isEmpty())
            numbers.insert(a.vouchers[size_t(month)].trimmed());
    return ExistingVouchers(db, numbers);
}

bool CheckWriteOffDateText(const QString& text)
{
    return IsBlankDate(text) || ParseDateText(text, false).isValid();
}

StoredRecord StoredAsset(const QString& fixNo, const QString& fixEno)
{
    return {fxfix::kTable, {{fxfix::kFixNo, fixNo}, {fxfix::kFixEno, fixEno}},
            QStringLiteral("固定资产 %1-%2").arg(fixNo.trimmed(), fixEno.trimmed())};
}

StoredRecord StoredAssetNumber(const QString& fixNo)
{
    return {fxfix::kTable, {{fxfix::kFixNo, fixNo}}, QStringLiteral("固定资产 %1").arg(fixNo.trimmed())};
}

void ChangeAssetStatus(const QString& fixNo, const QString& fixEno, const ShownAssetStatus& shown,
                       const QString& status, const QString& writeOffText, const QString& remark)
{
    const QDate d = IsBlankDate(writeOffText) ? QDate() : ParseDateText(writeOffText, true);
    // Two missing dates compare equal, so blank text over no write-off date counts as unchanged.
    if (status == shown.status && d == shown.writtenOff && remark == shown.remark)
        return;
    const StoredRecord asset = StoredAsset(fixNo, fixEno);
    Table t(DataDatabase().get(), fxfix::kTable);
    t.open();
    if (!t.findKey({fixNo, fixEno}))
        throw ERecordGone(asset.words, fxfix::kTable);
    // The record lock of the asset window's edit: a record another
    // workstation is editing is not written under it.
    bool taken = false;
    // Pauses lie between tries, not after the last: three tries would wait twice, 100 ms in all.
    for (int attempt = 1; attempt <= kEditRetries && !taken; ++attempt) {
        taken = TryRecordLock(t);
        // A failed lock may mean that the row has gone or the table now stands on another one;
        // retrying could then lock the wrong asset.
        if (!taken && (!t.hasRecord() || t.field(fxfix::kFixNo).asString() != fixNo
                       || t.field(fxfix::kFixEno).asString() != fixEno))
            throw ERecordGone(asset.words, fxfix::kTable);
        if (!taken && attempt < kEditRetries)
            QThread::msleep(50);
    }
    if (!taken)
        throw EAppErr(QStringLiteral("同时修改中..., 请稍后再试!"));
    try {
        // The first list holds the values the dialog showed, the second the new ones. The user
        // name is in the second alone, so a different last user is no conflict.
        UpdateAsShown(t.databasePtr(), asset,
                      {{fxfix::kStatus, shown.status, QStringLiteral("资产状况")},
                       {fxfix::kCanDa, shown.writtenOff.isValid() ? QVariant(shown.writtenOff) : QVariant(),
                        QStringLiteral("销帐日期")},
                       {fxfix::kRemark, shown.remark, QStringLiteral("备    注")}},
                      {{fxfix::kStatus, status},
                       {fxfix::kUsername, CurrentUserName},
                       {fxfix::kCanDa, d.isValid() ? QVariant(d) : QVariant()},
                       {fxfix::kRemark, remark}});
    } catch (...) {
        // The lock is given back before the error travels on, or the asset would stay locked.
        EditUnlock(t);
        throw;
    }
    EditUnlock(t);
}

} // namespace qw
