/*
 * Takes the catalogue and returns without adding a table to it.
 */
#include "frame/TableCatalogue.h"

namespace qw {

void registerTaxTables(TableCatalogue& c)
{
    (void)c;
}

} // namespace qw
