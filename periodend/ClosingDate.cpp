#include "periodend/ClosingDate.h"

#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {
const QString kSettings = QStringLiteral("SYSPAR");
const QString kCloseDa = QStringLiteral("CLOSE_DA");
} // namespace

QDate StoredClosingDate()
{
    return Query(SysDatabase().get(), kSettings).select({kCloseDa}).limit(1).scalar().toDate();
}

void SaveClosingDate(const QDate& date)
{
    // The company folder holds the one settings row of its company.
    Update(SysDatabase().get(), kSettings).set(kCloseDa, date.isValid() ? QVariant(date) : QVariant()).exec();
    ClosingDate = date.isValid() ? date : QDate();
}

QString ClosingDateText()
{
    return ClosingDate.isValid() ? FormatDateText(true, ClosingDate) : QString();
}

QDate ParseClosingDateText(const QString& text)
{
    if (IsBlankDate(text))
        return {};
    return ParseDateText(text, true);
}

} // namespace qw
