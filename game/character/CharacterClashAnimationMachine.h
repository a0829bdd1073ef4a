// The state behaviour of the clash animations: it counts those that have started and ended and
// raises a parameter once all of them have played out.
#pragma once

#include "engine/animation/AnimatorStateBehaviour.h"

namespace Engine
{
class Animator;
}

namespace Varnello
{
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
