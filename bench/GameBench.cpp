// Speed and heap use of a whole level played headless by the autoplay bot, in-process.
//
//   build/release/bench/game_bench [--level K] [--warm-up S] [--max-seconds S] [--seed N]
//
// Plays level K (progress index, default 0) from the first press to its result with the same
// session as `breakwall --headless --autoplay`, at the fixed frame time of the target frame rate,
// and prints:
//   - game time / wall time: how much faster than real time the level runs (the whole run,
//     loading excluded, and the steady part after the warm-up);
//   - allocations per frame after the warm-up: every operator new of the program while the world
//     runs its frames (the physics library allocates through it too), with the frames that did
//     allocate and the largest ones;
//   - allocations per burst: a wall bursting loosens its parts into physics bodies;
//   - allocations per shot once the bullet pool is warm (every pooled bullet has flown): at most
//     every allocation outside bursts over the shots, and the cost of firing itself (frames that
//     fired a bullet against those that did not).
// The warm-up is the first S seconds of game time (default 3): the level is created and the first
// bullets, walls and routines come into use there. The run ends a few frames after the result.
//
// To find where steady-play allocations come from, break on the function that every counted
// allocation after the warm-up calls:
//   gdb -ex 'break AllocationAfterWarmUp' -ex run --args build/release/bench/game_bench
#include <algorithm>
#include <atomic>

#include "bench/AllocationCounter.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "game/core/Mediator.h"
#include "game/levels/Level.h"
#include "game/levels/LevelResult.h"
#include "game/levels/LevelsController.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/BulletBase.h"
#include "game/walls/DestructibleWall.h"

// ---- allocation count ---------------------------------------------------------------------

using Bench::afterWarmUp;
using Bench::allocationCount;
using Bench::counting;

void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

// ---- the run ------------------------------------------------------------------------------

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Settings
{
    int level = 0;
    double warmUp = 3.0;
    double maxSeconds = 120.0;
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
    return settings.level >= 0 && settings.warmUp >= 0 && settings.maxSeconds > 0;
}

// Sees which bullets were fired in the last frame: a bullet is fired when it is active and was not
// before, or its lived time went back to its start.
class ShotWatcher
{
public:
    // Bullets fired since the last call.
    int Update()
    {
        bullets_.clear();
        if (Varnello::Mediator* mediator = Varnello::Mediator::Instance())
            if (ObjectPool::ObjectPooler* pooler = mediator->ObjectPooler())
                pooler->Owner().GetComponentsInChildren(bullets_, true);
        int fired = 0;
        for (Varnello::CommonBullet* bullet : bullets_)
        {
            bool active = bullet->Owner().ActiveInHierarchy();
            auto [seen, isNew] = last_.try_emplace(bullet, Seen{});
            if (active && (!seen->second.active || bullet->LivedTime() < seen->second.livedTime))
            {
                ++fired;
                seen->second.flown = true;
            }
            seen->second.active = active;
            seen->second.livedTime = bullet->LivedTime();
        }
        return fired;
    }
    // Every bullet of the pool has flown at least once.
    bool PoolWarm() const
    {
        if (last_.empty())
            return false;
        for (const auto& [bullet, seen] : last_)
            if (!seen.flown)
                return false;
        return true;
    }
    size_t PoolSize() const { return last_.size(); }

private:
    struct Seen
    {
        bool active = false;
        bool flown = false;
        float livedTime = 0;
    };
    std::vector<Varnello::CommonBullet*> bullets_;
    std::unordered_map<const Varnello::CommonBullet*, Seen> last_;
};

// Counts the walls of the current level that have burst (a burst wall removes itself later).
class BurstWatcher
{
public:
    int Update()
    {
        Varnello::Mediator* mediator = Varnello::Mediator::Instance();
        Varnello::LevelsController* levels = mediator ? mediator->LevelsController() : nullptr;
        Varnello::Level* level = levels ? levels->CurrentLevel() : nullptr;
        if (!level)
            return 0;
        if (level != level_.Get())
        {
            level_ = level;
            walls_.clear();
            for (const Engine::Ref<Varnello::WallBase>& wall : level->GetContainedWalls())
                if (auto* destructible = dynamic_cast<Varnello::DestructibleWall*>(wall.Get()))
                    walls_.push_back(destructible);
            burst_ = 0;
        }
        int burst = 0;
        for (const Engine::Ref<Varnello::DestructibleWall>& wall : walls_)
            burst += !wall || wall->IsDestructed();
        int fresh = burst - burst_;
        burst_ = burst;
        return fresh;
    }

private:
    Engine::Ref<Varnello::Level> level_;
    std::vector<Engine::Ref<Varnello::DestructibleWall>> walls_;
    int burst_ = 0;
};

