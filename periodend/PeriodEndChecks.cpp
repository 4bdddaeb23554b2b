/*
 * Reads a single account from the accounting parameters and stops a generator whose date or
 * account is unusable; the date is checked first, so its message comes first.
 */
#include "periodend/PeriodEndChecks.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/Dates.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

QString ParamAccount(const QString& field)
{
    return Query(DataDatabase().get(), accpar::kTable).select({field}).limit(1).scalar().toString().trimmed();
}

void CheckGeneratorInput(const QDate& date, const QString& account, const QString& missingText)
{
    CheckClosingDate(date);
    if (account.isEmpty())
        ShowMsg(missingText, 1);
}

} // namespace qw
