#include "game/character/CharacterMovementController.h"

#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/scene/Time.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/Tweens.h"

namespace Varnello
{
void CharacterMovementController::Reflect(Engine::TypeBuilder<CharacterMovementController>& b)
{
    b.Name("Varnello.CharacterMovementController")
        .Base<Engine::Component>()
        .Field("roadFollower", &CharacterMovementController::roadFollower, Engine::Required);
}

Engine::Rigidbody* CharacterMovementController::CacheBody()
{
    if (!cacheBody)
        cacheBody = GetComponent<Engine::Rigidbody>();
    return cacheBody.Get();
}

void CharacterMovementController::SetMoveSpeedScale(float value)
{
    moveSpeedScale = value;
    moveSpeedScaleChangedCallback.Raise(value);
}

void CharacterMovementController::Init(std::shared_ptr<CharacterConfig> currentCharacterConfig, LevelData levelData)
{
    characterConfig = std::move(currentCharacterConfig);
    InitRoadFollower(levelData);
    InitOffsetLimits(levelData.MainRoad()->Data().Width() * 0.5f);
}

void CharacterMovementController::InitRoadFollower(const LevelData& targetLevelData)
{
    RoadData road = targetLevelData.MainRoad()->Data();
    roadFollower->SetSpline(road.RoadSpline());
    double percent = CalculateStartPercent(road.StartMovementOffset(), road.Length());
    roadFollower->SetStartPosition(percent);
    StopMovement();
}

double CharacterMovementController::CalculateStartPercent(float startMovementOffset, float roadLength)
{
    // Divided in single precision, then widened.
    startOfMovementOffsetPercent = static_cast<double>(startMovementOffset / roadLength);
    return startOfMovementOffsetPercent;
}

void CharacterMovementController::InitOffsetLimits(float limitAmplitude)
{
    minOffsetLimit = -limitAmplitude;
    maxOffsetLimit = limitAmplitude;
}

void CharacterMovementController::StartMovement()
{
    if (!afterMotionSubscription.IsActive())
        afterMotionSubscription =
            roadFollower->AfterMotionCallback().Subscribe(this, &CharacterMovementController::HandleMoved);
    StopRoutine(accelerateRoutine);
    accelerateRoutine = StartRoutine(AccelerateRoutine());
    ChangeMovementState(CharacterMovementState::Move);
    roadFollower->SetFollowSpeed(characterConfig->MovementSpeed());
    roadFollower->SetFollow(true);
    isMove = true;
}

Engine::Routine CharacterMovementController::AccelerateRoutine()
{
    while (moveSpeedScale < 1.0f)
    {
        co_await Engine::WaitForPhysicsStep{};
        SetMoveSpeedScale(moveSpeedScale + characterConfig->AccelerationStep());
        roadFollower->SetFollowSpeed(characterConfig->MovementSpeed() * moveSpeedScale);
    }
    SetMoveSpeedScale(1.0f);
    roadFollower->SetFollowSpeed(characterConfig->MovementSpeed() * 1.0f);
}

void CharacterMovementController::StopMovement()
{
    afterMotionSubscription.End();
    // A running acceleration ends here too, so that a stopped character stands still.
    StopRoutine(accelerateRoutine);
    ChangeMovementState(CharacterMovementState::Stop);
    roadFollower->SetFollowSpeed(0.0f);
    SetMoveSpeedScale(0.0f);
    isMove = false;
}

void CharacterMovementController::BlockMovement()
{
    roadFollower->SetFollow(false);
    roadFollower->SetFollowSpeed(0.0f);
    if (Engine::Rigidbody* body = CacheBody())
        body->SetKinematic(true);
}

void CharacterMovementController::BlockOffset()
{
    isOffsetBlocked = true;
}

void CharacterMovementController::SetOffset(float xOffset)
{
    if (!isMove || isOffsetBlocked)
        return;
    Engine::Vector2 offset = roadFollower->MotionOffset();
    lastCalculatedOffset = offset.x + characterConfig->OffsetSpeed() * xOffset * FrameStepScale();
    lastCalculatedOffset = Engine::Math::Clamp(lastCalculatedOffset, minOffsetLimit, maxOffsetLimit);
    roadFollower->SetMotionOffset(Engine::Vector2(lastCalculatedOffset, offset.y));
    SetRotation(xOffset);
}

float CharacterMovementController::FrameStepScale()
{
    // The drift is tuned per frame at the target frame rate; a longer frame drifts further, so
    // the character steers as fast in game time however many frames the device manages.
    float targetFrameTime = 1.0f / static_cast<float>(std::max(1, Engine::Application::TargetFrameRate()));
    return Engine::Time::DeltaTime() / targetFrameTime;
}

void CharacterMovementController::SetRotation(float offset)
{
    if (!isMove)
        return;
    tempRotation = roadFollower->MotionRotationOffset();
    lastCalculatedRotation = Engine::Math::Clamp(characterConfig->RotationSensitivity() * offset,
                                                 characterConfig->MinRotation(), characterConfig->MaxRotation());
    roadFollower->SetMotionRotationOffset(Engine::Vector3(tempRotation.x, lastCalculatedRotation, tempRotation.z));
}

void CharacterMovementController::ResetRotation()
{
    roadFollower->SetMotionRotationOffset(Engine::Vector3(0, 0, 0));
}

void CharacterMovementController::PhysicsMoveTo(Engine::Vector3 position, float duration,
                                                std::function<void()> onCompleteAction)
{
    BlockMovement();
    StopMovement();
    SetMoveSpeedScale(1.0f);
    Engine::Tweens::Move(GetTransform(), position, duration)
        .OnComplete(
            [onCompleteAction = std::move(onCompleteAction)]
            {
                if (onCompleteAction)
                    onCompleteAction();
            });
}

void CharacterMovementController::HandleMoved()
{
    if (movedCallback.HasListeners())
        movedCallback.Raise(CacheBody() ? CacheBody()->Position() : GetTransform().Position());
}

void CharacterMovementController::OnDestroy()
{
    moveSpeedScaleChangedCallback.Clear();
}
} // namespace Varnello
