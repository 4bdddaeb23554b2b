#include "frame/rules/AppErrors.h"

namespace qw {

void Abort() { throw ESilentAbort(); }

} // namespace qw
