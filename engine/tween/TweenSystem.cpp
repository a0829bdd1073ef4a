// The tween pools: allocation, per-frame play of tweens and sequences, kills and completions.
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Guarded.h"
#include "engine/base/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenPools.h"

namespace Engine
{
namespace detail
{
namespace
{
// A sequence catches up at most this many rounds in one update; the rest of the time is
// dropped (a frame hitch must not run an endless short sequence hundreds of times).
constexpr int MaxRoundsPerUpdate = 64;
// Records made up front per pooled sequence, enough for typical timelines.
constexpr size_t ReservedItemsPerSequence = 16;

uint32_t NextGeneration(uint32_t generation)
{
    return generation == UINT32_MAX ? 1 : generation + 1;
}
} // namespace

// ---- one tween's values ----------------------------------------------------------------------

Engine::Vector3 TweenRecord::Read() const
{
    switch (property)
    {
    case TweenProperty::Position: return transform->Position();
    case TweenProperty::LocalPosition: return transform->LocalPosition();
    case TweenProperty::PositionY: return Engine::Vector3(transform->Position().y, 0, 0);
    case TweenProperty::Rotation: return transform->EulerAngles();
    case TweenProperty::LocalRotation: return transform->LocalEulerAngles();
    case TweenProperty::LocalScale: return transform->LocalScale();
    case TweenProperty::Float: return Engine::Vector3(getFloat(), 0, 0);
    case TweenProperty::Vector2: return Engine::Vector3(getVector2(), 0);
    case TweenProperty::Vector3: return getVector3();
    }
    return Engine::Vector3(0);
}

void TweenRecord::Write(Engine::Vector3 value) const
{
    switch (property)
    {
    case TweenProperty::Position: transform->SetPosition(value); break;
    case TweenProperty::LocalPosition: transform->SetLocalPosition(value); break;
    case TweenProperty::PositionY:
    {
        Engine::Vector3 position = transform->Position();
        position.y = value.x;
        transform->SetPosition(position);
        break;
    }
    case TweenProperty::Rotation: transform->SetEulerAngles(value); break;
    case TweenProperty::LocalRotation: transform->SetLocalEulerAngles(value); break;
    case TweenProperty::LocalScale: transform->SetLocalScale(value); break;
    case TweenProperty::Float: setFloat(value.x); break;
    case TweenProperty::Vector2: setVector2(Engine::Vector2(value)); break;
    case TweenProperty::Vector3: setVector3(value); break;
    }
}

void TweenRecord::Capture()
{
    start = Read();
    if (shape == TweenShape::Angles)
        change = Engine::Vector3(Math::DeltaAngle(start.x, end.x), Math::DeltaAngle(start.y, end.y),
                                 Math::DeltaAngle(start.z, end.z));
    else
        change = end - start;
    started = true;
}

Engine::Vector3 TweenRecord::ValueAt(float progress) const
{
    float eased = ApplyEase(ease, progress);
    Engine::Vector3 value = start + change * eased;
    if (shape == TweenShape::Jump && hops > 0)
    {
        // Each hop covers an equal share of the way; its height is a parabola over that share.
        float phase = eased * static_cast<float>(hops);
        phase -= std::floor(phase);
        value.y += power * 4.0f * phase * (1.0f - phase);
    }
    return value;
}

double TweenRecord::TotalDuration() const
{
    if (loops < 0)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration) * std::max(1, loops);
}

Engine::Vector3 TweenRecord::ValueAfter(double seconds) const
{
    if (!(duration > 0.0f))
        return end;
    double round = std::fmod(seconds, static_cast<double>(duration));
    return ValueAt(static_cast<float>(round / duration));
}

// ---- pools -----------------------------------------------------------------------------------

int64_t TweenPools::FrameStamp() const
{
    // Inside a world the frame count tells whether a tween was made during the frame that is
    // running; without one, each update is its own frame.
    return World::Current() ? Time::FrameCount() : frame;
}

void TweenPools::Reserve(size_t tweenCount, size_t sequenceCount)
{
    while (tweens.size() < tweenCount)
    {
        tweens.emplace_back();
        freeTweens.push_back(static_cast<uint32_t>(tweens.size() - 1));
    }
    while (sequences.size() < sequenceCount)
    {
        sequences.emplace_back().items.reserve(ReservedItemsPerSequence);
        freeSequences.push_back(static_cast<uint32_t>(sequences.size() - 1));
    }
    freeTweens.reserve(tweens.size());
    releasedTweens.reserve(tweens.size());
    playingTweens.reserve(tweens.size());
    freeSequences.reserve(sequences.size());
    releasedSequences.reserve(sequences.size());
    playingSequences.reserve(sequences.size());
}

uint32_t TweenPools::AllocateTween()
{
    uint32_t index;
    if (freeTweens.empty())
    {
        tweens.emplace_back();
        index = static_cast<uint32_t>(tweens.size() - 1);
    }
    else
    {
        index = freeTweens.back();
        freeTweens.pop_back();
    }
    TweenRecord& record = tweens[index];
    uint32_t generation = record.generation;
    record = TweenRecord{};
    record.generation = generation;
    record.inUse = true;
    record.bornFrame = FrameStamp();
    ++activeTweens;
    return index;
}

uint32_t TweenPools::AllocateSequence()
{
    uint32_t index;
    if (freeSequences.empty())
    {
        sequences.emplace_back().items.reserve(ReservedItemsPerSequence);
        index = static_cast<uint32_t>(sequences.size() - 1);
    }
    else
    {
        index = freeSequences.back();
        freeSequences.pop_back();
    }
    SequenceRecord& record = sequences[index];
    record.items.clear(); // keeps its capacity
    record.inUse = true;
    record.started = false;
    record.unscaled = false;
    record.duration = 0.0;
    record.lastStart = 0.0;
    record.elapsed = 0.0;
    record.loops = 1;
    record.loopsDone = 0;
    record.bornFrame = FrameStamp();
    record.onComplete = nullptr;
    ++activeSequences;
    return index;
}

void TweenPools::ReleaseTween(uint32_t index)
{
    TweenRecord& record = tweens[index];
    if (!record.inUse)
        return;
    record.inUse = false;
    record.generation = NextGeneration(record.generation);
    --activeTweens;
    releasedTweens.push_back(index);
    if (callDepth == 0)
        FlushReleased();
}

void TweenPools::ReleaseSequence(uint32_t index)
{
    SequenceRecord& record = sequences[index];
    if (!record.inUse)
        return;
    record.inUse = false;
    record.generation = NextGeneration(record.generation);
    --activeSequences;
    ++callDepth; // the members go with the sequence, freed together
    for (const SequenceItem& item : record.items)
        if (!item.isCallback && tweens[item.tween].generation == item.tweenGeneration)
            ReleaseTween(item.tween);
    --callDepth;
    releasedSequences.push_back(index);
    if (callDepth == 0)
        FlushReleased();
}

void TweenPools::FlushReleased()
{
    // Dropping functions runs the destructors of their captures, which may release more.
    ++callDepth;
    while (!releasedTweens.empty() || !releasedSequences.empty())
    {
        while (!releasedTweens.empty())
        {
            uint32_t index = releasedTweens.back();
            releasedTweens.pop_back();
            TweenRecord& record = tweens[index];
            record.target.reset();
            record.transform = nullptr;
            record.getFloat = nullptr;
            record.setFloat = nullptr;
            record.getVector2 = nullptr;
            record.setVector2 = nullptr;
            record.getVector3 = nullptr;
            record.setVector3 = nullptr;
            record.onComplete = nullptr;
            freeTweens.push_back(index);
        }
        while (!releasedSequences.empty())
        {
            uint32_t index = releasedSequences.back();
            releasedSequences.pop_back();
            SequenceRecord& record = sequences[index];
            record.items.clear();
            record.onComplete = nullptr;
            freeSequences.push_back(index);
        }
    }
    --callDepth;
}

// ---- standalone tweens -----------------------------------------------------------------------

void TweenPools::FinishTween(uint32_t index)
{
    TweenRecord& record = tweens[index];
    record.Write(record.end);
    ReleaseTween(index); // within a call scope: the completion stays valid while it runs
    if (record.onComplete)
        Guarded(record.onComplete);
}

void TweenPools::UpdateTween(uint32_t index, float step)
{
    TweenRecord& record = tweens[index];
    if (!record.TargetAlive())
    {
        ReleaseTween(index);
        return;
    }
    bool ran = Guarded(
        [&]
        {
            if (!record.started)
                record.Capture();
            record.elapsed += step;
            if (!(record.duration > 0.0f) || record.elapsed >= record.TotalDuration())
                FinishTween(index);
            else
                record.Write(record.ValueAfter(record.elapsed));
        });
    // A property that throws ends its tween rather than failing every frame.
    if (!ran)
        ReleaseTween(index);
}

void TweenPools::KillTween(uint32_t index, bool complete)
{
    CallScope scope(*this);
    TweenRecord& record = tweens[index];
    if (!complete || !record.TargetAlive())
    {
        ReleaseTween(index);
        return;
    }
    if (!Guarded([&] { FinishTween(index); }))
        ReleaseTween(index);
}

// ---- sequences -------------------------------------------------------------------------------

bool TweenPools::SequenceTargetsGone(const SequenceRecord& sequence) const
{
    bool anyTween = false;
    for (const SequenceItem& item : sequence.items)
    {
        if (item.isCallback)
            continue;
        const TweenRecord& member = tweens[item.tween];
        if (member.generation != item.tweenGeneration)
            continue; // killed on its own: not a target of this sequence any more
        anyTween = true;
        if (member.TargetAlive())
            return false;
    }
    return anyTween;
}

bool TweenPools::AdvanceSequence(uint32_t index, uint32_t generation, double time, bool roundEnd)
{
    SequenceRecord& sequence = sequences[index];
    for (size_t i = 0; i < sequence.items.size(); ++i)
    {
        SequenceItem& item = sequence.items[i];
        if (item.done || (!roundEnd && time < item.start))
            continue;
        if (item.isCallback)
        {
            item.done = true;
            if (item.callback)
                Guarded(item.callback);
            if (sequence.generation != generation)
                return false;
            continue;
        }
        TweenRecord& member = tweens[item.tween];
        if (member.generation != item.tweenGeneration || !member.TargetAlive())
        {
            item.done = true;
            continue;
        }
        bool ran = Guarded(
            [&]
            {
                if (!member.started)
                    member.Capture();
                double local = time - item.start;
                if (roundEnd || !(member.duration > 0.0f) || local >= member.TotalDuration())
                {
                    member.Write(member.end);
                    item.done = true;
                    if (member.onComplete)
                        Guarded(member.onComplete);
                }
                else
                {
                    member.Write(member.ValueAfter(local));
                }
            });
        if (!ran)
        {
            item.done = true;
            ReleaseTween(item.tween);
        }
        if (sequence.generation != generation)
            return false;
    }
    return true;
}

void TweenPools::RewindSequence(SequenceRecord& sequence)
{
    for (size_t i = sequence.items.size(); i-- > 0;)
    {
        SequenceItem& item = sequence.items[i];
        item.done = false;
        if (item.isCallback)
            continue;
        TweenRecord& member = tweens[item.tween];
        if (member.generation != item.tweenGeneration || !member.started || !member.TargetAlive())
            continue;
        if (!Guarded([&] { member.Write(member.start); }))
            ReleaseTween(item.tween);
    }
}

void TweenPools::FinishSequence(uint32_t index)
{
    SequenceRecord& sequence = sequences[index];
    ReleaseSequence(index);
    if (sequence.onComplete)
        Guarded(sequence.onComplete);
}

void TweenPools::UpdateSequence(uint32_t index, float step)
{
    SequenceRecord& sequence = sequences[index];
    uint32_t generation = sequence.generation;
    if (SequenceTargetsGone(sequence))
    {
        ReleaseSequence(index);
        return;
    }
    sequence.started = true;
    sequence.elapsed += step;
    for (int round = 1;; ++round)
    {
        bool roundEnd = sequence.elapsed >= sequence.duration;
        if (!AdvanceSequence(index, generation, std::min(sequence.elapsed, sequence.duration), roundEnd))
            return;
        if (!roundEnd)
            return;
        ++sequence.loopsDone;
        if (sequence.loops >= 0 && sequence.loopsDone >= std::max(1, sequence.loops))
        {
            FinishSequence(index);
            return;
        }
        bool catchUp = sequence.duration > 0.0 && round < MaxRoundsPerUpdate;
        sequence.elapsed = catchUp ? sequence.elapsed - sequence.duration : 0.0;
        RewindSequence(sequence);
        if (sequence.generation != generation || !catchUp)
            return; // a round of no length plays once per update
    }
}

void TweenPools::KillSequence(uint32_t index, bool complete)
{
    CallScope scope(*this);
    SequenceRecord& sequence = sequences[index];
    uint32_t generation = sequence.generation;
    if (!complete || SequenceTargetsGone(sequence))
    {
        ReleaseSequence(index);
        return;
    }
    if (AdvanceSequence(index, generation, sequence.duration, true))
        FinishSequence(index);
}
} // namespace detail

