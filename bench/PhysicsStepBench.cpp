// Cost of one physics step of a running game, and the allocations it makes.
//
//   build/release/bench/physics_step
//
// The world: a kinematic body running along a road at 10 units per second through MovePosition,
// 40 static walls beside and across its way, and a pool of bullets (dynamic spheres, rotation
// frozen, no gravity, discrete collision detection as the game's bullets have) launched from the runner every step and
// recycled when they hit a wall or have flown 2 s. Bullets ignore each other and the runner.
// Each iteration is one frame of exactly one physics step. Counters: allocs/step counts every
// operator new in the timed loop (the physics library allocates through it too), bullets is the
// number in flight, hits/step the bullets that hit a wall.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Random.h"
#include "engine/scene/World.h"

using Bench::allocationCount;

// ---- the scene ----------------------------------------------------------------------------

namespace
{
using namespace Engine;

constexpr int WallCount = 40;
constexpr int CharacterLayer = 1;
constexpr int BulletLayer = 2;
constexpr float RoadLength = 420.0f;
constexpr float RunSpeed = 10.0f;
constexpr float BulletSpeed = 40.0f;
constexpr int BulletLifeSteps = 100;

// Runs its kinematic body along +Z, back to the road's start at its end.
class Runner : public Component
{
public:
    static void Reflect(TypeBuilder<Runner>& b) { b.Name("Bench.Runner").Base<Component>(); }
    void OnPhysicsStep() override
    {
        distance += RunSpeed * Time::DeltaTime();
        if (distance > RoadLength)
        {
            distance = 0;
            GetTransform().SetPosition({0, 1, 0});
            return;
        }
        GetComponent<Rigidbody>()->MovePosition({0, 1, distance});
    }
    float distance = 0;
};

// Goes back to the pool when it hits something.
class Bullet : public Component
{
public:
    static void Reflect(TypeBuilder<Bullet>& b) { b.Name("Bench.Bullet").Base<Component>(); }
    void OnCollisionBegin(const Collision&) override
    {
        ++hits;
        Owner().SetActive(false);
    }
    int lifeSteps = 0;
    static inline uint64_t hits = 0;
};

// Launches bullets from the runner each step and recycles those that have flown long enough.
class Launcher : public Component
{
public:
    static void Reflect(TypeBuilder<Launcher>& b) { b.Name("Bench.Launcher").Base<Component>(); }
    void OnPhysicsStep() override
    {
        inFlight = 0;
        for (Bullet* bullet : pool)
            if (bullet->Owner().ActiveSelf())
            {
                if (++bullet->lifeSteps > BulletLifeSteps)
                    bullet->Owner().SetActive(false);
                else
                    ++inFlight;
            }
        Vector3 muzzle = GetTransform().Position() + Vector3(0, 0.5f, 0.6f);
        for (int launched = 0, looked = 0; launched < launchesPerStep && looked < static_cast<int>(pool.size());
             ++looked)
        {
            Bullet* bullet = pool[next];
            next = (next + 1) % pool.size();
            if (bullet->Owner().ActiveSelf())
                continue;
            bullet->lifeSteps = 0;
            bullet->Owner().SetActive(true);
            bullet->GetTransform().SetPosition(muzzle);
            Vector3 direction = Math::Euler(0, Random::Range(-12.0f, 12.0f), 0) * Math::Forward;
            bullet->GetComponent<Rigidbody>()->SetVelocity(direction * BulletSpeed);
            ++launched;
            ++inFlight;
        }
    }
    std::vector<Bullet*> pool;
    size_t next = 0;
    int launchesPerStep = 0;
    int inFlight = 0;
};

struct Scene
{
    PhysicsWorld physics;
    World world;
    Launcher* launcher = nullptr;

    Scene(int bullets, int launchesPerStep)
    {
        world.physics = &physics;
        Random::InitState(7);
        physics.IgnoreLayerCollision(BulletLayer, BulletLayer);
        physics.IgnoreLayerCollision(BulletLayer, CharacterLayer);

        SceneObject* road = world.CreateObject("Road");
        road->GetTransform().SetPosition({0, -0.5f, RoadLength / 2});
        road->AddComponent<BoxCollider>()->SetSize({12, 1, RoadLength + 20});
        for (int i = 0; i < WallCount; ++i)
        {
            SceneObject* wall = world.CreateObject("Wall");
            wall->GetTransform().SetPosition({static_cast<float>(i % 3 - 1) * 3.0f, 1.5f, 20.0f + 10.0f * i});
            wall->AddComponent<BoxCollider>()->SetSize({2.5f, 3, 0.5f});
        }

        SceneObject* runner = world.CreateObject("Runner");
        runner->GetTransform().SetPosition({0, 1, 0});
        auto* capsule = runner->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        capsule->SetLayer(CharacterLayer);
        auto* body = runner->AddComponent<Rigidbody>();
        body->SetKinematic(true);
        runner->AddComponent<Runner>();
        launcher = runner->AddComponent<Launcher>();
        launcher->launchesPerStep = launchesPerStep;

        SceneObject* pool = world.CreateObject("Pool");
        for (int i = 0; i < bullets; ++i)
        {
            SceneObject* bullet = world.CreateObject("Bullet", &pool->GetTransform());
            auto* sphere = bullet->AddComponent<SphereCollider>();
            sphere->SetRadius(0.1f);
            sphere->SetLayer(BulletLayer);
            auto* bulletBody = bullet->AddComponent<Rigidbody>();
            bulletBody->SetUseGravity(false);
            bulletBody->SetFreezeRotation(true);
            launcher->pool.push_back(bullet->AddComponent<Bullet>());
            bullet->SetActive(false);
        }
    }
};

void PhysicsStep(benchmark::State& state)
{
    Debug::SetConsoleOutput(false);
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Long enough for the pool to cycle and every container to reach its steady size.
    for (int i = 0; i < 600; ++i)
        scene.world.RunFrame(Time::FixedDeltaTime);

    uint64_t allocationsBefore = allocationCount.load();
    uint64_t hitsBefore = Bullet::hits;
    int64_t inFlight = 0;
    for (auto _ : state)
    {
        scene.world.RunFrame(Time::FixedDeltaTime);
        inFlight += scene.launcher->inFlight;
    }
    double steps = static_cast<double>(state.iterations());
    state.counters["allocs/step"] = static_cast<double>(allocationCount.load() - allocationsBefore) / steps;
    state.counters["bullets"] = static_cast<double>(inFlight) / steps;
    state.counters["hits/step"] = static_cast<double>(Bullet::hits - hitsBefore) / steps;
}
} // namespace

// The runner and the walls alone; the pool of 500 fired at 5 bullets a step (most of them hit a
// wall before their 2 s are over); and fired at 10 a step, which keeps nearly the whole pool out.
BENCHMARK(PhysicsStep)
    ->ArgNames({"bullets", "launches"})
    ->Args({0, 0})
    ->Args({500, 5})
    ->Args({500, 10})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
