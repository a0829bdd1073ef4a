// The one platform interface: how a world is run on a device. Each backend (engine/backends/null
// for headless runs, engine/backends/sdl for the desktop window, engine/backends/web for the
// browser page) derives from Platform and provides the device's side; the run itself — storage,
// the pointer of each frame, pause and resume, run limits, the end of a run — is written here
// once, so every backend drives World::RunFrame the same way. Game code never sees this header.
//
//     NullPlatform platform;                       // or WindowPlatform, ...
//     if (!platform.Open(options, error)) { ... }  // data folder, preference store, screen, window
//     ... make the world and load the scene ...
//     int status = platform.Run({&world, {&timeline}, afterFrame});
//
// A backend whose frames are driven from outside (a browser's animation-frame callback) calls
// BeginRun once, RunOneFrame from its callback while RunIsOver() is false, then EndRun.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/FrameTimeSource.h"
#include "engine/platform/PointerSource.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Systems.h"

namespace Engine
{
class SoundDevice;
class FilePreferenceStore;
class HapticDevice;
class World;

struct PlatformOptions
{
    // ---- screen
    // The window's size in points (the game sees its drawable in pixels), or the headless
    // screen in pixels; 0 takes the backend's own (a 540 × 960 window, a 1080 × 1920 screen).
    int width = 0;
    int height = 0;
    std::string title = "Breakwall";
    // A simulated notch: the safe area in pixels of the first screen size (origin bottom-left);
    // it scales with the screen when that is resized. None: the full screen.
    std::optional<ScreenRect> safeArea;

    // ---- storage
    // The persistent data folder, with the preference store in it; empty: the per-user folder
    // the backend finds for the game.
    std::string dataDir;

    // ---- run limits: the run ends after this many frames / seconds of the run (-1: no limit)
    int64_t maxFrames = -1;
    double maxSeconds = -1;

    // ---- what only the headless backend honours
    // Frames a second of a fixed frame time (1 / N each) in place of the target frame rate that
    // the game sets; 0 follows the target frame rate.
    int fixedFrameRate = 0;

    // ---- what only backends that show frames honour
    // Frame number (the first frame is 1) and PNG path of each screenshot to take.
    std::vector<std::pair<int64_t, std::string>> screenshots;
    // False runs frames back to back without waiting for the next frame's time (benchmarks).
    bool paced = true;
    // Keeps the time of every frame (benchmarks).
    bool recordFrameTimes = false;
    // With recordFrameTimes: also the time of each rendering pass and of showing the frame, each
    // pass waiting for the GPU (which gives up the overlap of CPU and GPU work between them).
    bool measurePasses = false;
    // The window's renderer draws every mesh on its own, merging and instancing nothing (tests
    // compare its pictures with the batched ones).
    bool drawEachMesh = false;
};

// What one run drives. The platform keeps it from BeginRun to EndRun only.
struct PlatformRun
{
    World* world = nullptr;
    // Applied in this order to the pointer of every frame, in the frame's first step.
    std::vector<PointerSource*> pointerSources;
    // Called after each frame is shown, with its number (the first is 1).
    std::function<void(int64_t frame)> afterFrame;
    // Decides the time of every frame in place of the backend, or nullptr.
    FrameTimeSource* frameTimes = nullptr;
    // Whether the application starts in the background, in place of where the device stands
    // (a replay starts as its recording did).
    std::optional<bool> startsInBackground;
};

class Platform : public PlatformPump
{
public:
    Platform();
    ~Platform() override;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // ---- opening and closing
    // Sets up the data folder and its preference store (the engine's from then on), the screen
    // and whatever the backend shows frames on. False with `error` saying what failed; nothing
    // is left open then.
    bool Open(const PlatformOptions& options, std::string& error);
    // Saves what is new in the preference store and closes what Open opened; the destructor
    // does it too. Values written after the run (a world going away before the platform) count.
    void Close();
    bool IsOpen() const { return open_; }
    const PlatformOptions& Options() const { return options_; }

    // ---- a run
    // Becomes the world's platform (and its renderer, where the backend draws). The application
    // starts paused or not as the device stands, without telling the world.
    void BeginRun(const PlatformRun& run);
    // Runs one frame: the backend's frame time, World::RunFrame (whose first step polls the
    // device and applies the pointer sources), the frame shown, the run's hook. Returns whether
    // the run goes on.
    bool RunOneFrame();
    // The game asked to quit, the device closed or a limit was reached (or there is no world).
    bool RunIsOver() const;
    // Ends the run: the application goes to the background (pause hooks run, so that whatever
    // keeps data writes it), the preference store is saved and the world let go of. Returns the
    // run's exit status: 0, or 1 when something the run was asked for failed (a screenshot).
    int EndRun();
    // BeginRun, frames paced as the backend paces them until the run is over, then EndRun.
    int Run(const PlatformRun& run);
    int64_t FramesRun() const { return frame_; }
    // Whether the application is in the background now (as the world was last told).
    bool InBackground() const override { return paused_; }

