// A bot that plays through the pointer only, as a person would: it watches the road ahead, holds
// the finger down to shoot, swipes to steer around walls it cannot shoot down, and taps the
// buttons of the win and lose screens. In a tutorial it waits to be told: it taps to start, keeps
// the finger off until the hold hint shows, then holds while the part lasts. It is a pointer source: the platform asks
// it for the pointer of every frame, in either backend.
#pragma once

#include <utility>
#include <vector>

#include "engine/platform/PointerSource.h"
#include "engine/scene/Ref.h"

namespace Engine
{
class UIButton;
}

namespace Varnello
{
class Level;
class TutorialController;
} // namespace Varnello

namespace Breakwall
{
class AutoplayBot final : public Engine::PointerSource
{
public:
    // Decides the pointer for the frame about to run; the device's own pointer does not count.
    void Feed(Engine::PointerFeed& feed) override;

private:
    struct Obstacle
    {
        float distance;    // along the road
        float left, right; // sideways extent, relative to the road's centre line
        Engine::Ref<Engine::Object> wall;
    };

    void Think(int width, int height, Engine::PointerState& pointer);
    void StudyLevel(Varnello::Level& level);
    // While the level's tutorial teaches a part: false when the finger must stay off this frame.
    bool FollowTutorial(Engine::PointerState& pointer);
    float TargetOffset(float distance, float offset) const;
    void Steer(float target, float offset, int width, Engine::PointerState& pointer);
    // Taps `button`, or the first button of the world when none is given.
    bool TapButton(int width, int height, Engine::PointerState& pointer, Engine::UIButton* button = nullptr);
    void Release(Engine::PointerState& pointer);

    Engine::Ref<Varnello::Level> studied;
    Engine::Ref<Varnello::TutorialController> tutorial;
    double hintSeen = -1; // real time at which the hold hint was seen
    std::vector<Obstacle> obstacles;
    // Room reused by every frame's planning, so that the bot allocates nothing while it plays
    // (the benchmarks count the allocations of the whole program, the bot's included).
    mutable std::vector<std::pair<float, float>> blocked;
    mutable std::vector<std::pair<float, float>> freeParts;
    float roadWidth = 0;
    // The finger, in normalised x (-1 left edge .. +1 right edge), and the game's swipe anchor
    // as the bot models it.
    float finger = 0;
    float anchor = 0;
    float previous = 0;
    float swipe = 0;
    bool holding = false;
    int tapFrames = 0;
    double endSeen = -1; // game time at which the level's end was seen
    Engine::PointerState pointer_;
};
} // namespace Breakwall
