// Tween: a handle to one running value animation, with its chainable settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Reflection.h"
#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"

namespace Engine
{
class TweenSystem;
class Sequence;

namespace detail
{
struct TweenRecord;
}

// How a looping tween or sequence starts its next round.
enum class LoopType
{
    Restart, // from the start values captured at the first play
};

inline EnumDesc ReflectEnum(LoopType)
{
    return {"Engine.LoopType", {{"Restart", 0}}};
}

// A handle is a weak, generation-checked reference to a pooled tween: once the tween has ended
// or been killed (or its system is gone) every operation on it does nothing, and IsActive is
// false. A default-constructed handle refers to nothing.
//
// A tween starts playing at the tween step of the frame (the tween system's update), reads its
// start value then, and has existed for no time if it was made earlier in that same frame.
class Tween
{
public:
    Tween() = default;

    // Scheduled or playing: not yet ended or killed.
    bool IsActive() const;

    // The curve from start to end (default OutQuad).
    Tween& SetEase(Ease ease);
    // Plays `count` rounds (-1: endlessly); 0 and 1 play once. The completion runs after the
    // last round. Inside a sequence an endless tween plays once.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Runs after the tween reaches its end (each round of its sequence, for a sequence member),
    // and on Kill(true). Not when its target was destroyed.
    Tween& OnComplete(std::function<void()> callback);
    // True: advances by real (unscaled) time; false (default): by scaled game time. A sequence
    // member follows its sequence's setting.
    Tween& SetUpdate(bool unscaledTime);
    // Ends the tween now. With `complete` it first jumps to its end value and runs its
    // completion; without, the value stays where it is.
    void Kill(bool complete = false);

private:
    friend class TweenSystem;
    friend class Tweens;
    friend class Sequence;
    Tween(TweenSystem* system, std::shared_ptr<LifeToken> systemToken, uint32_t index, uint32_t generation)
        : system_(system), systemToken_(std::move(systemToken)), index_(index), generation_(generation)
    {
    }
    detail::TweenRecord* Record() const;

    TweenSystem* system_ = nullptr;
    std::shared_ptr<LifeToken> systemToken_;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};
} // namespace Engine
