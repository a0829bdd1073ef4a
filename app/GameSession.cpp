#include "app/GameSession.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "app/TypeRegistration.h"
#include "app/WorldSystems.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/base/DeviceStorage.h"
#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/platform/AnalyticsServices.h"
#include "engine/platform/FilePreferenceStore.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Random.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/Level.h"
#include "game/levels/LevelsController.h"
#include "game/levels/LevelsLoaderFromResources.h"

namespace Breakwall
{
namespace fs = std::filesystem;

// The engine parts that the world drives, owned by the session.
struct GameSession::Systems : WorldSystems
{
    std::unique_ptr<Engine::AudioMixer> audio;
};

// Buzzes go into the trace, where no device makes them.
struct GameSession::TracedHaptics final : Engine::HapticDevice
{
    Trace* trace = nullptr;
    void Rumble(float strength, float seconds) override
    {
        nlohmann::ordered_json event;
        event["event"] = "haptic";
        event["strength"] = Rounded(strength);
        event["seconds"] = Rounded(seconds);
        trace->Write(event);
    }
    static double Rounded(float value) { return std::round(static_cast<double>(value) * 1000.0) / 1000.0; }
};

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

std::string DefaultDataFolder()
{
    // The per-user data folder of the product, as desktop systems lay it out.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "Varnello" / "Breakwall").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "Varnello" / "Breakwall").string();
    return "Breakwall-data";
}

GameSession::GameSession(const Options& options) : options_(options)
{
    // The systems outlive the world: its objects leave them when the world goes.
    systems_ = std::make_unique<Systems>();
    world_ = std::make_unique<Engine::World>();
}

GameSession::~GameSession()
{
    if (logListener_)
        Engine::Debug::RemoveListener(logListener_);
    world_.reset();
    if (analytics_)
        Engine::AnalyticsServices::Install(nullptr, nullptr);
    if (haptics_ && Engine::Haptics::Installed() == haptics_.get())
        Engine::Haptics::Install(nullptr);
    if (preferences_)
    {
        preferences_->Save();
        Engine::DeviceStorage::SetPreferences(nullptr);
    }
    trace_.Flush();
}

// Lets the session's pointer (script or bot) replace the one the platform polled.
struct GameSession::InputOverride final : Engine::PlatformPump
{
    Engine::PlatformPump* platform = nullptr;
    GameSession* session = nullptr;
    void PollEvents() override
    {
        if (platform)
            platform->PollEvents();
        session->ApplyScriptedInput();
    }
};

// Both analytics services write their events into the trace (and the first also to the log, as
// a device build's client would report what it sends).
struct GameSession::TracedAnalytics final : Engine::ParameterAnalyticsService, Engine::EventAnalyticsService
{
    Trace* trace = nullptr;
    std::atomic<bool> collecting{false};

