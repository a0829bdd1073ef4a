#include "app/report/LevelPlay.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/backends/null/NullPlatform.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/spline/SplineFollower.h"
#include "game/character/Character.h"
#include "game/character/CharacterMovementController.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/ILevelsLoader.h"
#include "game/levels/Level.h"
#include "game/levels/LevelConfig.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelsController.h"
#include "game/walls/DestructibleWall.h"

namespace Breakwall
{
namespace fs = std::filesystem;

double LevelPlay::ReachTime(size_t index) const
{
    const WallFacts& wall = facts.walls[index];
    float front = wall.distance - wall.depth * 0.5f - facts.characterRadius;
    for (const TrackPoint& point : track)
        if (point.distance >= front)
            return point.time;
    return -1;
}

float LevelPlay::Clearance(size_t index) const
{
    const WallFacts& wall = facts.walls[index];
    float reach = wall.depth * 0.5f + facts.characterRadius;
    float clearance = 1e30f;
    for (const TrackPoint& point : track)
        if (std::abs(point.distance - wall.distance) <= reach)
        {
            float left = wall.left - (point.offset + facts.characterRadius);
            float right = (point.offset - facts.characterRadius) - wall.right;
            clearance = std::min(clearance, std::max(left, right));
        }
    return clearance;
}

namespace
{
Varnello::LevelsController* Levels()
{
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    return mediator ? mediator->LevelsController() : nullptr;
}

Varnello::GameState State()
{
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    return mediator && mediator->StateMachine() ? mediator->StateMachine()->CurrentGameState()
                                                : Varnello::GameState::Initialization;
}
} // namespace

LevelPlay PlayLevel(int index, bool bot, const PlaySettings& settings, const fs::path& folder)
{
    LevelPlay play;
    fs::create_directories(folder);
    Options options;
    options.headless = true;
    options.level = index;
    options.seed = settings.seed;
    if (settings.fps > 0)
        options.fps = settings.fps;
    options.assetsDir = settings.assetsDir;
    options.dataDir = (folder / "data").string();
    fs::remove_all(*options.dataDir);
    if (bot)
    {
        options.autoplay = true;
        if (settings.skill != PlayerSkill::Perfect().name)
            options.skill = settings.skill;
    }
    else if (!settings.inputTimeline.empty())
    {
        options.inputFile = (folder / "input.jsonl").string();
        std::ofstream(*options.inputFile) << settings.inputTimeline;
    }
    else
    {
        // One tap, as a player who starts the level and then does nothing.
        options.inputFile = (folder / "tap.jsonl").string();
        std::ofstream(*options.inputFile) << "{\"t\":0.5,\"down\":true,\"x\":0.5,\"y\":0.3}\n"
                                          << "{\"t\":0.6,\"down\":false}\n";
    }

    int listener = Engine::Debug::AddListener(
        [&play](const std::string& message, const std::string&, Engine::LogType type)
        {
            if (type == Engine::LogType::Error || type == Engine::LogType::Exception || type == Engine::LogType::Assert)
                play.errors.push_back(message);
        });
    struct Unlisten
    {
        int key;
        ~Unlisten() { Engine::Debug::RemoveListener(key); }
    } unlisten{listener};
    GameSession session(options, std::make_unique<Engine::NullPlatform>());
    if (!session.Start(play.error))
        return play;
    Engine::World& world = session.World();
    Engine::Subscription resultSubscription;
    if (Varnello::LevelsController* levels = Levels())
        resultSubscription = levels->LevelEndedCallback().Subscribe(
            [&](Varnello::LevelResult ended)
            {
                if (play.resultTime >= 0)
                    return;
                play.result = Varnello::ToString(ended);
                play.resultTime = world.GetClock().gameTime;
            });
    // Frames one at a time through the headless platform, as a run of the game makes them.
    Engine::Platform& platform = session.Platform();
    platform.BeginRun(session.RunSetup());
    while (world.GetClock().gameTime < settings.maxSeconds)
    {
        if (play.resultTime >= 0 && world.GetClock().gameTime > play.resultTime + settings.afterResult)
            break;
        platform.RunOneFrame();
        if (settings.watch)
            settings.watch(play);

        double now = world.GetClock().gameTime;
        Varnello::LevelsController* levels = Levels();
        Varnello::Level* level = levels ? levels->CurrentLevel() : nullptr;
        Varnello::GameState state = State();
        if (!level || level->Owner().IsDestroyRequested())
            continue;
        if (!play.started && state != Varnello::GameState::Initialization)
        {
            play.started = true;
            play.facts = StudyLevel(*level);
            play.facts.peak = levels->CurrentLevelConfig() && levels->CurrentLevelConfig()->IsPeak();
            play.burstTimes.assign(play.facts.walls.size(), -1);
            play.firstHitTimes.assign(play.facts.walls.size(), -1);
        }
        if (!play.started)
            continue;
        if (play.startTime < 0 && state == Varnello::GameState::InProgress)
            play.startTime = now;
        Varnello::Character* character = level->GetLevelData().currentCharacter.Get();
        if (play.startTime >= 0 && character)
        {
            Engine::SplineFollower* follower = character->MovementController()->RoadFollower();
            float distance = static_cast<float>(follower->Percent()) * follower->Spline()->Length();
            play.track.push_back({now, distance, follower->MotionOffset().x});
            if (play.finishTime < 0 && character->IsFinishReached())
                play.finishTime = now;
            if (state == Varnello::GameState::Clashed && play.clashedWith.empty())
            {
                // The wall it ran into: the standing wall nearest to where it stopped.
                float nearest = 1e30f;
                for (size_t i = 0; i < play.facts.walls.size(); ++i)
                    if (play.burstTimes[i] < 0 && std::abs(play.facts.walls[i].distance - distance) < nearest)
                    {
                        nearest = std::abs(play.facts.walls[i].distance - distance);
                        play.clashedWith = play.facts.walls[i].name;
                    }
            }
        }
        for (size_t i = 0; i < play.facts.walls.size(); ++i)
            if (auto* wall = dynamic_cast<Varnello::DestructibleWall*>(play.facts.walls[i].wall.Get()))
            {
                if (play.firstHitTimes[i] < 0 && wall->CurrentHealth() < wall->StartHealth())
                    play.firstHitTimes[i] = now;
                if (play.burstTimes[i] < 0 && wall->IsDestructed())
                    play.burstTimes[i] = now;
            }
    }
    platform.EndRun();
    if (!play.started && play.error.empty())
        play.error = play.errors.empty() ? "no level was created" : play.errors.front();
    return play;
}

int CountLevels(const PlaySettings& settings, const fs::path& folder)
{
    Options options;
    options.headless = true;
    options.assetsDir = settings.assetsDir;
    options.dataDir = (folder / "count").string();
    GameSession session(options, std::make_unique<Engine::NullPlatform>());
    std::string error;
    if (!session.Start(error))
        return 0;
    Varnello::LevelsController* levels = Levels();
    return levels ? levels->LevelsLoader().GetAvailableLevelsCount() : 0;
}
} // namespace Breakwall
