/*
 * Leaves the catalogue as it was, since no table is added.
 */
#include "frame/TableCatalogue.h"

namespace qw {

void registerGeneralReportTables(TableCatalogue& c)
{
    (void)c;
}

} // namespace qw
