// The main camera: told to follow the new character when a level is built, it jumps to its
// framing one frame later and then, once per frame, moves a fixed fraction of the remaining way
// toward the framing's position and rotation. The framing switches with the game state.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "game/camera/CameraConfig.h"
#include "game/core/GameState.h"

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

    Engine::Transform& CacheTransform();

    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    Engine::Routine FollowingRoutine();
    void SetPosition();
    void SetRotation();
    void LerpPosition();
    void LerpRotation();
    void HandleGameStateChanged(GameState gameState);
    void HandleStart();
    void HandleClashed();
    void HandleWin();

    Engine::Vector3 Position() { return CacheTransform().Position(); }
    Engine::Vector3 Rotation() { return CacheTransform().EulerAngles(); }

    std::shared_ptr<CameraConfig> cameraConfig;
    Engine::Ref<Engine::Transform> currentFollowTarget;
    Engine::Ref<Engine::Transform> cacheTransform;
    CameraPreferences currentCameraPreferences;
    Engine::RoutineHandle followingRoutine;
    bool subscribed = false;
};
} // namespace Varnello
