// Frame time of the window backend, in a real window: the game itself, or the renderer's test scene.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 build/release/bench/bench_window_frames
//
// (or straight in a desktop session). Options: --frames N (frames measured per run after a
// warm-up), --level K (the game's level, a progress index; 4 by default), --demo (the test
// scene instead of the game).
//
// The game runs as `breakwall --autoplay --level K` does, in a 540 x 960 window, with frames back
// to back (no waiting for the next frame's time: the game time of each frame is the time it
// took). Two runs: the first gives what a frame costs as the player gets it; in the second every
// rendering pass waits for the GPU to finish, which splits the frame into running the world, the
// shadow map, the scene, the UI and showing the frame. The test scene is run back to back and
// paced at 60 frames per second, which shows whether the backend holds that rate. Prints
// milliseconds, the draw calls and triangles of a frame (the scene pass's and the shadow
// pass's), the meshes drawn on their own and merged, and the process's peak resident memory at
// the end.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/backends/sdl/WindowPlatform.h"
#include "engine/backends/sdl/demo/DemoScene.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/UIInput.h"

namespace
{
constexpr int64_t WarmUpFrames = 30;

struct Summary
{
    double mean, median, p95, worst;
};

Summary Summarise(std::vector<double> seconds)
{
    if (seconds.empty())
        return Summary{0, 0, 0, 0};
    std::sort(seconds.begin(), seconds.end());
    auto at = [&seconds](double share)
    { return seconds[std::min(seconds.size() - 1, static_cast<size_t>(share * static_cast<double>(seconds.size())))]; };
    double total = std::accumulate(seconds.begin(), seconds.end(), 0.0);
    return Summary{total / static_cast<double>(seconds.size()) * 1e3, at(0.5) * 1e3, at(0.95) * 1e3,
                   seconds.back() * 1e3};
}

void Print(const char* what, const Summary& summary)
{
    std::printf("%-30s mean %7.3f ms  median %7.3f ms  p95 %7.3f ms  worst %7.3f ms\n", what, summary.mean,
                summary.median, summary.p95, summary.worst);
}

struct Run
{
    bool game = true;
    int level = 4;
    bool paced = false;
    bool measurePasses = false;
    int64_t frames = 0;
};

// Runs warm-up + `frames` frames; false when the window cannot open or the game cannot start.
bool RunWindow(const Run& run, const std::string& dataDir, Engine::WindowPlatform::FrameTimes& times)
{
    Engine::PlatformOptions options;
    options.paced = run.paced;
    options.recordFrameTimes = true;
    options.measurePasses = run.measurePasses;
    options.maxFrames = WarmUpFrames + run.frames;
    options.dataDir = dataDir;
    std::string error;
    if (run.game)
    {
        Breakwall::Options game;
        game.autoplay = true;
        game.level = run.level;
        game.dataDir = dataDir;
        auto window = std::make_unique<Engine::WindowPlatform>();
        Engine::WindowPlatform& platform = *window;
        Breakwall::GameSession session(game, std::move(window), options);
        if (!session.Start(error))
        {
            std::fprintf(stderr, "bench_window_frames: %s\n", error.c_str());
            return false;
        }
        session.Run();
        times = platform.Times();
    }
    else
    {
        Engine::WindowPlatform platform;
        if (!platform.Open(options, error))
        {
            std::fprintf(stderr, "bench_window_frames: %s\n", error.c_str());
            return false;
        }
        Engine::World world;
        Engine::UIInput ui; // the demo button's clicks
        world.ui = &ui;
        Engine::DemoScene::Build(world);
        platform.Run({&world});
        world.ui = nullptr;
        times = platform.Times();
    }
    auto dropWarmUp = [](auto& list)
    {
        if (list.size() >= static_cast<size_t>(WarmUpFrames))
            list.erase(list.begin(), list.begin() + WarmUpFrames);
    };
    dropWarmUp(times.work);
    dropWarmUp(times.interval);
    dropWarmUp(times.passes);
    dropWarmUp(times.present);
    return true;
}

void PrintPasses(const Engine::WindowPlatform::FrameTimes& times)
{
    std::vector<double> world, shadow, scene, ui, present;
    double drawCalls = 0, shadowDrawCalls = 0, triangles = 0, shadowTriangles = 0, meshes = 0, casters = 0, merged = 0;
    for (size_t i = 0; i < times.passes.size(); ++i)
    {
        const Engine::Renderer::FrameStats& passes = times.passes[i];
        double rendering = passes.shadowSeconds + passes.sceneSeconds + passes.overlaySeconds;
        world.push_back(times.work[i] - rendering - times.present[i]);
        shadow.push_back(passes.shadowSeconds);
        scene.push_back(passes.sceneSeconds);
        ui.push_back(passes.overlaySeconds);
        present.push_back(times.present[i]);
        drawCalls += passes.drawCalls;
        shadowDrawCalls += passes.shadowDrawCalls;
        triangles += static_cast<double>(passes.triangles);
        shadowTriangles += static_cast<double>(passes.shadowTriangles);
        meshes += passes.meshes;
        casters += passes.shadowCasters;
        merged += passes.mergedMeshes;
    }
    Print("  the world (no rendering):", Summarise(world));
    Print("  shadow pass:", Summarise(shadow));
    Print("  scene pass:", Summarise(scene));
    Print("  UI pass:", Summarise(ui));
    Print("  showing the frame:", Summarise(present));
    Print("  the whole frame, measured:", Summarise(times.work));
    double count = std::max<double>(1.0, static_cast<double>(times.passes.size()));
    std::printf("  draw calls a frame: %.1f (scene pass %.1f, shadow pass %.1f) on average\n",
                (drawCalls + shadowDrawCalls) / count, drawCalls / count, shadowDrawCalls / count);
    std::printf("  triangles a frame: %.0f (scene pass %.0f, shadow pass %.0f) on average\n",
                (triangles + shadowTriangles) / count, triangles / count, shadowTriangles / count);
    std::printf("  drawn on their own: %.1f meshes and %.1f shadow casters; %.1f mesh renderers drawn merged\n",
                meshes / count, casters / count, merged / count);
}
} // namespace

