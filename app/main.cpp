// breakwall: opens the game window, or runs the game headless for tests, benchmarks and bots.
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "engine/platform/sdl/WindowRunner.h"

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Breakwall::Options options;
    std::string error;
    if (!Breakwall::ParseOptions(arguments, options, error))
    {
        std::fprintf(stderr, "breakwall: %s\n%s", error.c_str(), Breakwall::UsageText());
        return 2;
    }
    if (options.help)
    {
        std::fputs(Breakwall::UsageText(), stdout);
        return 0;
    }
    if (options.headless)
    {
        Breakwall::GameSession session(options);
        if (!session.Start(error))
        {
            std::fprintf(stderr, "breakwall: %s\n", error.c_str());
            return 1;
        }
        return Breakwall::RunHeadless(session, options);
    }

    Engine::WindowOptions window;
    window.screenshots = options.screenshots;
    window.safeArea = options.safeArea;
    window.maxFrames = options.frames.value_or(-1);
    window.maxSeconds = options.seconds.value_or(-1);
    window.dataDir = options.dataDir.value_or("");
    Engine::WindowRunner runner;
    if (!runner.Open(window, error))
    {
        std::fprintf(stderr, "breakwall: %s\n", error.c_str());
        return 1;
    }
    Breakwall::GameSession session(options);
    runner.Install(session.World());
    if (!session.Start(error, true))
    {
        std::fprintf(stderr, "breakwall: %s\n", error.c_str());
        return 1;
    }
    session.OverridePlatformInput();
    return runner.Run(session.World(), [&session](int64_t) { session.AfterFrame(); });
}
