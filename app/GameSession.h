// One run of the game: the world with the engine's systems, the loaded scene, the scripted
// input and the trace. Both runners (window and headless) drive a session.
#pragma once

#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/StartLevelOverride.h"
#include "app/Trace.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/DeviceStorage.h"
#include "engine/scene/World.h"

namespace Breakwall
{
class GameSession
{
public:
    explicit GameSession(const Options& options);
    ~GameSession();

    // Sets up storage (unless `storageReady`: the window runner has set it up), the world and
    // its systems, and loads the scene; false with a message on bad content or files.
    bool Start(std::string& error, bool storageReady = false);
    // Makes scripted input and the bot override the platform's pointer in every frame
    // (installed after the window runner, which polls the real pointer first).
    void OverridePlatformInput();

    Engine::World& World() { return *world_; }
    // Writes the scripted pointer state for the frame about to run (headless).
    void ApplyScriptedInput();
    // Called after every frame.
    void AfterFrame();
    // Ends the run: writes the rendered sound file when one was asked for; false with a
    // message when it cannot be written.
    bool Finish(std::string& error);

private:
    void HookTrace();
    void TraceLevelChange();
    // The mixer on the sound device in the window (or silent, with a warning, when there is
    // none), on the null backend headless; vibration recorded into the trace where no device
    // is installed.
    void StartAudio();

    Options options_;
    std::unique_ptr<Engine::World> world_;
    struct Systems;
    std::unique_ptr<Systems> systems_;
    InputScript input_;
    bool hasInput_ = false;
    Engine::PointerState pointer_;
    Trace trace_;
    int logListener_ = 0;
    std::unique_ptr<Engine::PreferenceStore> preferences_;
    struct InputOverride;
    std::unique_ptr<InputOverride> inputOverride_;
    struct TracedAnalytics;
    std::unique_ptr<TracedAnalytics> analytics_;
    struct TracedHaptics;
    std::unique_ptr<TracedHaptics> haptics_;
    Engine::NullAudioBackend* silentAudio_ = nullptr; // the mixer's backend when it is the null one
    AutoplayBot bot_;
    Engine::Ref<Engine::Object> tracedLevel_;
};

// Finds the content folder: the option, $BREAKWALL_ASSETS, ./assets, or next to the program.
std::string FindAssetsFolder(const Options& options);
// The default persistent data folder of this user.
std::string DefaultDataFolder();
} // namespace Breakwall
