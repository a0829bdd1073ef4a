#include "app/GameSession.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>
#include <stdlib.h>

#include "app/LevelFileWatcher.h"
#include "app/TypeRegistration.h"
#include "engine/analytics/CollectorClient.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/base/DeviceStorage.h"
#include "engine/base/Log.h"
#include "engine/base/Path.h"
#include "engine/content/PreloadSteps.h"
#include "engine/content/Resources.h"
#include "engine/platform/AnalyticsServicesSetup.h"
#include "engine/platform/FilePreferenceStore.h"
#include "engine/platform/HapticsSetup.h"
#include "engine/scene/Random.h"
#include "game/core/Mediator.h"
#include "game/levels/LevelsController.h"
#include "game/levels/LevelsLoaderFromResources.h"

// The build named in play data; a release build sets it (-DBREAKWALL_BUILD=...).
#ifndef BREAKWALL_BUILD
#define BREAKWALL_BUILD "unknown"
#endif

namespace Breakwall
{
namespace fs = std::filesystem;

std::string FindAssetsFolder(const Options& options)
{
    auto isAssets = [](const fs::path& folder)
    {
        std::error_code error;
        return fs::is_regular_file(folder / "Scenes" / "Game.json", error);
    };
    if (options.assetsDir)
        return *options.assetsDir;
    if (const char* fromEnvironment = std::getenv("BREAKWALL_ASSETS"))
        return fromEnvironment;
    if (isAssets("assets"))
        return "assets";
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    for (fs::path folder = program.parent_path(); !error && !folder.empty(); folder = folder.parent_path())
    {
        if (isAssets(folder / "assets"))
            return (folder / "assets").string();
        if (folder == folder.root_path())
            break;
    }
    return "assets";
}

Engine::PlatformOptions PlatformOptionsFor(const Options& options)
{
    Engine::PlatformOptions platform;
    if (options.window)
        std::tie(platform.width, platform.height) = *options.window;
    platform.safeArea = options.safeArea;
    platform.dataDir = options.dataDir.value_or("");
    platform.maxFrames = options.frames.value_or(-1);
    platform.maxSeconds = options.seconds.value_or(-1);
    platform.fixedFrameRate = options.fps.value_or(0);
    platform.screenshots = options.screenshots;
    return platform;
}

// Both analytics services write their events into the trace while one is written, and hand them
// on to the collector's services when play data goes to a collector.
struct GameSession::TracedAnalytics final : Engine::TextAnalyticsService, Engine::TypedAnalyticsService
{
    TracedAnalytics(Trace& trace, Engine::CollectorAnalytics* collector) : trace(trace), collector(collector)
    {
        Engine::AnalyticsServicesSetup::Install(this, this);
    }
    ~TracedAnalytics() override { Engine::AnalyticsServicesSetup::Install(nullptr, nullptr); }

    Trace& trace;
    Engine::CollectorAnalytics* collector;
    std::atomic<bool> collecting{false};

    void SendEvent(const std::string& eventName, const std::vector<Engine::AnalyticsTextParameter>& parameters) override
    {
        if (trace.IsOpen())
        {
            nlohmann::ordered_json values = nlohmann::ordered_json::object();
            for (const Engine::AnalyticsTextParameter& parameter : parameters)
                values[parameter.name] = parameter.value;
            Write("first", eventName, values);
        }
        if (collector)
            collector->SendEvent(eventName, parameters);
    }
    std::future<int> PrepareAsync() override
    {
        if (collector)
            return collector->PrepareAsync();
        std::promise<int> ready;
        ready.set_value(0);
        return ready.get_future();
    }
    void EnableCollection(bool enabled) override
    {
        collecting = enabled;
        if (collector)
            collector->EnableCollection(enabled);
    }
    void SendEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters) override
    {
        if (trace.IsOpen())
        {
            nlohmann::ordered_json values = nlohmann::ordered_json::object();
            for (const auto& parameter : parameters)
                std::visit([&values, &parameter](const auto& v) { values[parameter.first] = v; }, parameter.second);
            Write("second", eventName, values);
        }
        if (collector)
            collector->SendEvent(eventName, parameters);
    }
    void Write(const char* service, const std::string& eventName, const nlohmann::ordered_json& parameters)
    {
        nlohmann::ordered_json event;
        event["event"] = "analytics";
        event["service"] = service;
        event["name"] = eventName;
        event["parameters"] = parameters;
        trace.Write(event);
    }
};

