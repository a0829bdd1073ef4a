// The base of behaviours attached to animator states by their type name in the controller.
//
// A behaviour type is reflected like a record, deriving from this base:
//     static void Reflect(Engine::TypeBuilder<MyBehaviour>& b)
//     { b.Name("Game.MyBehaviour").Base<Engine::AnimatorStateBehaviour>(); }
// and registered (TypeOf<MyBehaviour>()) before a controller naming it is loaded. Each animator
// makes its own instance for every state that lists the type, when it binds its controller.
//
// Hook order within one animator update, layer by layer:
// - OnStateEnter: once per entry of the state, right after the transition into it fires (the
//   layer's default state is entered on the animator's first update, before any transition).
// - OnStateUpdate: every update while the state plays, after its time has advanced; a state
//   that is fading out behind a cross-fade keeps getting it until the fade ends.
// - OnStateExit: when the state stops contributing to the pose: at the end of the cross-fade
//   away from it, at once when the transition has no cross-fade (before the next state's
//   entry), or when a new transition interrupts a cross-fade it takes part in.
// A hook that throws is logged and the update goes on. Parameters set in a hook take effect at
// once: every transition evaluated later (in the same update or the next) sees them.
#pragma once

#include "engine/animation/AnimatorStateInfo.h"
#include "engine/base/Reflection.h"

namespace Engine
{
class Animator;

class AnimatorStateBehaviour
{
public:
    using ReflectRoot = AnimatorStateBehaviour;
    static void Reflect(TypeBuilder<AnimatorStateBehaviour>& b) { b.Name("Engine.AnimatorStateBehaviour"); }

    virtual ~AnimatorStateBehaviour() = default;

    // `animator.Owner()` is the scene object that carries the animator.
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};
} // namespace Engine
