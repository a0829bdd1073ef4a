// Speed and heap use of the levels played headless by the autoplay bot, in-process.
//
//   build/release/bench/game_bench [--level K] [--warm-up S] [--max-seconds S] [--seed N]
//
// Plays the levels of the catalogue one after another in one session, as a player does (a win
// moves on to the next level), from level K (a progress index, 0 by default) to the last one, or
// only level K when it is given; the session is the one `breakwall --headless --autoplay` runs,
// at the fixed frame time of the target frame rate. For each level, over its frames of play after
// its warm-up (the state InProgress, up to the finish or the clash):
//   - game/wall: game time against the wall time of the frames (how much faster than real time);
//   - the mean frame, the physics library's own step in it, and the rest of the frame (the
//     engine and the game) against the library's time; the engine's own part of the physics
//     steps (taking changes in, writing motion back, finding contacts) against the library's;
//   - the bodies in the simulation after each frame, and how many of them sleep, on average;
//   - allocations (every operator new of the program, the physics library's included) per frame,
//     per burst (the frame a wall bursts and the two after it), per shot and per hit once the
//     bullet pool is warm (every pooled bullet has flown), bursts left out. A shot or a hit is
//     charged with every allocation of the frames it happens in, so those two are upper bounds.
//     The session's first burst is shown apart: the physics library's lists grow to the size
//     that bursts need there.
// A summary line gives the slowest level's game/wall, the highest rest/library share and the
// allocations per burst after the first. Each level also prints a checksum of every object's
// local placement in every frame: two builds that play the same seed the same way print the
// same checksums.
// The warm-up is the first S seconds of game time of each level (default 3): the level is made
// and its first bullets, walls and routines come into use there.
//
// To find where allocations in play come from, break on the function that every counted
// allocation calls:
//   gdb -ex 'break AllocationAfterWarmUp' -ex run --args build/release/bench/game_bench --level 1
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "app/GameSession.h"
#include "app/Options.h"
#include "bench/AllocationCounter.h"
#include "engine/backends/null/NullPlatform.h"
#include "engine/base/Hash.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "game/character/Character.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Level.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelsController.h"
#include "game/levels/LevelsLoaderFromResources.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/CommonBullet.h"
#include "game/walls/DestructibleWall.h"

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bench::allocationCount;

struct Settings
{
    std::optional<int> level; // from level 0 to the last when not given
    double warmUp = 3.0;
    double maxSeconds = 120.0;    // of game time for each level
    std::optional<uint64_t> seed; // the game's own seed when not given
};

bool ParseArguments(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (name == "--level")
            settings.level = static_cast<int>(std::strtol(value, &end, 10));
        else if (name == "--warm-up")
            settings.warmUp = std::strtod(value, &end);
        else if (name == "--max-seconds")
            settings.maxSeconds = std::strtod(value, &end);
        else if (name == "--seed")
            settings.seed = std::strtoull(value, &end, 10);
        else
            return false;
        if (!end || *end != '\0')
            return false;
    }
    return (!settings.level || *settings.level >= 0) && settings.warmUp >= 0 && settings.maxSeconds > 0;
}

// Sees which bullets were fired and which hit something in the last frame: a bullet is fired
// when it is active and was not before (or its lived time went back to its start); it has hit
// something when it went back to the pool before its life time was over.
class ShotWatcher
{
public:
    struct Seen
    {
        int fired = 0;
        int hits = 0;
    };
    Seen Update()
    {
        bullets_.clear();
        if (Varnello::Mediator* mediator = Varnello::Mediator::Instance())
            if (ObjectPool::ObjectPooler* pooler = mediator->ObjectPooler())
                pooler->Owner().GetComponentsInChildren(bullets_, true);
        Seen seen;
        for (Varnello::CommonBullet* bullet : bullets_)
        {
            bool active = bullet->Owner().ActiveInHierarchy();
            auto [state, isNew] = last_.try_emplace(bullet, State{});
            State& last = state->second;
            if (active && (!last.active || bullet->LivedTime() < last.livedTime))
            {
                ++seen.fired;
                last.flown = true;
            }
            if (!active && last.active && last.livedTime <= bullet->LifeTime())
                ++seen.hits;
            last.active = active;
            last.livedTime = bullet->LivedTime();
        }
        return seen;
    }
    // Every bullet of the pool has flown at least once.
    bool PoolWarm() const
    {
        if (last_.empty())
            return false;
        for (const auto& [bullet, state] : last_)
            if (!state.flown)
                return false;
        return true;
    }
    size_t PoolSize() const { return last_.size(); }

private:
    struct State
    {
        bool active = false;
        bool flown = false;
        float livedTime = 0;
    };
    std::vector<Varnello::CommonBullet*> bullets_;
    std::unordered_map<const Varnello::CommonBullet*, State> last_;
};

