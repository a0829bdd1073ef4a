// The shooting tutorial in a headless world on a small tutorial level (a straight road, trigger
// zones and walls at chosen places, the real character, walls, zone and hint templates) with the
// real screens: shooting blocked until a zone, the shoot hint, the slow-motion ramps and the hold
// hint, two parts, the end after the last burst, a clash in slow motion, a Restart in slow motion,
// and the content mistakes a tutorial must survive.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/PlatformState.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/CharacterShootingController.h"
#include "game/shooting/CommonBullet.h"
#include "game/shooting/WeaponBase.h"
#include "game/shooting/WeaponConfig.h"
#include "game/tutorial/TutorialController.h"
#include "game/ui/ScreensController.h"
#include "game/walls/DestructibleWall.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;

namespace
{
// A destructible wall across the road at `z`, and a wall that takes no damage across it.
std::string Destructible(float z, float health)
{
    return fmt::format(
        R"({{"template":"Walls/DestructibleWall","position":[0,1.5,{}],"overrides":{{"wall":{{"startHealth":{}}}}}}})",
        z, health);
}
std::string Indestructible(float z)
{
    return fmt::format(R"({{"template":"Walls/KillingWall","position":[0,1.2,{}],"scale":[2,1,1]}})", z);
}

struct TutorialShape
{
    std::vector<float> zones{15, 45};
    std::vector<std::string> walls{Destructible(32, 2), Destructible(70, 8)};
    float dodgeZone = -1; // where the dodge's zone stands; none when negative
};

struct TutorialWorld
{
    // What the tutorial told: "timescale 0.1", "hint hold shown", ... (it outlives the world,
    // whose end the tutorial tells too).
    std::vector<std::string> told;
    Engine::Ref<TutorialController> heard;
    Engine::Subscriptions subscriptions;
    GameWorld game;

