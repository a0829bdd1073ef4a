#include "game/character/CharacterClashAnimationMachine.h"

#include "engine/animation/Animator.h"
#include "game/levels/Constants.h"

namespace Varnello
{
int CharacterClashAnimationMachine::totalClashAnimationNumber = 0;
int CharacterClashAnimationMachine::endedClashAnimationNumber = 0;

void CharacterClashAnimationMachine::OnStateEnter(Engine::Animator&, const Engine::AnimatorStateInfo&, int)
{
    ++totalClashAnimationNumber;
}

void CharacterClashAnimationMachine::OnStateUpdate(Engine::Animator& animator,
                                                   const Engine::AnimatorStateInfo& stateInfo, int)
{
    if (stateInfo.normalizedTime < 1.0f)
        return;
    ++endedClashAnimationNumber;
    if (endedClashAnimationNumber >= totalClashAnimationNumber)
        animator.SetBool(Constants::IsClashedAnimationsEnd, true);
}
} // namespace Varnello