// A burst loosens its parts over this many frames (the frame of the burst and the physics steps
// after it, which build the parts' bodies).
constexpr int BurstFrames = 3;

struct Frame
{
    int64_t number;
    double time;
    uint64_t allocations;
    int shots;
    int bursts;
    bool inBurst; // the frame of a burst or one of the frames right after it
};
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

    Breakwall::Options options;
    options.headless = true;
    options.autoplay = true;
    options.level = settings.level;
    options.seed = settings.seed;
    options.dataDir = dataFolder.string();

    std::vector<Frame> frames;
    std::vector<double> burstTimes; // from the start, warm-up included
    frames.reserve(static_cast<size_t>(settings.maxSeconds * 240));
    std::string result = "none";
    double wallSeconds = 0;
    double steadyWallSeconds = 0;
    double gameSeconds = 0;
    double steadyGameSeconds = 0;
    double warmPoolTime = -1;
    size_t poolSize = 0;
    int rate = 0;
    {
        Breakwall::GameSession session(options);
        std::string error;
        if (!session.Start(error))
        {
            std::fprintf(stderr, "game_bench: %s\n", error.c_str());
            return 1;
        }
        Engine::World& world = session.World();
        int64_t resultFrame = -1;
        if (Varnello::Mediator* mediator = Varnello::Mediator::Instance())
            if (Varnello::LevelsController* levels = mediator->LevelsController())
                levels->LevelEndedCallback.Subscribe(&result, &result,
                                                     [&](Varnello::LevelResult ended)
                                                     {
                                                         if (resultFrame < 0)
                                                         {
                                                             result = Varnello::ToString(ended);
                                                             resultFrame = world.GetClock().frameCount;
                                                         }
                                                     });

        ShotWatcher shots;
        BurstWatcher bursts;
        int burstFramesLeft = 0;
        rate = std::max(1, Engine::Application::TargetFrameRate());
        const float frameTime = 1.0f / static_cast<float>(rate);
        Clock::time_point start = Clock::now();
        Clock::time_point steadyStart = start;
        double steadyGameStart = 0;
        bool steady = false;
        for (;;)
        {
            double now = world.GetClock().unscaledTime;
            if (now >= settings.maxSeconds || (resultFrame >= 0 && world.GetClock().frameCount > resultFrame + 2))
                break;
            if (!steady && now >= settings.warmUp)
            {
                steady = true;
                afterWarmUp = true;
                steadyStart = Clock::now();
                steadyGameStart = now;
            }
            uint64_t before = allocationCount.load();
            counting = true;
            session.ApplyScriptedInput();
            world.RunFrame(frameTime);
            session.AfterFrame();
            counting = false;
            uint64_t made = allocationCount.load() - before;
            int fired = shots.Update();
            int burst = bursts.Update();
            if (burst > 0)
            {
                burstFramesLeft = BurstFrames;
                if (resultFrame < 0)
                    burstTimes.push_back(world.GetClock().unscaledTime);
            }
            bool inBurst = burstFramesLeft > 0;
            burstFramesLeft = std::max(0, burstFramesLeft - 1);
            if (warmPoolTime < 0 && shots.PoolWarm())
                warmPoolTime = world.GetClock().unscaledTime;
            if (steady && resultFrame < 0)
                frames.push_back(
                    {world.GetClock().frameCount, world.GetClock().unscaledTime, made, fired, burst, inBurst});
        }
        afterWarmUp = false;
        Clock::time_point end = Clock::now();
        wallSeconds = std::chrono::duration<double>(end - start).count();
        steadyWallSeconds = std::chrono::duration<double>(end - steadyStart).count();
        gameSeconds = world.GetClock().unscaledTime;
        steadyGameSeconds = gameSeconds - steadyGameStart;
        poolSize = shots.PoolSize();
    }
    fs::remove_all(dataFolder, fsError);

    // Steady play: after the warm-up and before the result. Bursts are counted apart; the cost
    // of a shot is what frames with a shot make beyond frames without one, bursts left out.
    uint64_t steadyAllocations = 0, burstAllocations = 0;
    int allocatingFrames = 0, steadyShots = 0, steadyBursts = 0;
    uint64_t shotFrameAllocations = 0, quietFrameAllocations = 0;
    int shotFrames = 0, quietFrames = 0, warmShots = 0;
    for (const Frame& frame : frames)
    {
        steadyAllocations += frame.allocations;
        allocatingFrames += frame.allocations > 0;
        steadyShots += frame.shots;
        steadyBursts += frame.bursts;
        if (frame.inBurst)
        {
            burstAllocations += frame.allocations;
            continue;
        }
        if (warmPoolTime < 0 || frame.time <= warmPoolTime)
            continue;
        warmShots += frame.shots;
        if (frame.shots > 0)
        {
            shotFrameAllocations += frame.allocations;
            ++shotFrames;
        }
        else
        {
            quietFrameAllocations += frame.allocations;
            ++quietFrames;
        }
    }
    auto mean = [](uint64_t allocations, int count) { return count ? static_cast<double>(allocations) / count : 0.0; };
    int burstFrames = 0;
    for (const Frame& frame : frames)
        burstFrames += frame.inBurst;
    int otherFrames = static_cast<int>(frames.size()) - burstFrames;

    std::printf("level %d, %d frames per second, result %s\n", settings.level, rate, result.c_str());
    std::printf("game time            %8.2f s   wall time %8.3f s   game/wall %8.1f x\n", gameSeconds, wallSeconds,
                wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0);
    std::printf("  after the warm-up  %8.2f s   wall time %8.3f s   game/wall %8.1f x\n", steadyGameSeconds,
                steadyWallSeconds, steadyWallSeconds > 0 ? steadyGameSeconds / steadyWallSeconds : 0.0);
    std::printf("steady frames        %8zu   (after a warm-up of %.1f s, up to the result)\n", frames.size(),
                settings.warmUp);
    std::printf("allocations/frame    %8.3f   (%llu in all, %d frames allocated)\n",
                mean(steadyAllocations, static_cast<int>(frames.size())),
                static_cast<unsigned long long>(steadyAllocations), allocatingFrames);
    std::printf("  bursts left out    %8.3f   (%d frames)\n", mean(steadyAllocations - burstAllocations, otherFrames),
                otherFrames);
    std::printf("allocations/burst    %8.1f   (%d walls burst)\n", mean(burstAllocations, steadyBursts), steadyBursts);
    std::printf("bursts at          ");
    for (double time : burstTimes)
        std::printf(" %.2f", time);
    std::printf(burstTimes.empty() ? " none\n" : " s (game time)\n");
    std::printf("shots after warm-up  %8d   (bullet pool of %zu, warm from %.2f s)\n", steadyShots, poolSize,
                warmPoolTime);
    if (warmPoolTime >= 0)
    {
        // A shot's own cost shows in the frame that fires it; its hit comes frames later, so the
        // bound charges every allocation outside bursts to the shots.
        double shotMean = mean(shotFrameAllocations, shotFrames);
        double quietMean = mean(quietFrameAllocations, quietFrames);
        std::printf("allocations/shot     %8.3f   at most (warm pool, bursts left out: %llu allocations, %d shots)\n",
                    warmShots ? static_cast<double>(shotFrameAllocations + quietFrameAllocations) / warmShots : 0.0,
                    static_cast<unsigned long long>(shotFrameAllocations + quietFrameAllocations), warmShots);
        std::printf("  firing a shot      %8.3f   (frames with a shot %.3f allocations, without %.3f)\n",
                    warmShots ? (shotMean - quietMean) * shotFrames / warmShots : 0.0, shotMean, quietMean);
    }
    else
        std::printf("allocations/shot     the bullet pool never warmed up (not every bullet flew)\n");

    std::vector<Frame> largest = frames;
    std::sort(largest.begin(), largest.end(),
              [](const Frame& a, const Frame& b) { return a.allocations > b.allocations; });
    int listed = 0;
    for (const Frame& frame : largest)
    {
        if (frame.allocations == 0 || listed == 8)
            break;
        if (listed++ == 0)
            std::printf("largest frames        frame   time  allocations  shots  burst\n");
        std::printf("                     %6lld %6.2f %9llu %6d  %s\n", static_cast<long long>(frame.number),
                    frame.time, static_cast<unsigned long long>(frame.allocations), frame.shots,
                    frame.inBurst ? "yes" : "");
    }
    return 0;
}
