// breakwall: opens the game window, or runs the game headless for tests, benchmarks and bots.
//
// Exit status: 0 after a normal end; 1 when the run could not start (content, files, no
// display) or something it was asked for failed (a screenshot); 2 on bad arguments; 3 with
// --strict when an error was logged during the run.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/report/LevelOverview.h"
#include "app/report/LevelReport.h"
#include "engine/backends/null/NullPlatform.h"
#include "engine/backends/sdl/WindowPlatform.h"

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

    if (options.reportDir)
    {
        Breakwall::ReportOptions report;
        report.folder = *options.reportDir;
        report.plays.seed = options.seed.value_or(report.plays.seed);
        report.plays.assetsDir = options.assetsDir;
        report.plays.fps = options.fps.value_or(0);
        report.runs = options.runs.value_or(report.runs);
        report.jobs = options.jobs.value_or(report.jobs);
        return Breakwall::RunLevelReport(report);
    }
    if (options.overviewFile)
        return Breakwall::WriteLevelOverview(options.level.value_or(0), *options.overviewFile, options.assetsDir);

    // The one place where the backend is chosen.
    std::unique_ptr<Engine::Platform> platform;
    if (options.headless)
        platform = std::make_unique<Engine::NullPlatform>();
    else
        platform = std::make_unique<Engine::WindowPlatform>();

    Breakwall::GameSession session(options, std::move(platform));
    if (!session.Start(error))
    {
        std::fprintf(stderr, "breakwall: %s\n", error.c_str());
        return 1;
    }
    return session.Run();
}
