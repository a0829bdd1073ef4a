// A bot that plays through the pointer only, as a person would: it watches the road ahead, holds
// the finger down to shoot, swipes to steer around walls it cannot shoot down, and taps the
// buttons of the win and lose screens. In a tutorial it waits to be told: it taps to start, keeps
// the finger off until the hold hint shows, then holds while the part lasts. It is a pointer
// source: the platform asks it for the pointer of every frame, in either backend.
//
// It plays with the limits of its skill (PlayerSkill): it answers a wall only some time after the
// wall comes within the stretch of road it reads, misses the place it steers for, judges where the
// character is late (so that its swipes stop late) and now and then lets go of the finger. Its
// slips are drawn from a seed of their own; the perfect skill has none and draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "app/PlayerSkill.h"
#include "app/SeededDice.h"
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
    // Plays with the limits of `skill` from now on, its slips drawn from `seed`.
    void SetSkill(const PlayerSkill& skill, uint64_t seed);
    const PlayerSkill& Skill() const { return skill_; }

    // Decides the pointer for the frame about to run; the device's own pointer does not count.
    void Feed(Engine::PointerFeed& feed) override;

private:
    struct Obstacle
    {
        float distance;    // along the road
        float left, right; // sideways extent, relative to the road's centre line
        Engine::Ref<Engine::Object> wall;
        double seenAt = -1; // real time at which it came within the stretch the player reads
    };

    void Think(int width, int height, Engine::PointerState& pointer);
    void StudyLevel(Varnello::Level& level);
    // While the level's tutorial teaches a part: false when the finger must stay off this frame.
    bool FollowTutorial(Engine::PointerState& pointer);
    // The first wall ahead that the player has seen and had the time to answer (-1: none); walls
    // coming within the stretch it reads are noted as seen.
    int AnsweredWall(float distance, double now);
    // Where to steer for, passing the row of wall `first` (none: back to the middle).
    float TargetOffset(int first, float offset) const;
    // Where the player believes the character is: where it was the skill's lag ago.
    float JudgedOffset(float offset, double now);
    // The finger let go without meaning to: true while it stays up.
    bool Slipping(double now, Engine::PointerState& pointer);
    // Moves the finger so that the swipe becomes `wanted` (normalised screen units).
    void Steer(float wanted, int width, Engine::PointerState& pointer);
    // Stops the swipe going on and keeps the finger where it is.
    void HoldStill(int width, Engine::PointerState& pointer);
    // Taps `button`, or the first button of the world when none is given.
    bool TapButton(int width, int height, Engine::PointerState& pointer, Engine::UIButton* button = nullptr);
    void Release(Engine::PointerState& pointer);

    PlayerSkill skill_;
    SeededDice dice_;
    // The slips drawn for the wall it is passing: how far it misses its place, how late it
    // judges.
    int aimedWall = -1;
    float aimError = 0;
    double lag = 0;
    // Recent offsets of the character (real time, offset), oldest overwritten first.
    struct Seen
    {
        double time = -1;
        float offset = 0;
    };
    std::array<Seen, 64> seenOffsets{};
    size_t nextSeen = 0;
    bool swiping = false; // a person's swipe is going on, to the right or to the left
    bool swipeRight = false;
    float swipeSize = 0;   // the swipe it holds while its swipe goes on
    double liftAt = -1;    // real time at which the finger next lets go
    double downAgain = -1; // real time until which it stays up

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
