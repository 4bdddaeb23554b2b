#include "frame/catalogue/TableCatalogue.h"

namespace qw {

void registerPeriodEndTables(TableCatalogue& c)
{
    // Re-indexed with the year folder; only its key is known.
    c.add("ACRUNM", ScopeYear).text("CRUN", 10).key("CRUN");
}

} // namespace qw
