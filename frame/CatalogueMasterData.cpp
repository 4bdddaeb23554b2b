/*
 * Contributes no table definitions; the cast only marks the parameter used.
 */
#include "frame/TableCatalogue.h"

namespace qw {

void registerMasterDataTables(TableCatalogue& c)
{
    (void)c;
}

} // namespace qw