// Buzzes go into the trace, where no device makes them.
struct GameSession::TracedHaptics final : Engine::HapticDevice
{
    explicit TracedHaptics(Trace& trace) : trace(trace) { Engine::HapticsSetup::Install(this); }
    ~TracedHaptics() override
    {
        if (Engine::HapticsSetup::Installed() == this)
            Engine::HapticsSetup::Install(nullptr);
    }

    Trace& trace;
    void Buzz(float strength, float seconds) override
    {
        nlohmann::ordered_json event;
        event["event"] = "haptic";
        event["strength"] = Trace::Rounded(strength);
        event["seconds"] = Trace::Rounded(seconds);
        trace.Write(event);
    }
};

GameSession::OwnFolder::~OwnFolder()
{
    if (path.empty())
        return;
    std::error_code error;
    fs::remove_all(path, error);
}

GameSession::LogListener::~LogListener()
{
    if (key)
        Engine::Debug::RemoveListener(key);
}

GameSession::GameSession(const Options& options, std::unique_ptr<Engine::Platform> platform)
    : GameSession(options, std::move(platform), PlatformOptionsFor(options))
{
}

GameSession::GameSession(const Options& options, std::unique_ptr<Engine::Platform> platform,
                         Engine::PlatformOptions platformOptions)
    : options_(options), platformOptions_(std::move(platformOptions)), platform_(std::move(platform))
{
}

GameSession::~GameSession()
{
    trace_.Flush();
}

bool GameSession::Start(std::string& error)
{
    Engine::StepSequence steps;
    AddStartSteps(steps, false);
    return steps.RunAll(error);
}

void GameSession::AddStartSteps(Engine::StepSequence& steps, bool preloadContent)
{
    steps.AddUntilDone(&RegisterTypesStep);
    steps.Add([this](std::string& error) { return OpenRun(error); });
    steps.Add(ContentStep(
        [this](std::string&)
        {
            Engine::Resources::SetRoot(FindAssetsFolder(options_));
            if (replayed_)
                CompareReplayedContent();
            systems_.ApplyContentSettings();
            StartAudio();
            return true;
        }));
    if (preloadContent)
    {
        // What the scene and the first level are made of, a file a step, so that making them
        // finds everything loaded.
        Engine::AddPreloadSteps(steps, SceneFile);
        Engine::AddPreloadSteps(steps, Varnello::LevelsLoaderFromResources::ConfigPath(options_.level.value_or(0)));
    }
    steps.Add(ContentStep([this](std::string& error) { return MakeScene(error); }));
    steps.Add(
        [this](std::string&)
        {
            if (trace_.IsOpen())
                gameTrace_ = std::make_unique<GameTrace>(trace_, world_, systems_.ui, Varnello::Mediator::Instance());
            return true;
        });
}

Engine::StepSequence::Step GameSession::ContentStep(Engine::StepSequence::Step step)
{
    return [step = std::move(step)](std::string& error)
    {
        try
        {
            return step(error);
        }
        catch (const Engine::ContentError& contentError)
        {
            error = contentError.what();
            return false;
        }
    };
}

