#include "game/character/CharacterAnimationMachine.h"

#include "engine/animation/Animator.h"
#include "game/character/Character.h"
#include "game/character/CharacterMovementController.h"
#include "game/levels/Constants.h"
#include "game/shooting/CharacterShootingController.h"

namespace Varnello
{
void CharacterAnimationMachine::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&, int)
{
    currentAnimator = &animator;
    currentCharacter = animator.Owner().GetComponent<Character>();
    if (!currentCharacter)
        return;
    Character& character = *currentCharacter;
    subscriptions += character.MovementController()->MoveSpeedScaleChangedCallback().Subscribe(
        this, &CharacterAnimationMachine::ChangeMovementAnimationProgress);
    subscriptions += character.StartShootingCallback().Subscribe(this, &CharacterAnimationMachine::StartShooting);
    subscriptions += character.EndShootingCallback().Subscribe(this, &CharacterAnimationMachine::EndShooting);
    subscriptions += character.LevelEndedCallback().Subscribe(this, &CharacterAnimationMachine::HandleFinishReached);
    subscriptions +=
        character.ClashedWithWallCallback().Subscribe(this, &CharacterAnimationMachine::HandleClashedWithWall);
    HandleCurrentShootingState();
}

void CharacterAnimationMachine::HandleCurrentShootingState()
{
    if (currentCharacter->ShootingController()->IsShooting())
        StartShooting();
    else
        EndShooting();
}

void CharacterAnimationMachine::ChangeMovementAnimationProgress(float number)
{
    if (currentAnimator)
        currentAnimator->SetFloat(Constants::MovementAnimationProgressId, number);
}

void CharacterAnimationMachine::StartShooting()
{
    if (currentAnimator)
        currentAnimator->SetBool(Constants::IsShooting, true);
}

void CharacterAnimationMachine::EndShooting()
{
    if (currentAnimator)
        currentAnimator->SetBool(Constants::IsShooting, false);
}

void CharacterAnimationMachine::HandleFinishReached()
{
    if (currentAnimator)
        currentAnimator->SetBool(Constants::IsWin, true);
}

void CharacterAnimationMachine::HandleClashedWithWall()
{
    if (currentAnimator)
        currentAnimator->SetBool(Constants::IsClash, true);
}

} // namespace Varnello
