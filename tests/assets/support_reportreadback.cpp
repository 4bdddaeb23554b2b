// Reading back PDF text and .xlsx cells, and the checks of report outputs,
// are shared with the frame's and the ledgers' report tests.
#include "tests/frame/ui/windows/support_reportfixture.cpp"
#include "tests/reports/general/support_reportchecks.cpp"