bool GameSession::OpenRun(std::string& error)
{
    // The trace and the log listener first, so that whatever the platform reports on opening
    // (a damaged preference store) reaches the trace.
    if (options_.traceFile)
    {
        if (!trace_.Open(*options_.traceFile, error))
            return false;
    }
    ListenToLog();
    if (options_.replayFile && !PrepareReplay(error))
        return false;
    if (options_.recordFile)
    {
        if (!recorder_.Open(*options_.recordFile, error))
            return false;
        Engine::Debug::Log("Recording the play to " + *options_.recordFile);
        if (options_.watch)
            Engine::Debug::LogWarning(
                "The play is recorded while its level is watched: a replay does not see the edits "
                "picked up during it.");
    }
    if (!platform_->Open(platformOptions_, error))
        return false;
    if (!StartAnalytics(error))
        return false;
    if (options_.inputFile && !input_.Load(*options_.inputFile, error))
        return false;
    if (replayed_)
    {
        // A replay starts where its recording did: the same preference store and seed.
        RestorePreferences(replayed_->preferences);
        Engine::Random::InitState(replayed_->seed);
        replayer_ = std::make_unique<PlayReplayer>(*replayed_, options_.headless);
    }
    else if (options_.seed)
    {
        Engine::Random::InitState(*options_.seed);
    }
    if (options_.skill)
        if (std::optional<PlayerSkill> skill = PlayerSkill::Named(*options_.skill))
            bot_.SetSkill(*skill, Engine::Random::Seed()); // its slips from the run's seed
    if (recorder_.IsOpen())
        preferencesAtStart_ = StoredPreferences();
    if (options_.frameJitter)
        jitter_ = std::make_unique<FrameJitter>(*options_.frameJitter);
    return true;
}

bool GameSession::MakeScene(std::string& error)
{
    std::vector<const Engine::SceneObject*> roots = Engine::Resources::LoadSceneRoots(SceneFile);
    if (roots.empty())
    {
        error = fmt::format("{}/{}.json: the scene is missing or empty", Engine::Resources::Root(), SceneFile);
        return false;
    }
    std::vector<Engine::SceneObject*> made = world_.InstantiateRoots(roots);
    std::optional<int32_t> startLevel = replayed_ ? std::optional<int32_t>(replayed_->progress) : options_.level;
    if (startLevel && !made.empty())
        // Plays from the given progress index once the stored progress is loaded; nothing is stored.
        made.front()->AddComponent<StartLevelOverride>()->index = *startLevel;
    if (options_.watch && !made.empty())
        made.front()->AddComponent<LevelFileWatcher>();
    return !options_.dev || StartDeveloperTools(error);
}

bool GameSession::StartAnalytics(std::string& error)
{
    // The command line's collector, else the one the data folder names.
    std::string address;
    std::string fileError;
    const std::string& folder = Engine::DeviceStorage::PersistentDataPath();
    if (options_.collector)
        address = *options_.collector;
    else if (!options_.replayFile && Engine::CollectorClient::ReadAddressFile(folder, address, fileError) &&
             address.empty())
        Engine::Debug::LogWarning(fileError + "; play data stays on the device.");
    if (!address.empty())
    {
        Engine::CollectorAddress parsed;
        std::string parseError;
        if (!Engine::CollectorAddress::Parse(address, parsed, parseError))
        {
            // Only the data folder's file can hold a wrong address: the command line's is checked.
            Engine::Debug::LogWarning(Engine::Path::Combine(folder, Engine::CollectorClient::AddressFile) + ": " +
                                      parseError + "; play data stays on the device.");
        }
        else
        {
            collector_ = std::make_unique<Engine::CollectorClient>();
            if (!collector_->Open(folder, parsed, BREAKWALL_BUILD, error))
                return false;
            Engine::Debug::Log("Play data goes to the collector at " + parsed.Origin());
            if (trace_.IsOpen())
            {
                const Engine::AnalyticsEnvelope& envelope = collector_->Services().Envelope();
                nlohmann::ordered_json event;
                event["event"] = "collector";
                event["address"] = parsed.Origin();
                event["player"] = envelope.player;
                event["session"] = envelope.session;
                event["build"] = envelope.build;
                trace_.Write(event);
            }
        }
    }
    if (trace_.IsOpen() || collector_)
        analytics_ = std::make_unique<TracedAnalytics>(trace_, collector_ ? &collector_->Services() : nullptr);
    return true;
}

void GameSession::ListenToLog()
{
    // Every warning, error, assert and exception reaches the trace; the errors are counted.
    logListener_.key = Engine::Debug::AddListener(
        [this](const std::string& message, const std::string&, Engine::LogType type)
        {
            if (type == Engine::LogType::Log)
                return;
            if (type != Engine::LogType::Warning)
                ++errorsLogged_;
            nlohmann::ordered_json event;
            event["event"] = "log";
            event["type"] = Engine::LogTypeName(type);
            event["message"] = message;
            trace_.Write(event);
        });
}

