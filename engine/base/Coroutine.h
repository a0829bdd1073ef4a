// The standard library's coroutine support under the engine's names: <coroutine> where the
// library has it, otherwise its earlier experimental form, which the compiler accepts under
// C++20 too (the browser toolchain's library has only that one).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#define BREAKWALL_COROUTINE_NAMESPACE std
#else
#include <experimental/coroutine>
#define BREAKWALL_COROUTINE_NAMESPACE std::experimental
#endif

namespace Engine
{
template <class Promise = void> using CoroutineHandle = BREAKWALL_COROUTINE_NAMESPACE::coroutine_handle<Promise>;
using SuspendAlways = BREAKWALL_COROUTINE_NAMESPACE::suspend_always;
} // namespace Engine

#undef BREAKWALL_COROUTINE_NAMESPACE
