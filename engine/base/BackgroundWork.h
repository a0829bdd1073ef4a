// Work that the caller lets run away from the main thread, such as the continuation of a
// service's asynchronous start. Where the platform has threads it runs on a thread of its own.
// The browser build has none: there the work runs at once on the calling thread, so work that
// waits must wait only for what is already done.
#pragma once

#include <functional>
#include <future>

namespace Engine
{
// The future becomes ready when `work` has returned (or thrown, which it carries).
std::future<void> RunInBackground(std::function<void()> work);
} // namespace Engine
