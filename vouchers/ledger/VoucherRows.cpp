/*
 * Converts vouchers between rows held by field name and typed structs. On the way in, each value
 * goes through a small reader for its kind that copes with nulls, texts and native types; on the
 * way out the members are put back under the same names. A date or number that cannot be read does
 * not fail here: it is remembered beside the member, and the save decides about it.
 */
#include "vouchers/ledger/VoucherRows.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/SqlValues.h"

#include <QDateTime>

namespace qw {

namespace {

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Texts are compared with a fixed list because QVariant::toBool() takes nearly every non-empty
// text as true: "N" would count as set there, while here it is false and " y " is true.
bool flagOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1") || s == QLatin1String("Y");
    }
    return v.toBool();
}

// Null gives 0, and a double is rounded to the nearest whole number, so 2.6 becomes 3.
int integerOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return int(qRound64(v.toDouble()));
    return int(v.toLongLong());
}

// A date, or a text in the stored or the shown form; `text` the text when it denotes none.
QDate dateOf(const QVariant& v, QString* text = nullptr)
{
    const QDate d = parseDate(v);
    if (!d.isValid() && text && v.typeId() != QMetaType::QDate && v.typeId() != QMetaType::QDateTime) {
        const QString s = v.toString().trimmed();
        if (!s.isEmpty())
            *text = s;
    }
    return d;
}

// A number; a text that is none marks `bit` (a blank one is 0).
double numberOf(const QVariant& v, unsigned char bit, unsigned char* notNumbers)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = true;
    const double x = v.toDouble(&ok);
    if (ok)
        return x;
    // The bits of several fields add up in one mask: with "abc" for both the amount (2) and the
    // rate (4), notNumbers ends as 6 and both members hold 0.
    if (!(v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        *notNumbers |= bit;
    return 0;
}

// An invalid date leaves as a null value, so that the field is stored empty.
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

// Walks the names the row has, so a field it lacks keeps the member's default and a name not known
// here is passed over.
VoucherHeader VoucherHeader::fromRecord(const QVariantMap& row)
{
    VoucherHeader h;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString& k = it.key();
        const QVariant& v = it.value();
        if (k == acjrn::kJrnNo) {
            h.number = textOf(v);
        } else if (k == acjrn::kJrnDa) {
            // The text as given, for the refusal (the stored forms only).
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                h.date = v.toDate();
            } else if (const QString t = v.toString().trimmed(); !t.isEmpty()) {
                // Just these two forms are accepted: "2024/03/05" and "2024-03-05" give the same
                // day, while "5.3.2024" leaves the date invalid and goes into dateText. A blank
                // text sets neither, which the save then reports as a missing date.
                h.date = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
                if (!h.date.isValid())
                    h.date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
                if (!h.date.isValid())
                    h.dateText = t;
            }
        } else if (k == acjrn::kMonNo) {
            h.monthSeq = integerOf(v);
        } else if (k == acjrn::kAdjust) {
            h.adjust = textOf(v);
        } else if (k == acjrn::kBJrnNo) {
            h.secondNumber = textOf(v);
        } else if (k == acjrn::kBFlag) {
            h.secondChanged = flagOf(v);
        } else if (k == acjrn::kRemark) {
            h.remark = textOf(v);
        } else if (k == acjrn::kPieces) {
            h.pieces = integerOf(v);
        } else if (k == acjrn::kUsername) {
            h.user = textOf(v);
        } else if (k == acjrn::kCreDa) {
            h.created = dateOf(v);
        } else if (k == acjrn::kPrnOk) {
            h.printed = flagOf(v);
        } else if (k == acjrn::kClsfld) {
            h.approved = flagOf(v);
        } else if (k == acjrn::kLockfld) {
            h.locked = flagOf(v);
        } else if (k == acjrn::kRevNo) {
            h.revision = v.isNull() ? 0 : v.toLongLong();
        }
    }
    return h;
}

// An unreadable date text takes the place of the date, so a header that goes through a record and
// back still carries it and is still refused. Flags and numbers go out as native values, not as
// texts.
QVariantMap VoucherHeader::toRecord() const
{
    return {{acjrn::kJrnNo, number},
            {acjrn::kJrnDa, dateText.isEmpty() ? dateValue(date) : QVariant(dateText)},
            {acjrn::kMonNo, monthSeq},
            {acjrn::kAdjust, adjust},
            {acjrn::kBJrnNo, secondNumber},
            {acjrn::kBFlag, secondChanged},
            {acjrn::kRemark, remark},
            {acjrn::kPieces, pieces},
            {acjrn::kUsername, user},
            {acjrn::kCreDa, dateValue(created)},
            {acjrn::kPrnOk, printed},
            {acjrn::kClsfld, approved},
            {acjrn::kLockfld, locked},
            {acjrn::kRevNo, revision}};
}

