// The real executable on content and stored files damaged in the ways that once crashed it or
// went unnoticed (the files are kept in tests/e2e/corpus): every run ends either with an error
// that names the file and the place and a non-zero status, or with a warning (an error, for a level
// that cannot be made) that names the file and the game playing on. Never with a signal or a hang.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
enum class Outcome
{
    Refused, // a located error, non-zero status
    Plays,   // a warning naming the file in the trace, and the level is played
    PlaysOn, // an error naming the file and the place (status 3 under --strict), and another
             // level is played in place of the one that cannot be made
};

struct Case
{
    const char* corpus; // the damaged file under tests/e2e/corpus
    const char* target; // where it goes: under assets/ or, for a stored file, under data/; or the
                        // option that reads it (--replay, --input)
    Outcome outcome;
    const char* named; // what the message names: the file and, for content, the place
};

bool HasEvent(const std::vector<nlohmann::json>& trace, const std::string& event, const std::string& text)
{
    for (const nlohmann::json& line : trace)
        if (line.value("event", "") == event && line.dump().find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(DamagedFiles, EndInALocatedErrorOrAWarningAndPlayNeverInASignal)
{
    const Case cases[] = {
        {"truncated.json", "assets/Configs/CameraConfig.json", Outcome::Refused, "Configs/CameraConfig.json: line 6"},
        {"wrong-type.json", "assets/Configs/InputConfig.json", Outcome::Refused,
         "Configs/InputConfig.json: /fields/offsetSensitivity: expected a number"},
        {"null-reference.json", "assets/Configs/WeaponConfig.json", Outcome::Refused,
         "Configs/WeaponConfig.json: /fields/weaponPrefab: "},
        {"number-too-large.json", "assets/Configs/InputConfig.json", Outcome::Refused,
         "Configs/InputConfig.json: /fields/offsetSensitivity: the number 1e400 is out of range"},
        {"deep-nesting.json", "assets/Configs/InputConfig.json", Outcome::Refused,
         "Configs/InputConfig.json: line 1, column 313: malformed JSON: nested deeper than 256 levels"},
        {"not-utf8.json", "assets/Configs/InputConfig.json", Outcome::Refused, "Configs/InputConfig.json: line 1"},
        {"truncated-progress.slsy", "data/lrd.slsy", Outcome::Plays, "lrd.slsy: "},
        {"number-too-large-progress.slsy", "data/lrd.slsy", Outcome::Plays, "lrd.slsy: "},
        {"not-utf8-progress.slsy", "data/lrd.slsy", Outcome::Plays, "lrd.slsy: "},
        {"wrong-type-preferences.json", "data/preferences.json", Outcome::Plays, "preferences.json"},
        {"recording-wrong-type.jsonl", "--replay", Outcome::Refused,
         "recording-wrong-type.jsonl:1: not a recording of a play"},
        {"recording-out-of-range.jsonl", "--replay", Outcome::Refused,
         "recording-out-of-range.jsonl:2: \"x\" must be the pointer's position in pixels"},
        {"recording-deep-nesting.jsonl", "--replay", Outcome::Refused,
         "recording-deep-nesting.jsonl:2: column 265: nested deeper than 256 levels"},
        {"input-touches-out-of-range.jsonl", "--input", Outcome::Refused,
         "input-touches-out-of-range.jsonl:2: \"touches\" must be a whole number from 0 to 20"},
        {"number-out-of-range-wall.json", "assets/Walls/KillingWall.json", Outcome::Refused,
         "Walls/KillingWall.json: /root/children/0/components/0/fields/color/1: 4300000256 is out of range"},
        {"many-walls.json", "assets/Levels/Level_0.json", Outcome::PlaysOn,
         "Levels/Level_0.json: /root/overrides/walls/walls/64: the level has 1000 walls; at most 64"},
        {"long-template-path.json", "assets/Levels/Configs/Level_0.json", Outcome::PlaysOn,
         "Levels/Configs/Level_0.json: /fields/prefab: the path 'Levels/aaaa"},
        {"cut-level-config.json", "assets/Levels/Configs/Level_0.json", Outcome::PlaysOn,
         "Levels/Configs/Level_0.json: line 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.corpus);
        TempFolder temp("breakwall-damaged");
        std::filesystem::copy("assets", temp.path / "assets", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(temp.path / "data");
        std::string source = (std::filesystem::path("tests/e2e/corpus") / c.corpus).string();
        std::string reads = "--autoplay --seed 3";
        if (c.target[0] == '-')
            reads = fmt::format("{} {}", c.target, Quote(source));
        else
            std::filesystem::copy_file(source, temp.path / c.target, std::filesystem::copy_options::overwrite_existing);

        // A run that hangs is stopped, and fails as a signal would.
        RunResult run =
            RunBreakwall(fmt::format("--headless {} --seconds 12 --strict --assets {} --data-dir {} --trace {}", reads,
                                     Quote(temp / "assets"), Quote(temp / "data"), Quote(temp / "trace.jsonl")),
                         "timeout -s KILL 120");
        std::string badLine;
        std::vector<nlohmann::json> trace = ReadJsonLines(temp / "trace.jsonl", badLine);
        EXPECT_TRUE(badLine.empty()) << badLine;
        if (c.outcome == Outcome::Refused)
        {
            EXPECT_TRUE(run.exitCode == 1 || run.exitCode == 3) << run.exitCode << "\n" << run.output;
            EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
        }
        else
        {
            EXPECT_EQ(run.exitCode, c.outcome == Outcome::PlaysOn ? 3 : 0) << run.output;
            EXPECT_TRUE(HasEvent(trace, "log", c.named)) << "the message names the file and reaches the trace";
            EXPECT_TRUE(HasEvent(trace, "state", "InProgress")) << "the game plays on";
            if (c.outcome == Outcome::PlaysOn)
            {
                EXPECT_TRUE(HasEvent(trace, "level", "Level_1(copy)")) << "the next level is played in its place";
            }
        }
    }
}

// Temporary files of saves whose process was killed go when the game next opens its data folder;
// those of a running process stay.
TEST(DamagedFiles, StaleTemporaryFilesOfTheDataFolderAreRemovedAtStart)
{
    TempFolder temp("breakwall-stale");
    std::filesystem::create_directories(temp.path / "data");
    // A process id above any the system hands out (the default maximum is 4194304).
    const std::string stale[] = {".lrd.slsy.2147483000.0.0.tmp", ".preferences.json.2147483000.3.1.tmp"};
    const std::string kept = ".lrd.slsy." + std::to_string(::getpid()) + ".0.0.tmp";
    for (const std::string& name : stale)
        std::ofstream(temp / ("data/" + name)) << "{\"currentLevelIndex\":";
    std::ofstream(temp / ("data/" + kept)) << "{";
    RunResult run = RunBreakwall(fmt::format("--headless --frames 10 --data-dir {}", Quote(temp / "data")));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& name : stale)
        EXPECT_FALSE(std::filesystem::exists(temp / ("data/" + name))) << name;
    EXPECT_TRUE(std::filesystem::exists(temp / ("data/" + kept)));
}
