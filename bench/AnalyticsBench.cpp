// What an analytics event costs the frame once play data goes to a collector (Google Benchmark):
// the two services as the game ships them writing each event, in both forms, to the outbox in a
// temporary data folder. Counters: allocs/event counts every operator new in the timed loop (the
// services' own, and in LevelEnd and EveryEvent the game's building of the parameters too),
// bytes/event what the outbox grew by.
//
//   build/release/bench/analytics_bench
//
//   SendEvents    the seam alone: the second service's typed event, then the first's texts
//   LevelEnd      the game's Analytics component: a level-end event from its index and name
//   EveryEvent    each of the game's events in turn (a clash's wall name is longer than a short
//                 text holds in place)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "bench/AllocationCounter.h"
#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/analytics/CollectorAnalytics.h"
#include "engine/platform/AnalyticsServicesSetup.h"
#include "engine/scene/World.h"
#include "game/analytics/Analytics.h"

using Bench::allocationCount;

namespace
{
namespace fs = std::filesystem;

// A data folder with the outbox and the services installed, for one benchmark. No sender runs:
// its thread's allocations would be counted with the frame's, and it touches the frame only
// when it takes the outbox's lock a moment to rename the file.
struct Device
{
    fs::path folder = fs::temp_directory_path() / ("breakwall-analytics-bench-" + std::to_string(::getpid()));
    Engine::AnalyticsEnvelope envelope{std::string(32, 'b'), std::string(32, 'c'), "bench"};
    Engine::AnalyticsOutbox outbox;
    std::unique_ptr<Engine::CollectorAnalytics> services;

    Device()
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::string error;
        if (!outbox.Open(folder.string(), envelope, error))
            std::fprintf(stderr, "analytics_bench: %s\n", error.c_str());
        services = std::make_unique<Engine::CollectorAnalytics>(outbox, envelope);
        Engine::AnalyticsServicesSetup::Install(services.get(), services.get());
    }
    ~Device()
    {
        Engine::AnalyticsServicesSetup::Install(nullptr, nullptr);
        outbox.Close();
        std::error_code code;
        fs::remove_all(folder, code);
    }
    uintmax_t OutboxBytes() const
    {
        std::error_code code;
        return fs::file_size(folder / Engine::AnalyticsOutbox::OutboxFile, code);
    }
};

// Runs `event` once per iteration after a warm-up, and reports allocations and bytes per event,
// counted over ten thousand events outside the timed loop (whose own bookkeeping is not the
// game's).
template <class Event> void Measure(benchmark::State& state, Device& device, Event event)
{
    for (int i = 0; i < 1000; ++i)
        event();
    constexpr int Counted = 10000;
    const uintmax_t bytes = device.OutboxBytes();
    const uint64_t allocations = allocationCount.load();
    for (int i = 0; i < Counted; ++i)
        event();
    state.counters["allocs/event"] =
        benchmark::Counter(static_cast<double>(allocationCount.load() - allocations) / Counted);
    state.counters["bytes/event"] = benchmark::Counter(static_cast<double>(device.OutboxBytes() - bytes) / Counted);
    for (auto _ : state)
        event();
}

void SendEvents(benchmark::State& state)
{
    Device device;
    const std::string name = "level-complete";
    const Engine::AnalyticsParameters typed{{"index", int32_t(4)}, {"id", std::string("Level_3(copy)")}};
    const std::vector<Engine::AnalyticsTextParameter> texts{{"index", "4"}, {"id", "Level_3(copy)"}};
    Measure(state, device,
            [&]
            {
                Engine::AnalyticsServices::Second().SendEvent(name, typed);
                Engine::AnalyticsServices::First().SendEvent(name, texts);
            });
}
BENCHMARK(SendEvents);

// The game's component, with its names, in a world of its own.
struct GameAnalytics
{
    Engine::World world;
    Varnello::Analytics* analytics = nullptr;
    GameAnalytics()
    {
        Engine::SceneObject* object = world.CreateObject("Analytics");
        auto* names = object->AddComponent<Varnello::AnalyticsEventsNames>();
        analytics = object->AddComponent<Varnello::Analytics>();
        const Engine::FieldInfo* field = Engine::TypeOf<Varnello::Analytics>().FindField("analyticsEventsNames");
        *static_cast<Engine::Ref<Varnello::AnalyticsEventsNames>*>(
            field->address(static_cast<Engine::Component*>(analytics))) = names;
    }
};

void LevelEnd(benchmark::State& state)
{
    Device device;
    GameAnalytics game;
    const std::string id = "Level_3(copy)";
    Measure(state, device, [&] { game.analytics->LevelEnd(4, id, Varnello::LevelResult::Win); });
}
BENCHMARK(LevelEnd);

void EveryEvent(benchmark::State& state)
{
    Device device;
    GameAnalytics game;
    const std::string id = "Level_3(copy)", wall = "DestructibleWall_2";
    int next = 0;
    // One event of each kind in turn, so that a parameter's slot holds a text, then a number.
    Measure(state, device,
            [&]
            {
                Varnello::Analytics& analytics = *game.analytics;
                switch (next++ % 8)
                {
                case 0: analytics.SessionStart(3); break;
                case 1: analytics.LevelStart(3, id); break;
                case 2: analytics.Pause(3, id, false); break;
                case 3: analytics.Resume(3, id, 2.5); break;
                case 4: analytics.TutorialPart(3, id, 1, true); break;
                case 5: analytics.LevelClash(3, id, wall, 142.5); break;
                case 6: analytics.LevelEnd(3, id, Varnello::LevelResult::Lose); break;
                default: analytics.SessionEnd(3, 61.5); break;
                }
            });
}
BENCHMARK(EveryEvent);
} // namespace

BENCHMARK_MAIN();
