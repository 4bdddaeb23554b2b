// Reading back PDF text and .xlsx cells is shared with the frame's report tests.
#include "tests/frame/ui/windows/support_reportfixture.cpp"
