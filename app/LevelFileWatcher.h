// The --watch option: watches the files of the level being played (its configuration, its
// template and every template and asset they need) a few times a second, and when one of them
// changes, reloads them and creates the level again, so that a designer edits a level and sees
// it without restarting the game.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace Breakwall
{
class LevelFileWatcher : public Engine::Component
{
public:
    static void Reflect(Engine::TypeBuilder<LevelFileWatcher>& b);

    // Seconds of real time between two looks at the files.
    static constexpr double PollInterval = 0.25;

    void OnFrame() override;

    // The files watched now.
    std::vector<std::string> WatchedFiles() const;

private:
    struct Watched
    {
        std::string path; // content path
        std::string file;
        std::filesystem::file_time_type time{};
        bool exists = false;
    };

    // Adds the files of `configPath` (as far as they were loaded) to what is watched.
    void Watch(const std::string& configPath);
    // The content paths whose files changed since they were last looked at.
    std::vector<std::string> Changed();
    void Reload(const std::vector<std::string>& changed);

    std::string configPath_;
    std::vector<Watched> watched_;
    double sinceLook_ = 0;
};
} // namespace Breakwall
