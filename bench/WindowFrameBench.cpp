// Frame time of the window runner on its test scene, in a real window.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 build/release/bench/bench_window_frames
//
// (or straight in a desktop session), with --frames N for another number of frames.
//
// Two runs of N frames (300 by default) after a warm-up: one back to back, which gives what a
// frame costs (running the world, drawing the scene and the UI, showing it), and one paced at
// 60 frames per second, which shows whether the runner holds that rate. Prints milliseconds.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/WindowRunner.h"
#include "engine/platform/sdl/demo/DemoScene.h"
#include "engine/scene/World.h"

namespace
{
constexpr int64_t WarmUpFrames = 30;

struct Summary
{
    double mean, median, p95, worst;
};

Summary Summarise(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    auto at = [&seconds](double share)
    { return seconds[std::min(seconds.size() - 1, static_cast<size_t>(share * static_cast<double>(seconds.size())))]; };
    double total = std::accumulate(seconds.begin(), seconds.end(), 0.0);
    return Summary{total / static_cast<double>(seconds.size()) * 1e3, at(0.5) * 1e3, at(0.95) * 1e3,
                   seconds.back() * 1e3};
}

void Print(const char* what, const Summary& summary)
{
    std::printf("%-34s mean %7.3f ms  median %7.3f ms  p95 %7.3f ms  worst %7.3f ms\n", what, summary.mean,
                summary.median, summary.p95, summary.worst);
}

// Runs the scene for warm-up + `frames` frames; false when the window cannot open.
bool RunScene(bool paced, int64_t frames, const std::string& dataDir, Engine::WindowRunner::FrameTimes& times)
{
    Engine::WindowOptions options;
    options.paced = paced;
    options.recordFrameTimes = true;
    options.maxFrames = WarmUpFrames + frames;
    options.dataDir = dataDir;
    Engine::WindowRunner runner;
    std::string error;
    if (!runner.Open(options, error))
    {
        std::fprintf(stderr, "bench_window_frames: %s\n", error.c_str());
        return false;
    }
    Engine::World world;
    runner.Install(world);
    Engine::DemoScene::Build(world);
    runner.Run(world);
    times = runner.Times();
    times.work.erase(times.work.begin(), times.work.begin() + WarmUpFrames);
    times.interval.erase(times.interval.begin(), times.interval.begin() + WarmUpFrames);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    int64_t frames = 300;
    for (int i = 1; i < argc; ++i)
    {
        std::string option = argv[i];
        if (option == "--frames" && i + 1 < argc && std::atoll(argv[i + 1]) > 0)
            frames = std::atoll(argv[++i]);
        else
        {
            std::fprintf(stderr, "usage: bench_window_frames [--frames N]\n");
            return 2;
        }
    }
    Engine::Debug::SetConsoleOutput(false);
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("breakwall_bench_" + std::to_string(getpid()))).string();

    Engine::WindowRunner::FrameTimes unpaced, paced;
    Engine::Application::SetTargetFrameRate(60);
    bool ran = RunScene(false, frames, dataDir, unpaced) && RunScene(true, frames, dataDir, paced);
    std::filesystem::remove_all(dataDir);
    if (!ran)
        return 1;

    std::printf("window test scene, 540 x 960, %lld frames per run\n", static_cast<long long>(frames));
    Print("frame cost, back to back:", Summarise(unpaced.work));
    Print("frame interval at 60 fps:", Summarise(paced.interval));
    Print("frame cost at 60 fps:", Summarise(paced.work));
    const Summary interval = Summarise(paced.interval);
    std::printf("60 fps held: %s (target interval 16.667 ms)\n", interval.median < 17.5 ? "yes" : "no");
    return 0;
}
