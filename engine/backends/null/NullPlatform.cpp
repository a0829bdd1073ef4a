// The headless backend.
#include "engine/backends/null/NullPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/scene/World.h"

namespace Engine
{
NullPlatform::~NullPlatform()
{
    Close();
}

std::string NullPlatform::PerUserDataFolder(std::string& error)
{
    namespace fs = std::filesystem;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return (fs::path(data) / "Varnello" / "Breakwall").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "Varnello" / "Breakwall").string();
    error = "there is no per-user data folder (neither XDG_DATA_HOME nor HOME is set); give one with --data-dir";
    return {};
}

bool NullPlatform::OpenDevice(std::string& error)
{
    if (!Options().screenshots.empty())
    {
        error = "screenshots need a backend that draws: a headless run draws nothing";
        return false;
    }
    SetScreenSize(Options().width, Options().height);
    return true;
}

void NullPlatform::PollDevice(PointerState& pointer)
{
    // No finger and no mouse: nothing is held unless a pointer source says so.
    pointer = PointerState{};
}

float NullPlatform::NextFrameSeconds()
{
    // The frame time follows the target frame rate that the game's settings chose, unless the
    // run fixes its own.
    const int rate = Options().fixedFrameRate > 0 ? Options().fixedFrameRate : Application::TargetFrameRate();
    return 1.0f / static_cast<float>(std::max(1, rate));
}

double NullPlatform::RunSeconds() const
{
    const World* world = RunWorld();
    return world ? world->GetClock().unscaledTime - RunStartTime() : 0.0;
}
} // namespace Engine
