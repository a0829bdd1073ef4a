#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplinePath.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/character/Character.h"
#include "game/character/CharacterConfig.h"
#include "game/character/CharacterMovementController.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/PauseMenu.h"
#include "game/walls/DestructibleWall.h"
#include "game/walls/WallBase.h"

namespace Breakwall
{
namespace
{
constexpr float Margin = 0.75f;       // room kept between the character and a wall's edge
constexpr float BodyHalfWidth = 0.5f; // the least: its body's half width and a little more
constexpr float Comfort = 0.6f;       // a person running this far inside a free stretch stays there
constexpr float RowDepth = 3.0f;      // walls this close along the road are passed as one row
constexpr float MaxSwipe = 0.9f;      // the largest swipe it makes, in normalised screen units
constexpr float SteerGain = 1.2f;     // swipe per unit of offset still to go
constexpr float StartBand = 0.2f;     // a person swipes once the character is this far off its place
constexpr float StopBand = 0.08f;     // and stops once it seems this close
constexpr double ButtonDelay = 3.0;   // seconds of game time between a level's end and a tap
constexpr double ReadingTime = 0.3;   // the least real seconds between a hint showing and the answer
} // namespace

void AutoplayBot::StudyLevel(Varnello::Level& level)
{
    studied = &level;
    tutorial = level.Owner().GetComponentInChildren<Varnello::TutorialController>();
    hintSeen = -1;
    aimedWall = -1;
    aimError = 0;
    lag = 0;
    seenOffsets.fill({});
    obstacles.clear();
    Varnello::LevelData data = level.GetLevelData();
    Varnello::RoadData road = data.MainRoad()->Data();
    roadWidth = road.Width();
    Engine::SplinePath* path = road.RoadSpline();
    float length = path->Length();
    // Walls that kill and leave room beside them are steered around; a wall across the whole
    // road is shot down.
    for (const Engine::Ref<Varnello::WallBase>& wall : level.GetContainedWalls())
    {
        if (!wall || !wall->isKilling)
            continue;
        Engine::Vector3 position = wall->GetTransform().Position();
        // The nearest point of the road, by a coarse then a fine search.
        double best = 0;
        float bestDistance = 1e30f;
        for (int i = 0; i <= 2000; ++i)
        {
            double percent = i / 2000.0;
            float d = glm::length(path->Evaluate(percent).position - position);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = percent;
            }
        }
        Engine::SplineSample sample = path->Evaluate(best);
        float lateral = glm::dot(position - sample.position, sample.right);
        float half = 1.6f;
        if (auto* box = wall->GetComponent<Engine::BoxCollider>())
            half = box->Size().x * 0.5f * wall->GetTransform().LossyScale().x;
        bool spansRoad = lateral - half <= -roadWidth * 0.5f + 0.5f && lateral + half >= roadWidth * 0.5f - 0.5f;
        if (spansRoad && dynamic_cast<Varnello::DestructibleWall*>(wall.Get()))
            continue;
        obstacles.push_back({static_cast<float>(best) * length, lateral - half, lateral + half, wall.Get()});
    }
    std::sort(obstacles.begin(), obstacles.end(),
              [](const Obstacle& a, const Obstacle& b) { return a.distance < b.distance; });
}

namespace
{
// The parts of [from, to] that none of `blocked` covers, in order, into `free` (`blocked` is
// sorted on the way).
void FreeParts(float from, float to, std::vector<std::pair<float, float>>& blocked,
               std::vector<std::pair<float, float>>& free)
{
    std::sort(blocked.begin(), blocked.end());
    free.clear();
    float at = from;
    for (auto [start, end] : blocked)
    {
        if (start > at)
            free.emplace_back(at, std::min(start, to));
        at = std::max(at, end);
        if (at >= to)
            break;
    }
    if (at < to)
        free.emplace_back(at, to);
}
} // namespace

void AutoplayBot::SetSkill(const PlayerSkill& skill, uint64_t seed)
{
    skill_ = skill;
    dice_ = SeededDice(seed);
}

