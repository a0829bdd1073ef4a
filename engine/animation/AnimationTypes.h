// Registration of the animation layer's reflected types.
#pragma once

namespace Engine
{
// Registers Animator, AnimatorController with its records and enumerations, and the state
// behaviour base, so that content and copies of templates can make them by name.
void RegisterAnimationTypes();
} // namespace Engine
