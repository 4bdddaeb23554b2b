// The grid, PDF and sheet checks of the report window tests, shared with the
// frame's and the general reports' tests.
#include "tests/frame/ui/windows/support_reportfixture.cpp"
#include "tests/reports/general/support_reportchecks.cpp"
