// The follow camera on the real levels, played by the bot: the walls ahead come into view in the
// middle of the screen, curves and all, and at a win the character stays in view on every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/camera/CamerasController.h"
#include "game/walls/DestructibleWall.h"
#include "tests/app/play/PlaySupport.h"

using namespace PlayTests;

namespace
{
// The character's feet and the top of its head, as the camera must keep them in view.
constexpr float CharacterHeight = 1.8f;

TEST(CameraFraming, AtAWinTheCharacterStaysInViewOnEveryFrame)
{
    Scratch scratch("win-camera");
    for (int index = 0; index < CountLevels(); ++index)
    {
        SCOPED_TRACE(fmt::format("level index {}", index));
        Breakwall::PlaySettings settings;
        settings.afterResult = 3.0; // the walk into the end area, the win framing and the win screen
        int framesSeen = 0;
        int framesOut = 0;
        std::string firstOut;
        settings.watch = [&](const Breakwall::LevelPlay& play)
        {
            Varnello::Character* character = PlayedCharacter();
            if (!character || !character->IsFinishReached() || play.result == "Lose")
                return;
            ++framesSeen;
            Engine::Vector3 feet = character->CacheTransform().Position();
            for (Engine::Vector3 point : {feet, feet + Engine::Vector3(0, CharacterHeight, 0)})
            {
                OnScreen seen = Project(point);
                if (seen.Inside())
                    continue;
                if (framesOut++ == 0)
                    firstOut = fmt::format("frame {} of the win ({}): at ({:.2f}, {:.2f}){}", framesSeen,
                                           Varnello::ToString(State()), seen.x, seen.y,
                                           seen.inFront ? "" : ", behind the camera");
                break;
            }
        };
        Breakwall::LevelPlay play = Breakwall::PlayLevel(index, true, settings, scratch.path / "play");
        ASSERT_EQ(play.result, "Win") << play.error;
        EXPECT_GT(framesSeen, 150) << "the walk, the win framing and the win screen were watched";
        EXPECT_EQ(framesOut, 0) << framesOut << " frames lost the character; the first: " << firstOut;
    }
}
} // namespace

namespace
{
// Every frame of the run, the middle of each standing wall 15 to 45 units ahead, and the road's
// centre line 12 and 40 units ahead, show near the middle of the screen's width, on the
// straights and the curves alike, whichever lane the bot takes: the road ahead fills the view
// rather than the grass beside it.
TEST(CameraFraming, TheWallsAheadComeIntoViewInTheMiddleOfTheScreen)
{
    Scratch scratch("road-camera");
    for (int index = 0; index < CountLevels(); ++index)
    {
        SCOPED_TRACE(fmt::format("level index {}", index));
        float worst = 0;
        float roadWorst[2] = {0, 0};
        std::set<const Varnello::DestructibleWall*> bursts;
        size_t shakenBursts = 0;
        std::string worstAt;
        Breakwall::PlaySettings settings;
        settings.watch = [&](const Breakwall::LevelPlay& play)
        {
            Varnello::Character* character = PlayedCharacter();
            if (!character || State() != Varnello::GameState::InProgress || play.track.empty())
                return;
            float distance = play.track.back().distance;
            // A burst jolts the camera in the frame it happens.
            for (const Breakwall::WallFacts& wall : play.facts.walls)
                if (auto* burst = dynamic_cast<Varnello::DestructibleWall*>(wall.wall.Get());
                    burst && burst->IsDestructed() && bursts.insert(burst).second)
                {
                    auto* cameras = Varnello::Mediator::Instance()->CamerasController();
                    shakenBursts += cameras && cameras->Main() && cameras->Main()->IsShaking();
                }
            for (float ahead : {12.0f, 40.0f})
            {
                size_t at = std::min(play.facts.centre.size() - 1, static_cast<size_t>(distance + ahead));
                OnScreen seen = Project(play.facts.centre[at].position);
                float off = seen.inFront ? std::abs(seen.x - 0.5f) : 1.0f;
                if (off > roadWorst[ahead > 20])
                    roadWorst[ahead > 20] = off;
            }
            for (const Breakwall::WallFacts& wall : play.facts.walls)
            {
                auto* destructible = dynamic_cast<Varnello::DestructibleWall*>(wall.wall.Get());
                if (!wall.wall || (destructible && destructible->IsDestructed()))
                    continue;
                float ahead = wall.distance - distance;
                if (ahead < 15 || ahead > 45)
                    continue;
                OnScreen seen = Project(wall.wall->GetTransform().Position());
                float off = seen.inFront ? std::abs(seen.x - 0.5f) : 1.0f;
                if (off > worst)
                {
                    worst = off;
                    worstAt = fmt::format("{} {:.0f} units ahead at x {:.2f}", wall.name, ahead, seen.x);
                }
            }
        };
        Breakwall::LevelPlay play = Breakwall::PlayLevel(index, true, settings, scratch.path / "play");
        ASSERT_EQ(play.result, "Win") << play.error;
        // The bot runs at the road's edges past the walls it avoids; the walls themselves cover
        // half the road, so their middles stand off the road's centre line.
        EXPECT_LT(worst, 0.25f) << "the farthest from the middle: " << worstAt;
        EXPECT_LT(roadWorst[0], 0.2f) << "the road's centre 12 units ahead";
        EXPECT_LT(roadWorst[1], 0.2f) << "the road's centre 40 units ahead";
        EXPECT_EQ(shakenBursts, bursts.size()) << "every burst shook the camera";
    }
}
} // namespace
