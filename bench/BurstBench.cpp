// The worst case of a level, headless: forty destructible walls bursting in the same physics step
// while five hundred bullets fly, until the burst walls are removed, with the game's own wall and
// bullet templates, pool, physics settings and configuration.
//
//   build/release/bench/burst_bench [--walls N] [--bullets N] [--rounds N] [--seed N] [--list]
//
// The scene: the walls stand one after another across a straight road, 20 units apart (closer
// than in any level), on the levels' own ground, where the parts land and come to rest as in a
// level; the pool holds the bullets, which are fired along the road from muzzles at
// both sides at the rate that keeps the whole pool in flight (they fly past the walls: what costs
// here is their number, not their hits). Once the pool is out, every wall takes its whole health
// as damage in one physics step, as a bullet's hit would give it, and bursts; its parts fly until
// the walls remove themselves with all their parts. Then new walls are placed for the next round
// (two by default): the first round of a world grows the physics library's lists to the size
// such a burst needs, the later ones show the world warm.
// Every frame is timed with what the bench does in it (firing, the damage), and split into the
// physics library's own step and the rest. For each round it prints the frames before the burst,
// the burst frame, the frames while the parts fly, the frame the walls are removed on, and the
// worst frame; the allocations of the burst (its frame and the two after it) and of the other
// frames; with --list, every frame from the burst to the removal, with the bodies in the
// simulation and how many of them sleep. The allocations of the last
// round's burst call AllocationAfterWarmUp, where a debugger can stop:
//   gdb -ex 'break AllocationAfterWarmUp' -ex run --args build/release/bench/burst_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "app/GameSession.h"
#include "app/TypeRegistration.h"
#include "bench/AllocationCounter.h"
#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "engine/systems/WorldSystems.h"
#include "game/core/Mediator.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/BulletConfig.h"
#include "game/shooting/CommonBullet.h"
#include "game/walls/DestructibleWall.h"

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bench::allocationCount;

constexpr float FrameTime = 1.0f / 60.0f;
// The walls stand one after another across a straight road, closer than any level has them.
constexpr float WallSpacing = 20.0f;
constexpr float FirstWall = 10.0f;
// The muzzles stand at both sides of the road, firing along it past the walls.
constexpr int Muzzles = 10;
constexpr float MuzzleSide = 6.0f;
// Frames after the pool is out (or the last walls went) before the walls burst, and after they
// are removed.
constexpr int SteadyFrames = 60;

struct Settings
{
    int walls = 40;
    int bullets = 500;
    int rounds = 2;
    uint64_t seed = 7;
    bool list = false; // every frame from the burst to the removal
};

bool ParseArguments(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string name = argv[i];
        if (name == "--list")
        {
            settings.list = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        char* end = nullptr;
        long long value = std::strtoll(argv[++i], &end, 10);
        if (!end || *end != '\0' || value < 0)
            return false;
        if (name == "--walls")
            settings.walls = static_cast<int>(value);
        else if (name == "--bullets")
            settings.bullets = static_cast<int>(value);
        else if (name == "--rounds")
            settings.rounds = static_cast<int>(value);
        else if (name == "--seed")
            settings.seed = static_cast<uint64_t>(value);
        else
            return false;
    }
    return settings.walls > 0 && settings.rounds > 0;
}

// A content folder that is the game's own with the bench's scene added: the game's folders are
// linked in, the scene is written beside them.
fs::path MakeContentFolder(const Settings& settings, std::string& error)
{
    std::error_code fsError;
    fs::path gameAssets = fs::absolute(Breakwall::FindAssetsFolder(Breakwall::Options{}), fsError);
    fs::path folder = fs::temp_directory_path(fsError) / ("burst_bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "Bench", fsError);
    for (const fs::directory_entry& entry : fs::directory_iterator(gameAssets, fsError))
        fs::create_symlink(entry.path(), folder / entry.path().filename(), fsError);
    if (fsError)
    {
        error = fmt::format("cannot make the content folder {}: {}", folder.string(), fsError.message());
        return {};
    }
    float roadLength = FirstWall * 2 + static_cast<float>(settings.walls) * WallSpacing;
    std::ofstream scene(folder / "Bench" / "BurstScene.json");
    scene << fmt::format(R"({{
  "type": "Scene",
  "objects": [
    {{ "name": "Pool", "components": [
      {{ "type": "ObjectPooler", "fields": {{ "objectsInfo": [
        {{ "type": "CommonBullet", "prefab": "Weapons/CommonBullet", "startCount": {} }} ] }} }} ] }},
    {{ "template": "Levels/Parts/Ground", "position": [0, -0.05, {}] }}
  ]
}}
)",
                         settings.bullets, roadLength / 2);
    if (!scene)
    {
        error = "cannot write the bench's scene in " + folder.string();
        return {};
    }
    return folder;
}