int AutoplayBot::AnsweredWall(float distance, double now)
{
    // The nearest wall ahead, once it has been in sight for the reaction time.
    for (size_t i = 0; i < obstacles.size(); ++i)
    {
        Obstacle& obstacle = obstacles[i];
        float ahead = obstacle.distance - distance;
        if (ahead < -1.0f || ahead > skill_.readAhead)
            continue;
        if (obstacle.seenAt < 0)
            obstacle.seenAt = now;
        if (now - obstacle.seenAt >= skill_.reactionTime)
            return static_cast<int>(i);
    }
    return -1;
}

float AutoplayBot::JudgedOffset(float offset, double now)
{
    seenOffsets[nextSeen] = {now, offset};
    nextSeen = (nextSeen + 1) % seenOffsets.size();
    if (lag <= 0)
        return offset;
    // The newest offset at least `lag` old (the oldest kept when none is).
    float judged = offset;
    double newest = -1;
    double oldest = 1e300;
    for (const Seen& seen : seenOffsets)
    {
        if (seen.time < 0)
            continue;
        if (seen.time <= now - lag && seen.time > newest)
        {
            newest = seen.time;
            judged = seen.offset;
        }
        if (newest < 0 && seen.time < oldest)
        {
            oldest = seen.time;
            judged = seen.offset;
        }
    }
    return judged;
}

bool AutoplayBot::Slipping(double now, Engine::PointerState& pointer)
{
    if (skill_.holdTime <= 0)
        return false;
    if (now < downAgain)
        return true;
    if (!holding)
    {
        liftAt = -1;
        return false;
    }
    if (liftAt < 0)
        liftAt = now + dice_.Exponential(skill_.holdTime);
    if (now < liftAt)
        return false;
    Release(pointer);
    downAgain = now + skill_.liftTime * (0.5 + dice_.Unit()); // a person puts it back soon

    liftAt = -1;
    return true;
}

float AutoplayBot::TargetOffset(int firstIndex, float offset) const
{
    float limit = roadWidth * 0.5f - 0.45f;
    if (firstIndex < 0)
        return offset * 0.98f; // nothing ahead: drift back to the middle
    const Obstacle* first = &obstacles[static_cast<size_t>(firstIndex)];
    if (skill_.aimsForMiddle)
    {
        // A person heads for the middle of the nearest free stretch beside the row, unless the
        // character already runs comfortably inside it; the road's edge is no danger to them.
        limit = roadWidth * 0.5f - 0.1f;
        blocked.clear();
        for (const Obstacle& obstacle : obstacles)
            if (std::abs(obstacle.distance - first->distance) < RowDepth)
                blocked.emplace_back(obstacle.left - BodyHalfWidth, obstacle.right + BodyHalfWidth);
        FreeParts(-limit, limit, blocked, freeParts);
        float best = offset;
        float nearest = 1e30f;
        for (auto [start, end] : freeParts)
        {
            float away = offset < start ? start - offset : offset > end ? offset - end : 0.0f;
            if (away >= nearest)
                continue;
            nearest = away;
            float comfort = std::min(Comfort, (end - start) * 0.5f);
            bool comfortable = offset >= start + comfort && offset <= end - comfort;
            // Where it means to go, missed by this wall's slip; a lane it already holds, held.
            best = comfortable ? offset : std::clamp((start + end) * 0.5f + aimError, -limit, limit);
        }
        return best;
    }
    // Where the character's middle may be: with room to spare when the row leaves it, else
    // just clear of the walls (a narrow gap).
    for (float spare : {Margin, BodyHalfWidth})
    {
        blocked.clear();
        for (const Obstacle& obstacle : obstacles)
            if (std::abs(obstacle.distance - first->distance) < RowDepth)
                blocked.emplace_back(obstacle.left - spare, obstacle.right + spare);
        float best = offset;
        float nearest = 1e30f;
        FreeParts(-limit, limit, blocked, freeParts);
        for (auto [start, end] : freeParts)
        {
            // The nearest place of this part, a little inside it so that drift does not matter.
            float inset = std::min(0.3f, (end - start) * 0.5f);
            float place = std::clamp(offset, start + inset, end - inset);
            if (std::abs(place - offset) < nearest) // already clear: it holds the lane
            {
                nearest = std::abs(place - offset);
                best = place;
            }
        }
        if (nearest < 1e30f)
            return std::clamp(best + aimError, -limit, limit);
    }
    return offset;
}

