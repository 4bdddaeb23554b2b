#include "masterdata/ExclusiveWork.h"

#include "frame/AppErrors.h"

namespace qw {

namespace {
ExclusiveRunner& runner()
{
    static ExclusiveRunner r;
    return r;
}
} // namespace

void SetExclusiveRunner(ExclusiveRunner r) { runner() = std::move(r); }

void RunExclusiveWork(bool callerIsChildWindow, const std::function<void()>& work)
{
    if (!runner())
        throw EAppErr(QStringLiteral("其它用户正在使用中，无法完成此作业!!!"));
    runner()(callerIsChildWindow, work);
}

} // namespace qw
