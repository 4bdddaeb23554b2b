/*
 * Adds no tables; the catalogue passed in comes back unchanged.
 */
#include "frame/TableCatalogue.h"

namespace qw {

void registerAssetTables(TableCatalogue& c)
{
    (void)c;
}

} // namespace qw
