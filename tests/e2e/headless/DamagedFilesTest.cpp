// The real executable on content and stored files damaged in the ways that once crashed it or
// went unnoticed (the files are kept in tests/e2e/corpus): every run ends either with an error
// that names the file and the place and a non-zero status, or with a warning that names the
// file and the game playing on. Never with a signal.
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
};

struct Case
{
    const char* corpus; // the damaged file under tests/e2e/corpus
    const char* target; // where it goes: under assets/ or, for a stored file, under data/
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
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.corpus);
        TempFolder temp("breakwall-damaged");
        std::filesystem::copy("assets", temp.path / "assets", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(temp.path / "data");
        std::filesystem::copy_file(std::filesystem::path("tests/e2e/corpus") / c.corpus, temp.path / c.target,
                                   std::filesystem::copy_options::overwrite_existing);

        RunResult run = RunBreakwall(
            fmt::format("--headless --autoplay --seconds 12 --seed 3 --strict --assets {} --data-dir {} --trace {}",
                        Quote(temp / "assets"), Quote(temp / "data"), Quote(temp / "trace.jsonl")));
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
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(HasEvent(trace, "log", c.named)) << "the warning names the file and reaches the trace";
            EXPECT_TRUE(HasEvent(trace, "state", "InProgress")) << "the game plays on";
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
