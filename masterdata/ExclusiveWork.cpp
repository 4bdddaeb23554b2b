/*
 * Runs the given work between setting and releasing the company's maintenance mark, once
 * RequireSingleUser has let it through.
 */
#include "masterdata/ExclusiveWork.h"

#include "frame/Globals.h"
#include "frame/Logon.h"

namespace qw {

void RunExclusiveWork(bool callerIsChildWindow, const std::function<void()>& work)
{
    RequireSingleUser(callerIsChildWindow);
    if (!SetMaintenanceMode(CompanyCode, true))
        return;
    try {
        work();
    } catch (...) {
        try {
            // An error while releasing is dropped, so the caller gets the work's own error.
            SetMaintenanceMode(CompanyCode, false);
        } catch (...) {
        }
        throw;
    }
    SetMaintenanceMode(CompanyCode, false);
}

} // namespace qw
