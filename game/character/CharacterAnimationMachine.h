// The state behaviour that drives the character's animation: it follows the character's events
// and writes them into the animation parameters.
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
} // namespace Varnello
