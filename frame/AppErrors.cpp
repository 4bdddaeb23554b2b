#include "frame/AppErrors.h"

namespace qw {

void Abort() { throw ESilentAbort(); }

} // namespace qw
