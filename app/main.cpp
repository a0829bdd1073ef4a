// breakwall: opens the game window, or runs the game headless for tests, benchmarks and bots.
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"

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
    if (!options.headless)
    {
        std::fprintf(stderr, "breakwall: this build has no window runner; use --headless\n");
        return 2;
    }
    Breakwall::GameSession session(options);
    if (!session.Start(error))
    {
        std::fprintf(stderr, "breakwall: %s\n", error.c_str());
        return 1;
    }
    return Breakwall::RunHeadless(session, options);
}
