// The desktop window backend on SDL.
//
// One frame of Run's loop: the frame time measured from the previous frame's start, the world's
// frame (whose first step polls SDL's events here and whose rendering step draws the scene and
// the UI), the screenshots due, the buffers swapped; then, between frames, a wait for the next
// frame's time, or for the window to be shown again while it cannot be seen.
#include "engine/backends/sdl/WindowPlatform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/backends/sdl/DataFolder.h"
#include "engine/backends/sdl/Vibrator.h"
#include "engine/backends/sdl/WindowEvents.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlatformState.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/UIPass.h"

namespace Engine
{
namespace
{
using SteadyClock = std::chrono::steady_clock;

// A frame that took longer than this (a stall: the window being dragged, a debugger) counts as
// this long, so that timed game logic does not leap.
constexpr double MaxFrameSeconds = 0.25;
constexpr Uint32 WindowSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
// How long one wait for events lasts while the window cannot be seen.
constexpr int HiddenWaitMilliseconds = 100;

double Seconds(SteadyClock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

SteadyClock::duration Period(double seconds)
{
    return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

double FramePeriod()
{
    int rate = Application::TargetFrameRate();
    return 1.0 / (rate > 0 ? rate : 60);
}

// Whether SDL fell back to a video driver that shows nothing (there is no display), when
// nobody asked for that driver by name.
bool ShowsNothing()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return false;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return !asked || std::strstr(asked, driver) == nullptr;
}
} // namespace

struct WindowPlatform::Impl
{
    explicit Impl(WindowPlatform& owner) : owner(owner) {}

    WindowPlatform& owner;
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Renderer renderer;
    UIPass uiPass; // the UI over the scene, while the GL context lives
    WindowEvents events;
    Vibrator vibrator;
    bool vibrating = false;
    int appliedSleepTimeout = 0;
    bool sleepApplied = false;
    WindowEvents::Surface surface;

    // ---- pacing
    SteadyClock::time_point deadline;      // when the next frame may start
    SteadyClock::time_point previousStart; // when the last frame started
    SteadyClock::time_point frameStart;
    FrameTimes times;