    explicit TutorialWorld(const TutorialShape& shape = {})
    {
        std::filesystem::copy(GameWorld::RealAssets() / "UI", game.assets / "UI",
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(game.assets / "Levels/Parts");
        std::filesystem::copy(GameWorld::RealAssets() / "Levels/Parts/TutorialZone.json",
                              game.assets / "Levels/Parts/TutorialZone.json");
        std::string children;
        std::string triggers;
        for (size_t i = 0; i < shape.zones.size(); ++i)
        {
            children += fmt::format(R"({{"template":"Levels/Parts/TutorialZone","id":"zone{}","position":[0,0,{}]}},)",
                                    i, shape.zones[i]);
            triggers += fmt::format(R"({}{{"ref":"zone{}/trigger"}})", i ? "," : "", i);
        }
        for (const std::string& wall : shape.walls)
            children += wall + ",";
        std::string dodge;
        if (shape.dodgeZone >= 0)
        {
            children += fmt::format(R"({{"template":"Levels/Parts/TutorialZone","id":"dodge","position":[0,0,{}]}},)",
                                    shape.dodgeZone);
            dodge = R"(,"dodgeTrigger":{"ref":"dodge/trigger"},"swipeTextPrefab":"UI/Tutorial/SwipeHint")";
        }
        children += fmt::format(R"({{"name":"Tutorial","components":[{{"type":"TutorialController","fields":{{
            "shootingTriggers":[{}],"shootTextPrefab":"UI/Tutorial/ShootHint",
            "holdShootTextPrefab":"UI/Tutorial/HoldShootHint"{}}}}}]}})",
                                triggers, dodge);
        GameTests::LevelShape level;
        level.finishZ = 90;
        level.extraChildren = children;
        game.WriteLevel(0, level);
        game.WriteScene("Scenes/Tutorial", {.screens = true, .bullets = 8});
        Engine::PlatformState::SetScreenSize(1080, 1920);
        Engine::PlatformState::ClearPointer();
        game.Start("Scenes/Tutorial");
        Run(2); // the level is made, then it waits for the first press
    }
    ~TutorialWorld() { Engine::PlatformState::ClearPointer(); }
    TutorialWorld(const TutorialWorld&) = delete;
    TutorialWorld& operator=(const TutorialWorld&) = delete;

    // ---- the finger, on the road below the character
    static void Press()
    {
        Engine::PointerState state;
        state.primaryHeld = true;
        state.touchCount = 1;
        state.primaryPosition = {540, 500};
        Engine::PlatformState::SetPointer(state);
    }
    static void Lift() { Engine::PlatformState::ClearPointer(); }

    // ---- frames
    void Run(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            game.RunFrames(1);
            Listen();
        }
    }
    // Runs frames until `done` holds (at most `limit`); whether it came.
    bool RunUntil(const std::function<bool()>& done, int limit = 900)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Run();
        return done();
    }
    // A tap that starts the level: the press is the game's first, refused by the blocked shooting.
    void StartWithATap()
    {
        Press();
        Run();
        Lift();
        Run();
    }
    // One frame of `seconds` real time.
    void RunFrameOf(float seconds)
    {
        game.world->RunFrame(seconds);
        Listen();
    }
    double GameTime() const { return game.world->GetClock().gameTime; }
    // The time scale after each frame, until `done` holds: one entry per frame.
    std::vector<float> ScalesUntil(const std::function<bool()>& done, int limit = 300)
    {
        std::vector<float> scales;
        for (int i = 0; i < limit && !done(); ++i)
        {
            Run();
            scales.push_back(Scale());
        }
        return scales;
    }

    // ---- what there is
    TutorialController* Tutorial() const { return game.world->FindFirstObjectOfType<TutorialController>(); }
    float Scale() const { return game.world->GetClock().timeScale; }
    Character& Runner() const { return *game.CurrentCharacter(); }
    CharacterShootingController& Shooting() const { return *Runner().ShootingController(); }
    Engine::UIRect& Canvas() const
    {
        return *game.world->FindFirstObjectOfType<UI::ScreensController>()->CanvasParent();
    }
    // Hint copies under the canvas that are not on their way out.
    int CountOnCanvas(const std::string& name) const
    {
        int count = 0;
        for (const auto& child : Canvas().Owner().Children())
            if (child->Name() == name && !child->IsDestroyRequested())
                ++count;
        return count;
    }
    int BulletsOut() const
    {
        return game.Registry()->ObjectPooler()->LentCount(ObjectPool::PolledObjectType::CommonBullet);
    }
    bool Told(const std::string& what) const { return std::find(told.begin(), told.end(), what) != told.end(); }

private:
    // Listens to each tutorial as it starts.
    void Listen()
    {
        TutorialController* tutorial = Tutorial();
        if (!tutorial || heard.Get() == tutorial)
            return;
        heard = tutorial;
        subscriptions += tutorial->TimeScaleSettledCallback().Subscribe(
            [this](float value) { told.push_back(fmt::format("timescale {}", value)); }, tutorial);
        subscriptions += tutorial->HintChangedCallback().Subscribe(
            [this](TutorialHintKind hint, bool shown)
            {
                told.push_back(fmt::format("hint {} {}", hint == TutorialHintKind::Shoot ? "shoot" : "hold",
                                           shown ? "shown" : "hidden"));
            },
            tutorial);
    }
};

// The steps of a ramp: every change of the time scale from one frame to the next.
std::vector<float> Steps(float from, const std::vector<float>& scales)
{
    std::vector<float> steps;
    for (float scale : scales)
    {
        if (scale != from)
            steps.push_back(scale - from);
        from = scale;
    }
    return steps;
}

