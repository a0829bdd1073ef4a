// Internal to the tween library: the pooled records of tweens and sequences.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace Engine
{
class Transform;

namespace detail
{
inline constexpr uint32_t NoSequence = UINT32_MAX;

// What a tween writes.
enum class TweenProperty : uint8_t
{
    Position,
    LocalPosition,
    PositionY, // the value's x is the world y
    Rotation,  // world Euler angles
    LocalRotation,
    LocalScale,
    Float, // generic properties, through the getter and setter of their type
    Vector2,
    Vector3,
};

// How the value travels from start to end.
enum class TweenShape : uint8_t
{
    Line,   // start + (end - start) * eased
    Angles, // each angle by its shortest difference
    Jump,   // a line plus arcs of `power` along +Y
};

struct TweenRecord
{
    uint32_t generation = 1;
    bool inUse = false;
    bool started = false; // the start value has been read
    bool unscaled = false;
    bool hasTarget = false;
    TweenProperty property = TweenProperty::Position;
    TweenShape shape = TweenShape::Line;
    Ease ease = Ease::OutQuad;

    Transform* transform = nullptr;
    std::shared_ptr<LifeToken> target;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Engine::Vector2()> getVector2;
    std::function<void(Engine::Vector2)> setVector2;
    std::function<Engine::Vector3()> getVector3;
    std::function<void(Engine::Vector3)> setVector3;
    std::function<void()> onComplete;

    Engine::Vector3 start{0}, end{0}, change{0};
    float power = 0.0f;
    int hops = 0;
    float duration = 0.0f;
    double elapsed = 0.0;
    int loops = 1; // negative: endless
    int64_t bornFrame = 0;
    uint32_t sequence = NoSequence;

    bool TargetAlive() const { return !hasTarget || (target && target->alive); }
    // Reads the start value and fixes the change to the end.
    void Capture();
    // The value at `progress` (0..1) of one round.
    Engine::Vector3 ValueAt(float progress) const;
    // Seconds of all rounds (at least one).
    double TotalDuration() const;
    // The value after `seconds` of play (rounds restart).
    Engine::Vector3 ValueAfter(double seconds) const;
    Engine::Vector3 Read() const;
    void Write(Engine::Vector3 value) const;
};

struct SequenceItem
{
    double start = 0.0;
    bool isCallback = false;
    bool done = false; // in the current round
    uint32_t tween = 0;
    uint32_t tweenGeneration = 0;
    std::function<void()> callback;
};

struct SequenceRecord
{
    uint32_t generation = 1;
    bool inUse = false;
    bool started = false;
    bool unscaled = false;
    std::vector<SequenceItem> items;
    double duration = 0.0;  // of one round
    double lastStart = 0.0; // where a Join starts
    double elapsed = 0.0;   // in the current round
    int loops = 1;
    int loopsDone = 0;
    int64_t bornFrame = 0;
    std::function<void()> onComplete;
};

struct TweenPools
{
    struct Entry
    {
        uint32_t index;
        uint32_t generation;
    };

    std::deque<TweenRecord> tweens; // a deque keeps records in place as it grows
    std::deque<SequenceRecord> sequences;
    std::vector<uint32_t> freeTweens;
    std::vector<uint32_t> freeSequences;
    // Released while user code may be running: freed when the outermost call returns.
    std::vector<uint32_t> releasedTweens;
    std::vector<uint32_t> releasedSequences;
    std::vector<Entry> playingTweens; // standalone tweens, in the order they were made
    std::vector<Entry> playingSequences;
    int64_t frame = 0; // the frame stamp of the current or last update
    int callDepth = 0;
    int activeTweens = 0;
    int activeSequences = 0;

    void Reserve(size_t tweenCount, size_t sequenceCount);
    int64_t FrameStamp() const;

    uint32_t AllocateTween();
    uint32_t AllocateSequence();
    // Ends a record at once (handles see it gone) and frees its storage when it is safe.
    void ReleaseTween(uint32_t index);
    void ReleaseSequence(uint32_t index);
    void FlushReleased();

    // Standalone play of one frame; false once the tween has ended.
    void UpdateTween(uint32_t index, float step);
    void UpdateSequence(uint32_t index, float step);
    // Plays the sequence's current round up to `time` (to its end with `roundEnd`, whatever the
    // rounding of the slots); false if the sequence ended meanwhile.
    bool AdvanceSequence(uint32_t index, uint32_t generation, double time, bool roundEnd);
    void RewindSequence(SequenceRecord& sequence);
    bool SequenceTargetsGone(const SequenceRecord& sequence) const;

    void KillTween(uint32_t index, bool complete);
    void KillSequence(uint32_t index, bool complete);
    // Writes the end value, releases the tween and runs its completion.
    void FinishTween(uint32_t index);
    void FinishSequence(uint32_t index);
};

// Marks a stretch in which user functions may run: releases wait until it ends.
class CallScope
{
public:
    explicit CallScope(TweenPools& pools) : pools_(pools) { ++pools_.callDepth; }
    ~CallScope()
    {
        if (--pools_.callDepth == 0)
            pools_.FlushReleased();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    TweenPools& pools_;
};
} // namespace detail
} // namespace Engine