    void LogEvent(const std::string& eventName, const std::vector<Engine::AnalyticsParameter>& parameters) override
    {
        nlohmann::ordered_json event;
        event["event"] = "analytics";
        event["service"] = "first";
        event["name"] = eventName;
        nlohmann::ordered_json values = nlohmann::ordered_json::object();
        for (const Engine::AnalyticsParameter& parameter : parameters)
            values[parameter.name] = parameter.value;
        event["parameters"] = values;
        trace->Write(event);
    }
    std::future<int> CheckAndFixDependenciesAsync() override
    {
        std::promise<int> ready;
        ready.set_value(0);
        return ready.get_future();
    }
    void SetAnalyticsCollectionEnabled(bool enabled) override { collecting = enabled; }
    void ReportEvent(const std::string& eventName, const Engine::AnalyticsParameters& parameters) override
    {
        nlohmann::ordered_json event;
        event["event"] = "analytics";
        event["service"] = "second";
        event["name"] = eventName;
        nlohmann::ordered_json values = nlohmann::ordered_json::object();
        for (const auto& [key, value] : parameters)
            std::visit([&values, &key](const auto& v) { values[key] = v; }, value);
        event["parameters"] = values;
        trace->Write(event);
    }
};

void GameSession::StartAudio()
{
    // One voice more than the busiest moment needs: a held fire, hits, a burst and the music.
    constexpr int Voices = 32;
    std::unique_ptr<Engine::AudioBackend> backend;
    if (!options_.headless)
    {
        std::string reason;
        backend = Engine::OpenAlBackend::Open(Voices, reason);
        if (!backend)
            Engine::Debug::LogWarning("No sound: " + reason + "; the game plays silent.");
    }
    if (!backend)
    {
        auto silent = std::make_unique<Engine::NullAudioBackend>(Voices);
        silentAudio_ = silent.get();
        if (options_.soundFile)
            silent->RenderTo(44100);
        if (trace_.IsOpen())
            silent->SetStartListener(
                [this](const Engine::AudioClip& clip, const Engine::VoiceSettings& settings)
                {
                    nlohmann::ordered_json event;
                    event["event"] = "sound";
                    event["clip"] = clip.Name();
                    event["gain"] = TracedHaptics::Rounded(settings.gain);
                    event["pitch"] = TracedHaptics::Rounded(settings.pitch);
                    trace_.Write(event);
                });
        backend = std::move(silent);
    }
    systems_->audio = std::make_unique<Engine::AudioMixer>(std::move(backend));
    systems_->audio->Install(*world_);

    if (!Engine::Haptics::Installed() && trace_.IsOpen())
    {
        haptics_ = std::make_unique<TracedHaptics>();
        haptics_->trace = &trace_;
        Engine::Haptics::Install(haptics_.get());
    }
}

bool GameSession::Finish(std::string& error)
{
    if (!options_.soundFile || !silentAudio_)
        return true;
    return Engine::WavFile::Write(*options_.soundFile, silentAudio_->Rendered(), error);
}

void GameSession::OverridePlatformInput()
{
    if (!hasInput_ && !options_.autoplay)
        return;
    inputOverride_ = std::make_unique<InputOverride>();
    inputOverride_->platform = world_->platform;
    inputOverride_->session = this;
    world_->platform = inputOverride_.get();
}

bool GameSession::Start(std::string& error, bool storageReady)
{
    RegisterAllTypes();

    if (!storageReady)
    {
        std::string dataFolder = options_.dataDir ? *options_.dataDir : DefaultDataFolder();
        std::error_code fsError;
        fs::create_directories(dataFolder, fsError);
        if (fsError)
        {
            error = fmt::format("{}: cannot create the data folder: {}", dataFolder, fsError.message());
            return false;
        }
        Engine::DeviceStorage::SetPersistentDataPath(dataFolder);
        // The preference store lives in the data folder, as on a device.
        auto store =
            std::make_unique<Engine::FilePreferenceStore>((fs::path(dataFolder) / "preferences.json").string());
        store->Load();
        preferences_ = std::move(store);
        Engine::DeviceStorage::SetPreferences(preferences_.get());
    }

    if (options_.inputFile)
    {
        if (!input_.Load(*options_.inputFile, error))
            return false;
        hasInput_ = true;
    }
    if (options_.traceFile)
    {
        if (!trace_.Open(*options_.traceFile, error))
            return false;
        analytics_ = std::make_unique<TracedAnalytics>();
        analytics_->trace = &trace_;
        Engine::AnalyticsServices::Install(analytics_.get(), analytics_.get());
    }
    if (options_.seed)
        Engine::Random::InitState(*options_.seed);
    if (options_.safeArea)
        Engine::Screen::SetSafeArea(*options_.safeArea);

    // Every warning, error, assert and exception reaches the trace.
    logListener_ = Engine::Debug::AddListener(
        [this](const std::string& message, const std::string&, Engine::LogType type)
        {
            if (type == Engine::LogType::Log)
                return;
            nlohmann::ordered_json event;
            event["event"] = "log";
            event["type"] = Engine::LogTypeName(type);
            event["message"] = message;
            trace_.Write(event);
        });

    Engine::Resources::SetRoot(FindAssetsFolder(options_));
    try
    {
        systems_->Install(*world_);
        StartAudio();
        std::vector<const Engine::SceneObject*> roots = Engine::Resources::LoadSceneRoots("Scenes/Game");
        if (roots.empty())
        {
            error = fmt::format("{}/Scenes/Game.json: the scene is missing or empty", Engine::Resources::Root());
            return false;
        }
        std::vector<Engine::SceneObject*> made = world_->InstantiateRoots(roots);
        if (options_.level && !made.empty())
            // Plays from the given progress index once the stored progress is loaded; nothing is stored.
            made.front()->AddComponent<StartLevelOverride>()->index = *options_.level;
    }
    catch (const Engine::ContentError& contentError)
    {
        error = contentError.what();
        return false;
    }
    HookTrace();
    return true;
}

void GameSession::HookTrace()
{
    if (!trace_.IsOpen())
        return;
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    Varnello::StateMachine* machine = mediator ? mediator->StateMachine() : nullptr;
    if (!machine)
    {
        Engine::Debug::LogWarning("The scene has no state machine to trace.");
        return;
    }
    machine->GameStateChangedCallback().Subscribe(this, &trace_,
                                                  [this](Varnello::GameState state)
                                                  {
                                                      nlohmann::ordered_json event;
                                                      event["event"] = "state";
                                                      event["state"] = Varnello::ToString(state);
                                                      trace_.Write(event);
                                                  });
    if (Varnello::LevelsController* levels = mediator->LevelsController())
        levels->LevelEndedCallback.Subscribe(this, &trace_,
                                             [this](Varnello::LevelResult result)
                                             {
                                                 TraceLevelChange();
                                                 nlohmann::ordered_json event;
                                                 event["event"] = "result";
                                                 event["result"] = Varnello::ToString(result);
                                                 trace_.Write(event);
                                             });
    machine->ClickedCallback().Subscribe(this, &trace_,
                                         [this](Varnello::ClickType click)
                                         {
                                             nlohmann::ordered_json event;
                                             event["event"] = "click";
                                             event["click"] = Varnello::ToString(click);
                                             trace_.Write(event);
                                         });
}

void GameSession::ApplyScriptedInput()
{
    if (hasInput_)
        input_.Apply(world_->GetClock().unscaledTime, Engine::Screen::Width(), Engine::Screen::Height(), pointer_);
    if (options_.autoplay)
        bot_.Think(Engine::Screen::Width(), Engine::Screen::Height(), pointer_);
    Engine::Input::SetState(pointer_);
}

void GameSession::TraceLevelChange()
{
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    Varnello::LevelsController* levels = mediator ? mediator->LevelsController() : nullptr;
    Varnello::Level* level = levels ? levels->CurrentLevel() : nullptr;
    if (!level || tracedLevel_.Get() == static_cast<Engine::Object*>(level))
        return;
    tracedLevel_ = static_cast<Engine::Object*>(level);
    nlohmann::ordered_json event;
    event["event"] = "level";
    event["name"] = level->Owner().Name();
    if (auto* catalogue = dynamic_cast<Varnello::LevelsLoaderFromResources*>(&levels->LevelsLoader()))
        event["index"] = catalogue->LastParsedIndex();
    trace_.Write(event);
}

void GameSession::AfterFrame()
{
    TraceLevelChange();
    trace_.Flush();
}
} // namespace Breakwall
