// The window runner: runs a world in an SDL window with an OpenGL ES 3.0 context, frames paced
// to the target frame rate, pointer input from the mouse and touch screen, pause and resume
// when the application leaves and regains the foreground, screenshots, and the UI drawn with
// Dear ImGui over the scene. The other side of the seam is the headless runner.
//
//     WindowRunner runner;
//     std::string error;
//     if (!runner.Open(options, error)) { ... }
//     runner.Install(world);
//     ... load the scene ...
//     return runner.Run(world, afterFrame);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"

namespace Engine
{
class World;

struct WindowOptions
{
    // The window's size in points; the game sees the drawable size in pixels.
    int width = 540;
    int height = 960;
    std::string title = "Breakwall";
    // Frame number (the first frame is 1) and PNG path of each screenshot to take, after that
    // frame is drawn.
    std::vector<std::pair<int64_t, std::string>> screenshots;
    // A simulated notch: the safe area in pixels of the first window size (origin bottom-left);
    // it scales with the window when that is resized. None: the full screen.
    std::optional<ScreenRect> safeArea;
    // The run ends after this many frames / real seconds (-1: no limit).
    int64_t maxFrames = -1;
    double maxSeconds = -1;
    // The persistent data folder, which Open makes the engine's (DeviceStorage), with the
    // preference store in it; empty: the per-user folder that the system gives the game.
    std::string dataDir;
    // False runs frames back to back without waiting for the next frame's time (benchmarks).
    bool paced = true;
    // Keeps the time of every frame for Times() (benchmarks).
    bool recordFrameTimes = false;
    // With recordFrameTimes: also the time of each rendering pass and of showing the frame, each
    // pass waiting for the GPU (which gives up the overlap of CPU and GPU work between them).
    bool measurePasses = false;
};

class WindowRunner
{
public:
    WindowRunner();
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Sets up the data folder and its preference store, opens the window, makes the OpenGL ES
    // 3.0 context, the renderer and the UI. False with `error` saying what failed (nothing is
    // left open then).
    bool Open(const WindowOptions& options, std::string& error);
    // Makes the runner the world's platform and renderer.
    void Install(World& world);
    // Runs frames until the window is closed, Application::Quit() is called or a limit is
    // reached; `afterFrame` is called after each frame with its number. When it ends the
    // application is paused (so that what keeps data can write it), the preference store is
    // saved and the world is let go of. Returns 0, or 1 when a screenshot could not be written.
    int Run(World& world, const std::function<void(int64_t frame)>& afterFrame = {});
    // Saves what is new in the preference store and shuts the UI, renderer, context and window
    // down (the destructor does it too). The store stays the engine's until then.
    void Close();
    bool IsOpen() const;

    // Frame times of the frames run so far, in seconds, when the options ask to record them.
    struct FrameTimes
    {
        std::vector<double> work;     // per frame: running the world, drawing, showing
        std::vector<double> interval; // per frame: from the previous frame's start
        // With measurePasses, per frame: the passes of the renderer and showing the frame.
        std::vector<Renderer::FrameStats> passes;
        std::vector<double> present;
    };
    const FrameTimes& Times() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
} // namespace Engine
