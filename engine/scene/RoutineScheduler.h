// Keeps the running timed routines and resumes them at the points of the frame they wait for.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Coroutine.h"
#include "engine/scene/Routine.h"

namespace Engine
{
class RoutineScheduler
{
public:
    RoutineScheduler();
    ~RoutineScheduler();

    // Runs the first step of `routine` now, on behalf of `owner`.
    RoutineHandle Start(Component& owner, Routine routine);
    // Ends a routine; a routine that stops itself ends when its current step returns.
    void Stop(RoutineHandle handle);
    // Ends the owner's routines, in time that grows with their number only.
    void StopAll(const Component& owner);
    // Ends every routine (the world is going: their owners are not looked at).
    void StopEverything();
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return running_; }

    // Resume points, called by the world in its frame order.
    void ResumeAfterPhysicsStep();
    // Frame and seconds waits resume no earlier than the frame after the one they began in.
    void ResumeAfterFrame(double gameTime, int64_t frame);
    void ResumeAtEndOfFrame();

    // Called from a routine's wait (through detail::RegisterWait).
    void RegisterWait(detail::WaitKind kind, float seconds);

private:
    using Handle = CoroutineHandle<Routine::promise_type>;
    static constexpr uint32_t NoSlot = UINT32_MAX;
    struct Slot
    {
        Handle handle;
        const Component* owner = nullptr;
        // The owner's other routines, linked from Component::firstRoutine_.
        uint32_t previousOfOwner = NoSlot;
        uint32_t nextOfOwner = NoSlot;
        uint32_t generation = 1;
        bool inUse = false;
        bool stepping = false;
        bool stopRequested = false;
        double resumeAt = 0;
    };
    struct Entry
    {
        uint32_t slot;
        uint32_t generation;
        int64_t frame; // the frame in which the wait began
    };

    void Resume(uint32_t slot);
    void Free(uint32_t slot);
    bool Matches(const Entry& entry) const;
    void ResumeList(std::vector<Entry>& list, std::vector<Entry>& spare, int64_t beforeFrame);

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Entry> physicsWaits_, frameWaits_, secondsWaits_, endWaits_, spare_;
    std::vector<Entry> secondsKept_, dueSeconds_;
    int current_ = -1;
    size_t running_ = 0;
    bool stoppingEverything_ = false;
};
} // namespace Engine