    bool Open(std::string& error);
    void Close();
    void ReadSurface();
    void ApplySleepTimeout();
    void ApplyPauseChanges();
    void WaitWhileHidden();
};

// ---- opening and closing -----------------------------------------------------------------------

bool WindowPlatform::Impl::Open(std::string& error)
{
    const PlatformOptions& options = owner.Options();
    // Only the parts the window needs, counted, so that other users of SDL keep theirs.
    if (SDL_InitSubSystem(WindowSubsystems) != 0)
    {
        error = std::string("cannot start the window system: ") + SDL_GetError();
        return false;
    }
    sdlStarted = true;
    if (ShowsNothing())
    {
        error = "there is no display to open the window on (DISPLAY or WAYLAND_DISPLAY is not set); run with "
                "--headless, or under a virtual display such as xvfb-run";
        return false;
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
    {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context)
    {
        error = std::string("cannot make an OpenGL ES 3.0 context for the window: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0); // frames are paced by the platform, not by the display
    events = WindowEvents(SDL_GetWindowID(window));

    if (!renderer.Initialize(error))
        return false;
    renderer.SetMeasurePasses(options.recordFrameTimes && options.measurePasses);
    renderer.SetBatching(!options.drawEachMesh);

    if (!uiPass.Start(error))
        return false;
    renderer.SetOverlay([this](World& drawn) { uiPass.Draw(drawn); });

    ReadSurface();
    SDL_ShowWindow(window);
    ApplySleepTimeout();
    return true;
}

void WindowPlatform::Impl::Close()
{
    uiPass.Stop();
    if (context)
    {
        renderer.Shutdown();
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    renderer.SetOverlay({});
    if (window)
    {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (sdlStarted)
    {
        SDL_EnableScreenSaver();
        SDL_QuitSubSystem(WindowSubsystems);
        sdlStarted = false;
    }
}

// ---- each frame --------------------------------------------------------------------------------

void WindowPlatform::Impl::ReadSurface()
{
    SDL_GetWindowSize(window, &surface.windowWidth, &surface.windowHeight);
    SDL_GL_GetDrawableSize(window, &surface.pixelWidth, &surface.pixelHeight);
    owner.SetScreenSize(surface.pixelWidth, surface.pixelHeight);
}

void WindowPlatform::Impl::ApplyPauseChanges()
{
    for (bool change : events.TakePauseChanges())
        owner.ChangePaused(change);
}

void WindowPlatform::Impl::ApplySleepTimeout()
{
    int timeout = Screen::SleepTimeout();
    if (sleepApplied && timeout == appliedSleepTimeout)
        return;
    // Never sleeping turns the screen saver off while the game runs. The system setting and a
    // time-out of its own both leave the system's screen saver as it is: a desktop window can
    // keep the screen awake or not, but cannot choose the system's time-out.
    if (timeout == -1)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    appliedSleepTimeout = timeout;
    sleepApplied = true;
}

void WindowPlatform::Impl::WaitWhileHidden()
{
    while (!events.Visible() && !owner.RunIsOver())
    {
        SDL_Event event;
        events.BeginPoll();
        if (SDL_WaitEventTimeout(&event, HiddenWaitMilliseconds))
        {
            events.Handle(event);
            while (SDL_PollEvent(&event))
                events.Handle(event);
        }
        ApplyPauseChanges();
    }
}

// ---- the backend's side of the platform ------------------------------------------------------------

WindowPlatform::WindowPlatform() : impl_(std::make_unique<Impl>(*this)) {}

WindowPlatform::~WindowPlatform()
{
    Close();
}

std::unique_ptr<SoundDevice> WindowPlatform::OpenSound(int voices, std::string& error)
{
    return OpenAlBackend::Open(voices, error);
}

HapticDevice* WindowPlatform::Vibration()
{
    return impl_->vibrating ? &impl_->vibrator : nullptr;
}

bool WindowPlatform::OpenDevice(std::string& error)
{
    impl_->times = FrameTimes{};
    if (!impl_->Open(error))
        return false;
    // Vibration where the machine has a vibrator or a game pad that rumbles.
    std::string vibration;
    impl_->vibrating = impl_->vibrator.Open(vibration);
    if (impl_->vibrating)
        Debug::Log("Vibration through " + vibration + ".");
    return true;
}

void WindowPlatform::CloseDevice()
{
    impl_->vibrator.Close();
    impl_->vibrating = false;
    impl_->Close();
}

std::string WindowPlatform::DefaultDataFolder(std::string& error)
{
    return DefaultPersistentDataPath(error);
}

RenderSystem* WindowPlatform::FrameRenderer()
{
    return &impl_->renderer;
}

void WindowPlatform::PollDevice(PointerState& pointer)
{
    Impl& impl = *impl_;
    impl.events.BeginPoll();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        impl.events.Handle(event);
    impl.ReadSurface();
    pointer = impl.events.Pointer(impl.surface);
    impl.ApplySleepTimeout();
    impl.ApplyPauseChanges();
}

bool WindowPlatform::DeviceInBackground() const
{
    return impl_->events.Paused();
}

bool WindowPlatform::DeviceClosed() const
{
    return impl_->events.QuitRequested();
}

float WindowPlatform::NextFrameSeconds()
{
    Impl& impl = *impl_;
    const double period = FramePeriod();
    impl.frameStart = SteadyClock::now();
    if (FramesRun() == 0)
    {
        impl.deadline = impl.frameStart + Period(period);
        return static_cast<float>(period);
    }
    return static_cast<float>(std::min(Seconds(impl.frameStart - impl.previousStart), MaxFrameSeconds));
}

bool WindowPlatform::SaveScreenshot(const std::string& path, std::string& error)
{
    return impl_->renderer.SaveScreenshot(path, error);
}

void WindowPlatform::PresentFrame(int64_t frame)
{
    Impl& impl = *impl_;
    const SteadyClock::time_point presentStart = SteadyClock::now();
    SDL_GL_SwapWindow(impl.window);
    if (Options().recordFrameTimes)
    {
        const SteadyClock::time_point end = SteadyClock::now();
        impl.times.work.push_back(Seconds(end - impl.frameStart));
        impl.times.interval.push_back(frame > 1 ? Seconds(impl.frameStart - impl.previousStart) : FramePeriod());
        if (Options().measurePasses)
        {
            impl.times.passes.push_back(impl.renderer.LastFrame());
            impl.times.present.push_back(Seconds(end - presentStart));
        }
    }
    impl.previousStart = impl.frameStart;
}

void WindowPlatform::WaitForNextFrame()
{
    Impl& impl = *impl_;
    const double period = FramePeriod();
    if (!impl.events.Visible())
    {
        impl.WaitWhileHidden();
        // The time spent hidden is not game time.
        impl.previousStart = SteadyClock::now() - Period(period);
        impl.deadline = SteadyClock::now();
    }
    if (!Options().paced)
        return;
    std::this_thread::sleep_until(impl.deadline);
    SteadyClock::time_point now = SteadyClock::now();
    impl.deadline += Period(period);
    if (impl.deadline < now)
        impl.deadline = now; // fell behind: no burst of frames to catch up
}

const WindowPlatform::FrameTimes& WindowPlatform::Times() const
{
    return impl_->times;
}
} // namespace Engine
