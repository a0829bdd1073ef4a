// Health numbers read at a glance, on the real levels as the bot plays them: on every frame at
// most one wall shows its number, the nearest one still standing ahead of the character, so that
// two numbers never overlap.
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/WorldLabel.h"
#include "game/character/CharacterMovementController.h"
#include "game/walls/DestructibleWall.h"
#include "tests/app/play/PlaySupport.h"

using namespace PlayTests;

TEST(HealthLabels, OnEveryFrameOnlyTheNearestStandingWallAheadShowsItsNumber)
{
    TempFolder scratch("breakwall-health-labels");
    std::vector<Engine::WorldLabel*> labels;
    for (int level = 0; level < CountLevels(); ++level)
    {
        SCOPED_TRACE(fmt::format("level {}", level));
        int framesWithALabel = 0, mistakes = 0;
        Breakwall::PlaySettings settings;
        settings.watch = [&](const Breakwall::LevelPlay& play)
        {
            Engine::World* world = Engine::World::Current();
            if (!world || play.track.empty())
                return;
            Engine::WorldLabel::ActiveLabels(*world, labels);
            std::vector<const Engine::WorldLabel*> shown;
            for (const Engine::WorldLabel* label : labels)
                if (label->ScreenPlacement())
                    shown.push_back(label);
            // The wall that should show: the first standing destructible one whose back is ahead.
            const Engine::WorldLabel* expected = nullptr;
            float reached = play.track.back().distance;
            for (const Breakwall::WallFacts& wall : play.facts.walls)
                if (auto* destructible = dynamic_cast<Varnello::DestructibleWall*>(wall.wall.Get());
                    destructible && !destructible->IsDestructed() && wall.distance + wall.depth * 0.5f > reached)
                {
                    expected = destructible->HealthText();
                    break;
                }
            framesWithALabel += !shown.empty();
            bool right = shown.size() <= 1 && (shown.empty() || shown.front() == expected);
            if (!right && mistakes++ == 0)
                ADD_FAILURE() << shown.size() << " numbers shown at distance " << reached;
        };
        Breakwall::LevelPlay play = Breakwall::PlayLevel(level, true, settings, scratch.path / "play");
        ASSERT_TRUE(play.started) << play.error;
        if (play.facts.WallsToShoot() > 0)
        {
            EXPECT_GT(framesWithALabel, 0) << "some number shows";
        }
    }
}