struct Frame
{
    double seconds;
    double librarySeconds;
    double engineSeconds; // the engine's own part of the physics steps
    uint64_t allocations;
    int simulated; // bodies in the simulation after the frame
    int sleeping;  // ... of which asleep
};

// One round: the frames from the steady flight before the burst to a while after the removal.
struct Round
{
    std::vector<Frame> frames;
    size_t burstFrame = 0;   // index in frames
    size_t removalFrame = 0; // index in frames; 0 while the walls stand
    int wallsBurst = 0;
};

struct Summary
{
    double median = 0, worst = 0, library = 0, engine = 0;
    size_t frames = 0;
};

Summary Summarise(const std::vector<Frame>& frames, size_t from, size_t to)
{
    Summary summary;
    std::vector<double> seconds;
    double library = 0, engine = 0;
    for (size_t i = from; i < std::min(to, frames.size()); ++i)
    {
        seconds.push_back(frames[i].seconds);
        library += frames[i].librarySeconds;
        engine += frames[i].engineSeconds;
    }
    if (seconds.empty())
        return summary;
    summary.frames = seconds.size();
    summary.library = library / static_cast<double>(seconds.size());
    summary.engine = engine / static_cast<double>(seconds.size());
    std::sort(seconds.begin(), seconds.end());
    summary.median = seconds[seconds.size() / 2];
    summary.worst = seconds.back();
    return summary;
}

void Print(const char* what, const Summary& summary)
{
    std::printf("  %-30s %5zu frames  median %7.3f ms  worst %7.3f ms  a frame: physics library %7.3f ms, engine "
                "physics %7.3f ms\n",
                what, summary.frames, summary.median * 1e3, summary.worst * 1e3, summary.library * 1e3,
                summary.engine * 1e3);
}