bool GameSession::PrepareReplay(std::string& error)
{
    replayed_ = std::make_unique<PlayRecording>();
    if (!replayed_->Load(*options_.replayFile, error))
        return false;
    if (replayed_->frames.empty())
    {
        error = fmt::format("{}: the recording holds no frames", *options_.replayFile);
        return false;
    }
    // The recorded screen (a window's in points: on a screen of another density the replayer
    // scales the pointer to it), the recorded notch, and no more frames than were recorded.
    if (!options_.window)
        std::tie(platformOptions_.width, platformOptions_.height) =
            std::make_pair(replayed_->screenWidth, replayed_->screenHeight);
    if (!options_.safeArea)
        platformOptions_.safeArea = replayed_->safeArea;
    const int64_t recorded = static_cast<int64_t>(replayed_->frames.size());
    platformOptions_.maxFrames =
        platformOptions_.maxFrames < 0 ? recorded : std::min(platformOptions_.maxFrames, recorded);
    if (!options_.dataDir)
    {
        // A replay keeps its progress apart, so that the player's stored progress stays as it was.
        std::string folder = (fs::temp_directory_path() / "breakwall-replay-XXXXXX").string();
        if (!mkdtemp(folder.data()))
        {
            error = "cannot make a data folder for the replay under " + fs::temp_directory_path().string();
            return false;
        }
        replayData_.path = folder;
        platformOptions_.dataDir = folder;
    }
    Engine::Debug::Log(fmt::format("Replaying {} ({} frames)", *options_.replayFile, recorded));
    return true;
}

void GameSession::CompareReplayedContent()
{
    std::vector<std::string> differing;
    for (const auto& [file, hash] : replayed_->content)
        if (FileHash(Engine::Path::Combine(Engine::Resources::Root(), file)) != hash)
            differing.push_back(file);
    if (differing.empty())
        return;
    constexpr size_t MaxNamed = 5;
    std::string names;
    for (size_t i = 0; i < differing.size() && i < MaxNamed; ++i)
        names += (i ? ", " : "") + differing[i];
    if (differing.size() > MaxNamed)
        names += fmt::format(" and {} more", differing.size() - MaxNamed);
    Engine::Debug::LogWarning(fmt::format("The content differs from the one {} was recorded with ({}): the replay may "
                                          "not be the same play.",
                                          *options_.replayFile, names));
}

std::vector<std::pair<std::string, std::string>> GameSession::StoredPreferences() const
{
    std::vector<std::pair<std::string, std::string>> values;
    if (auto* store = dynamic_cast<const Engine::FilePreferenceStore*>(&Engine::DeviceStorage::Preferences()))
        values.assign(store->Values().begin(), store->Values().end());
    return values;
}

void GameSession::RestorePreferences(const std::vector<std::pair<std::string, std::string>>& preferences)
{
    Engine::PreferenceStore& store = Engine::DeviceStorage::Preferences();
    for (const auto& [key, value] : StoredPreferences())
        store.DeleteKey(key);
    for (const auto& [key, value] : preferences)
        store.SetString(key, value);
}

PlayRecording GameSession::StartOfPlay() const
{
    PlayRecording start;
    start.seed = Engine::Random::Seed();
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    if (Varnello::LevelsController* levels = mediator ? mediator->LevelsController() : nullptr)
        start.progress = std::max(0, levels->saveLoadData.currentLevelIndex);
    start.safeArea = platform_->Options().safeArea;
    start.preferences = preferencesAtStart_;
    return start;
}

