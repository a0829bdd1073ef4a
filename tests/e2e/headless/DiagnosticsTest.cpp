// The diagnostics of the real program: the log file that a headless run leaves when its input
// sends it to the background.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The messages of the warnings a trace holds.
std::vector<std::string> TracedWarnings(const std::string& trace)
{
    std::string badLine;
    std::vector<std::string> warnings;
    for (const nlohmann::json& line : ReadJsonLines(trace, badLine))
        if (line["event"] == "log" && line["type"] == "Warning")
            warnings.push_back(line["message"]);
    EXPECT_TRUE(badLine.empty()) << badLine;
    return warnings;
}
} // namespace

// The stored progress is damaged, so the run warns on its first frame; the input sends it to the
// background at 1 s and never brings it back, so the file is the one that pause wrote.
TEST(Diagnostics, APauseInTheInputLeavesTheRunsWarningsInTheLogFile)
{
    TempFolder temp("breakwall-log-file");
    std::filesystem::create_directories(temp / "data");
    std::ofstream(temp / "input.jsonl") << "{\"t\":1.0,\"pause\":true}\n";
    std::string runs[2];
    for (std::string& file : runs)
    {
        std::ofstream(temp / "data/lrd.slsy", std::ios::trunc) << "not a record";
        RunResult run =
            RunBreakwall(fmt::format("--headless --seconds 2 --input {} --data-dir {} --trace {}",
                                     Quote(temp / "input.jsonl"), Quote(temp / "data"), Quote(temp / "trace.jsonl")));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        file = ReadFile(temp / "data/Debugger.txt");
        std::vector<std::string> warnings = TracedWarnings(temp / "trace.jsonl");
        ASSERT_FALSE(warnings.empty());
        for (const std::string& warning : warnings)
            EXPECT_NE(file.find(" Warning\n" + warning + "\n"), std::string::npos) << warning << "\n---\n" << file;
    }
    // The second run's log comes first, then a line break, then the whole file of the first.
    ASSERT_GT(runs[1].size(), runs[0].size());
    EXPECT_TRUE(runs[1].ends_with("\n" + runs[0]));
}