int main(int argc, char** argv)
{
    Run run;
    run.frames = -1;
    for (int i = 1; i < argc; ++i)
    {
        std::string option = argv[i];
        if (option == "--frames" && i + 1 < argc && std::atoll(argv[i + 1]) > 0)
            run.frames = std::atoll(argv[++i]);
        else if (option == "--level" && i + 1 < argc && std::atoi(argv[i + 1]) >= 0)
            run.level = std::atoi(argv[++i]);
        else if (option == "--demo")
            run.game = false;
        else
        {
            std::fprintf(stderr, "usage: bench_window_frames [--frames N] [--level K] [--demo]\n");
            return 2;
        }
    }
    if (run.frames < 0)
        run.frames = run.game ? 900 : 300;
    Engine::Debug::SetConsoleOutput(false);
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("breakwall_bench_" + std::to_string(getpid()))).string();

    Engine::WindowPlatform::FrameTimes cost, passes, paced;
    Engine::Application::SetTargetFrameRate(60);
    // The peak memory is the first run's: the one that is played as a player gets it.
    rusage usage{};
    bool ran = RunWindow(run, dataDir, cost);
    getrusage(RUSAGE_SELF, &usage);
    if (ran && run.game)
    {
        Run measured = run;
        measured.measurePasses = true;
        ran = RunWindow(measured, dataDir, passes);
    }
    else if (ran)
    {
        Run atRate = run;
        atRate.paced = true;
        ran = RunWindow(atRate, dataDir, paced);
    }
    std::filesystem::remove_all(dataDir);
    if (!ran)
        return 1;
    if (run.game)
    {
        std::printf("the game, level %d, 540 x 960, %lld frames per run\n", run.level,
                    static_cast<long long>(run.frames));
        Print("frame cost, back to back:", Summarise(cost.work));
        std::printf("split by pass (each pass waits for the GPU):\n");
        PrintPasses(passes);
    }
    else
    {
        std::printf("window test scene, 540 x 960, %lld frames per run\n", static_cast<long long>(run.frames));
        Print("frame cost, back to back:", Summarise(cost.work));
        Print("frame interval at 60 fps:", Summarise(paced.interval));
        Print("frame cost at 60 fps:", Summarise(paced.work));
        std::printf("60 fps held: %s (target interval 16.667 ms)\n",
                    Summarise(paced.interval).median < 17.5 ? "yes" : "no");
    }
    std::printf("peak resident memory of the first run: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