// Watches one level copy: the walls that have burst (a burst wall removes itself later) and the
// character reaching the finish.
class LevelWatcher
{
public:
    explicit LevelWatcher(Varnello::Level& level) : level_(&level)
    {
        for (const Engine::Ref<Varnello::WallBase>& wall : level.GetContainedWalls())
            if (auto* destructible = dynamic_cast<Varnello::DestructibleWall*>(wall.Get()))
                walls_.push_back(destructible);
        character_ = level.GetLevelData().currentCharacter;
        if (character_)
            finishSubscription_ = character_->FinishReachedCallback().Subscribe([this] { finished_ = true; });
    }
    LevelWatcher(const LevelWatcher&) = delete;
    LevelWatcher& operator=(const LevelWatcher&) = delete;

    bool Watches(const Varnello::Level* level) const { return level_.Get() == level; }
    bool Finished() const { return finished_; }
    // Walls burst since the last call.
    int Update()
    {
        int burst = 0;
        for (const Engine::Ref<Varnello::DestructibleWall>& wall : walls_)
            burst += !wall || wall->IsDestructed();
        int fresh = burst - burst_;
        burst_ = burst;
        return fresh;
    }

private:
    Engine::Ref<Varnello::Level> level_;
    Engine::Ref<Varnello::Character> character_;
    Engine::Subscription finishSubscription_;
    std::vector<Engine::Ref<Varnello::DestructibleWall>> walls_;
    bool finished_ = false;
    int burst_ = 0;
};

// A burst loosens its parts over this many frames (the frame of the burst and the physics steps
// after it, which bring the parts' bodies into the simulation).
constexpr int BurstFrames = 3;

struct Frame
{
    int64_t number;
    double time;
    uint64_t allocations;
    int shots;
    int hits;
    int bursts;
    bool inBurst;    // the frame of a burst or one of the frames right after it
    bool firstBurst; // ... of the session's first burst
    double wallSeconds;
    double librarySeconds;
    double enginePhysicsSeconds; // the engine's own part of the physics steps
    int simulated;               // bodies in the simulation after the frame
    int sleeping;                // ... of which asleep
};

struct LevelRun
{
    int level = 0;
    std::string name;
    std::string result = "none";
    double start = 0;          // of game time, unscaled
    std::vector<Frame> frames; // of play after the warm-up
    Engine::ByteHash checksum; // of every placement in every frame of play
};

struct SessionRun
{
    int rate = 0;
    double frameTime = 0;
    double warmPoolTime = -1;
    size_t poolSize = 0;
    uint64_t firstBurstAllocations = 0;
    std::vector<LevelRun> levels;
};

// Mixes the bits of every local placement in the world into `hash`.
void HashPlacements(const Engine::SceneObject& object, Engine::ByteHash& hash)
{
    const Engine::Transform& transform = object.GetTransform();
    Engine::Vector3 position = transform.LocalPosition();
    Engine::Quaternion rotation = transform.LocalRotation();
    const float values[7] = {position.x, position.y, position.z, rotation.w, rotation.x, rotation.y, rotation.z};
    hash.Add(values);
    for (const auto& child : object.Children())
        HashPlacements(*child, hash);
}

double Mean(uint64_t total, int64_t count)
{
    return count ? static_cast<double>(total) / static_cast<double>(count) : 0.0;
}

