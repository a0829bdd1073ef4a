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
    // Frame and seconds waits resume no earlier than the frame after the one they began in,
    // except a seconds wait begun by a routine stepping at the due moment of an earlier one
    // (see Routine.h): it resumes in this frame too when it falls due by `gameTime`.
    void ResumeAfterFrame(double gameTime, int64_t frame);
    void ResumeAtEndOfFrame();

    // The game time at which the code running now acts: inside a routine's step resumed by a
    // seconds wait (or anything that step calls), that wait's due moment; else `frameTime`.
    double StepTime(double frameTime) const { return carrying_ ? carryTime_ : frameTime; }
    // What a routine's seconds wait gives back (see Routine.h).
    float ResumedLateness() const;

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
        double dueAt = 0;   // of its seconds wait, in game time
        float lateness = 0; // by which the frame's end passed dueAt when it resumed
    };
    struct Entry
    {
        uint32_t slot;
        uint32_t generation;
        int64_t frame;        // the frame in which the wait began
        uint64_t order = 0;   // of the seconds waits, counted as they began
        bool carried = false; // a seconds wait begun at an earlier wait's due moment
    };

    void Resume(uint32_t slot);
    void Free(uint32_t slot);
    bool Matches(const Entry& entry) const;
    void ResumeList(std::vector<Entry>& list, std::vector<Entry>& spare, int64_t beforeFrame);
    // Earlier due moment first, then the wait that began first.
    bool DueBefore(const Entry& a, const Entry& b) const;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Entry> physicsWaits_, frameWaits_, secondsWaits_, endWaits_, spare_;
    std::vector<Entry> secondsKept_, dueSeconds_;
    int current_ = -1;
    size_t running_ = 0;
    bool stoppingEverything_ = false;
    uint64_t nextOrder_ = 0;
    // While a routine steps at the due moment of its seconds wait: that moment.
    bool carrying_ = false;
    double carryTime_ = 0;
};
} // namespace Engine
