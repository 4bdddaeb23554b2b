/*
 * Registers nothing, so calling it has no effect on the catalogue.
 */
#include "frame/TableCatalogue.h"

namespace qw {

void registerPeriodEndTables(TableCatalogue& c)
{
    (void)c;
}

} // namespace qw