    // ---- services of the device
    // The device's sound output with up to `voices` voices, handed over to whoever plays through
    // it (the session's mixer). Nullptr when there is none: with `error` saying why when the
    // device should have had one (the game then plays silent with a warning), with `error` empty
    // when the backend has no sound by design (headless).
    virtual std::unique_ptr<SoundDevice> OpenSound(int voices, std::string& error);
    // The device's vibration, made the engine's (Haptics) while the platform is open; nullptr
    // when it has none.
    virtual HapticDevice* Vibration() { return nullptr; }

protected:
    // ---- what a backend provides
    virtual bool OpenDevice(std::string& error) = 0;
    virtual void CloseDevice() = 0;
    // The folder the game keeps its files in when no folder is given; empty with `error` set
    // when the device has none.
    virtual std::string DefaultDataFolder(std::string& error) = 0;
    // The screen size the backend uses when the options give none.
    virtual std::pair<int, int> DefaultScreenSize() const = 0;
    // What draws the world's frames, or nullptr (nothing is drawn).
    virtual RenderSystem* FrameRenderer() { return nullptr; }
    // Reads the device in the first step of a frame: its events, the screen (SetScreenSize),
    // background changes (ChangePaused), and the pointer.
    virtual void PollDevice(PointerState& pointer) = 0;
    // Whether the device has the application in the background right now.
    virtual bool DeviceInBackground() const { return false; }
    // Whether the user or the system closed the application.
    virtual bool DeviceClosed() const { return false; }
    // Real seconds of the frame about to run.
    virtual float NextFrameSeconds() = 0;
    // Writes what the last frame drew as a PNG file; the default draws nothing and fails.
    virtual bool SaveScreenshot(const std::string& path, std::string& error);
    // Shows frame `frame` once the world has run it (and its screenshots are taken).
    virtual void PresentFrame(int64_t frame) { (void)frame; }
    // Waits between two frames of Run's loop (pacing, a hidden window).
    virtual void WaitForNextFrame() {}
    // Seconds the run has lasted, as its limit counts them; the default is real time.
    virtual double RunSeconds() const;

    // ---- for backends
    // The screen in pixels; the simulated notch keeps its share of it.
    void SetScreenSize(int pixelWidth, int pixelHeight);
    // The application goes to the background (true) or comes back: the flag first, so that the
    // hooks can read it; the store is saved after the hooks, which may write to it. Each change
    // reaches the pointer sources in the next frame's feed (a recorder keeps it).
    void ChangePaused(bool paused);
    // Something the run was asked for failed: the run's exit status becomes 1.
    void NoteRunFailure() { runFailed_ = true; }
    World* RunWorld() const { return run_.world; }
    // The world's unscaled time when the run began.
    double RunStartTime() const { return runStartTime_; }
    std::pair<int, int> ScreenSize() const;
    FilePreferenceStore* Preferences() const { return preferences_.get(); }

private:
    // The first step of every frame: the device, then the pointer sources, then the pointer
    // is written once for the whole frame.
    void PollEvents() final;
    bool OpenStorage(std::string& error);
    // Saves the preference store when it changed and lets it go.
    void CloseStorage();
    void TakeScreenshotsDue();

    PlatformOptions options_;
    bool open_ = false;
    std::unique_ptr<FilePreferenceStore> preferences_;
    int firstPixelWidth_ = 0;
    int firstPixelHeight_ = 0;

    PlatformRun run_;
    bool running_ = false;
    bool paused_ = false; // as last told to the world
    // Changes of paused_ not yet shown to the pointer sources; its storage is kept from frame
    // to frame.
    std::vector<bool> backgroundChanges_;
    float frameSeconds_ = 0; // of the frame being run
    bool runFailed_ = false;
    int64_t frame_ = 0;
    std::chrono::steady_clock::time_point runStart_;
    double runStartTime_ = 0;
    std::vector<std::pair<int64_t, std::string>> shots_; // by frame
    size_t nextShot_ = 0;
};
} // namespace Engine
