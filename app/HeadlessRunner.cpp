#include "app/HeadlessRunner.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/platform/Application.h"

namespace Breakwall
{
int RunHeadless(GameSession& session, const Options& options)
{
    Engine::World& world = session.World();
    for (int64_t frame = 0;; ++frame)
    {
        if (options.frames && frame >= *options.frames)
            break;
        if (options.seconds && world.GetClock().unscaledTime >= *options.seconds - 1e-9)
            break;
        if (Engine::Application::QuitRequested())
            break;
        // The frame time follows the target frame rate that the scene's settings chose.
        int rate = std::max(1, Engine::Application::TargetFrameRate());
        session.ApplyScriptedInput();
        world.RunFrame(1.0f / static_cast<float>(rate));
        session.AfterFrame();
    }
    // The application goes away: listeners get their pause first, as on a device.
    world.SetPaused(true);
    std::string error;
    if (!session.Finish(error))
    {
        std::fprintf(stderr, "breakwall: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
} // namespace Breakwall