void AutoplayBot::Steer(float wanted, int width, Engine::PointerState& pointer)
{
    float candidate = anchor + wanted;
    // The game re-anchors the swipe when the finger turns back against it.
    if ((candidate < previous && swipe > 0) || (candidate > previous && swipe < 0))
    {
        anchor = previous;
        candidate = anchor + wanted;
    }
    if (std::abs(candidate) > 0.9f)
    {
        // Out of screen: lift the finger for a frame and start again from the middle.
        Release(pointer);
        return;
    }
    finger = candidate;
    previous = candidate;
    swipe = candidate - anchor;
    pointer.primaryHeld = true;
    pointer.touchCount = 1;
    pointer.primaryPosition =
        Engine::Vector2((finger + 1.0f) * 0.5f * static_cast<float>(width), pointer.primaryPosition.y);
}

void AutoplayBot::HoldStill(int width, Engine::PointerState& pointer)
{
    // The game takes a new anchor only when the finger turns back, so a person stopping a swipe
    // moves the finger back a hair and then keeps it there.
    constexpr float Hair = 0.002f;
    if (std::abs(swipe) > Hair * 1.5f)
    {
        float candidate = previous - (swipe > 0 ? Hair : -Hair);
        anchor = previous;
        finger = previous = candidate;
        swipe = candidate - anchor;
    }
    pointer.primaryHeld = true;
    pointer.touchCount = 1;
    pointer.primaryPosition =
        Engine::Vector2((finger + 1.0f) * 0.5f * static_cast<float>(width), pointer.primaryPosition.y);
}

void AutoplayBot::Release(Engine::PointerState& pointer)
{
    pointer.primaryHeld = false;
    pointer.touchCount = 0;
    holding = false;
    finger = anchor = previous = swipe = 0;
}

bool AutoplayBot::TapButton(int width, int height, Engine::PointerState& pointer, Engine::UIButton* button)
{
    Engine::World* world = Engine::World::Current();
    if (!button)
        button = world ? world->FindFirstObjectOfType<Engine::UIButton>() : nullptr;
    if (!button)
        return false;
    Engine::UIRect* rect = button->GetComponent<Engine::UIRect>();
    if (!rect)
        return false;
    Engine::Rect area = rect->ScreenRect();
    pointer.primaryPosition = Engine::Vector2(area.x + area.width * 0.5f, area.y + area.height * 0.5f);
    // Down for two frames, then up: a press and a release inside the button.
    pointer.primaryHeld = tapFrames < 2;
    pointer.touchCount = pointer.primaryHeld ? 1 : 0;
    if (++tapFrames > 3)
        tapFrames = 0;
    (void)width;
    (void)height;
    return true;
}

bool AutoplayBot::FollowTutorial(Engine::PointerState& pointer)
{
    Varnello::TutorialController* lesson = tutorial.Get();
    if (!lesson || lesson->IsLeaving() || lesson->IsPartInPlay() || lesson->AreShootingPartsOver())
        return true; // no shooting lesson going on (the dodge is steering as usual): play on
    Engine::UIText* hint = lesson->HoldShootText();
    if (!hint || !hint->Owner().ActiveInHierarchy())
    {
        // Told nothing yet: the finger stays off the screen.
        hintSeen = -1;
        if (holding)
            Release(pointer);
        return false;
    }
    // Asked to hold: read it, then put the finger down.
    if (hintSeen < 0)
        hintSeen = Engine::Time::UnscaledTime();
    return Engine::Time::UnscaledTime() - hintSeen >= std::max(ReadingTime, skill_.reactionTime);
}

void AutoplayBot::Feed(Engine::PointerFeed& feed)
{
    Think(feed.screenWidth, feed.screenHeight, pointer_);
    feed.pointer = pointer_;
}

