// What the exit status of breakwall tells a script: a content error logged while playing fails a
// run with --strict only, and a window run without a display fails at once.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
// A copy of the real content whose second level names a template that is not there.
struct BrokenLevelContent
{
    TempFolder temp{"breakwall-strict"};
    BrokenLevelContent()
    {
        std::filesystem::copy("assets", temp.path / "assets", std::filesystem::copy_options::recursive);
        std::ofstream(temp / "assets/Levels/Configs/Level_1.json", std::ios::trunc)
            << R"({"type": "LevelConfig", "fields": {"prefab": "Levels/Level_Missing"}})";
    }
};
} // namespace

TEST(ExitStatus, AnErrorLoggedWhilePlayingFailsAStrictRunOnly)
{
    BrokenLevelContent content;
    const std::string common = fmt::format("--headless --frames 30 --level 1 --assets {} --data-dir {}",
                                           Quote(content.temp / "assets"), Quote(content.temp / "data"));
    RunResult lenient = RunBreakwall(common);
    EXPECT_EQ(lenient.exitCode, 0) << lenient.output;
    EXPECT_NE(lenient.output.find("Levels/Level_Missing"), std::string::npos) << lenient.output;

    RunResult strict = RunBreakwall(common + " --strict");
    EXPECT_EQ(strict.exitCode, 3) << strict.output;
    EXPECT_NE(strict.output.find("logged during the run (--strict)"), std::string::npos) << strict.output;

    // The real content plays clean.
    TempFolder data("breakwall-strict-clean");
    RunResult clean = RunBreakwall(fmt::format("--headless --frames 30 --strict --data-dir {}", Quote(data / "data")));
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
}

TEST(ExitStatus, AWindowRunWithoutADisplayFailsAtOnce)
{
    TempFolder temp("breakwall-no-display");
    // `timeout` only keeps a hang from blocking the tests: the run should end by itself at once.
    RunResult run = RunBreakwall(fmt::format("--frames 100000 --data-dir {}", Quote(temp / "data")),
                                 "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("there is no display to open the window on"), std::string::npos) << run.output;
}
