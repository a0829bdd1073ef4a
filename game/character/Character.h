// The player character: ties its movement, contacts and shooting together, listens to the swipe
// input, and turns contacts into the level's outcome. Reaching the finish starts a walk into the
// end area that ends the level; running into a killing wall stops the character, drops its
// weapon after a delay and, after a second delay, reports the loss.
#pragma once

#include "engine/audio/AudioSource.h"
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "game/camera/CameraShake.h"
#include "game/character/CharacterConfig.h"
#include "game/levels/LevelData.h"
#include "game/shooting/ShootingState.h"

namespace Varnello
{
class CharacterMovementController;
class CharacterInteractingHandler;
class CharacterShootingController;
class InputController;

class Character : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<Character>& b);

    // ---- what the rest of the game learns about the character
    Engine::EventSink<Engine::Vector3> MovedCallback() { return movedCallback.Sink(); }
    Engine::EventSink<> LevelEndedCallback() { return levelEndedCallback.Sink(); }
    Engine::EventSink<> FinishReachedCallback() { return finishReachedCallback.Sink(); }
    Engine::EventSink<> ClashedWithWallCallback() { return clashedWithWallCallback.Sink(); }
    Engine::EventSink<> LoseCallback() { return loseCallback.Sink(); }
    Engine::EventSink<> StartShootingCallback() { return startShootingCallback.Sink(); }
    Engine::EventSink<> EndShootingCallback() { return endShootingCallback.Sink(); }

    // ---- lifecycle
    void Init(LevelData targetLevelData);
    void Run();
    void Kill();
    void ChangeShootingState(ShootingState shootingState);

    // ---- state
    bool IsFinishReached() const { return isFinishReached; }
    bool IsClashedWithWall() const { return isClashedWithWall; }
    bool IsShooting() const;
    CharacterMovementController* MovementController() const { return movementController.Get(); }
    CharacterShootingController* ShootingController() const { return shootingController.Get(); }
    const std::shared_ptr<CharacterConfig>& Config() const { return characterConfig; }
    CharacterInteractingHandler* InteractingHandler() const { return interactingHandler.Get(); }
    Engine::Transform& CacheTransform();
    const LevelData& CurrentLevelData() const { return currentLevelData; }

    void OnDestroy() override;

private:
    // ---- its events (raised by it alone; others subscribe through the sinks above)
    Engine::Event<Engine::Vector3> movedCallback;
    Engine::Event<> levelEndedCallback;
    Engine::Event<> finishReachedCallback;
    Engine::Event<> clashedWithWallCallback;
    Engine::Event<> loseCallback;
    Engine::Event<> startShootingCallback;
    Engine::Event<> endShootingCallback;

    Varnello::InputController* InputController() const;
    void HandleClashedWithWall();
    void HandleFinishReached();
    void HandleLevelEndReached();
    void HandleMoved(Engine::Vector3 position);
    void StopMovement();
    void EndShooting();
    void SmoothRotate(Engine::Vector3 endValue, float duration);
    Engine::Routine ClashRoutine();
    Engine::Routine DropWeaponRoutine();

    std::shared_ptr<CharacterConfig> characterConfig;
    Engine::Ref<CharacterMovementController> movementController;
    Engine::Ref<CharacterInteractingHandler> interactingHandler;
    Engine::Ref<CharacterShootingController> shootingController;
    // The clash plays its sound and gives a longer buzz than a burst.
    Engine::Ref<Engine::AudioSource> clashSound;
    float clashVibrationStrength = 1.0f;
    float clashVibrationSeconds = 0.3f;
    // The clash jolts the camera too.
    CameraShake clashShake;
    Engine::Ref<Engine::Transform> cacheTransform;
    LevelData currentLevelData;
    bool isFinishReached = false;
    bool isClashedWithWall = false;
    // Its listeners on the input, its contacts and its movement, added by Init.
    Engine::Subscriptions subscriptions;
};
} // namespace Varnello
