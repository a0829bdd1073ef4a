#include "game/camera/CameraBase.h"

#include <cmath>

#include "engine/base/Math.h"
#include "engine/scene/Random.h"
#include "engine/scene/Time.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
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
    framedPosition = CacheTransform().Position();
    framedAngles = CacheTransform().EulerAngles();
    stateSubscription = Mediator::Instance()->StateMachine()->GameStateChangedCallback().Subscribe(
        this, &CameraBase::HandleGameStateChanged);
}

void CameraBase::OnDestroy()
{
    StopAllRoutines();
}

void CameraBase::FollowTo(Engine::Transform* target)
{
    currentFollowTarget = target;
    targetFollower = target ? target->Owner().GetComponent<Engine::SplineFollower>() : nullptr;
    StopRoutine(followingRoutine);
    followingRoutine = StartRoutine(FollowingRoutine());
}

Engine::Routine CameraBase::FollowingRoutine()
{
    co_await Engine::WaitForFrame{};
    if (!currentFollowTarget)
        co_return;
    RoadFraming framing = Framing();
    SetPosition(framing);
    SetRotation(framing);
    ApplyView();
    co_await Engine::WaitForFrame{};
    while (currentFollowTarget)
    {
        framing = Framing();
        LerpPosition(framing);
        LerpRotation(framing);
        AdvanceShake();
        ApplyView();
        co_await Engine::WaitForFrame{};
    }
    // The target is gone: the camera rests where the framing had it, without a jolt frozen in.
    shakeLeft = 0;
    ApplyView();
}

// ---- the framing ----------------------------------------------------------------------------

Engine::Vector3 CameraBase::FramingAnchor() const
{
    Engine::Vector3 anchor = currentFollowTarget->Position();
    const Engine::SplineFollower* follower = targetFollower.Get();
    const Engine::SplinePath* road = follower ? follower->Spline() : nullptr;
    float unfollowed = 1.0f - Engine::Math::Clamp01(currentCameraPreferences.SidewaysFollow());
    if (road && unfollowed > 0)
        anchor -= road->Evaluate(follower->Percent()).right * (follower->MotionOffset().x * unfollowed);
    return anchor;
}

float CameraBase::CurveYaw(Engine::Vector3 anchor) const
{
    const Engine::SplineFollower* follower = targetFollower.Get();
    const Engine::SplinePath* road = follower ? follower->Spline() : nullptr;
    float look = currentCameraPreferences.CurveLook();
    if (!road || look == 0 || cameraConfig->LookAhead() <= 0)
        return 0;
    Engine::Vector3 ahead = road->Evaluate(road->Travel(follower->Percent(), cameraConfig->LookAhead())).position;
    Engine::Vector3 toward = ahead - anchor;
    if (toward.x * toward.x + toward.z * toward.z < 1e-6f)
        return 0;
    return look * glm::degrees(std::atan2(toward.x, toward.z));
}

CameraBase::RoadFraming CameraBase::Framing() const
{
    RoadFraming framing;
    framing.anchor = FramingAnchor();
    framing.yaw = CurveYaw(framing.anchor);
    return framing;
}

Engine::Vector3 CameraBase::FramingPosition(const RoadFraming& framing) const
{
    // The offset turns with the look about the anchor, so the followed object stays framed.
    return framing.anchor + Engine::Math::Euler(0, framing.yaw, 0) * currentCameraPreferences.Offset();
}

Engine::Vector3 CameraBase::FramingRotation(const RoadFraming& framing) const
{
    return currentCameraPreferences.Rotation() + Engine::Vector3(0, framing.yaw, 0);
}

void CameraBase::SetPosition(const RoadFraming& framing)
{
    framedPosition = FramingPosition(framing);
}

void CameraBase::SetRotation(const RoadFraming& framing)
{
    framedAngles = currentFollowTarget->EulerAngles() + FramingRotation(framing);
}

void CameraBase::LerpPosition(const RoadFraming& framing)
{
    float t = Engine::Math::Clamp01(cameraConfig->Speed());
    Engine::Vector3 p = Position();
    framedPosition = p + (FramingPosition(framing) - p) * t;
}

void CameraBase::LerpRotation(const RoadFraming& framing)
{
    // Plain angle numbers are interpolated: from 350 toward 10 the camera turns back through 180.
    float t = Engine::Math::Clamp01(cameraConfig->RotationSpeed());
    Engine::Vector3 e = Rotation();
    framedAngles = e + (FramingRotation(framing) - e) * t;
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

// ---- what is shown ----------------------------------------------------------------------------

void CameraBase::Shake(const CameraShake& next)
{
    if (next.IsNone())
        return;
    float envelope = shakeLeft > 0 ? shakeLeft / shake.seconds : 0;
    if (shakeLeft > 0 && next.strength <= shake.strength * envelope && next.angle <= shake.angle * envelope)
        return; // the running shake is still the stronger one
    shake = next;
    shakeLeft = next.seconds;
    shakeTime = 0;
    shakePhases = Engine::Vector3(Engine::Random::Range(0.0f, 6.2831853f), Engine::Random::Range(0.0f, 6.2831853f),
                                  Engine::Random::Range(0.0f, 6.2831853f));
}

void CameraBase::AdvanceShake()
{
    if (shakeLeft <= 0)
        return;
    float step = Engine::Time::DeltaTime();
    shakeLeft = std::max(0.0f, shakeLeft - step);
    shakeTime += step;
}

void CameraBase::ApplyView()
{
    Engine::Vector3 position = framedPosition;
    Engine::Vector3 angles = framedAngles;
    if (shakeLeft > 0)
    {
        // Dies away quadratically; two sines at unrelated rates read as a jolt, not a wobble.
        float envelope = shakeLeft / shake.seconds;
        envelope *= envelope;
        float phase = 6.2831853f * shake.frequency * shakeTime;
        float x = std::sin(phase + shakePhases.x);
        float y = std::sin(phase * 1.37f + shakePhases.y);
        float roll = std::sin(phase * 0.71f + shakePhases.z);
        Engine::Quaternion framed = Engine::Math::Euler(angles);
        position += (framed * Engine::Math::Right * x + framed * Engine::Math::Up * y) * (shake.strength * envelope);
        angles += Engine::Vector3(y, x, roll) * (shake.angle * envelope);
    }
    CacheTransform().SetPosition(position);
    CacheTransform().SetRotation(Engine::Math::Euler(angles));
}
} // namespace Varnello
