// Moves the character along the level's road by driving its spline follower: the start point,
// a follow speed that ramps up in steps per physics step, a sideways offset and a lean from the
// swipe, and a tween that walks the character to a point at the finish.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/character/CharacterConfig.h"
#include "game/character/CharacterMovementState.h"
#include "game/levels/LevelData.h"

namespace Engine
{
class SplineFollower;
class Rigidbody;
} // namespace Engine

namespace Varnello
{
class CharacterMovementController : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<CharacterMovementController>& b);

    // The character's rigid-body position after each motion the follower applies, while running.
    Engine::EventSink<Engine::Vector3> MovedCallback() { return movedCallback.Sink(); }
    // Every assignment of the speed scale, with the new value.
    Engine::EventSink<float> MoveSpeedScaleChangedCallback() { return moveSpeedScaleChangedCallback.Sink(); }

    void Init(std::shared_ptr<CharacterConfig> currentCharacterConfig, LevelData levelData);
    void StartMovement();
    // Stops the character: it stands still from now on (a running acceleration ends too).
    void StopMovement();
    void PhysicsMoveTo(Engine::Vector3 position, float duration, std::function<void()> onCompleteAction);
    void BlockOffset();
    void BlockMovement();
    // Drifts the character sideways by offsetSpeed × the swipe per frame of the target frame
    // rate (scaled by the frame's game time against it), within the road, and leans it.
    void SetOffset(float xOffset);
    void SetRotation(float offset);
    void ResetRotation();

    bool IsMove() const { return isMove; }
    Engine::Rigidbody* CacheBody();
    Engine::SplineFollower* RoadFollower() const { return roadFollower.Get(); }
    float MoveSpeedScale() const { return moveSpeedScale; }
    double StartOfMovementOffsetPercent() const { return startOfMovementOffsetPercent; }

    void OnDestroy() override;

private:
    // ---- its events (raised by it alone; others subscribe through the sinks above)
    Engine::Event<Engine::Vector3> movedCallback;
    Engine::Event<float> moveSpeedScaleChangedCallback;

    void InitOffsetLimits(float limitAmplitude);
    double CalculateStartPercent(float startMovementOffset, float roadLength);
    void InitRoadFollower(const LevelData& targetLevelData);
    void ChangeMovementState(CharacterMovementState state) { movementState = state; }
    void HandleMoved();
    Engine::Routine AccelerateRoutine();
    void SetMoveSpeedScale(float value);
    // This frame's game time in frames of the target frame rate (1 at the target rate).
    static float FrameStepScale();

    Engine::Ref<Engine::SplineFollower> roadFollower;
    float lastCalculatedOffset = 0;
    float lastCalculatedRotation = 0;
    Engine::Vector3 tempRotation{0, 0, 0};
    std::shared_ptr<CharacterConfig> characterConfig;
    CharacterMovementState movementState = CharacterMovementState::Move;
    float moveSpeedScale = 0;
    float minOffsetLimit = 0;
    float maxOffsetLimit = 0;
    bool isOffsetBlocked = false;
    double startOfMovementOffsetPercent = 0;
    Engine::Ref<Engine::Rigidbody> cacheBody;
    bool isMove = false;
    // HandleMoved on the follower's motion, while the character runs.
    Engine::Subscription afterMotionSubscription;
    Engine::RoutineHandle accelerateRoutine;
};
} // namespace Varnello
