// The worst case of a level, headless: forty destructible walls bursting in the same physics step
// while five hundred bullets fly, until the burst walls are removed, with the game's own wall and
// bullet templates, pool, physics settings and configuration.
//
//   build/release/bench/burst_bench [--walls N] [--bullets N] [--seed N] [--list]
//
// The scene: the walls stand one after another across a straight road, 20 units apart (closer
// than in any level); the pool holds the bullets, which are fired along the road from muzzles at
// both sides at the rate that keeps the whole pool in flight (they fly past the walls: what costs
// here is their number, not their hits). Once the pool is
// out, every wall takes its whole health as damage in one physics step, as a bullet's hit would
// give it, and bursts; its parts fly until the walls remove themselves with all their parts.
// Every frame is timed with what the bench does in it (firing, the damage), and split into the
// physics library's own step and the rest. Prints the frames before the burst, the burst frame,
// the frames while the parts fly, the frame the walls are removed on, and the worst frame; the
// allocations of the burst (its frame and the two after it) and of the other frames; with --list,
// every frame from the burst to the removal.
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
#include "app/WorldSystems.h"
#include "bench/AllocationCounter.h"
#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"
#include "game/core/Mediator.h"
#include "game/pool/ObjectPooler.h"
#include "game/shooting/BulletBase.h"
#include "game/shooting/BulletConfig.h"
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
// Frames after the pool is out before the walls burst, and after they are removed.
constexpr int SteadyFrames = 60;

struct Settings
{
    int walls = 40;
    int bullets = 500;
    uint64_t seed = 7;
    bool list = false; // every frame from the burst to the removal
};

bool ParseArguments(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i < argc; i += 2)
    {
        std::string name = argv[i];
        if (name == "--list")
        {
            settings.list = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        char* end = nullptr;
        long long value = std::strtoll(argv[i + 1], &end, 10);
        if (!end || *end != '\0' || value < 0)
            return false;
        if (name == "--walls")
            settings.walls = static_cast<int>(value);
        else if (name == "--bullets")
            settings.bullets = static_cast<int>(value);
        else if (name == "--seed")
            settings.seed = static_cast<uint64_t>(value);
        else
            return false;
    }
    return settings.walls > 0;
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

    std::string walls;
    for (int i = 0; i < settings.walls; ++i)
        walls += fmt::format(R"(,
    {{ "template": "Walls/DestructibleWall", "name": "Wall_{}", "position": [0, 1.5, {}] }})",
                             i, FirstWall + static_cast<float>(i) * WallSpacing);
    float roadLength = FirstWall * 2 + static_cast<float>(settings.walls) * WallSpacing;
    std::ofstream scene(folder / "Bench" / "BurstScene.json");
    scene << fmt::format(R"({{
  "type": "Scene",
  "objects": [
    {{ "name": "Services", "components": [
      {{ "type": "Mediator", "fields": {{ "objectPooler": {{ "ref": "pooler" }} }} }},
      {{ "type": "ObjectPooler", "id": "pooler", "fields": {{ "objectsInfo": [
        {{ "type": "CommonBullet", "prefab": "Weapons/CommonBullet", "startCount": {} }} ] }} }} ] }},
    {{ "name": "Ground", "position": [0, -0.5, {}], "components": [
      {{ "type": "BoxCollider", "fields": {{ "size": [60, 1, {}] }} }} ] }}{}
  ]
}}
)",
                         settings.bullets, roadLength / 2, roadLength, walls);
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
    uint64_t allocations;
};

struct Summary
{
    double median = 0, worst = 0, library = 0;
    size_t frames = 0;
};

Summary Summarise(const std::vector<Frame>& frames, size_t from, size_t to)
{
    Summary summary;
    std::vector<double> seconds;
    double library = 0;
    for (size_t i = from; i < std::min(to, frames.size()); ++i)
    {
        seconds.push_back(frames[i].seconds);
        library += frames[i].librarySeconds;
    }
    if (seconds.empty())
        return summary;
    summary.frames = seconds.size();
    summary.library = library / static_cast<double>(seconds.size());
    std::sort(seconds.begin(), seconds.end());
    summary.median = seconds[seconds.size() / 2];
    summary.worst = seconds.back();
    return summary;
}

