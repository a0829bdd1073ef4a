// State behaviours that drive the character's animation: one follows the character's events and
// writes them into the animation parameters; the other counts the clash animations that have
// started and ended and raises a parameter once all of them have played out.
#pragma once

#include "engine/animation/AnimatorStateBehaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

namespace Engine
{
class Animator;
}

namespace Varnello
{
class Character;

class CharacterAnimationMachine : public Engine::AnimatorStateBehaviour
{
public:
    static void Reflect(Engine::TypeBuilder<CharacterAnimationMachine>& b)
    {
        b.Name("Varnello.CharacterAnimationMachine").Base<Engine::AnimatorStateBehaviour>();
    }

    // Subscribes to the character's events on every entry (the behaviour never removes them: the
    // character's events are cleared when it is removed; the handles end with the behaviour, so
    // that no event calls it once it is gone).
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

private:
    void ChangeMovementAnimationProgress(float number);
    void HandleCurrentShootingState();
    void StartShooting();
    void EndShooting();
    void HandleFinishReached();
    void HandleClashedWithWall();

    Engine::Ref<Engine::Animator> currentAnimator;
    Engine::Ref<Character> currentCharacter;
    Engine::Subscriptions subscriptions;
};

class CharacterClashAnimationMachine : public Engine::AnimatorStateBehaviour
{
public:
    static void Reflect(Engine::TypeBuilder<CharacterClashAnimationMachine>& b)
    {
        b.Name("Varnello.CharacterClashAnimationMachine").Base<Engine::AnimatorStateBehaviour>();
    }

    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
    // A clash state counts as ended on every frame from the one on which its normalized time
    // reaches one full play; once the ends have caught up with the entries,
    // "IsClashedAnimationsEnd" turns true.
    void OnStateUpdate(Engine::Animator& animator, const Engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

    // Shared by every instance for the whole run of the game.
    static int totalClashAnimationNumber;
    static int endedClashAnimationNumber;
};
} // namespace Varnello
