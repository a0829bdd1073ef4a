#include "app/report/LevelReport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include "app/report/LevelChart.h"
#include "app/report/LevelSummary.h"
#include "engine/base/Log.h"

namespace Breakwall
{
namespace fs = std::filesystem;

namespace
{
std::string Seconds(double value)
{
    return value < 0 ? "-" : fmt::format("{:.1f}", value);
}

std::string Least(double value, const char* unit)
{
    return value > 1e29 ? "-" : fmt::format("{:.2f} {}", value, unit);
}

// The table of every level, then a section per level with its walls and chart.
std::string Markdown(const std::vector<LevelSummary>& levels, int fps)
{
    std::string out =
        "# Level report\n\n"
        "Every level played headless by the bot and with a single tap and no play after it "
        "(`breakwall --report" +
        (fps > 0 ? fmt::format(" --fps {}`, at {} frames a second", fps, fps) : std::string("`")) +
        "). *Time*: from the first press to the finish gate. *Margin*: for a "
        "wall to shoot (it spans the road), the seconds between its burst and the moment the "
        "bot's character would have reached it; *shots*: the shots that can hit it before it is "
        "reached, counted from its first hit (once the wall before it is down, it is in range and the road "
        "before it straight enough). "
        "*Room*: for a wall to avoid, the widest stretch of road left free "
        "beside it and the walls level with it. "
        "*Bend*: the tightest "
        "radius of the road.\n\n"
        "| level | time s | to shoot | to avoid | least margin | least room | bend | bot | without play | "
        "verdict |\n|---|---|---|---|---|---|---|---|---|---|\n";
    for (const LevelSummary& level : levels)
    {
        const LevelFacts& facts = level.Facts();
        float bend = facts.TightestBend();
        out += fmt::format("| {} | {} | {} | {} | {} | {} | {} | {} | {} | {} |\n", level.index,
                           Seconds(level.bot.RunningTime()), facts.WallsToShoot(), facts.WallsToAvoid(),
                           Least(level.MinMargin(), "s"), Least(level.MinRoom(), "u"),
                           bend > 1e29f ? "straight" : fmt::format("{:.0f} u", bend), level.bot.result,
                           level.IdleOutcome(), level.Passes() ? "ok" : "**" + level.problems.front() + "**");
    }
    for (const LevelSummary& level : levels)
    {
        const LevelFacts& facts = level.Facts();
        out += fmt::format("\n## Level {} ({})\n\nRoad {:.0f} units, finish at {:.0f}; bot: {} in {} s; without "
                           "play: {}.\n\n![Level {}](Level_{}.png)\n\n",
                           level.index, facts.name, facts.roadLength, facts.finish, level.bot.result,
                           Seconds(level.bot.RunningTime()), level.IdleOutcome(), level.index, level.index);
        for (const std::string& problem : level.problems)
            out += "- **" + problem + "**\n";
        out += "| wall | at | kind | across | health | shots | margin s | room | bot kept |\n"
               "|---|---|---|---|---|---|---|---|---|\n";
        for (const WallRow& row : level.rows)
        {
            const WallFacts& wall = facts.walls[row.wall];
            std::string across = fmt::format("{:.1f} to {:.1f}", wall.left, wall.right);
            if (wall.spansRoad)
                out +=
                    fmt::format("| {} | {:.0f} | shoot | {} | {:.0f} | {} | {} | - | - |\n", wall.name, wall.distance,
                                across, wall.health, row.shots, row.shotDown ? Seconds(row.margin) : "not shot", "");
            else
                out += fmt::format("| {} | {:.0f} | avoid | {} | {} | - | - | {:.1f} {} | {} |\n", wall.name,
                                   wall.distance, across, wall.destructible ? fmt::format("{:.0f}", wall.health) : "-",
                                   wall.room, wall.SafeSide(),
                                   row.clearance > 1e29f ? "-" : fmt::format("{:.2f}", row.clearance));
        }
    }
    return out;
}
} // namespace

int RunLevelReport(const ReportOptions& options)
{
    std::error_code fsError;
    fs::create_directories(options.folder, fsError);
    if (fsError)
    {
        std::fprintf(stderr, "breakwall: %s: cannot make the report folder: %s\n", options.folder.c_str(),
                     fsError.message().c_str());
        return 2;
    }
    fs::path scratch = fs::temp_directory_path() / fmt::format("breakwall-report-{}", ::getpid());
    fs::remove_all(scratch, fsError);
    // The plays log as a game would; the report prints what it found instead.
    Engine::Debug::SetConsoleOutput(false);

    int count = CountLevels(options.plays, scratch);
    std::vector<LevelSummary> levels;
    int failing = 0;
    for (int index = 0; index < count; ++index)
    {
        LevelPlay bot = PlayLevel(index, true, options.plays, scratch / "bot");
        LevelPlay idle = PlayLevel(index, false, options.plays, scratch / "idle");
        LevelSummary summary = Summarise(index, std::move(bot), std::move(idle));
        std::string chart = (fs::path(options.folder) / fmt::format("Level_{}.png", index)).string();
        std::string error;
        if (summary.bot.started && !DrawLevelChart(summary, chart, error))
            summary.problems.push_back("no chart: " + error);
        failing += !summary.Passes();
        std::printf("level %d: %s s, bot %s, without play %s - %s\n", index, Seconds(summary.bot.RunningTime()).c_str(),
                    summary.bot.result.c_str(), summary.IdleOutcome().c_str(),
                    summary.Passes() ? "ok" : summary.problems.front().c_str());
        levels.push_back(std::move(summary));
    }
    Engine::Debug::SetConsoleOutput(true);
    fs::remove_all(scratch, fsError);

    std::string table = (fs::path(options.folder) / "levels.md").string();
    std::ofstream(table, std::ios::trunc) << Markdown(levels, options.plays.fps);
    if (count == 0)
    {
        std::fprintf(stderr, "breakwall: the content holds no level to report on\n");
        return 1;
    }
    std::printf("report: %d levels, %d failing, in %s\n", count, failing, table.c_str());
    return failing == 0 ? 0 : 1;
}
} // namespace Breakwall
