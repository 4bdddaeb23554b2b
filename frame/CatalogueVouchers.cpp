/*
 * Defines no tables here; the catalogue parameter is accepted and ignored.
 */
#include "frame/TableCatalogue.h"

namespace qw {

void registerVoucherTables(TableCatalogue& c)
{
    (void)c;
}

} // namespace qw
