// The animation step of the frame: updates every active animator of the current world.
//
// Install it on a world (`world.animation = &system;`); the world calls it in step 5 of each
// frame with the scaled frame time. Animators enrol themselves while they are enabled on an
// active object, so the system needs no scene search. Animators are updated in the order they
// were enabled; one enabled during the animation step itself is first updated in the next frame.
#pragma once

#include <vector>

#include "engine/scene/Systems.h"

namespace Engine
{
class Animator;

class AnimationSystem final : public FrameUpdater
{
public:
    void Update(float deltaTime, float unscaledDeltaTime) override;

private:
    friend class Animator;
    static void Enrol(Animator& animator);
    static void Withdraw(Animator& animator);

    // Every enabled animator of every world (main thread only); a slot of one withdrawn during
    // an update is cleared and compacted afterwards.
    static std::vector<Animator*>& Enrolled();
    static bool updating_;
};
} // namespace Engine
