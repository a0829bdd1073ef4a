// Timed routines: C++20 coroutines started on a component.
//
//     Routine Blink(float delay) { co_await WaitForSeconds(delay); ...; co_await WaitForFrame(); }
//     RoutineHandle handle = StartRoutine(Blink(0.5f));   // runs up to its first wait at once
//
// A routine resumes after seconds of game time (scaled by the time scale), after one frame, at
// the end of the frame, or after the next physics step; seconds waits that fall due in the same
// frame resume by due time, then in the order they began. Seconds waits keep the rest of the
// frame: a routine resumed by one steps as at the moment it fell due, so a wait it begins then
// counts from that moment, and resumes in the same frame when it falls due by the frame's end
// (a wait of zero seconds resumes in the next frame). `co_await WaitForSeconds{s}` gives the
// seconds of game time by which the frame's end passed the wait's due moment, so that what the
// step does can be placed where it would be by then:
//
//     float late = co_await WaitForSeconds{delay};   // 0 <= late < the frame's game time
//
// It ends when its body returns, when it is stopped by its handle, and when its component is
// destroyed or its object deactivated; once the destruction of its component or object has been
// asked for, it resumes no more.
// Coroutine frames come from a recycling allocator, so starting routines in steady play does
// not touch the heap.
#pragma once

#include "engine/base/Coroutine.h"
#include <cstddef>
#include <cstdint>

namespace Engine
{
class Component;
class RoutineScheduler;

struct WaitForSeconds
{
    float seconds;
};
struct WaitForFrame
{
};
struct WaitForEndOfFrame
{
};
struct WaitForPhysicsStep
{
};

// Identifies one started routine; stays valid (and harmless) after the routine has ended.
struct RoutineHandle
{
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail
{
void* AllocateRoutineFrame(size_t size);
void FreeRoutineFrame(void* frame, size_t size);

enum class WaitKind
{
    None,
    Seconds,
    Frame,
    EndOfFrame,
    PhysicsStep
};

// Registers the running routine's wait with the scheduler.
void RegisterWait(WaitKind kind, float seconds);
// The seconds of game time by which the frame's end passed the due moment of the seconds wait
// that the running routine resumed from.
float ResumedLateness();
} // namespace detail

class Routine
{
public:
    struct promise_type
    {
        Routine get_return_object() { return Routine(CoroutineHandle<promise_type>::from_promise(*this)); }
        SuspendAlways initial_suspend() noexcept { return {}; }
        SuspendAlways final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, size_t size) { detail::FreeRoutineFrame(frame, size); }

        template <detail::WaitKind Kind> struct Awaiter
        {
            float seconds = 0;
            bool await_ready() const noexcept { return false; }
            void await_suspend(CoroutineHandle<>) const { detail::RegisterWait(Kind, seconds); }
            void await_resume() const noexcept {}
        };
        // A seconds wait gives how late the frame's end is on its due moment.
        struct SecondsAwaiter : Awaiter<detail::WaitKind::Seconds>
        {
            float await_resume() const noexcept { return detail::ResumedLateness(); }
        };

        SecondsAwaiter await_transform(WaitForSeconds wait) { return {{wait.seconds}}; }
        Awaiter<detail::WaitKind::Frame> await_transform(WaitForFrame) { return {}; }
        Awaiter<detail::WaitKind::EndOfFrame> await_transform(WaitForEndOfFrame) { return {}; }
        Awaiter<detail::WaitKind::PhysicsStep> await_transform(WaitForPhysicsStep) { return {}; }
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine()
    {
        if (handle_)
            handle_.destroy();
    }

    // Gives up the coroutine to the scheduler.
    CoroutineHandle<promise_type> Release()
    {
        auto handle = handle_;
        handle_ = {};
        return handle;
    }

private:
    explicit Routine(CoroutineHandle<promise_type> handle) : handle_(handle) {}
    CoroutineHandle<promise_type> handle_;
};
} // namespace Engine
