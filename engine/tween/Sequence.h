// Sequence: a handle to a timeline of tweens, pauses and callbacks played as one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"

namespace Engine
{
namespace detail
{
struct SequenceRecord;
}

// A sequence is built before it starts playing (at the next tween step), then locked:
//  - Append puts a tween after everything so far;
//  - Join starts a tween together with the one appended (or the interval or callback added) last;
//  - AppendInterval adds a pause; AppendCallback runs a function at that point of the timeline.
// A member tween reads its start value when its slot begins (at the first round only: later
// rounds restart from those values). At the start of each further round every member that has
// played is put back to its start value, latest first, so the round begins from the state of
// the first. Members, callbacks and completions run in the order they were added.
//
// Like tweens, the handle is weak and generation-checked. A sequence whose member tweens have
// all lost their targets ends quietly, without running its remaining callbacks.
class Sequence
{
public:
    Sequence() = default;

    bool IsActive() const;
    // Two handles to the same sequence compare equal.
    bool operator==(const Sequence& other) const
    {
        return system_ == other.system_ && index_ == other.index_ && generation_ == other.generation_;
    }

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);

    // Plays `count` rounds (-1: endlessly); 0 and 1 play once.
    Sequence& SetLoops(int count, LoopType type = LoopType::Restart);
    // Runs after the last round, and on Kill(true).
    Sequence& OnComplete(std::function<void()> callback);
    // True: real (unscaled) time; false (default): scaled game time.
    Sequence& SetUpdate(bool unscaledTime);
    // Seconds of one round.
    float Duration() const;
    // Ends the sequence now. With `complete` it first plays the rest of the current round at
    // once (members jump to their end values, callbacks and completions run in order) and runs
    // its own completion.
    void Kill(bool complete = false);

private:
    friend class Tweens;
    Sequence(TweenSystem* system, std::shared_ptr<LifeToken> systemToken, uint32_t index, uint32_t generation)
        : system_(system), systemToken_(std::move(systemToken)), index_(index), generation_(generation)
    {
    }
    detail::SequenceRecord* Record() const;
    // The record when it can still be built; logs why not otherwise.
    detail::SequenceRecord* Editable(const char* operation) const;
    Sequence& Add(const Tween& tween, bool join);

    TweenSystem* system_ = nullptr;
    std::shared_ptr<LifeToken> systemToken_;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};
} // namespace Engine
