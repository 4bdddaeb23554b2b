/*
 * Keeps the closing date both in the settings row and in the global ClosingDate, and turns it into
 * and out of the dialog's text.
 */
#include "periodend/ClosingDate.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

QDate StoredClosingDate()
{
    return Query(SysDatabase().get(), syspar::kTable).select({syspar::kCloseDa}).limit(1).scalar().toDate();
}

void SaveClosingDate(const QDate& date)
{
    // The company folder holds the one settings row of its company.
    Update(SysDatabase().get(), syspar::kTable)
        .set(syspar::kCloseDa, date.isValid() ? QVariant(date) : QVariant())
        .exec();
    // Set after the row is written: if the update throws, the date in force stays the old one.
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
