#include "game/camera/CameraBase.h"

#include "engine/base/Math.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"

namespace Varnello
{
Engine::Transform& CameraBase::CacheTransform()
{
    if (!cacheTransform)
        cacheTransform = &GetTransform();
    return *cacheTransform;
}

void CameraBase::OnFirstFrame()
{
    currentCameraPreferences = cameraConfig->DefaultCameraPreferences();
    Mediator::Instance()->StateMachine()->GameStateChangedCallback().Subscribe(this,
                                                                               &CameraBase::HandleGameStateChanged);
    subscribed = true;
}

void CameraBase::OnDestroy()
{
    StopAllRoutines();
    if (subscribed)
        if (Mediator* mediator = Mediator::Instance(); mediator && mediator->StateMachine())
            mediator->StateMachine()->GameStateChangedCallback().Unsubscribe(this, &CameraBase::HandleGameStateChanged);
}

void CameraBase::FollowTo(Engine::Transform* target)
{
    currentFollowTarget = target;
    StopRoutine(followingRoutine);
    followingRoutine = StartRoutine(FollowingRoutine());
}

Engine::Routine CameraBase::FollowingRoutine()
{
    co_await Engine::WaitForFrame{};
    if (!currentFollowTarget)
        co_return;
    SetPosition();
    SetRotation();
    co_await Engine::WaitForFrame{};
    while (currentFollowTarget)
    {
        LerpPosition();
        LerpRotation();
        co_await Engine::WaitForFrame{};
    }
}

void CameraBase::SetPosition()
{
    CacheTransform().SetPosition(currentFollowTarget->Position() + currentCameraPreferences.Offset());
}

void CameraBase::SetRotation()
{
    CacheTransform().SetRotation(
        Engine::Math::Euler(currentFollowTarget->EulerAngles() + currentCameraPreferences.Rotation()));
}

void CameraBase::LerpPosition()
{
    float t = Engine::Math::Clamp01(cameraConfig->Speed());
    Engine::Vector3 p = Position();
    CacheTransform().SetPosition(p + (currentFollowTarget->Position() + currentCameraPreferences.Offset() - p) * t);
}

void CameraBase::LerpRotation()
{
    // Plain angle numbers are interpolated: from 350 toward 10 the camera turns back through 180.
    float t = Engine::Math::Clamp01(cameraConfig->RotationSpeed());
    Engine::Vector3 e = Rotation();
    CacheTransform().SetRotation(Engine::Math::Euler(e + (currentCameraPreferences.Rotation() - e) * t));
}

void CameraBase::HandleGameStateChanged(GameState gameState)
{
    switch (gameState)
    {
    case GameState::WaitingStart: HandleStart(); break;
    case GameState::Clashed: HandleClashed(); break;
    case GameState::Win: HandleWin(); break;
    default: break;
    }
}

void CameraBase::HandleStart()
{
    currentCameraPreferences = cameraConfig->DefaultCameraPreferences();
}
void CameraBase::HandleClashed()
{
    currentCameraPreferences = cameraConfig->ClashedCameraPreferences();
}
void CameraBase::HandleWin()
{
    currentCameraPreferences = cameraConfig->WinCameraPreferences();
}
} // namespace Varnello
