// TweenSystem: the pools of tweens and sequences and their per-frame update.
#pragma once

#include <memory>

#include "engine/scene/Object.h"
#include "engine/scene/Systems.h"

namespace Engine
{
namespace detail
{
struct TweenPools;
}

// Installed on a world (`world.tweens = &system;`) it advances every tween and sequence at the
// tween step of the frame, after the animation controllers: standalone tweens first, then
// sequences, each in the order they were made. The Tweens front makes tweens on the current
// world's system.
//
// Tweens and sequences live in pools that are reused, so steady play allocates nothing per
// tween beyond what the captures of its functions need. Pools grow when they run out;
// SetCapacity sizes them up front.
//
// Lifetime: destroy the world first, or uninstall the system (`world.tweens = nullptr`) before
// destroying it. Handles stay harmless after the system is gone.
class TweenSystem final : public FrameUpdater
{
public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The system installed on the current world, or nullptr.
    static TweenSystem* Current();

    void Update(float deltaTime, float unscaledDeltaTime) override;

    // Makes room for at least this many tweens and sequences at once (pools never shrink).
    void SetCapacity(int tweens, int sequences);
    int TweenCapacity() const;
    int SequenceCapacity() const;
    // Tweens (sequence members included) and sequences that are scheduled or playing.
    int ActiveTweenCount() const;
    int ActiveSequenceCount() const;

private:
    friend class Tween;
    friend class Sequence;
    friend class Tweens;

    std::unique_ptr<detail::TweenPools> pools_;
    std::shared_ptr<LifeToken> token_;
};
} // namespace Engine
