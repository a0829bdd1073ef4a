// Saving the file-backed preference store of N keys (Google Benchmark): a damaged or foreign
// store may hold very many, and the store is saved at every pause.
//
//   build/release/bench/preference_store
//
// Each iteration writes the whole store to its file in a temporary folder; the time per key
// should stay flat as N grows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/FilePreferenceStore.h"

namespace
{
void SaveStore(benchmark::State& state)
{
    const auto keys = static_cast<int>(state.range(0));
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("breakwall-preference-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Engine::FilePreferenceStore store((folder / "preferences.json").string());
    for (int i = 0; i < keys; ++i)
        store.SetString("System.Int32/record-" + std::to_string(i) + "/field", std::to_string(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Save());
    state.SetItemsProcessed(state.iterations() * keys);
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveStore)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