// ---- the system ------------------------------------------------------------------------------

TweenSystem::TweenSystem() : pools_(std::make_unique<detail::TweenPools>()), token_(std::make_shared<LifeToken>()) {}

TweenSystem::~TweenSystem()
{
    token_->alive = false;
    if (World* world = World::Current(); world && world->tweens == this)
        world->tweens = nullptr;
}

TweenSystem* TweenSystem::Current()
{
    World* world = World::Current();
    return world ? dynamic_cast<TweenSystem*>(world->tweens) : nullptr;
}

void TweenSystem::Update(float deltaTime, float unscaledDeltaTime)
{
    detail::TweenPools& pools = *pools_;
    detail::CallScope scope(pools);
    pools.frame = World::Current() ? Time::FrameCount() : pools.frame + 1;

    // Tweens and sequences made during this pass wait for the next update.
    for (size_t i = 0, count = pools.playingTweens.size(); i < count; ++i)
    {
        detail::TweenPools::Entry entry = pools.playingTweens[i];
        const detail::TweenRecord& record = pools.tweens[entry.index];
        if (record.generation != entry.generation || record.sequence != detail::NoSequence)
            continue;
        float step = record.bornFrame == pools.frame ? 0.0f : record.unscaled ? unscaledDeltaTime : deltaTime;
        pools.UpdateTween(entry.index, step);
    }
    for (size_t i = 0, count = pools.playingSequences.size(); i < count; ++i)
    {
        detail::TweenPools::Entry entry = pools.playingSequences[i];
        const detail::SequenceRecord& record = pools.sequences[entry.index];
        if (record.generation != entry.generation)
            continue;
        float step = record.bornFrame == pools.frame ? 0.0f : record.unscaled ? unscaledDeltaTime : deltaTime;
        pools.UpdateSequence(entry.index, step);
    }

    std::erase_if(pools.playingTweens,
                  [&pools](detail::TweenPools::Entry entry)
                  {
                      const detail::TweenRecord& record = pools.tweens[entry.index];
                      return record.generation != entry.generation || record.sequence != detail::NoSequence;
                  });
    std::erase_if(pools.playingSequences, [&pools](detail::TweenPools::Entry entry)
                  { return pools.sequences[entry.index].generation != entry.generation; });
}

void TweenSystem::SetCapacity(int tweens, int sequences)
{
    if (tweens < 0 || sequences < 0)
    {
        Debug::LogError(
            fmt::format("Tween capacities must not be negative (got {} tweens, {} sequences).", tweens, sequences));
        return;
    }
    pools_->Reserve(static_cast<size_t>(tweens), static_cast<size_t>(sequences));
}

int TweenSystem::TweenCapacity() const
{
    return static_cast<int>(pools_->tweens.size());
}
int TweenSystem::SequenceCapacity() const
{
    return static_cast<int>(pools_->sequences.size());
}
int TweenSystem::ActiveTweenCount() const
{
    return pools_->activeTweens;
}
int TweenSystem::ActiveSequenceCount() const
{
    return pools_->activeSequences;
}
} // namespace Engine