QString VoucherHeaderCaption(const QString& field)
{
    const struct {
        const QString& field;
        const char* caption;
    } captions[] = {{acjrn::kJrnNo, "凭证编号"}, {acjrn::kJrnDa, "凭证日期"},  {acjrn::kMonNo, "当月序号"},
                    {acjrn::kAdjust, "凭证性质"}, {acjrn::kRemark, "凭证备注"}, {acjrn::kPieces, "单据份数"},
                    {acjrn::kBJrnNo, "Ｂ帐凭证"}, {acjrn::kBFlag, "Ｂ帐凭证"}, {acjrn::kClsfld, "已审核"},
                    {acjrn::kCreDa, "建档日期"}};
    // Both second-book fields share one caption, so a message about either reads the same to the
    // user.
    for (const auto& c : captions)
        if (c.field == field)
            return QString::fromUtf8(c.caption);
    return {};
}

// The four number fields go through numberOf and may mark notNumbers; the other members are read
// without leaving a mark.
VoucherLine VoucherLine::fromRecord(const QVariantMap& row)
{
    VoucherLine l;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const QString& k = it.key();
        const QVariant& v = it.value();
        if (k == acjrm::kJrnNo)
            l.number = textOf(v);
        else if (k == acjrm::kItem)
            l.item = numberOf(v, kItemField, &l.notNumbers);
        else if (k == acjrm::kJrnDa)
            l.date = dateOf(v);
        else if (k == acjrm::kSbjNo)
            l.account = textOf(v);
        else if (k == acjrm::kSbj4No)
            l.mainAccount = textOf(v);
        else if (k == acjrm::kDepNo)
            l.department = textOf(v);
        else if (k == acjrm::kDspName)
            l.description = textOf(v);
        else if (k == acjrm::kRemark)
            l.remark = textOf(v);
        else if (k == acjrm::kPrjNo)
            l.project = textOf(v);
        else if (k == acjrm::kJramt)
            l.amount = numberOf(v, kAmountField, &l.notNumbers);
        else if (k == acjrm::kForceDc)
            l.redInk = flagOf(v);
        else if (k == acjrm::kRate)
            l.rate = numberOf(v, kRateField, &l.notNumbers);
        else if (k == acjrm::kForAmt)
            l.foreignAmount = numberOf(v, kForeignAmountField, &l.notNumbers);
        else if (k == acjrm::kKeyRp)
            l.partnerKey = textOf(v);
        else if (k == acjrm::kKeyPrd)
            l.productKey = textOf(v);
        else if (k == acjrm::kToFor)
            l.toForeign = flagOf(v);
    }
    return l;
}

// notNumbers has no field of its own here: an unreadable number goes out as 0. The mask must
// therefore be looked at on the struct, before the line is turned into a record.
QVariantMap VoucherLine::toRecord() const
{
    return {{acjrm::kJrnNo, number},
            {acjrm::kItem, item},
            {acjrm::kJrnDa, dateValue(date)},
            {acjrm::kSbjNo, account},
            {acjrm::kSbj4No, mainAccount},
            {acjrm::kDepNo, department},
            {acjrm::kDspName, description},
            {acjrm::kRemark, remark},
            {acjrm::kPrjNo, project},
            {acjrm::kJramt, amount},
            {acjrm::kForceDc, redInk},
            {acjrm::kRate, rate},
            {acjrm::kForAmt, foreignAmount},
            {acjrm::kKeyRp, partnerKey},
            {acjrm::kKeyPrd, productKey},
            {acjrm::kToFor, toForeign}};
}

VoucherLineItems VoucherLineItems::fromRecord(const QVariantMap& row)
{
    VoucherLineItems items;
    // Decided by the row having any field at all, so a row whose items are all blank still counts
    // as given and can overwrite stored ones with blanks.
    items.given = !row.isEmpty();
    for (int n = 1; n <= kCount; ++n) {
        // The names are numbered from 1 and the array from 0, hence n - 1. A date becomes text in
        // ISO form, such as 2024-03-05.
        const QVariant v = row.value(acjrma::kIName[n]);
        items.values[size_t(n - 1)] = v.typeId() == QMetaType::QDate ? dateOf(v).toString(Qt::ISODate) : textOf(v);
    }
    return items;
}

QVariantMap VoucherLineItems::toRecord() const
{
    QVariantMap row;
    // An empty record reads back as not given, so the round trip keeps the difference between no
    // items and blank items.
    if (!given)
        return row;
    for (int n = 1; n <= kCount; ++n)
        row.insert(acjrma::kIName[n], values[size_t(n - 1)]);
    return row;
}

} // namespace qw