// Plays the levels; false when the session could not start.
bool Play(const Settings& settings, const fs::path& dataFolder, SessionRun& run)
{
    Breakwall::Options options;
    options.headless = true;
    options.autoplay = true;
    options.level = settings.level.value_or(0);
    options.seed = settings.seed;
    options.dataDir = dataFolder.string();

    Breakwall::GameSession session(options, std::make_unique<Engine::NullPlatform>());
    std::string error;
    if (!session.Start(error))
    {
        std::fprintf(stderr, "game_bench: %s\n", error.c_str());
        return false;
    }
    Engine::World& world = session.World();
    Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(&world);
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    Varnello::LevelsController* levels = mediator ? mediator->LevelsController() : nullptr;
    Varnello::StateMachine* machine = mediator ? mediator->StateMachine() : nullptr;
    if (!levels || !machine)
    {
        std::fprintf(stderr, "game_bench: the scene has no levels controller or state machine\n");
        return false;
    }
    int wanted =
        settings.level ? 1 : std::max(1, levels->LevelsLoader().GetAvailableLevelsCount() - options.level.value());
    int results = 0;
    int64_t lastResultFrame = -1;
    Engine::Subscription resultSubscription = levels->LevelEndedCallback().Subscribe(
        [&](Varnello::LevelResult ended)
        {
            if (!run.levels.empty() && run.levels.back().result == "none")
                run.levels.back().result = Varnello::ToString(ended);
            ++results;
            lastResultFrame = world.GetClock().frameCount;
        });

    ShotWatcher shots;
    std::unique_ptr<LevelWatcher> level;
    int burstFramesLeft = 0;
    bool firstBurstSeen = false, inFirstBurst = false;
    run.rate = std::max(1, Engine::Application::TargetFrameRate());
    run.frameTime = 1.0 / run.rate;
    // Frames one at a time through the headless platform, as a run of the game makes them.
    Engine::Platform& platform = session.Platform();
    platform.BeginRun(session.RunSetup());
    for (;;)
    {
        double now = world.GetClock().unscaledTime;
        if (results >= wanted && world.GetClock().frameCount > lastResultFrame + 2)
            break;
        if (!run.levels.empty() && now - run.levels.back().start >= settings.maxSeconds)
            break;
        // A frame of play after the level's warm-up is counted, and calls AllocationAfterWarmUp
        // for each allocation.
        bool counted = level && !run.levels.empty() && now - run.levels.back().start >= settings.warmUp &&
                       machine->CurrentGameState() == Varnello::GameState::InProgress && !level->Finished();
        Bench::afterWarmUp = counted;
        uint64_t before = allocationCount.load();
        double libraryBefore = physics ? physics->Counters().librarySeconds : 0.0;
        double engineBefore = physics ? physics->Counters().engineSeconds : 0.0;
        Clock::time_point frameStart = Clock::now();
        Bench::counting = true;
        platform.RunOneFrame();
        Bench::counting = false;
        double frameSeconds = std::chrono::duration<double>(Clock::now() - frameStart).count();
        uint64_t made = allocationCount.load() - before;
        double librarySeconds = (physics ? physics->Counters().librarySeconds : 0.0) - libraryBefore;
        double engineSeconds = (physics ? physics->Counters().engineSeconds : 0.0) - engineBefore;

        // A new level copy begins a new run.
        Varnello::Level* current = levels->CurrentLevel();
        if (current && (!level || !level->Watches(current)))
        {
            level = std::make_unique<LevelWatcher>(*current);
            LevelRun next;
            auto* catalogue = dynamic_cast<Varnello::LevelsLoaderFromResources*>(&levels->LevelsLoader());
            next.level = catalogue ? catalogue->LastParsedIndex() : static_cast<int>(run.levels.size());
            next.name = current->Owner().Name();
            next.start = world.GetClock().unscaledTime;
            run.levels.push_back(std::move(next));
            burstFramesLeft = 0;
            counted = false;
        }
        if (run.levels.empty())
            continue;
        LevelRun& playing = run.levels.back();
        for (const auto& root : world.Roots())
            HashPlacements(*root, playing.checksum);
        ShotWatcher::Seen seen = shots.Update();
        int burst = level ? level->Update() : 0;
        if (burst > 0)
        {
            burstFramesLeft = BurstFrames;
            inFirstBurst = !firstBurstSeen;
            firstBurstSeen = true;
        }
        bool inBurst = burstFramesLeft > 0;
        burstFramesLeft = std::max(0, burstFramesLeft - 1);
        if (inBurst && inFirstBurst)
            run.firstBurstAllocations += made;
        if (run.warmPoolTime < 0 && shots.PoolWarm())
            run.warmPoolTime = world.GetClock().unscaledTime;
        // The frame in which play ends (the finish, a clash) belongs to the level's end.
        counted = counted && machine->CurrentGameState() == Varnello::GameState::InProgress && !level->Finished();
        if (counted)
            playing.frames.push_back({world.GetClock().frameCount, world.GetClock().unscaledTime, made, seen.fired,
                                      seen.hits, burst, inBurst, inBurst && inFirstBurst, frameSeconds, librarySeconds,
                                      engineSeconds, physics ? physics->SimulatedBodies() : 0,
                                      physics ? physics->SleepingBodies() : 0});
    }
    Bench::afterWarmUp = false;
    platform.EndRun();
    run.poolSize = shots.PoolSize();
    return true;
}

