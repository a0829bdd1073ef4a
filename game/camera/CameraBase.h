// The main camera: told to follow the new character when a level is built, it jumps to its
// framing one frame later and then, once per frame, moves a fixed fraction of the remaining way
// toward the framing's position and rotation. The framing switches with the game state.
//
// When the followed object runs along a road (it carries a spline follower), a framing can damp
// the camera's sideways follow and turn it a little towards the road ahead, so that the road and
// the walls on it stay in the middle of the view. A shake (a burst, a clash) jolts the shown
// camera for a moment on top of the framing; it never feeds back into the follow.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/camera/CameraConfig.h"
#include "game/camera/CameraShake.h"
#include "game/core/GameState.h"

namespace Engine
{
class SplineFollower;
}

namespace Varnello
{
class CameraBase : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<CameraBase>& b)
    {
        b.Name("Varnello.CameraBase")
            .Base<Engine::Component>()
            .Field("cameraConfig", &CameraBase::cameraConfig, Engine::Required);
    }

    // Follows `target` from the next frame on. A following that is still running ends: the
    // camera follows the newest target only, once per frame.
    void FollowTo(Engine::Transform* target);
    // Jolts the camera; a shake still running goes on unless this one is stronger. Its jolts
    // come from the engine's seeded generator and it runs on game time.
    void Shake(const CameraShake& shake);
    bool IsShaking() const { return shakeLeft > 0; }

    Engine::Transform& CacheTransform();

    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    // Where the framing stands on the road this frame: worked out once a frame, for the position
    // and the rotation steps alike.
    struct RoadFraming
    {
        Engine::Vector3 anchor{0, 0, 0};
        float yaw = 0; // degrees about the vertical towards the road ahead
    };

    Engine::Routine FollowingRoutine();
    void SetPosition(const RoadFraming& framing);
    void SetRotation(const RoadFraming& framing);
    void LerpPosition(const RoadFraming& framing);
    void LerpRotation(const RoadFraming& framing);
    void HandleGameStateChanged(GameState gameState);
    void HandleStart();
    void HandleClashed();
    void HandleWin();

    // ---- framing the road
    // The point the framing's offset is taken from: the followed object, less the part of its
    // sideways offset on the road that the framing does not follow.
    Engine::Vector3 FramingAnchor() const;
    // Degrees about the vertical that the framing turns towards the road ahead.
    float CurveYaw(Engine::Vector3 anchor) const;
    RoadFraming Framing() const;
    Engine::Vector3 FramingPosition(const RoadFraming& framing) const;
    Engine::Vector3 FramingRotation(const RoadFraming& framing) const;
    // ---- what is shown: the framing's placement with the shake on top
    void ApplyView();
    void AdvanceShake();

    // The framing's placement of the camera (before the shake), as the follow steps move it.
    Engine::Vector3 Position() const { return framedPosition; }
    Engine::Vector3 Rotation() const { return framedAngles; }

    std::shared_ptr<CameraConfig> cameraConfig;
    Engine::Ref<Engine::Transform> currentFollowTarget;
    Engine::Ref<Engine::SplineFollower> targetFollower;
    Engine::Ref<Engine::Transform> cacheTransform;
    CameraPreferences currentCameraPreferences;
    Engine::RoutineHandle followingRoutine;
    Engine::Subscription stateSubscription;

    // The camera's own placement as the framing puts it: its position and its Euler angles as
    // plain numbers, which the rotation step interpolates (from 350 toward 10 it turns back
    // through 180, as the engine's angles would).
    Engine::Vector3 framedPosition{0, 0, 0};
    Engine::Vector3 framedAngles{0, 0, 0};

    CameraShake shake;
    float shakeLeft = 0; // seconds of game time
    float shakeTime = 0;
    Engine::Vector3 shakePhases{0, 0, 0};
};
} // namespace Varnello
