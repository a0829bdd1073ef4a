// The SDL window runner.
//
// One frame of the loop: wait for the frame's time, run the world's frame (whose first step
// polls SDL's events here and whose rendering step draws the scene and the UI), take the
// screenshots due, show the frame, call the caller's hook. While the window is minimised or
// hidden no frames run; the loop only waits for events.
#include "engine/platform/sdl/WindowRunner.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/base/DeviceStorage.h"
#include "engine/base/Log.h"
#include "engine/base/Path.h"
#include "engine/platform/Application.h"
#include "engine/platform/FilePreferenceStore.h"
#include "engine/platform/Input.h"
#include "engine/platform/sdl/DataFolder.h"
#include "engine/platform/sdl/WindowEvents.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

#if defined(BREAKWALL_WITH_UI)
#include "engine/ui/UIDraw.h"
#endif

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

int FrameRate()
{
    int rate = Application::TargetFrameRate();
    return rate > 0 ? rate : 60;
}
} // namespace

struct WindowRunner::Impl final : PlatformPump
{
    WindowOptions options;
    bool open = false;
    bool sdlStarted = false;
    bool imguiStarted = false;
    bool uiStarted = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Renderer renderer;
    WindowEvents events;
    std::unique_ptr<FilePreferenceStore> preferences;
    World* world = nullptr; // the installed world
    bool paused = false;    // as last told to the world
    int appliedSleepTimeout = 0;
    bool sleepApplied = false;
    WindowEvents::Surface surface;
    int firstPixelWidth = 0, firstPixelHeight = 0;
    FrameTimes times;

    bool Open(const WindowOptions& given, std::string& error);
    bool OpenDataFolder(std::string& error);
    bool OpenWindow(std::string& error);
    void Close();

    // ---- PlatformPump: the first step of each frame
    void PollEvents() override;
    void ReadSurface();
    void ApplyPauseChanges();
    void SetPaused(bool value);
    void ApplySleepTimeout();
    void DrawUi(World& drawn);

    int Run(World& target, const std::function<void(int64_t)>& afterFrame);
    void WaitWhileHidden(SteadyClock::time_point start);
    bool LimitsReached(int64_t frame, SteadyClock::time_point start) const;
};

// ---- opening ---------------------------------------------------------------------------------

bool WindowRunner::Impl::Open(const WindowOptions& given, std::string& error)
{
    if (open)
    {
        error = "the window is already open";
        return false;
    }
    options = given;
    if (options.width <= 0 || options.height <= 0)
    {
        error = "the window size " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                " must be above 0 in both directions";
        return false;
    }
    for (const auto& [frame, path] : options.screenshots)
        if (frame < 1 || path.empty())
        {
            error = "a screenshot needs a frame number of 1 or more and a file (got " + std::to_string(frame) + ":" +
                    path + ")";
            return false;
        }
    if (!OpenDataFolder(error) || !OpenWindow(error))
    {
        Close();
        return false;
    }
    open = true;
    return true;
}

bool WindowRunner::Impl::OpenDataFolder(std::string& error)
{
    std::string folder = options.dataDir;
    if (folder.empty())
    {
        folder = DefaultPersistentDataPath(error);
        if (folder.empty())
            return false;
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!PrepareDataFolder(folder, error))
        return false;
    DeviceStorage::SetPersistentDataPath(folder);
    preferences = std::make_unique<FilePreferenceStore>(Path::Combine(folder, FilePreferenceStore::DefaultFileName));
    preferences->Load();
    DeviceStorage::SetPreferences(preferences.get());
    return true;
}

