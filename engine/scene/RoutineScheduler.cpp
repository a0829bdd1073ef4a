#include "engine/scene/RoutineScheduler.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace Engine
{
namespace
{
// The scheduler whose routine is stepping right now (routines step on the main thread only).
RoutineScheduler* steppingScheduler = nullptr;

// Frames are recycled by size class (64-byte steps); larger ones go to the heap.
constexpr size_t FrameClassSize = 64;
constexpr size_t FrameClasses = 32;

// The recycled frames, handed back to the heap when the program ends. A frame freed after that
// (by a scheduler that outlives the pool) goes straight to the heap.
struct FramePool
{
    std::vector<void*> lists[FrameClasses];
    ~FramePool()
    {
        for (std::vector<void*>& list : lists)
            for (void* frame : list)
                ::operator delete(frame);
        closed = true;
    }
    static inline bool closed = false;
};

FramePool& Frames()
{
    static FramePool pool;
    return pool;
}

// Waits end a little early so that float rounding of the clock never costs a whole frame.
constexpr double WaitTolerance = 1e-6;
} // namespace

namespace detail
{
void* AllocateRoutineFrame(size_t size)
{
    size_t sizeClass = (size + FrameClassSize - 1) / FrameClassSize;
    if (sizeClass >= FrameClasses || FramePool::closed)
        return ::operator new(size);
    auto& list = Frames().lists[sizeClass];
    if (!list.empty())
    {
        void* frame = list.back();
        list.pop_back();
        return frame;
    }
    return ::operator new(sizeClass* FrameClassSize);
}

void FreeRoutineFrame(void* frame, size_t size)
{
    size_t sizeClass = (size + FrameClassSize - 1) / FrameClassSize;
    if (sizeClass >= FrameClasses || FramePool::closed)
    {
        ::operator delete(frame);
        return;
    }
    Frames().lists[sizeClass].push_back(frame);
}

void RegisterWait(WaitKind kind, float seconds)
{
    if (steppingScheduler)
        steppingScheduler->RegisterWait(kind, seconds);
}

float ResumedLateness()
{
    return steppingScheduler ? steppingScheduler->ResumedLateness() : 0.0f;
}
} // namespace detail

void Routine::promise_type::unhandled_exception()
{
    try
    {
        std::rethrow_exception(std::current_exception());
    }
    catch (const std::exception& exception)
    {
        Debug::LogException(exception);
    }
    catch (...)
    {
        Debug::Write(LogType::Exception, "unknown exception in a routine", CurrentStackTrace());
    }
}

RoutineScheduler::RoutineScheduler()
{
    for (auto* list : {&physicsWaits_, &frameWaits_, &secondsWaits_, &endWaits_, &spare_, &secondsKept_, &dueSeconds_})
        list->reserve(64);
}

RoutineScheduler::~RoutineScheduler()
{
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine)
{
    Handle handle = routine.Release();
    if (!handle)
        return {};
    uint32_t index;
    if (!freeSlots_.empty())
    {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.handle = handle;
    slot.owner = &owner;
    // First in the owner's list.
    slot.previousOfOwner = NoSlot;
    slot.nextOfOwner = owner.firstRoutine_;
    if (owner.firstRoutine_ != NoSlot)
        slots_[owner.firstRoutine_].previousOfOwner = index;
    owner.firstRoutine_ = index;
    slot.inUse = true;
    slot.stopRequested = false;
    ++running_;
    RoutineHandle result{index, slot.generation};
    Resume(index);
    return result;
}

void RoutineScheduler::Resume(uint32_t index)
{
    RoutineScheduler* previousScheduler = steppingScheduler;
    int previous = current_;
    steppingScheduler = this;
    current_ = static_cast<int>(index);
    slots_[index].stepping = true;
    Handle handle = slots_[index].handle;
    handle.resume();
    slots_[index].stepping = false;
    current_ = previous;
    steppingScheduler = previousScheduler;
    if (handle.done() || slots_[index].stopRequested)
        Free(index);
}

void RoutineScheduler::RegisterWait(detail::WaitKind kind, float seconds)
{
    if (current_ < 0)
        return;
    Slot& slot = slots_[current_];
    if (slot.stopRequested)
        return;
    World* world = World::Current();
    Entry entry{static_cast<uint32_t>(current_), slot.generation, world ? world->GetClock().frameCount : 0};
    switch (kind)
    {
    case detail::WaitKind::Seconds:
    {
        // A routine stepping at an earlier wait's due moment counts from that moment, so that the
        // rest of the frame after it is not lost; a wait of zero still takes a frame.
        const double now = StepTime(world ? world->GetClock().gameTime : 0.0);
        const double length = std::max(0.0f, seconds);
        slot.dueAt = now + length;
        entry.order = nextOrder_++;
        entry.carried = carrying_ && length > WaitTolerance;
        secondsWaits_.push_back(entry);
        break;
    }
    case detail::WaitKind::Frame: frameWaits_.push_back(entry); break;
    case detail::WaitKind::EndOfFrame: endWaits_.push_back(entry); break;
    case detail::WaitKind::PhysicsStep: physicsWaits_.push_back(entry); break;
    case detail::WaitKind::None: break;
    }
}

void RoutineScheduler::Free(uint32_t index)
{
    Slot& slot = slots_[index];
    if (!slot.inUse)
        return;
    Handle handle = slot.handle;
    slot.handle = {};
    slot.inUse = false;
    // Out of the owner's list (when everything stops, the owners may be gone already).
    if (slot.previousOfOwner != NoSlot)
        slots_[slot.previousOfOwner].nextOfOwner = slot.nextOfOwner;
    else if (!stoppingEverything_)
        slot.owner->firstRoutine_ = slot.nextOfOwner;
    if (slot.nextOfOwner != NoSlot)
        slots_[slot.nextOfOwner].previousOfOwner = slot.previousOfOwner;
    slot.previousOfOwner = slot.nextOfOwner = NoSlot;
    slot.owner = nullptr;
    slot.stopRequested = false;
    if (++slot.generation == 0)
        slot.generation = 1;
    freeSlots_.push_back(index);
    --running_;
    handle.destroy();
}

bool RoutineScheduler::Matches(const Entry& entry) const
{
    const Slot& slot = slots_[entry.slot];
    return slot.inUse && slot.generation == entry.generation && !slot.stopRequested && !slot.owner->IsLeaving();
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    if (!handle || handle.slot >= slots_.size())
        return;
    Slot& slot = slots_[handle.slot];
    if (!slot.inUse || slot.generation != handle.generation)
        return;
    if (slot.stepping)
        slot.stopRequested = true; // freed when its current step returns
    else
        Free(handle.slot);
}

void RoutineScheduler::StopAll(const Component& owner)
{
    // Through the owner's own list; a routine that is stepping stays in it until its step returns.
    for (uint32_t i = owner.firstRoutine_; i != NoSlot;)
    {
        uint32_t next = slots_[i].nextOfOwner;
        Stop(RoutineHandle{i, slots_[i].generation});
        i = next;
    }
}

void RoutineScheduler::StopEverything()
{
    stoppingEverything_ = true;
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].inUse)
            Stop(RoutineHandle{i, slots_[i].generation});
    stoppingEverything_ = false;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const
{
    return handle && handle.slot < slots_.size() && slots_[handle.slot].inUse &&
           slots_[handle.slot].generation == handle.generation;
}

void RoutineScheduler::ResumeList(std::vector<Entry>& list, std::vector<Entry>& spare, int64_t beforeFrame)
{
    // Waits registered while the list is being resumed go to the fresh list: the next time.
    spare.clear();
    std::swap(list, spare);
    size_t kept = 0;
    for (size_t i = 0; i < spare.size(); ++i)
    {
        const Entry& entry = spare[i];
        if (!Matches(entry))
            continue;
        if (entry.frame >= beforeFrame)
        {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(kept++), entry); // not yet: keep its place
            continue;
        }
        Resume(entry.slot);
    }
    spare.clear();
}