Engine::PlatformRun GameSession::RunSetup()
{
    Engine::PlatformRun run;
    run.world = &world_;
    if (options_.inputFile)
        run.pointerSources.push_back(&input_);
    if (options_.autoplay)
        run.pointerSources.push_back(&bot_);
    if (replayer_)
    {
        run.pointerSources.push_back(replayer_.get());
        run.frameTimes = replayer_.get();
        run.startsInBackground = replayed_->startsPaused;
    }
    else if (jitter_)
    {
        run.frameTimes = jitter_.get();
    }
    // Last, so that it records the pointer as the game reads it.
    if (recorder_.IsOpen())
        run.pointerSources.push_back(&recorder_);
    run.afterFrame = [this](int64_t) { AfterFrame(); };
    return run;
}

void GameSession::StartAudio()
{
    // One voice more than the busiest moment needs: a held fire, hits, a burst and the music.
    constexpr int Voices = 32;
    std::string reason;
    std::unique_ptr<Engine::SoundDevice> backend = platform_->OpenSound(Voices, reason);
    if (!backend && !reason.empty())
        Engine::Debug::LogWarning("No sound: " + reason + "; the game plays silent.");
    if (!backend)
    {
        auto silent = std::make_unique<Engine::NullAudioBackend>(Voices);
        silentAudio_ = silent.get();
        if (options_.soundFile)
            silent->RenderTo(44100);
        if (trace_.IsOpen())
            silent->SetStartListener(
                [this](const Engine::SoundSamples& clip, const Engine::VoiceSettings& settings)
                {
                    nlohmann::ordered_json event;
                    event["event"] = "sound";
                    event["clip"] = clip.Name();
                    event["gain"] = Trace::Rounded(settings.gain);
                    event["pitch"] = Trace::Rounded(settings.pitch);
                    trace_.Write(event);
                });
        backend = std::move(silent);
    }
    audio_ = std::make_unique<Engine::AudioMixer>(std::move(backend));
    audio_->Install(world_);

    if (!Engine::HapticsSetup::Installed() && trace_.IsOpen())
        haptics_ = std::make_unique<TracedHaptics>(trace_);
}

bool GameSession::WriteSoundFile(std::string& error)
{
    if (!options_.soundFile || !silentAudio_)
        return true;
    return Engine::WavFile::Write(*options_.soundFile, silentAudio_->Rendered(), error);
}

int GameSession::Run()
{
    int status = platform_->Run(RunSetup());
    // The run's last play data (its end) goes now, unless the collector keeps the game waiting.
    if (collector_)
    {
        collector_->Finish(CollectorFinishSeconds);
        collector_->ReportProgress();
    }
    if (replayer_ && !replayer_->DepartedAfter())
        Engine::Debug::Log(fmt::format("Replayed {} frames of {}: the world was the recorded one in each of them",
                                       platform_->FramesRun(), *options_.replayFile));
    std::string error;
    if (!WriteSoundFile(error))
    {
        std::fprintf(stderr, "breakwall: %s\n", error.c_str());
        return 1;
    }
    return ExitStatus(status);
}

int GameSession::ExitStatus(int runStatus) const
{
    if (runStatus != 0 || !options_.strict || errorsLogged_ == 0)
        return runStatus;
    std::fprintf(stderr, "breakwall: %d error%s logged during the run (--strict)\n", errorsLogged_,
                 errorsLogged_ == 1 ? " was" : "s were");
    return StrictErrorStatus;
}

bool GameSession::StartDeveloperTools(std::string& error)
{
    // The debug panel and the overlay exist in a developer run only: a player's run has neither.
    std::vector<const Engine::SceneObject*> roots = Engine::Resources::LoadSceneRoots("Scenes/Developer");
    if (roots.empty())
    {
        error = fmt::format("{}/Scenes/Developer.json: the scene is missing or empty", Engine::Resources::Root());
        return false;
    }
    world_.InstantiateRoots(roots);
    return true;
}

void GameSession::AfterFrame()
{
    if (gameTrace_)
        gameTrace_->WriteLevelMade();
    if (collector_)
        collector_->ReportProgress();
    if (gameTrace_)
        gameTrace_->EndFrame();
    if (recorder_.IsOpen())
    {
        if (!recorder_.Begun())
            recorder_.Begin(StartOfPlay());
        recorder_.NoteContentRead();
    }
    trace_.Flush();
}
} // namespace Breakwall
