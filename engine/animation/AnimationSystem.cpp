// The animation step: walks the enrolled animators of the current world.
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/scene/World.h"

namespace Engine
{
bool AnimationSystem::updating_ = false;

std::vector<Animator*>& AnimationSystem::Enrolled()
{
    static std::vector<Animator*> animators;
    return animators;
}

void AnimationSystem::Enrol(Animator& animator)
{
    auto& animators = Enrolled();
    if (std::find(animators.begin(), animators.end(), &animator) == animators.end())
        animators.push_back(&animator);
}

void AnimationSystem::Withdraw(Animator& animator)
{
    auto& animators = Enrolled();
    auto it = std::find(animators.begin(), animators.end(), &animator);
    if (it == animators.end())
        return;
    if (updating_)
        *it = nullptr;
    else
        animators.erase(it);
}

void AnimationSystem::Update(float deltaTime, float)
{
    World* world = World::Current();
    auto& animators = Enrolled();
    updating_ = true;
    // Animators enrolled by a hook during this walk wait for the next frame.
    for (size_t i = 0, count = animators.size(); i < count; ++i)
    {
        Animator* animator = animators[i];
        if (animator && animator->GetWorld() == world && animator->IsActiveAndEnabled() &&
            !animator->IsDestroyRequested())
            animator->Advance(deltaTime);
    }
    updating_ = false;
    std::erase(animators, nullptr);
}
} // namespace Engine