void RoutineScheduler::ResumeAfterPhysicsStep()
{
    ResumeList(physicsWaits_, spare_, INT64_MAX);
}

bool RoutineScheduler::DueBefore(const Entry& a, const Entry& b) const
{
    const double dueA = slots_[a.slot].dueAt, dueB = slots_[b.slot].dueAt;
    return dueA < dueB || (dueA == dueB && a.order < b.order);
}

float RoutineScheduler::ResumedLateness() const
{
    return current_ >= 0 ? slots_[current_].lateness : 0.0f;
}

void RoutineScheduler::ResumeAfterFrame(double gameTime, int64_t frame)
{
    // Seconds first (by due time), then single frames in the order the waits were registered.
    auto due = [&](const Entry& entry) { return slots_[entry.slot].dueAt - WaitTolerance <= gameTime; };
    secondsKept_.clear();
    std::swap(secondsWaits_, secondsKept_); // secondsWaits_ now collects the waits that stay
    dueSeconds_.clear();
    for (const Entry& entry : secondsKept_)
    {
        if (!Matches(entry))
            continue;
        if (entry.frame < frame && due(entry))
            dueSeconds_.push_back(entry);
        else
            secondsWaits_.push_back(entry);
    }
    // By due time, and waits due at the same time in the order they began (the keys are unique,
    // so the order is the same on every machine; sorting in place allocates nothing).
    std::sort(dueSeconds_.begin(), dueSeconds_.end(),
              [this](const Entry& a, const Entry& b) { return DueBefore(a, b); });
    for (size_t i = 0; i < dueSeconds_.size(); ++i)
    {
        const Entry entry = dueSeconds_[i];
        if (!Matches(entry))
            continue;
        Slot& slot = slots_[entry.slot];
        slot.lateness = static_cast<float>(std::max(0.0, gameTime - slot.dueAt));
        const size_t before = secondsWaits_.size();
        carrying_ = true;
        carryTime_ = slot.dueAt;
        Resume(entry.slot);
        carrying_ = false;
        // Waits begun at that moment which fall due by the frame's end join the waits still to
        // resume, at their place by due time (never before this one).
        for (size_t j = before; j < secondsWaits_.size();)
        {
            const Entry begun = secondsWaits_[j];
            if (!begun.carried || !due(begun))
            {
                ++j;
                continue;
            }
            secondsWaits_.erase(secondsWaits_.begin() + static_cast<std::ptrdiff_t>(j));
            auto at = std::upper_bound(dueSeconds_.begin() + static_cast<std::ptrdiff_t>(i + 1), dueSeconds_.end(),
                                       begun, [this](const Entry& a, const Entry& b) { return DueBefore(a, b); });
            dueSeconds_.insert(at, begun);
        }
    }
    dueSeconds_.clear();
    ResumeList(frameWaits_, spare_, frame);
}

void RoutineScheduler::ResumeAtEndOfFrame()
{
    ResumeList(endWaits_, spare_, INT64_MAX);
}
} // namespace Engine