// A ramp's waits run on game time, so one frame may hold several of its steps: each change from
// one frame to the next is a whole number of steps of `step`, nine in all.
void ExpectNineSteps(const std::vector<float>& changes, float step)
{
    float steps = 0;
    for (float change : changes)
    {
        float count = change / step;
        EXPECT_NEAR(count, std::round(count), 1e-3f) << "a change of " << change;
        EXPECT_GE(std::round(count), 1.0f) << "a change of " << change;
        steps += std::round(count);
    }
    EXPECT_EQ(steps, 9.0f);
}
} // namespace

TEST(Tutorial, ShootingIsBlockedUntilTheFirstZoneWhereAHeldFingerShootsAtOnce)
{
    TutorialWorld tutorial({{15, 45}, {Destructible(32, 40), Destructible(70, 8)}}); // a part that lasts
    ASSERT_NE(tutorial.Tutorial(), nullptr);
    // Both hints are made under the screens controller's canvas (the safe area), hidden.
    ASSERT_NE(tutorial.Tutorial()->ShootText(), nullptr);
    ASSERT_NE(tutorial.Tutorial()->HoldShootText(), nullptr);
    EXPECT_EQ(tutorial.Tutorial()->ShootText()->GetTransform().Parent(), &tutorial.Canvas().GetTransform());
    EXPECT_EQ(tutorial.Tutorial()->HoldShootText()->GetTransform().Parent(), &tutorial.Canvas().GetTransform());
    EXPECT_FALSE(tutorial.Tutorial()->ShootText()->Owner().ActiveSelf());
    EXPECT_FALSE(tutorial.Tutorial()->HoldShootText()->Owner().ActiveSelf());

    // The first press starts the level; held all the way to the zone, it fires nothing.
    TutorialWorld::Press();
    ASSERT_TRUE(tutorial.RunUntil([&] { return tutorial.Tutorial()->IsShootHintShown(); }));
    EXPECT_EQ(tutorial.game.Machine()->CurrentGameState(), GameState::InProgress);
    EXPECT_EQ(tutorial.BulletsOut(), 0) << "no shot before the zone";

    // In the zone with the finger down: the hint pops in, no slow motion, shooting starts at once
    // and the first bullet leaves one shooting delay later.
    EXPECT_TRUE(tutorial.Shooting().IsShooting());
    EXPECT_FALSE(tutorial.Shooting().IsShootingBlocked());
    EXPECT_TRUE(tutorial.Tutorial()->IsPartInPlay());
    float delay = Engine::Resources::Load<WeaponConfig>("Configs/WeaponConfig")->ShootingDelay();
    int frames = 0;
    for (; tutorial.BulletsOut() == 0 && frames < 60; ++frames)
    {
        tutorial.Run();
        EXPECT_EQ(tutorial.Scale(), 1.0f);
    }
    EXPECT_NEAR(frames * GameWorld::FrameTime, delay, GameWorld::FrameTime);
    EXPECT_TRUE(tutorial.Tutorial()->ShootText()->Owner().ActiveSelf());
    tutorial.Run(12);
    EXPECT_FLOAT_EQ(tutorial.Tutorial()->ShootText()->GetTransform().LocalScale().x, 1.0f) << "popped in";

    // Then up inside the part: slow motion and the hold hint; down again: full speed.
    TutorialWorld::Lift();
    ExpectNineSteps(Steps(1.0f, tutorial.ScalesUntil([&] { return tutorial.Tutorial()->IsHoldHintShown(); })), -0.1f);
    EXPECT_EQ(tutorial.Scale(), 0.1f);
    TutorialWorld::Press();
    ExpectNineSteps(Steps(0.1f, tutorial.ScalesUntil([&] { return tutorial.Scale() == 1.0f; })), 0.1f);
    EXPECT_FALSE(tutorial.Tutorial()->IsHoldHintShown());
    EXPECT_EQ(tutorial.told, (std::vector<std::string>{"hint shoot shown", "timescale 0.1", "hint hold shown",
                                                       "hint hold hidden", "timescale 1"}));
}

