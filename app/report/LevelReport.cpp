#include "app/report/LevelReport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

#include "app/report/CurveChart.h"
#include "app/report/DifficultyBands.h"
#include "app/report/LevelChart.h"
#include "app/report/LevelSummary.h"
#include "app/report/SkillPlays.h"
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

std::string Percent(const SkillTally* tally)
{
    return tally ? fmt::format("{:.0f} %", tally->WinRate()) : "-";
}

// Where a skill's plays were lost: "KillingWall_2 × 5, DestructibleWall_4 × 1".
std::string LossesOf(const SkillTally& tally)
{
    std::string out;
    for (const auto& [wall, plays] : tally.lossesAt)
        out += fmt::format("{}{} × {}", out.empty() ? "" : ", ", wall, plays);
    if (tally.timedOut > 0)
        out += fmt::format("{}no end in time × {}", out.empty() ? "" : ", ", tally.timedOut);
    return out.empty() ? "none" : out;
}

// The table of every level, the simulated players' table and curve, then a section per level
// with its walls and chart.
std::string Markdown(const std::vector<LevelSummary>& levels, int runs, int fps)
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
    out +=
        fmt::format("\n## The simulated players\n\n"
                    "Each level played {} times by each simulated player (novice, casual, expert: the bot with the "
                    "limits of the skill, a seed a play); the win rate of each, where the casual players lost "
                    "(the wall they ran into and in how many plays) and the bands: the tutorial and levels 1 to {} won "
                    "by at least {:.0f} % of novices, every level by at least {:.0f} % of experts, the casual win rate "
                    "never {:.0f} points above the level before unless that one is a *peak*, the last level won by "
                    "{:.0f} to {:.0f} % of casual players{}.\n\n![The difficulty curve](Curve.png)\n\n"
                    "| level | peak | novice | casual | expert | casual players lost at |\n|---|---|---|---|---|---|\n",
                    runs, Bands::FirstLevels - 1, Bands::NoviceFirst, Bands::ExpertEvery, Bands::CasualRise,
                    Bands::CasualLastLow, Bands::CasualLastHigh,
                    fps > 0 ? " (judged only at the game's own frame rate, without --fps: not in this report)" : "");
    for (const LevelSummary& level : levels)
    {
        const SkillTally* casual = level.SkillOf("casual");
        out += fmt::format("| {} | {} | {} | {} | {} | {} |\n", level.index, level.Facts().peak ? "peak" : "",
                           Percent(level.SkillOf("novice")), Percent(casual), Percent(level.SkillOf("expert")),
                           casual ? LossesOf(*casual) : "-");
    }
    for (const LevelSummary& level : levels)
    {
        const LevelFacts& facts = level.Facts();
        out += fmt::format("\n## Level {} ({})\n\nRoad {:.0f} units, finish at {:.0f}; bot: {} in {} s; without "
                           "play: {}.\n\n![Level {}](Level_{}.png)\n\n",
                           level.index, facts.name, facts.roadLength, facts.finish, level.bot.result,
                           Seconds(level.bot.RunningTime()), level.IdleOutcome(), level.index, level.index);
        for (const SkillTally& tally : level.skills)
            out += fmt::format("- {}: won {} of {} ({:.0f} %); lost at {}{}\n", tally.skill, tally.wins, tally.runs,
                               tally.WinRate(), LossesOf(tally),
                               tally.wins < tally.runs
                                   ? fmt::format(", {:.0f} % of the way on average", tally.meanReachedOnLoss * 100)
                                   : "");
        if (!level.skills.empty())
            out += "\n";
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
    fs::create_directories(scratch, fsError);
    // The plays log as a game would; the report prints what it found instead.
    Engine::Debug::SetConsoleOutput(false);
    struct Cleanup
    {
        fs::path scratch;
        ~Cleanup()
        {
            Engine::Debug::SetConsoleOutput(true);
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
        }
    } cleanup{scratch};

    // The simulated players start first, in processes of their own, and play while this one
    // plays the flawless bot and the play without input.
    std::vector<PlayerSkill> skills = PlayerSkill::Measured();
    SkillPlays skillPlays(skills, options.runs, options.jobs > 0 ? options.jobs : UsableCores(), options.plays,
                          scratch);
    std::string error;
    if (!skillPlays.Start(error))
    {
        std::fprintf(stderr, "breakwall: %s\n", error.c_str());
        return 2;
    }

    int count = CountLevels(options.plays, scratch);
    std::vector<LevelSummary> levels;
    for (int index = 0; index < count; ++index)
    {
        LevelPlay bot = PlayLevel(index, true, options.plays, scratch / "bot");
        LevelPlay idle = PlayLevel(index, false, options.plays, scratch / "idle");
        levels.push_back(Summarise(index, std::move(bot), std::move(idle)));
    }
    SkillOutcomes outcomes;
    if (!skillPlays.Collect(count, outcomes, error))
    {
        std::fprintf(stderr, "breakwall: %s\n", error.c_str());
        return 2;
    }
    for (LevelSummary& level : levels)
        for (size_t skill = 0; skill < skills.size(); ++skill)
        {
            const std::vector<SkillOutcome>& plays = outcomes[static_cast<size_t>(level.index)][skill];
            level.skills.push_back(Tally(skills[skill].name, plays));
            for (const SkillOutcome& play : plays)
                if (!play.error.empty() && level.bot.started)
                {
                    level.problems.push_back(
                        fmt::format("a play of the {} player: {}", skills[skill].name, play.error));
                    break;
                }
        }
    // The bands are tuned at the game's own frame rate; a report at another rate shows the
    // rates beside them without judging them.
    if (options.plays.fps == 0)
        Bands::Check(levels);

    int failing = 0;
    for (LevelSummary& level : levels)
    {
        std::string chart = (fs::path(options.folder) / fmt::format("Level_{}.png", level.index)).string();
        if (level.bot.started && !DrawLevelChart(level, chart, error))
            level.problems.push_back("no chart: " + error);
        failing += !level.Passes();
        std::string rates;
        for (const SkillTally& tally : level.skills)
            rates += fmt::format(", {} {:.0f} %", tally.skill, tally.WinRate());
        std::printf("level %d: %s s, bot %s, without play %s%s - %s\n", level.index,
                    Seconds(level.bot.RunningTime()).c_str(), level.bot.result.c_str(), level.IdleOutcome().c_str(),
                    rates.c_str(), level.Passes() ? "ok" : level.problems.front().c_str());
        for (size_t i = 1; i < level.problems.size(); ++i)
            std::printf("level %d: %s\n", level.index, level.problems[i].c_str());
    }
    std::string curve = (fs::path(options.folder) / "Curve.png").string();
    if (!levels.empty() && !DrawCurveChart(levels, options.runs, curve, error))
        std::fprintf(stderr, "breakwall: %s\n", error.c_str());

    std::string table = (fs::path(options.folder) / "levels.md").string();
    std::ofstream(table, std::ios::trunc) << Markdown(levels, options.runs, options.plays.fps);
    if (count == 0)
    {
        std::fprintf(stderr, "breakwall: the content holds no level to report on\n");
        return 1;
    }
    std::printf("report: %d levels, %d failing, in %s\n", count, failing, table.c_str());
    return failing == 0 ? 0 : 1;
}
} // namespace Breakwall
