// Registration of the animation layer's reflected types.
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateBehaviour.h"

namespace Engine
{
void RegisterAnimationTypes()
{
    TypeOf<Animator>();
    TypeOf<AnimatorController>();
    TypeOf<AnimatorParameter>();
    TypeOf<AnimatorParameterKind>();
    TypeOf<AnimatorMotion>();
    TypeOf<AnimatorBlendChild>();
    TypeOf<AnimatorState>();
    TypeOf<AnimatorCondition>();
    TypeOf<AnimatorConditionMode>();
    TypeOf<AnimatorTransition>();
    TypeOf<AnimatorLayer>();
    TypeOf<AnimatorLayerBlending>();
    TypeOf<AnimatorStateBehaviour>();
}
} // namespace Engine