TEST(Tutorial, AZoneEnteredWithTheFingerUpWaitsInSlowMotionForThePress)
{
    TutorialWorld tutorial;
    tutorial.StartWithATap();
    EXPECT_FALSE(tutorial.Shooting().IsShooting()) << "the first press was refused";
    ASSERT_TRUE(tutorial.RunUntil([&] { return tutorial.Tutorial()->IsShootHintShown(); }));

    // Nine steps of 0.1 down to exactly 0.1; the hold hint shows only then.
    std::vector<float> down = tutorial.ScalesUntil([&] { return tutorial.Tutorial()->IsHoldHintShown(); });
    ExpectNineSteps(Steps(1.0f, down), -0.1f);
    EXPECT_EQ(down.back(), 0.1f);
    EXPECT_TRUE(tutorial.Tutorial()->IsWaitingForPress());
    Engine::UIText& hold = *tutorial.Tutorial()->HoldShootText();
    EXPECT_TRUE(hold.Owner().ActiveSelf());

    // It waits as long as the finger stays up; the hand keeps pressing on real time meanwhile,
    // and the hint keeps out of the pause panel's way.
    Engine::SceneObject* press = hold.Owner().ChildCount() ? hold.Owner().Child(0) : nullptr;
    ASSERT_TRUE(press && press->ChildCount() == 2 && press->Child(1)->Name() == "Hand");
    Engine::Transform& hand = press->Child(1)->GetTransform();
    float least = 10, most = 0;
    for (int frame = 0; frame < 120; ++frame)
    {
        tutorial.Run();
        least = std::min(least, hand.LocalScale().x);
        most = std::max(most, hand.LocalScale().x);
        ASSERT_EQ(tutorial.Scale(), 0.1f);
    }
    EXPECT_LT(least, 1.02f) << "the hand pressed";
    EXPECT_GT(most, 1.15f) << "and rose again";
    tutorial.game.world->SetGamePaused(true);
    tutorial.Run();
    EXPECT_EQ(hold.GetComponent<Engine::UIRect>()->Alpha(), 0.0f) << "hidden while paused";
    tutorial.game.world->SetGamePaused(false);
    tutorial.Run();
    EXPECT_EQ(hold.GetComponent<Engine::UIRect>()->Alpha(), 1.0f);

    // The press hides the hold hint at once, frees and starts the shooting, and ramps back up.
    TutorialWorld::Press();
    tutorial.Run();
    EXPECT_FALSE(hold.Owner().ActiveSelf());
    EXPECT_TRUE(tutorial.Shooting().IsShooting());
    EXPECT_FALSE(tutorial.Shooting().IsShootingBlocked());
    ExpectNineSteps(Steps(0.1f, tutorial.ScalesUntil([&] { return tutorial.Scale() >= 1.0f; })), 0.1f);
    EXPECT_EQ(tutorial.Scale(), 1.0f);
    EXPECT_TRUE(tutorial.Tutorial()->IsPartInPlay());
}

// Down and up, a ramp settles in the first frame that reaches its nine waits of 0.005 s of game
// time after the release or the press that began it, at 60 frames a second as at 10.
TEST(Tutorial, ARampLastsItsNineWaitsOfGameTimeAtAnyFrameRate)
{
    for (int fps : {60, 30, 10})
    {
        SCOPED_TRACE(testing::Message() << fps << " frames a second");
        TutorialWorld tutorial({{15, 45}, {Destructible(32, 40), Destructible(70, 8)}});
        TutorialWorld::Press();
        ASSERT_TRUE(tutorial.RunUntil([&] { return tutorial.Tutorial()->IsPartInPlay(); }));
        tutorial.told.clear();
        const float frame = 1.0f / static_cast<float>(fps);
        for (const char* settles : {"timescale 0.1", "timescale 1"})
        {
            SCOPED_TRACE(settles);
            if (tutorial.Scale() == 1.0f)
                TutorialWorld::Lift();
            else
                TutorialWorld::Press();
            tutorial.RunFrameOf(frame); // the frame that sees it begins the ramp at its time
            const double begun = tutorial.GameTime();
            for (int i = 0; i < 600 && !tutorial.Told(settles); ++i)
                tutorial.RunFrameOf(frame);
            ASSERT_TRUE(tutorial.Told(settles));
            const double took = tutorial.GameTime() - begun;
            EXPECT_GE(took, 9 * 0.005 - 1e-6);
            EXPECT_LT(took - tutorial.game.world->GetClock().deltaTime, 9 * 0.005);
        }
    }
}

