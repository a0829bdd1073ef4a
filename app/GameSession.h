// One run of the game on a platform backend (headless or window, the same for both): the trace,
// the platform with its storage, the world with the engine's systems and the loaded scene, and
// the pointer sources (the scripted input timeline, the bot or a replay, and a recorder) that
// the platform applies to every frame.
//
// The members are declared in the order they are needed, so that they go in the reverse order:
// the pointer sources, then the world's audio and systems, then the world (its last hooks may
// still write the preference store, log, buzz or send analytics), then the platform (which saves
// the store), a replay's own data folder, then the haptic and analytics recorders, the
// collector's client (its outbox lives in the data folder), the log listener and last the trace.
#pragma once

#include <memory>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameTrace.h"
#include "app/Options.h"
#include "app/StartLevelOverride.h"
#include "app/Trace.h"
#include "app/replay/FrameJitter.h"
#include "app/replay/PlayRecorder.h"
#include "app/replay/PlayReplayer.h"
#include "engine/analytics/CollectorClient.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/StepSequence.h"
#include "engine/platform/InputTimeline.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/systems/WorldSystems.h"

namespace Breakwall
{
class GameSession
{
public:
    // `platform` is the backend the game runs on; the session opens it in Start with what the
    // options ask of it, or with `platformOptions` (benchmarks ask for more).
    GameSession(const Options& options, std::unique_ptr<Engine::Platform> platform);
    GameSession(const Options& options, std::unique_ptr<Engine::Platform> platform,
                Engine::PlatformOptions platformOptions);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Opens the trace, the platform (data folder, preference store, screen, window) and the
    // input timeline, and loads the scene; false with a message on bad content, files or a
    // platform that cannot open.
    bool Start(std::string& error);
    // The same start as steps added to `steps`, for a caller that hands control back between
    // them (the page). With `preloadContent` the files of the scene and of the first level are
    // loaded first, a file a step, so that no step takes long; the start is the same otherwise.
    void AddStartSteps(Engine::StepSequence& steps, bool preloadContent);
    // Runs the game until the run is over and returns the process's exit status (see
    // ExitStatus).
    int Run();

    // ---- for callers that drive the frames themselves (benchmarks)
    Engine::Platform& Platform() { return *platform_; }
    Engine::World& World() { return world_; }
    // The world, the pointer sources and the after-frame hook of a run.
    Engine::PlatformRun RunSetup();
    // The exit status of a run that ended with `runStatus`: that status, or with --strict
    // StrictErrorStatus when an error was logged.
    int ExitStatus(int runStatus) const;
    static constexpr int StrictErrorStatus = 3;
    // How long the end of a run waits for its last play data to reach the collector.
    static constexpr double CollectorFinishSeconds = 2;
    // Errors, asserts and exceptions logged since the session was made.
    int ErrorsLogged() const { return errorsLogged_; }

private:
    struct LogListener
    {
        int key = 0;
        ~LogListener();
    };
    struct TracedAnalytics;
    struct TracedHaptics;
    // A folder made for the run, removed with it.
    struct OwnFolder
    {
        std::string path;
        ~OwnFolder();
    };

    // The start's steps: the trace, log, replay or recording and the platform; then, with the
    // content's settings and the sound, the scene made in the world.
    bool OpenRun(std::string& error);
    bool MakeScene(std::string& error);
    // `step`, with bad content reported as its error.
    static Engine::StepSequence::Step ContentStep(Engine::StepSequence::Step step);
    void ListenToLog();
    // Play data to the collector of the options or of the data folder's collector.txt, and the
    // analytics services installed (into the trace, and to the collector); false with a
    // message when the outbox cannot be opened.
    bool StartAnalytics(std::string& error);
    // Reads the recording to replay and fits the platform's options to it (screen, safe area,
    // frames, a data folder of its own); false with a message when it cannot be replayed.
    bool PrepareReplay(std::string& error);
    // Warns when the content the recording read differs from the content here.
    void CompareReplayedContent();
    // The preference store as the run finds it (what a recording keeps), or as the recording
    // found it (what a replay restores).
    std::vector<std::pair<std::string, std::string>> StoredPreferences() const;
    void RestorePreferences(const std::vector<std::pair<std::string, std::string>>& preferences);
    // The start of the play as the recorder writes it, once the first frame has run.
    PlayRecording StartOfPlay() const;
    // The mixer on the sound device in the window (or silent, with a warning, when there is
    // none), on the null backend headless; vibration recorded into the trace where no device
    // is installed.
    void StartAudio();
    // Writes the rendered sound file when one was asked for; false with a message when it
    // cannot be written.
    bool WriteSoundFile(std::string& error);
    // Loads the developer's panel and overlay (--dev); false with a message on bad content.
    bool StartDeveloperTools(std::string& error);
    // Called after every frame.
    void AfterFrame();

    static constexpr const char* SceneFile = "Scenes/Game";

    Options options_;
    Engine::PlatformOptions platformOptions_;
    Trace trace_;
    // The game's moments in the trace; it outlives the world, so that what the world's objects
    // tell as they go reaches the trace too.
    std::unique_ptr<GameTrace> gameTrace_;
    int errorsLogged_ = 0;
    LogListener logListener_;
    std::unique_ptr<Engine::CollectorClient> collector_;
    std::unique_ptr<TracedAnalytics> analytics_;
    std::unique_ptr<TracedHaptics> haptics_;
    OwnFolder replayData_;
    std::unique_ptr<Engine::Platform> platform_;
    Engine::World world_;
    Engine::WorldSystems systems_{world_};
    std::unique_ptr<Engine::AudioMixer> audio_;       // the world's audio step
    Engine::NullAudioBackend* silentAudio_ = nullptr; // the mixer's backend when it is the null one
    Engine::InputTimeline input_;
    AutoplayBot bot_;
    std::unique_ptr<PlayRecording> replayed_;
    std::unique_ptr<PlayReplayer> replayer_;
    std::unique_ptr<FrameJitter> jitter_;
    PlayRecorder recorder_;
    std::vector<std::pair<std::string, std::string>> preferencesAtStart_;
};

// Finds the content folder: the option, $BREAKWALL_ASSETS, ./assets, or next to the program.
std::string FindAssetsFolder(const Options& options);
// What the options ask of the platform: screen, storage, run limits, screenshots.
Engine::PlatformOptions PlatformOptionsFor(const Options& options);
} // namespace Breakwall