struct Figures
{
    double gameOverWall = 0;
    double restOverLibrary = 0;
    double engineOverLibrary = 0;
    uint64_t burstAllocations = 0; // after the session's first burst
    int64_t bursts = 0;
};

Figures Report(const SessionRun& session, const LevelRun& run, double warmUp)
{
    const auto frameCount = static_cast<int64_t>(run.frames.size());
    uint64_t all = 0, burstAllocations = 0, shotAllocations = 0, hitAllocations = 0;
    int64_t allocatingFrames = 0, burstFrames = 0, bursts = 0, shots = 0, hits = 0;
    double wall = 0, library = 0, enginePhysics = 0;
    int64_t simulated = 0, sleeping = 0;
    for (const Frame& frame : run.frames)
    {
        wall += frame.wallSeconds;
        library += frame.librarySeconds;
        enginePhysics += frame.enginePhysicsSeconds;
        simulated += frame.simulated;
        sleeping += frame.sleeping;
        all += frame.allocations;
        allocatingFrames += frame.allocations > 0;
        if (frame.inBurst)
        {
            if (!frame.firstBurst)
            {
                bursts += frame.bursts;
                burstAllocations += frame.allocations;
                ++burstFrames;
            }
            continue;
        }
        if (session.warmPoolTime < 0 || frame.time <= session.warmPoolTime)
            continue;
        shots += frame.shots;
        hits += frame.hits;
        if (frame.shots > 0)
            shotAllocations += frame.allocations;
        if (frame.hits > 0)
            hitAllocations += frame.allocations;
    }
    double gameSeconds = static_cast<double>(frameCount) * session.frameTime;
    double frameMicro = frameCount ? wall / static_cast<double>(frameCount) * 1e6 : 0.0;
    double libraryMicro = frameCount ? library / static_cast<double>(frameCount) * 1e6 : 0.0;
    double restMicro = frameMicro - libraryMicro;
    Figures figures;
    figures.gameOverWall = wall > 0 ? gameSeconds / wall : 0.0;
    figures.restOverLibrary = libraryMicro > 0 ? restMicro / libraryMicro : 0.0;
    double engineMicro = frameCount ? enginePhysics / static_cast<double>(frameCount) * 1e6 : 0.0;
    figures.engineOverLibrary = libraryMicro > 0 ? engineMicro / libraryMicro : 0.0;
    figures.burstAllocations = burstAllocations;
    figures.bursts = bursts;

    std::printf("level %d (%s): %s, %lld frames of play after a warm-up of %.1f s at %d frames per second, "
                "placements %016llx\n",
                run.level, run.name.c_str(), run.result.c_str(), static_cast<long long>(frameCount), warmUp,
                session.rate, static_cast<unsigned long long>(run.checksum.value));
    std::printf("  game/wall          %9.1f x    (%.2f s of game time in %.4f s)\n", figures.gameOverWall, gameSeconds,
                wall);
    std::printf("  frame              %9.2f us   physics library %.2f us, the rest %.2f us: rest/library %.3f\n",
                frameMicro, libraryMicro, restMicro, figures.restOverLibrary);
    std::printf("  engine physics     %9.2f us   the engine's own part of the physics steps: engine/library %.3f\n",
                engineMicro, figures.engineOverLibrary);
    std::printf("  bodies             %9.1f      simulated a frame, %.1f of them asleep\n",
                frameCount ? static_cast<double>(simulated) / static_cast<double>(frameCount) : 0.0,
                frameCount ? static_cast<double>(sleeping) / static_cast<double>(frameCount) : 0.0);
    std::printf("  allocations/frame  %9.3f      (%llu in all, %lld frames allocated)\n", Mean(all, frameCount),
                static_cast<unsigned long long>(all), static_cast<long long>(allocatingFrames));
    std::printf("  allocations/burst  %9.1f      (%lld walls burst, %lld frames; the session's first burst left out)\n",
                Mean(burstAllocations, bursts), static_cast<long long>(bursts), static_cast<long long>(burstFrames));
    if (session.warmPoolTime >= 0)
    {
        std::printf("  allocations/shot   %9.3f      at most (%lld shots)\n", Mean(shotAllocations, shots),
                    static_cast<long long>(shots));
        std::printf("  allocations/hit    %9.3f      at most (%lld hits)\n", Mean(hitAllocations, hits),
                    static_cast<long long>(hits));
    }
    else
        std::printf("  allocations/shot   the bullet pool never warmed up (not every bullet flew)\n");

    std::vector<Frame> largest = run.frames;
    std::sort(largest.begin(), largest.end(),
              [](const Frame& a, const Frame& b) { return a.allocations > b.allocations; });
    int listed = 0;
    for (const Frame& frame : largest)
    {
        if (frame.allocations == 0 || listed == 5)
            break;
        if (listed++ == 0)
            std::printf("  largest frames     frame   time  allocations  shots  hits  burst\n");
        std::printf("                    %6lld %6.2f %9llu %8d %5d  %s\n", static_cast<long long>(frame.number),
                    frame.time, static_cast<unsigned long long>(frame.allocations), frame.shots, frame.hits,
                    frame.firstBurst ? "first"
                    : frame.inBurst  ? "yes"
                                     : "");
    }
    return figures;
}
} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseArguments(argc, argv, settings))
    {
        std::fprintf(stderr, "usage: game_bench [--level K] [--warm-up S] [--max-seconds S] [--seed N]\n");
        return 2;
    }

    std::error_code fsError;
    fs::path dataFolder = fs::temp_directory_path(fsError) / ("game_bench-" + std::to_string(::getpid()));
    fs::create_directories(dataFolder, fsError);
    SessionRun session;
    bool played = Play(settings, dataFolder, session);
    fs::remove_all(dataFolder, fsError);
    if (!played)
        return 1;

    Figures worst{1e300, 0, 0, 0, 0};
    for (const LevelRun& run : session.levels)
    {
        Figures figures = Report(session, run, settings.warmUp);
        worst.gameOverWall = std::min(worst.gameOverWall, figures.gameOverWall);
        worst.restOverLibrary = std::max(worst.restOverLibrary, figures.restOverLibrary);
        worst.engineOverLibrary = std::max(worst.engineOverLibrary, figures.engineOverLibrary);
        worst.burstAllocations += figures.burstAllocations;
        worst.bursts += figures.bursts;
    }
    std::printf("bullet pool of %zu, warm from %.2f s; the session's first burst made %llu allocations\n",
                session.poolSize, session.warmPoolTime, static_cast<unsigned long long>(session.firstBurstAllocations));
    std::printf("%zu levels: the slowest game/wall %.1f x, the highest rest/library %.3f, the highest engine "
                "physics/library %.3f, %.2f allocations a burst after the first\n",
                session.levels.size(), worst.gameOverWall, worst.restOverLibrary, worst.engineOverLibrary,
                Mean(worst.burstAllocations, worst.bursts));
    return 0;
}
