// RunInBackground where the platform has threads: a thread of the standard library's own.
#include "engine/base/BackgroundWork.h"

namespace Engine
{
std::future<void> RunInBackground(std::function<void()> work)
{
    return std::async(std::launch::async, std::move(work));
}
} // namespace Engine