// The character moves once a frame: in a page's longest frame (a quarter of a second) some 3
// units. The zone's trigger reaches far enough along the road that no such step passes it by,
// whichever moment of the step the character comes to it.
TEST(Tutorial, AZoneIsMetInThePagesLongestFramesWhateverTheirPhase)
{
    for (float phase : {0.0f, 0.05f, 0.1f, 0.15f, 0.2f})
    {
        SCOPED_TRACE(testing::Message() << "frames shifted by " << phase << " s");
        TutorialWorld tutorial;
        TutorialWorld::Press();
        if (phase > 0)
            tutorial.RunFrameOf(phase);
        for (int frame = 0; frame < 40 && tutorial.Tutorial() && !tutorial.Told("hint shoot shown"); ++frame)
            tutorial.RunFrameOf(0.25f);
        EXPECT_TRUE(tutorial.Told("hint shoot shown"));
    }
}

TEST(Tutorial, AReleaseAndAQuickPressInAPartEndAtFullSpeedWithTheHoldHintHidden)
{
    TutorialWorld tutorial({{15, 45}, {Destructible(32, 40), Destructible(70, 8)}});
    TutorialWorld::Press();
    ASSERT_TRUE(tutorial.RunUntil([&] { return tutorial.Tutorial()->IsPartInPlay(); }));
    tutorial.told.clear();
    TutorialWorld::Lift();
    tutorial.Run(3);
    float lowest = tutorial.Scale();
    EXPECT_LT(lowest, 1.0f) << "the slow-down had begun";
    TutorialWorld::Press();
    std::vector<float> scales = tutorial.ScalesUntil([&] { return tutorial.Scale() == 1.0f; }, 60);
    EXPECT_EQ(tutorial.Scale(), 1.0f) << "exactly";
    for (float scale : scales)
        EXPECT_GE(scale, lowest) << "the press stopped the slow-down";
    EXPECT_FALSE(tutorial.Tutorial()->IsHoldHintShown());
    EXPECT_FALSE(tutorial.Tutorial()->HoldShootText()->Owner().ActiveSelf());
    EXPECT_TRUE(tutorial.told.empty()) << "nothing settled elsewhere, no hint: " << tutorial.told.front();
}