bool WindowRunner::Impl::OpenWindow(std::string& error)
{
    // Only the parts the window needs, counted, so that other users of SDL keep theirs.
    if (SDL_InitSubSystem(WindowSubsystems) != 0)
    {
        error = std::string("cannot start the window system: ") + SDL_GetError();
        return false;
    }
    sdlStarted = true;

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
    SDL_GL_SetSwapInterval(0); // frames are paced by the runner, not by the display
    events = WindowEvents(SDL_GetWindowID(window));

    if (!renderer.Initialize(error))
        return false;
    renderer.SetMeasurePasses(options.recordFrameTimes && options.measurePasses);

    // The UI: fonts go into ImGui's atlas before the OpenGL side builds its texture. ImGui gets
    // no input of its own (the UI reads the engine's pointer) and writes no files.
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    imguiStarted = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
#if defined(BREAKWALL_WITH_UI)
    UIDraw::Initialize();
    uiStarted = true;
#endif
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 300 es"))
    {
        error = "cannot start the UI's drawing on the window";
        return false;
    }
    renderer.SetOverlay([this](World& drawn) { DrawUi(drawn); });

    ReadSurface();
    firstPixelWidth = surface.pixelWidth;
    firstPixelHeight = surface.pixelHeight;
    if (options.safeArea)
    {
        const ScreenRect& area = *options.safeArea;
        if (area.x + area.width > static_cast<float>(firstPixelWidth) + 0.5f ||
            area.y + area.height > static_cast<float>(firstPixelHeight) + 0.5f)
        {
            error = "the safe area " + std::to_string(static_cast<int>(area.x)) + "," +
                    std::to_string(static_cast<int>(area.y)) + "," + std::to_string(static_cast<int>(area.width)) +
                    "," + std::to_string(static_cast<int>(area.height)) + " does not fit the screen of " +
                    std::to_string(firstPixelWidth) + "x" + std::to_string(firstPixelHeight) + " pixels";
            return false;
        }
    }
    Screen::SetSafeArea(ScreenRect{});
    ReadSurface();
    SDL_ShowWindow(window);
    ApplySleepTimeout();
    return true;
}

void WindowRunner::Impl::Close()
{
    if (imguiStarted)
    {
#if defined(BREAKWALL_WITH_UI)
        if (uiStarted)
            UIDraw::Shutdown();
#endif
        uiStarted = false;
        if (ImGui::GetIO().BackendRendererUserData)
            ImGui_ImplOpenGL3_Shutdown();
        if (ImGui::GetIO().BackendPlatformUserData)
            ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imguiStarted = false;
    }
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
    if (preferences)
    {
        // Values written after the run (a world going away before the runner) still count.
        preferences->SaveIfChanged();
        if (&DeviceStorage::Preferences() == preferences.get())
            DeviceStorage::SetPreferences(nullptr);
        preferences.reset();
    }
    open = false;
}

// ---- each frame --------------------------------------------------------------------------------

void WindowRunner::Impl::ReadSurface()
{
    SDL_GetWindowSize(window, &surface.windowWidth, &surface.windowHeight);
    SDL_GL_GetDrawableSize(window, &surface.pixelWidth, &surface.pixelHeight);
    if (surface.pixelWidth <= 0 || surface.pixelHeight <= 0)
        return; // minimised: the game keeps the last size
    Screen::SetSize(surface.pixelWidth, surface.pixelHeight);
    if (options.safeArea && firstPixelWidth > 0 && firstPixelHeight > 0)
    {
        // The simulated notch keeps its share of the screen when the window is resized.
        float sx = static_cast<float>(surface.pixelWidth) / static_cast<float>(firstPixelWidth);
        float sy = static_cast<float>(surface.pixelHeight) / static_cast<float>(firstPixelHeight);
        const ScreenRect& area = *options.safeArea;
        Screen::SetSafeArea(ScreenRect{area.x * sx, area.y * sy, area.width * sx, area.height * sy});
    }
}

void WindowRunner::Impl::PollEvents()
{
    events.BeginPoll();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        events.Handle(event);
    ReadSurface();
    Input::SetState(events.Pointer(surface));
    ApplySleepTimeout();
    ApplyPauseChanges();
}

void WindowRunner::Impl::ApplyPauseChanges()
{
    for (bool change : events.TakePauseChanges())
        SetPaused(change);
}

void WindowRunner::Impl::SetPaused(bool value)
{
    if (value == paused)
        return;
    paused = value;
    // The flag first, so that the hooks can read it; the store after the hooks, which may
    // write to it.
    Application::SetPaused(value);
    if (world)
        world->SetPaused(value);
    if (value && preferences)
        preferences->SaveIfChanged();
}

void WindowRunner::Impl::ApplySleepTimeout()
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

void WindowRunner::Impl::DrawUi([[maybe_unused]] World& drawn)
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The UI works in the game's pixels (origin top-left in ImGui's terms), whatever the
    // window's scale.
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    ImGui::NewFrame();
#if defined(BREAKWALL_WITH_UI)
    UIDraw::Draw(drawn);
#endif
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// ---- the loop ----------------------------------------------------------------------------------

bool WindowRunner::Impl::LimitsReached(int64_t frame, SteadyClock::time_point start) const
{
    if (options.maxFrames >= 0 && frame >= options.maxFrames)
        return true;
    if (options.maxSeconds >= 0 && Seconds(SteadyClock::now() - start) >= options.maxSeconds)
        return true;
    return false;
}

