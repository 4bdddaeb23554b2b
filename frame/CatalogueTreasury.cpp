/*
 * An empty registration step: the catalogue gains no tables from it.
 */
#include "frame/TableCatalogue.h"

namespace qw {

void registerTreasuryTables(TableCatalogue& c)
{
    (void)c;
}

} // namespace qw
