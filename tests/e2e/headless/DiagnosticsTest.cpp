// The diagnostics of the real program: the log file that a headless run leaves when its input
// sends it to the background, and the developer's overlay and panel of a --dev run.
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

namespace
{
// The trace's events other than sounds, as "<event> <what>" texts.
std::vector<std::string> TracedEvents(const std::string& trace)
{
    std::string badLine;
    std::vector<std::string> events;
    for (const nlohmann::json& line : ReadJsonLines(trace, badLine))
    {
        const std::string event = line["event"];
        if (event == "state")
            events.push_back("state " + line["state"].get<std::string>());
        else if (event == "click")
            events.push_back("click " + line["click"].get<std::string>());
        else if (event == "level")
            events.push_back("level " + line["name"].get<std::string>());
        else if (event == "overlay")
            events.push_back(line["shown"].get<bool>() ? "overlay shown" : "overlay hidden");
    }
    EXPECT_TRUE(badLine.empty()) << badLine;
    return events;
}
} // namespace

TEST(Diagnostics, FourFingersShowTheOverlayOnlyInADeveloperRun)
{
    TempFolder temp("breakwall-overlay");
    std::ofstream(temp / "input.jsonl") << "{\"t\":0.5,\"touches\":4}\n{\"t\":0.6,\"touches\":0}\n"
                                           "{\"t\":1.0,\"touches\":5}\n{\"t\":1.1,\"touches\":0}\n";
    for (bool dev : {true, false})
    {
        SCOPED_TRACE(dev ? "--dev" : "a player's run");
        RunResult run = RunBreakwall(fmt::format("--headless --seconds 1.5 --input {} --data-dir {} --trace {}{}",
                                                 Quote(temp / "input.jsonl"), Quote(temp / "data"),
                                                 Quote(temp / "trace.jsonl"), dev ? " --dev" : ""));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::vector<std::string> events = TracedEvents(temp / "trace.jsonl");
        std::erase_if(events, [](const std::string& event) { return !event.starts_with("overlay"); });
        const std::vector<std::string> expected =
            dev ? std::vector<std::string>{"overlay shown", "overlay hidden"} : std::vector<std::string>{};
        EXPECT_EQ(events, expected);
    }
}

// Taps on the real panel: the DEV button, the level list, its third entry; the level is replaced
// and runs without a state change, and the next tap on the game still starts it.
TEST(Diagnostics, ThePanelReplacesTheLevelWithoutAStateChange)
{
    TempFolder temp("breakwall-panel");
    std::ofstream(temp / "input.jsonl") << R"({"t":0.5,"down":true,"x":0.1,"y":0.83}
{"t":0.6,"down":false}
{"t":1.0,"down":true,"x":0.5,"y":0.661}
{"t":1.1,"down":false}
{"t":1.5,"down":true,"x":0.5,"y":0.51}
{"t":1.6,"down":false}
{"t":2.5,"down":true,"x":0.5,"y":0.3}
{"t":2.6,"down":false}
)";
    RunResult run =
        RunBreakwall(fmt::format("--headless --dev --seconds 3 --input {} --data-dir {} --trace {}",
                                 Quote(temp / "input.jsonl"), Quote(temp / "data"), Quote(temp / "trace.jsonl")));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(TracedEvents(temp / "trace.jsonl"),
              (std::vector<std::string>{"state Initialization", "level Level_0(copy)", "state WaitingStart",
                                        "level Level_2(copy)", "click Start", "state InProgress"}));
}