void WindowRunner::Impl::WaitWhileHidden(SteadyClock::time_point start)
{
    while (!events.Visible() && !events.QuitRequested() && !Application::QuitRequested())
    {
        if (options.maxSeconds >= 0 && Seconds(SteadyClock::now() - start) >= options.maxSeconds)
            return;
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

int WindowRunner::Impl::Run(World& target, const std::function<void(int64_t)>& afterFrame)
{
    if (!open)
    {
        Debug::LogError("The window runner cannot run: its window is not open.");
        return 1;
    }
    if (world != &target)
    {
        target.platform = this;
        target.renderer = &renderer;
        world = &target;
    }
    // A run starts from where the window stands, without telling the world (nothing changed
    // for it); an earlier run on this window ended paused.
    paused = events.Paused();
    Application::SetPaused(paused);
    std::vector<std::pair<int64_t, std::string>> shots = options.screenshots;
    std::stable_sort(shots.begin(), shots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t nextShot = 0;
    bool shotFailed = false;

    const SteadyClock::time_point start = SteadyClock::now();
    SteadyClock::time_point deadline = start;
    SteadyClock::time_point previousStart = start;
    double frameSeconds = 1.0 / FrameRate();
    int64_t frame = 0;
    while (!events.QuitRequested() && !Application::QuitRequested() && !LimitsReached(frame, start))
    {
        const double period = 1.0 / FrameRate();
        if (options.paced)
        {
            std::this_thread::sleep_until(deadline);
            SteadyClock::time_point now = SteadyClock::now();
            deadline += std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(period));
            if (deadline < now)
                deadline = now; // fell behind: no burst of frames to catch up
        }
        const SteadyClock::time_point frameStart = SteadyClock::now();
        if (frame > 0)
            frameSeconds = std::min(Seconds(frameStart - previousStart), MaxFrameSeconds);
        target.RunFrame(static_cast<float>(frameSeconds));
        ++frame;

        while (nextShot < shots.size() && shots[nextShot].first <= frame)
        {
            if (shots[nextShot].first == frame)
            {
                std::string error;
                if (renderer.SaveScreenshot(shots[nextShot].second, error))
                    Debug::Log("Screenshot of frame " + std::to_string(frame) + " written to " +
                               shots[nextShot].second);
                else
                {
                    Debug::LogError(error);
                    shotFailed = true;
                }
            }
            ++nextShot;
        }
        const SteadyClock::time_point presentStart = SteadyClock::now();
        SDL_GL_SwapWindow(window);
        if (options.recordFrameTimes)
        {
            const SteadyClock::time_point end = SteadyClock::now();
            times.work.push_back(Seconds(end - frameStart));
            times.interval.push_back(frame > 1 ? Seconds(frameStart - previousStart) : period);
            if (options.measurePasses)
            {
                times.passes.push_back(renderer.LastFrame());
                times.present.push_back(Seconds(end - presentStart));
            }
        }
        previousStart = frameStart;
        if (afterFrame)
            afterFrame(frame);

        if (!events.Visible())
        {
            WaitWhileHidden(start);
            // The time spent hidden is not game time.
            previousStart = SteadyClock::now() -
                            std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(period));
            deadline = SteadyClock::now();
        }
    }
    if (nextShot < shots.size())
        Debug::LogWarning("The run ended after frame " + std::to_string(frame) + ", before the screenshot of frame " +
                          std::to_string(shots[nextShot].first) + ".");

    // Ending: the application goes to the background first, so that whatever keeps data
    // writes it, then the store is written and the world is let go of.
    SetPaused(true);
    if (preferences)
        preferences->SaveIfChanged();
    if (target.platform == this)
        target.platform = nullptr;
    if (target.renderer == &renderer)
        target.renderer = nullptr;
    world = nullptr;
    return shotFailed ? 1 : 0;
}

// ---- the public face -----------------------------------------------------------------------------

WindowRunner::WindowRunner() : impl_(std::make_unique<Impl>()) {}

WindowRunner::~WindowRunner()
{
    Close();
}

bool WindowRunner::Open(const WindowOptions& options, std::string& error)
{
    return impl_->Open(options, error);
}

void WindowRunner::Install(World& world)
{
    world.platform = impl_.get();
    world.renderer = &impl_->renderer;
    impl_->world = &world;
}

int WindowRunner::Run(World& world, const std::function<void(int64_t)>& afterFrame)
{
    return impl_->Run(world, afterFrame);
}

void WindowRunner::Close()
{
    impl_->Close();
}

bool WindowRunner::IsOpen() const
{
    return impl_->open;
}

const WindowRunner::FrameTimes& WindowRunner::Times() const
{
    return impl_->times;
}
} // namespace Engine