TEST(Tutorial, TwoPartsThenTheLastBurstRemovesTheHintsAndTheController)
{
    TutorialWorld tutorial;
    TutorialWorld::Press();
    ASSERT_TRUE(tutorial.RunUntil([&] { return tutorial.Tutorial()->CurrentIndex() == 1; }));
    TutorialWorld::Lift();
    // The first wall burst: the shoot hint shrinks away (to scale 0, still there), full speed, and
    // between the parts a release and a press change nothing.
    Engine::UIText& shoot = *tutorial.Tutorial()->ShootText();
    EXPECT_FALSE(tutorial.Tutorial()->IsShootHintShown());
    tutorial.Run(15);
    EXPECT_EQ(shoot.GetTransform().LocalScale().x, 0.0f);
    EXPECT_TRUE(shoot.Owner().ActiveSelf());
    TutorialWorld::Press();
    tutorial.Run(2);
    TutorialWorld::Lift();
    tutorial.Run(10);
    EXPECT_EQ(tutorial.Scale(), 1.0f);
    EXPECT_FALSE(tutorial.Tutorial()->IsHoldHintShown());
    EXPECT_FALSE(tutorial.Shooting().IsShootingBlocked()) << "shooting stays free between the parts";

    // The second zone, finger up: the hint pops in again from 0, the game waits for the press.
    ASSERT_TRUE(tutorial.RunUntil([&] { return tutorial.Tutorial()->IsHoldHintShown(); }));
    EXPECT_EQ(tutorial.Scale(), 0.1f);
    tutorial.Run(100); // 0.2 s of the pop are 2 s at a tenth of the speed
    EXPECT_FLOAT_EQ(shoot.GetTransform().LocalScale().x, 1.0f);
    TutorialWorld::Press();
    ASSERT_TRUE(tutorial.RunUntil([&] { return tutorial.Tutorial() == nullptr; }));

    // The second burst: both hints and the controller are gone, at full speed, shooting free.
    EXPECT_EQ(tutorial.Scale(), 1.0f);
    EXPECT_EQ(tutorial.CountOnCanvas("ShootHint(copy)"), 0);
    EXPECT_EQ(tutorial.CountOnCanvas("HoldShootHint(copy)"), 0);
    EXPECT_TRUE(tutorial.Shooting().IsShooting());
    EXPECT_FALSE(tutorial.Shooting().IsShootingBlocked());
    EXPECT_EQ(tutorial.told,
              (std::vector<std::string>{"hint shoot shown", "hint shoot hidden", "hint shoot shown", "timescale 0.1",
                                        "hint hold shown", "hint hold hidden", "timescale 1", "hint shoot hidden"}));
    // A release after the tutorial changes nothing any more.
    TutorialWorld::Lift();
    tutorial.Run(20);
    EXPECT_EQ(tutorial.Scale(), 1.0f);
    EXPECT_TRUE(tutorial.game.errors.empty()) << tutorial.game.errors.front();
}

TEST(Tutorial, AClashInSlowMotionRestoresFullSpeedAtOnceAndEndsTheTutorial)
{
    TutorialWorld tutorial;
    tutorial.StartWithATap();
    ASSERT_TRUE(tutorial.RunUntil([&] { return tutorial.Tutorial()->IsHoldHintShown(); }));
    // Never pressed: the character crawls into the wall. The finger comes down in the very frame
    // of the clash, after the tutorial has ended: it must not free the clashed character's shooting.
    float atClash = -1;
    Engine::Subscription clashed = tutorial.game.Levels()->ClashedCallback().Subscribe(
        [&]
        {
            atClash = tutorial.Scale();
            TutorialWorld::Press();
        });
    ASSERT_TRUE(tutorial.RunUntil([&] { return atClash >= 0; }, 3000));
    EXPECT_EQ(tutorial.Scale(), 1.0f) << "at once, in the frame of the clash";
    EXPECT_EQ(tutorial.Tutorial(), nullptr);
    EXPECT_EQ(tutorial.CountOnCanvas("ShootHint(copy)"), 0);
    EXPECT_EQ(tutorial.CountOnCanvas("HoldShootHint(copy)"), 0);
    EXPECT_TRUE(tutorial.Shooting().IsShootingBlocked());
    EXPECT_FALSE(tutorial.Shooting().IsShooting());
    EXPECT_EQ(tutorial.told.back(), "hint hold hidden");
    EXPECT_TRUE(tutorial.Told("timescale 1"));
    tutorial.Run(30);
    EXPECT_EQ(tutorial.Scale(), 1.0f);
}