void Report(const Settings& settings, int number, const Round& round)
{
    const std::vector<Frame>& frames = round.frames;
    std::printf("round %d: %d of %d walls burst, removed %zu frames later, among %d bullets\n", number,
                round.wallsBurst, settings.walls, round.removalFrame - round.burstFrame, settings.bullets);
    // The walls' first frames (their parts get their bodies) are left out.
    Print("before the burst", Summarise(frames, round.burstFrame / 2, round.burstFrame));
    Print("the burst frame", Summarise(frames, round.burstFrame, round.burstFrame + 1));
    Print("while the parts fly", Summarise(frames, round.burstFrame + 1, round.removalFrame));
    Print("the removal frame", Summarise(frames, round.removalFrame, round.removalFrame + 1));
    Print("after the removal", Summarise(frames, round.removalFrame + 1, frames.size()));
    Print("every frame from the burst on", Summarise(frames, round.burstFrame, round.removalFrame + 1));
    uint64_t burstAllocations = 0, otherAllocations = 0;
    for (size_t i = 0; i < frames.size(); ++i)
        (i >= round.burstFrame && i < round.burstFrame + 3 ? burstAllocations : otherAllocations) +=
            frames[i].allocations;
    std::printf("  allocations: %llu in the burst (%.1f a wall), %llu in the other %zu frames (the walls' placing "
                "included)\n",
                static_cast<unsigned long long>(burstAllocations),
                static_cast<double>(burstAllocations) / std::max(1, round.wallsBurst),
                static_cast<unsigned long long>(otherAllocations), frames.size() - 3);
    if (settings.list)
    {
        std::printf("  frame      ms  library ms   engine ms  allocations  bodies  asleep\n");
        for (size_t i = round.burstFrame; i <= round.removalFrame; ++i)
            std::printf("  %5zu %7.3f %11.3f %11.3f %12llu %7d %7d\n", i - round.burstFrame, frames[i].seconds * 1e3,
                        frames[i].librarySeconds * 1e3, frames[i].engineSeconds * 1e3,
                        static_cast<unsigned long long>(frames[i].allocations), frames[i].simulated,
                        frames[i].sleeping);
    }
}
} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseArguments(argc, argv, settings))
    {
        std::fprintf(stderr, "usage: burst_bench [--walls N] [--bullets N] [--rounds N] [--seed N] [--list]\n");
        return 2;
    }
    std::string error;
    fs::path content = MakeContentFolder(settings, error);
    if (content.empty())
    {
        std::fprintf(stderr, "burst_bench: %s\n", error.c_str());
        return 1;
    }

    std::vector<Round> rounds;
    {
        Breakwall::RegisterAllTypes();
        Engine::Resources::SetRoot(content.string());
        Engine::Random::InitState(settings.seed);
        Engine::World world;
        Engine::WorldSystems systems{world};
        std::shared_ptr<Varnello::BulletConfig> bulletConfig;
        const Engine::SceneObject* wallTemplate = nullptr;
        try
        {
            systems.ApplyContentSettings();
            world.InstantiateRoots(Engine::Resources::LoadSceneRoots("Bench/BurstScene"));
            bulletConfig = Engine::Resources::Load<Varnello::BulletConfig>("Configs/BulletConfig");
            wallTemplate = Engine::Resources::LoadTemplate("Walls/DestructibleWall");
        }
        catch (const Engine::ContentError& contentError)
        {
            std::fprintf(stderr, "burst_bench: %s\n", contentError.what());
            fs::remove_all(content);
            return 1;
        }
        Engine::PhysicsWorld& physics = systems.physics;
        // The registry through which the bullets go back to the pool: this scene has no other
        // services, so it is made here with the pool as its only one (content would ask for all).
        auto* pooler = world.FindFirstObjectOfType<ObjectPool::ObjectPooler>();
        auto* services = world.CreateObject("Services")->AddComponent<Varnello::Mediator>();
        const Engine::FieldInfo* poolField = Engine::TypeOf<Varnello::Mediator>().FindField("objectPooler");
        *static_cast<Engine::Ref<ObjectPool::ObjectPooler>*>(
            poolField->address(static_cast<Engine::Component*>(services))) = pooler;

        // The pool stays in flight when as many bullets leave each frame as come back.
        const double flightFrames = bulletConfig->LifeTime() / FrameTime;
        const double firedPerFrame = settings.bullets / flightFrames;
        double owed = 0;
        int muzzle = 0;
        auto fire = [&]
        {
            for (owed += firedPerFrame; owed >= 1.0; owed -= 1.0)
            {
                Engine::SceneObject* object = pooler->GetObject(ObjectPool::PolledObjectType::CommonBullet);
                auto* bullet = object->GetComponent<Varnello::BulletBase>();
                float side = muzzle % 2 == 0 ? -1.0f : 1.0f;
                Engine::Vector3 from(side * MuzzleSide, 0.6f + 0.25f * static_cast<float>(muzzle / 2), 0.0f);
                muzzle = (muzzle + 1) % Muzzles;
                bullet->CacheTransform().SetPosition(from);
                bullet->Init(*bulletConfig);
                bullet->CacheTransform().LookAt(from + Engine::Math::Forward);
                bullet->Fly(Engine::Math::Forward);
            }
        };
        // The bullets reach their steady number after the first life time.
        for (int frame = 0; frame < static_cast<int>(flightFrames); ++frame)
        {
            fire();
            world.RunFrame(FrameTime);
        }

        for (int number = 1; number <= settings.rounds; ++number)
        {
            std::vector<Engine::Ref<Varnello::DestructibleWall>> walls;
            for (int i = 0; i < settings.walls; ++i)
            {
                Engine::Vector3 at(0, 1.5f, FirstWall + static_cast<float>(i) * WallSpacing);
                Engine::SceneObject* made = world.Instantiate(*wallTemplate, at, Engine::Quaternion(1, 0, 0, 0));
                walls.emplace_back(made->GetComponent<Varnello::DestructibleWall>());
            }
            Round round;
            bool last = number == settings.rounds;
            size_t framesAfterRemoval = 0;
            const size_t lastFrame = 60 * 60; // a bound in case the walls never go
            for (size_t frame = 0; frame < lastFrame; ++frame)
            {
                double libraryBefore = physics.Counters().librarySeconds;
                double engineBefore = physics.Counters().engineSeconds;
                uint64_t allocationsBefore = allocationCount.load();
                Clock::time_point start = Clock::now();
                fire();
                // The burst, once the walls have stood for a while.
                bool burstNow = frame == SteadyFrames;
                if (burstNow)
                {
                    round.burstFrame = frame;
                    for (const auto& wall : walls)
                        if (wall)
                            wall->AcceptDamage(wall->CurrentHealth());
                }
                Bench::afterWarmUp = last && frame >= static_cast<size_t>(SteadyFrames) && frame < SteadyFrames + 3;
                world.RunFrame(FrameTime);
                Bench::afterWarmUp = false;
                round.frames.push_back(
                    {std::chrono::duration<double>(Clock::now() - start).count(),
                     physics.Counters().librarySeconds - libraryBefore, physics.Counters().engineSeconds - engineBefore,
                     allocationCount.load() - allocationsBefore, physics.SimulatedBodies(), physics.SleepingBodies()});
                if (frame > round.burstFrame && round.removalFrame == 0 &&
                    std::none_of(walls.begin(), walls.end(), [](const auto& wall) { return static_cast<bool>(wall); }))
                    round.removalFrame = frame;
                if (round.removalFrame && ++framesAfterRemoval > SteadyFrames)
                    break;
            }
            round.wallsBurst = static_cast<int>(walls.size());
            for (const auto& wall : walls)
                round.wallsBurst -= wall && !wall->IsDestructed();
            if (!round.removalFrame)
            {
                std::fprintf(stderr, "burst_bench: the walls of round %d were not removed\n", number);
                fs::remove_all(content);
                return 1;
            }
            rounds.push_back(std::move(round));
        }
    }
    fs::remove_all(content);
    for (size_t i = 0; i < rounds.size(); ++i)
        Report(settings, static_cast<int>(i) + 1, rounds[i]);
    return 0;
}
