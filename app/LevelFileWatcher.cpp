#include "app/LevelFileWatcher.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/base/Log.h"
#include "engine/content/Resources.h"
#include "engine/scene/Time.h"
#include "game/core/Mediator.h"
#include "game/core/StateMachine.h"
#include "game/levels/ILevelsLoader.h"
#include "game/levels/LevelsController.h"

namespace Breakwall
{
namespace fs = std::filesystem;

void LevelFileWatcher::Reflect(Engine::TypeBuilder<LevelFileWatcher>& b)
{
    b.Name("Breakwall.LevelFileWatcher").Base<Engine::Component>();
}

std::vector<std::string> LevelFileWatcher::WatchedFiles() const
{
    std::vector<std::string> files;
    for (const Watched& entry : watched_)
        files.push_back(entry.file);
    return files;
}

void LevelFileWatcher::OnFrame()
{
    sinceLook_ += Engine::Time::UnscaledDeltaTime();
    if (sinceLook_ < PollInterval)
        return;
    sinceLook_ = 0;
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    Varnello::LevelsController* levels = mediator ? mediator->LevelsController() : nullptr;
    if (!levels)
        return;
    // The configuration asked for last, also when its level could not be made.
    std::string configPath = levels->LevelsLoader().LastRequestedPath();
    if (configPath.empty())
        return;
    if (configPath != configPath_)
    {
        configPath_ = configPath;
        watched_.clear();
    }
    std::vector<std::string> changed = Changed();
    if (!changed.empty())
        Reload(changed);
    Watch(configPath_);
}

void LevelFileWatcher::Watch(const std::string& configPath)
{
    for (const std::string& path : Engine::Resources::Requirements(configPath))
    {
        if (std::any_of(watched_.begin(), watched_.end(), [&](const Watched& entry) { return entry.path == path; }))
            continue;
        Watched entry;
        entry.path = path;
        entry.file = Engine::Resources::FileOf(path);
        std::error_code error;
        entry.time = fs::last_write_time(entry.file, error);
        entry.exists = !error;
        watched_.push_back(entry);
    }
}

std::vector<std::string> LevelFileWatcher::Changed()
{
    std::vector<std::string> changed;
    for (Watched& entry : watched_)
    {
        std::error_code error;
        fs::file_time_type time = fs::last_write_time(entry.file, error);
        bool exists = !error;
        if (exists == entry.exists && (!exists || time == entry.time))
            continue;
        entry.time = time;
        entry.exists = exists;
        changed.push_back(entry.path);
    }
    return changed;
}

void LevelFileWatcher::Reload(const std::vector<std::string>& changed)
{
    std::string names;
    for (const std::string& path : changed)
        names += (names.empty() ? "" : ", ") + Engine::Resources::FileOf(path);
    Engine::Debug::Log(fmt::format("{} changed: the level is made again.", names));
    Engine::Resources::Forget(changed);
    // As the lose screen's button does: the same configuration again, from its start.
    if (Varnello::Mediator* mediator = Varnello::Mediator::Instance(); mediator && mediator->StateMachine())
        mediator->StateMachine()->HandleClick(Varnello::ClickType::Restart);
}
} // namespace Breakwall