void AutoplayBot::Think(int width, int height, Engine::PointerState& pointer)
{
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    if (!mediator || !mediator->StateMachine() || !mediator->LevelsController())
        return;
    Engine::World* world = Engine::World::Current();
    if (world && world->GamePaused())
    {
        // Paused (the window went to the background, say): let go, then tap Resume.
        if (holding)
        {
            Release(pointer);
            return;
        }
        if (auto* menu = world->FindFirstObjectOfType<Varnello::UI::PauseMenu>(); menu && menu->ResumeButton())
            TapButton(width, height, pointer, menu->ResumeButton());
        return;
    }
    Varnello::GameState state = mediator->StateMachine()->CurrentGameState();
    if (state == Varnello::GameState::Win || state == Varnello::GameState::Lose)
    {
        // Let go, look at the end of the level and the screen that follows, then tap its button.
        if (holding)
            Release(pointer);
        if (endSeen < 0)
            endSeen = Engine::Time::GameTime();
        if (Engine::Time::GameTime() - endSeen > ButtonDelay)
            TapButton(width, height, pointer);
        return;
    }
    endSeen = -1;
    tapFrames = 0;
    Varnello::Level* level = mediator->LevelsController()->CurrentLevel();
    if (!level || state == Varnello::GameState::Initialization)
        return;
    if (studied.Get() != level)
        StudyLevel(*level);
    Varnello::Character* character = level->GetLevelData().currentCharacter.Get();
    if (!character)
        return;
    if (state == Varnello::GameState::InProgress && !FollowTutorial(pointer))
        return;
    double now = Engine::Time::UnscaledTime();
    if (state == Varnello::GameState::InProgress && Slipping(now, pointer))
        return;
    if (!holding)
    {
        // Put the finger down low in the middle of the screen and keep it there.
        holding = true;
        finger = anchor = previous = swipe = 0;
        pointer.primaryHeld = true;
        pointer.touchCount = 1;
        pointer.primaryPosition = Engine::Vector2(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.25f);
        return;
    }
    Engine::SplineFollower* follower = character->MovementController()->RoadFollower();
    float distance = static_cast<float>(follower->Percent()) * follower->Spline()->Length();
    float offset = follower->MotionOffset().x;
    int wall = AnsweredWall(distance, now);
    if (wall != aimedWall)
    {
        // A new wall to pass: this time's slips.
        aimedWall = wall;
        aimError = static_cast<float>(dice_.Normal(0, skill_.steerNoise));
        lag = std::max(0.0, dice_.Normal(skill_.stopLag, skill_.stopLagSpread));
    }
    // It steers by where it believes the character is.
    float judged = JudgedOffset(offset, now);
    float target = TargetOffset(wall, judged);
    if (!skill_.aimsForMiddle)
    {
        Steer(std::clamp((target - judged) * SteerGain, -MaxSwipe, MaxSwipe), width, pointer);
        return;
    }
    // A person swipes and stops: a swipe starts when the character is plainly off the place meant,
    // at a pace that covers the way in the skill's swipe time, and stops (the finger held still)
    // once the character seems there, which comes late by the lag.
    float error = target - judged;
    if (swiping && (std::abs(error) < StopBand || (error > 0) != swipeRight))
        swiping = false;
    else if (!swiping && std::abs(error) > StartBand)
    {
        swiping = true;
        swipeRight = error > 0;
        // The drift of a unit of swipe: the character's offset speed at the target frame rate.
        const auto& config = character->Config();
        float drift = config ? config->OffsetSpeed() * static_cast<float>(Engine::Application::TargetFrameRate()) : 0;
        float pace = std::abs(error) / std::max(0.05f, static_cast<float>(skill_.swipeTime));
        swipeSize = drift > 0 ? std::min(MaxSwipe, pace / drift) : MaxSwipe;
    }
    if (!swiping)
    {
        HoldStill(width, pointer);
        return;
    }
    Steer(swipeRight ? swipeSize : -swipeSize, width, pointer);
}
} // namespace Breakwall
