// The follow camera on the real levels, played by the bot: the walls ahead come into view in the
// middle of the screen, curves and all, and at a win the character stays in view on every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/MeshRenderer.h"
#include "game/camera/CamerasController.h"
#include "game/walls/DestructibleWall.h"
#include "tests/app/play/PlaySupport.h"

using namespace PlayTests;

namespace
{
// The character's feet and the top of its head, as the camera must keep them in view.
constexpr float CharacterHeight = 1.8f;

// The first object named `name` in the tree of `object`, or none.
Engine::SceneObject* FindInTree(Engine::SceneObject& object, const std::string& name)
{
    if (object.Name() == name)
        return &object;
    for (const auto& child : object.Children())
        if (Engine::SceneObject* found = FindInTree(*child, name))
            return found;
    return nullptr;
}

// Whether the segment from `from` to `to` passes through the box of `renderer`'s mesh grown by
// `margin` on every side (in the mesh's own axes).
bool Crosses(const Engine::MeshRenderer& renderer, Engine::Vector3 from, Engine::Vector3 to, float margin)
{
    const Engine::Transform& box = renderer.GetTransform();
    Engine::Vector3 a = box.InverseTransformPoint(from), b = box.InverseTransformPoint(to);
    Engine::Vector3 half = renderer.size * 0.5f + Engine::Vector3(margin);
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis)
    {
        float delta = b[axis] - a[axis];
        if (std::abs(delta) < 1e-6f)
        {
            if (std::abs(a[axis]) > half[axis])
                return false;
            continue;
        }
        float t0 = (-half[axis] - a[axis]) / delta, t1 = (half[axis] - a[axis]) / delta;
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    return enter <= leave;
}

// At a win the camera keeps the character in view on every frame, and the finish gate's banner,
// which the camera passes on its way after the character, never stands between them nor comes
// within the camera's near clip.
TEST(CameraFraming, AtAWinTheCharacterStaysInViewOnEveryFrame)
{
    TempFolder scratch("breakwall-win-camera");
    for (int index = 0; index < CountLevels(); ++index)
    {
        SCOPED_TRACE(fmt::format("level index {}", index));
        Breakwall::PlaySettings settings;
        settings.afterResult = 3.0; // the walk into the end area, the win framing and the win screen
        int framesSeen = 0;
        int framesOut = 0;
        std::string firstOut;
        int bannerFrames = 0, framesWithoutBanner = 0;
        std::string firstBanner;
        settings.watch = [&](const Breakwall::LevelPlay& play)
        {
            Varnello::Character* character = PlayedCharacter();
            if (!character || !character->IsFinishReached() || play.result == "Lose")
                return;
            ++framesSeen;
            Engine::Vector3 feet = character->CacheTransform().Position();
            Engine::Camera* camera = Engine::Camera::Main();
            Engine::SceneObject* banner =
                FindInTree(Varnello::Mediator::Instance()->LevelsController()->CurrentLevel()->Owner(), "Banner");
            auto* bannerMesh = banner ? banner->GetComponent<Engine::MeshRenderer>() : nullptr;
            if (camera && bannerMesh)
            {
                Engine::Vector3 eye = camera->GetTransform().Position();
                bool hidden = Crosses(*bannerMesh, eye, feet + Engine::Vector3(0, CharacterHeight * 0.5f, 0), 0) ||
                              Crosses(*bannerMesh, eye, eye, camera->nearClip);
                if (hidden && bannerFrames++ == 0)
                    firstBanner = fmt::format("frame {} of the win ({}): the camera at ({:.2f}, {:.2f}, {:.2f})",
                                              framesSeen, Varnello::ToString(State()), eye.x, eye.y, eye.z);
            }
            else
                ++framesWithoutBanner;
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
        EXPECT_EQ(framesWithoutBanner, 0) << "the finish gate's banner was looked for on every frame";
        EXPECT_EQ(bannerFrames, 0) << bannerFrames << " frames had the banner in the way; the first: " << firstBanner;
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
    TempFolder scratch("breakwall-road-camera");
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
