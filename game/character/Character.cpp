#include "game/character/Character.h"

#include "engine/audio/AudioSource.h"
#include "engine/platform/Haptics.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CamerasController.h"
#include "game/character/CharacterInteractingHandler.h"
#include "game/character/CharacterMovementController.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/input/InputController.h"
#include "game/shooting/CharacterShootingController.h"

namespace Varnello
{
void Character::Reflect(Engine::TypeBuilder<Character>& b)
{
    b.Name("Varnello.Character")
        .Base<Engine::Component>()
        .Field("characterConfig", &Character::characterConfig, Engine::Required)
        .Field("movementController", &Character::movementController, Engine::Required)
        .Field("interactingHandler", &Character::interactingHandler, Engine::Required)
        .Field("shootingController", &Character::shootingController, Engine::Required)
        .Field("clashSound", &Character::clashSound)
        .Field("clashVibrationStrength", &Character::clashVibrationStrength)
        .Field("clashVibrationSeconds", &Character::clashVibrationSeconds)
        .Field("clashShake", &Character::clashShake);
}

Varnello::InputController* Character::InputController() const
{
    return Mediator::Instance()->InputController();
}

Engine::Transform& Character::CacheTransform()
{
    if (!cacheTransform)
        cacheTransform = &GetTransform();
    return *cacheTransform;
}

bool Character::IsShooting() const
{
    return shootingController->IsShooting();
}

void Character::Init(LevelData targetLevelData)
{
    currentLevelData = targetLevelData;
    movementController->Init(characterConfig, targetLevelData);
    subscriptions += InputController()->SwipingCallBack().Subscribe(movementController.Get(),
                                                                    &CharacterMovementController::SetOffset);
    subscriptions += InputController()->UnPressedCallback().Subscribe(movementController.Get(),
                                                                      &CharacterMovementController::ResetRotation);
    subscriptions += interactingHandler->FinishReachedCallback().Subscribe(this, &Character::HandleFinishReached);
    subscriptions += interactingHandler->ClashedWithWallCallback().Subscribe(this, &Character::HandleClashedWithWall);
    subscriptions += movementController->MovedCallback().Subscribe(this, &Character::HandleMoved);
}

void Character::OnDestroy()
{
    // The five listeners of Init go with the character, in the order they were added.
    subscriptions.EndAll();
}

void Character::Run()
{
    movementController->StartMovement();
    shootingController->CreateWeapon();
}

void Character::Kill()
{
    levelEndedCallback.Clear();
    clashedWithWallCallback.Clear();
    loseCallback.Clear();
    startShootingCallback.Clear();
    endShootingCallback.Clear();
    GetWorld()->Destroy(&Owner());
}

void Character::ChangeShootingState(ShootingState shootingState)
{
    switch (shootingState)
    {
    case ShootingState::No:
        shootingController->StopShooting();
        endShootingCallback.Raise();
        break;
    case ShootingState::Shooting:
        if (shootingController->IsShootingBlocked())
            return;
        shootingController->StartShooting();
        startShootingCallback.Raise();
        break;
    default: break;
    }
}

void Character::EndShooting()
{
    ChangeShootingState(ShootingState::No);
    shootingController->SwitchBlockShooting(true);
}

void Character::HandleFinishReached()
{
    if (isFinishReached)
        return;
    isFinishReached = true;
    finishReachedCallback.Raise();
    EndShooting();
    LevelEndArea* endArea = currentLevelData.EndArea();
    if (!endArea)
    {
        // Nothing to walk into: the level ends where the character is.
        movementController->StopMovement();
        HandleLevelEndReached();
        return;
    }
    Engine::Vector3 center = endArea->CenterInRelativeSpace();
    movementController->PhysicsMoveTo(center, characterConfig->MovementToEndAreaDuration(),
                                      [this] { HandleLevelEndReached(); });
    CacheTransform().LookAt(center, Engine::Math::Up);
    movementController->BlockOffset();
}

void Character::HandleLevelEndReached()
{
    movementController->BlockMovement();
    SmoothRotate(currentLevelData.CharacterRotationInLevelEnd(), currentLevelData.RotationDuration());
    movementController->StopMovement();
    levelEndedCallback.Raise();
}

void Character::SmoothRotate(Engine::Vector3 endValue, float duration)
{
    Engine::Tweens::Rotate(CacheTransform(), endValue, duration);
}

void Character::HandleClashedWithWall()
{
    if (isClashedWithWall || !movementController->IsMove())
        return;
    isClashedWithWall = true;
    if (clashSound)
        clashSound->PlayOneShot();
    Engine::Haptics::Vibrate(clashVibrationStrength, clashVibrationSeconds);
    if (CamerasController* cameras = Mediator::Instance()->CamerasController())
        cameras->ShakeMain(clashShake);
    clashedWithWallCallback.Raise();
    StopMovement();
    EndShooting();
    StartRoutine(DropWeaponRoutine());
    StartRoutine(ClashRoutine());
}

void Character::StopMovement()
{
    movementController->StopMovement();
}

Engine::Routine Character::DropWeaponRoutine()
{
    co_await Engine::WaitForSeconds{characterConfig->DelayBeforeDropWeapon()};
    shootingController->DropWeapon();
}

Engine::Routine Character::ClashRoutine()
{
    co_await Engine::WaitForSeconds{characterConfig->DelayBetweenClashAndLose()};
    loseCallback.Raise();
}

void Character::HandleMoved(Engine::Vector3 position)
{
    movedCallback.Raise(position);
}
} // namespace Varnello