void Print(const char* what, const Summary& summary)
{
    std::printf("%-30s %5zu frames  median %7.3f ms  worst %7.3f ms  physics library %7.3f ms a frame\n", what,
                summary.frames, summary.median * 1e3, summary.worst * 1e3, summary.library * 1e3);
}
} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseArguments(argc, argv, settings))
    {
        std::fprintf(stderr, "usage: burst_bench [--walls N] [--bullets N] [--seed N] [--list]\n");
        return 2;
    }
    std::string error;
    fs::path content = MakeContentFolder(settings, error);
    if (content.empty())
    {
        std::fprintf(stderr, "burst_bench: %s\n", error.c_str());
        return 1;
    }

    std::vector<Frame> frames;
    size_t burstFrame = 0, removalFrame = 0;
    int wallsBurst = 0;
    {
        Breakwall::RegisterAllTypes();
        Engine::Resources::SetRoot(content.string());
        Engine::Random::InitState(settings.seed);
        Engine::World world;
        Breakwall::WorldSystems systems{world};
        std::shared_ptr<Varnello::BulletConfig> bulletConfig;
        try
        {
            systems.ApplyContentSettings();
            world.InstantiateRoots(Engine::Resources::LoadSceneRoots("Bench/BurstScene"));
            bulletConfig = Engine::Resources::Load<Varnello::BulletConfig>("Configs/BulletConfig");
        }
        catch (const Engine::ContentError& contentError)
        {
            std::fprintf(stderr, "burst_bench: %s\n", contentError.what());
            fs::remove_all(content);
            return 1;
        }
        Engine::PhysicsWorld& physics = systems.physics;
        ObjectPool::ObjectPooler* pooler = Varnello::Mediator::Instance()->ObjectPooler();
        std::vector<Engine::Ref<Varnello::DestructibleWall>> walls;
        for (const auto& root : world.Roots())
            if (auto* wall = root->GetComponent<Varnello::DestructibleWall>())
                walls.emplace_back(wall);

        // The pool stays in flight when as many bullets leave each frame as come back.
        const double flightFrames = bulletConfig->LifeTime() / FrameTime;
        const double firedPerFrame = settings.bullets / flightFrames;
        double owed = 0;
        int muzzle = 0;
        bool burst = false;
        size_t framesAfterRemoval = 0;
        const size_t lastFrame = 60 * 60; // a bound in case the walls never go
        for (size_t frame = 0; frame < lastFrame; ++frame)
        {
            double libraryBefore = physics.Counters().librarySeconds;
            uint64_t allocationsBefore = allocationCount.load();
            Clock::time_point start = Clock::now();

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
            // The burst, once the whole pool has been out for a while.
            if (!burst && frame >= static_cast<size_t>(flightFrames) + SteadyFrames)
            {
                burst = true;
                burstFrame = frame;
                for (const auto& wall : walls)
                    if (wall)
                        wall->AcceptDamage(wall->CurrentHealth());
            }
            world.RunFrame(FrameTime);

            frames.push_back({std::chrono::duration<double>(Clock::now() - start).count(),
                              physics.Counters().librarySeconds - libraryBefore,
                              allocationCount.load() - allocationsBefore});
            if (burst && removalFrame == 0 &&
                std::none_of(walls.begin(), walls.end(), [](const auto& wall) { return static_cast<bool>(wall); }))
                removalFrame = frame;
            if (removalFrame && ++framesAfterRemoval > SteadyFrames)
                break;
        }
        for (const auto& wall : walls)
            wallsBurst += !wall || wall->IsDestructed();
    }
    fs::remove_all(content);
    if (!removalFrame)
    {
        std::fprintf(stderr, "burst_bench: the walls were not removed\n");
        return 1;
    }

    // The bullets' flight reaches its steady number after the first life time.
    size_t steadyFrom = burstFrame - SteadyFrames;
    std::printf("%d walls, %d bullets: %d walls burst on frame %zu, removed on frame %zu\n", settings.walls,
                settings.bullets, wallsBurst, burstFrame, removalFrame);
    Print("before the burst", Summarise(frames, steadyFrom, burstFrame));
    Print("the burst frame", Summarise(frames, burstFrame, burstFrame + 1));
    Print("while the parts fly", Summarise(frames, burstFrame + 1, removalFrame));
    Print("the removal frame", Summarise(frames, removalFrame, removalFrame + 1));
    Print("after the removal", Summarise(frames, removalFrame + 1, frames.size()));
    Print("every frame from the burst on", Summarise(frames, burstFrame, removalFrame + 1));
    if (settings.list)
    {
        std::printf("frame      ms  library ms  allocations\n");
        for (size_t i = burstFrame; i <= removalFrame; ++i)
            std::printf("%5zu %7.3f %11.3f %12llu\n", i, frames[i].seconds * 1e3, frames[i].librarySeconds * 1e3,
                        static_cast<unsigned long long>(frames[i].allocations));
    }
    uint64_t burstAllocations = 0, otherAllocations = 0;
    for (size_t i = steadyFrom; i < frames.size(); ++i)
        (i >= burstFrame && i < burstFrame + 3 ? burstAllocations : otherAllocations) += frames[i].allocations;
    std::printf("allocations: %llu in the burst (%.1f a wall), %llu in the other %zu frames\n",
                static_cast<unsigned long long>(burstAllocations),
                static_cast<double>(burstAllocations) / std::max(1, wallsBurst),
                static_cast<unsigned long long>(otherAllocations), frames.size() - steadyFrom - 3);
    return 0;
}
