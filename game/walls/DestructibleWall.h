// The wall that the player shoots down: while it stands it kills on contact; when its health is
// used up it bursts into loose parts flung by random forces, stops colliding, and removes itself
// after a configured delay.
#pragma once

#include "engine/audio/AudioSource.h"
#include <memory>
#include <vector>

#include "engine/scene/Event.h"
#include "game/camera/CameraShake.h"
#include "game/walls/DestructibleWallConfig.h"
#include "game/walls/DestructibleWallPart.h"
#include "game/walls/IDamageable.h"
#include "game/walls/WallHitFeedback.h"
#include "game/walls/WallWithHealth.h"

namespace Varnello
{
class DestructibleWall : public WallWithHealth, public IDamageable
{
public:
    static void Reflect(Engine::TypeBuilder<DestructibleWall>& b);

    // Raised once, at the burst.
    Engine::EventSink<> DestructedCallback() { return destructedCallback.Sink(); }

    void AcceptDamage(float damage) override;
    // Health used up and not yet burst.
    bool CheckEndHealth() override;
    void Destruct();
    bool IsDestructed() const { return isDestructed; }

protected:
    void StartWork() override;

private:
    Engine::Event<> destructedCallback;

    void DefaultInit();

    std::shared_ptr<DestructibleWallConfig> destructibleConfig;
    Engine::Ref<Engine::Rigidbody> wallBody;
    std::vector<Engine::Ref<DestructibleWallPart>> wholeWall;
    std::vector<Engine::Ref<DestructibleWallPart>> destructedParts;
    // A bullet that does not burst the wall plays the hit (a sound, a flash and a punch of the
    // label); the burst plays its own sound and buzzes the device.
    Engine::Ref<Engine::AudioSource> hitSound;
    Engine::Ref<WallHitFeedback> hitFeedback;
    Engine::Ref<Engine::AudioSource> burstSound;
    float burstVibrationStrength = 0.5f;
    float burstVibrationSeconds = 0.06f;
    // The burst jolts the camera too.
    CameraShake burstShake;
    bool isDestructed = false;
};
} // namespace Varnello