TEST(Tutorial, ARestartInSlowMotionLeavesFullSpeedAndNoHintBeforeTheNextLevel)
{
    TutorialWorld tutorial;
    tutorial.StartWithATap();
    ASSERT_TRUE(tutorial.RunUntil([&] { return tutorial.Tutorial()->IsHoldHintShown(); }));
    ASSERT_EQ(tutorial.Scale(), 0.1f);
    tutorial.game.RunFrameWith([&] { tutorial.game.Machine()->HandleClick(ClickType::Restart); });
    EXPECT_EQ(tutorial.Scale(), 1.0f) << "before the next level's first frame";
    EXPECT_EQ(tutorial.CountOnCanvas("ShootHint(copy)"), 0) << "the hints left with their level";
    EXPECT_EQ(tutorial.CountOnCanvas("HoldShootHint(copy)"), 0);
    EXPECT_TRUE(tutorial.Told("timescale 1"));

    // The same tutorial again, from its start: hidden hints, shooting blocked.
    tutorial.Run(2);
    ASSERT_NE(tutorial.Tutorial(), nullptr);
    EXPECT_EQ(tutorial.CountOnCanvas("HoldShootHint(copy)"), 1);
    EXPECT_FALSE(tutorial.Tutorial()->IsHoldHintShown());
    tutorial.StartWithATap();
    TutorialWorld::Press();
    tutorial.Run(20);
    EXPECT_FALSE(tutorial.Shooting().IsShooting());
    EXPECT_EQ(tutorial.Scale(), 1.0f);
}

TEST(Tutorial, ContentMistakesAreNamedAndNeverReadPastTheParts)
{
    struct Case
    {
        const char* name;
        TutorialShape shape;
        const char* error;
    };
    const Case cases[] = {
        {"an indestructible wall at a part", {{15}, {Indestructible(60)}}, "Indestructible wall on tutorial"},
        {"fewer walls than zones",
         {{15, 45}, {Destructible(30, 2)}},
         "There is no wall for part 2 of 2 of the tutorial of Level_0(copy) (the level has 1 wall)"},
        {"no zone at all", {{}, {Destructible(30, 2)}}, "The tutorial of Level_0(copy) has no trigger zones"},
        {"a dodge without a wall to steer around after the shooting parts' walls",
         {{15}, {Destructible(30, 2)}, 40},
         "The dodge of the tutorial of Level_0(copy) has no wall to steer around after its shooting parts' walls"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TutorialWorld tutorial(c.shape);
        TutorialWorld::Press();
        tutorial.RunUntil([&] { return tutorial.game.HasErrorContaining(c.error); }, 600);
        EXPECT_TRUE(tutorial.game.HasErrorContaining(c.error))
            << (tutorial.game.errors.empty() ? "no error" : tutorial.game.errors.front());
        if (c.shape.dodgeZone >= 0)
        {
            // Taught the shooting, then ended instead of the dodge: full speed, no hint left.
            tutorial.Run(2);
            EXPECT_EQ(tutorial.Tutorial(), nullptr);
            EXPECT_EQ(tutorial.Scale(), 1.0f);
            EXPECT_EQ(tutorial.CountOnCanvas("SwipeHint(copy)"), 0);
            continue;
        }
        if (c.shape.zones.empty())
        {
            // Ended at once, shooting left free: the held finger fires.
            EXPECT_EQ(tutorial.Tutorial(), nullptr);
            tutorial.Run(20);
            EXPECT_TRUE(tutorial.Shooting().IsShooting());
            EXPECT_GT(tutorial.BulletsOut(), 0);
            continue;
        }
        // A part without a wall to burst ends only with the tutorial: here, with its level.
        tutorial.Run(120);
        ASSERT_NE(tutorial.Tutorial(), nullptr);
        TutorialWorld::Lift();
        tutorial.RunUntil([&] { return !tutorial.Tutorial() || tutorial.Tutorial()->IsHoldHintShown(); }, 120);
        tutorial.game.RunFrameWith([&] { tutorial.game.Machine()->HandleClick(ClickType::Restart); });
        EXPECT_EQ(tutorial.Scale(), 1.0f);
        EXPECT_EQ(tutorial.CountOnCanvas("HoldShootHint(copy)"), 0);
    }
}
