// RunInBackground in the browser build, which has no threads: the work runs at once on the
// calling thread.
#include "engine/base/BackgroundWork.h"

namespace Engine
{
std::future<void> RunInBackground(std::function<void()> work)
{
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    task();
    return done;
}
} // namespace Engine
