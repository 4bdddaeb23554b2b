#include "frame/TableCatalogue.h"

namespace qw {

void registerAnalysisTables(TableCatalogue& c)
{
    (void)c;
}

} // namespace qw
