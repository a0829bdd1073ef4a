#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

// Every trace line names its frame and time; --fps N makes every frame last 1/N seconds,
// whatever frame rate the game's settings ask for, and --seconds counts them.
TEST(HeadlessRun, RealSceneRunsAndTracesJsonLines)
{
    struct Case
    {
        const char* limit;
        int fps; // 0: the game's own target frame rate (60)
    };
    for (const Case& c : {Case{"--frames 120", 0}, Case{"--seconds 2 --fps 20", 20}})
    {
        SCOPED_TRACE(c.limit);
        TempFolder temp("breakwall-headless");
        RunResult run = RunBreakwall(fmt::format("--headless {} --trace {} --data-dir {}", c.limit,
                                                 Quote(temp / "trace.jsonl"), Quote(temp / "data")));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::string badLine;
        std::vector<nlohmann::json> lines = ReadJsonLines(temp / "trace.jsonl", badLine);
        EXPECT_TRUE(badLine.empty()) << badLine;
        ASSERT_FALSE(lines.empty());
        for (const nlohmann::json& line : lines)
        {
            ASSERT_TRUE(line.contains("frame") && line.contains("time") && line.contains("event")) << line.dump();
            if (c.fps > 0)
            {
                EXPECT_NEAR(line["time"].get<double>(), line["frame"].get<double>() / c.fps, 1e-5) << line.dump();
                EXPECT_LE(line["frame"].get<int>(), 2 * c.fps) << line.dump();
            }
        }
    }
}

TEST(HeadlessRun, ContentTypoStopsTheRunNamingFileAndField)
{
    TempFolder temp("breakwall-typo");
    std::filesystem::copy("assets", temp.path / "assets", std::filesystem::copy_options::recursive);
    std::string scene = temp / "assets/Scenes/Game.json";
    std::ifstream in(scene);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    size_t at = content.find("\"targetFrameRate\"");
    ASSERT_NE(at, std::string::npos);
    content.replace(at, 17, "\"targetFrameRat\"");
    std::ofstream(scene, std::ios::trunc) << content;

    RunResult run = RunBreakwall(
        fmt::format("--headless --frames 10 --assets {} --data-dir {}", Quote(temp / "assets"), Quote(temp / "data")));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("Scenes/Game.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("targetFrameRat"), std::string::npos) << run.output;
}

TEST(HeadlessRun, BadArgumentsAreRefusedWithAMessage)
{
    struct Case
    {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"--headless", "needs --frames"},
        {"--headless --frames 0", "--frames expects a positive integer"},
        {"--headless --frames 10 --seconds 2", "not both"},
        {"--headless --frames 10 --safe-area 1,2,3", "--safe-area expects"},
        {"--headless --frames 10 --wat", "unknown argument '--wat'"},
        {"--headless --frames 10 --screenshot 5:x.png", "needs the window"},
        {"--headless --frames 10 --window 400x700", "--window needs the window"},
        {"--frames 10 --window 400", "--window expects WIDTHxHEIGHT"},
        {"--frames 10 --window 0x700", "--window expects WIDTHxHEIGHT"},
        {"--headless --frames 10 --input /nonexistent/input.jsonl", "cannot read the input file"},
        {"--headless --frames 10 --autoplay --input x.jsonl", "not both"},
        {"--headless --frames 10 --level -1", "--level expects a non-negative integer"},
        {"--headless --replay /nonexistent/play.jsonl", "/nonexistent/play.jsonl: cannot read the recording"},
        {"--headless --replay play.jsonl --autoplay", "--replay drives the pointer"},
        {"--headless --replay play.jsonl --seed 3", "starts from the recording's seed and level"},
        {"--headless --replay play.jsonl --record play.jsonl", "would overwrite the recording"},
        {"--frames 10 --frame-jitter 3", "--frame-jitter varies a headless run's frame times"},
        {"--headless --frames 10 --fps 0", "--fps expects a whole number of frames a second"},
        {"--headless --frames 10 --fps 2.5", "--fps expects a whole number of frames a second"},
        {"--frames 10 --fps 30", "--fps fixes a headless run's frame times"},
        {"--headless --replay play.jsonl --fps 30", "--fps fixes a headless run's frame times"},
        {"--headless --frames 10 --record /nonexistent/play.jsonl", "cannot write the recording"},
    };
    for (const Case& c : cases)
    {
        RunResult run = RunBreakwall(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

TEST(HeadlessRun, BadInputScriptNamesFileAndLine)
{
    TempFolder temp("breakwall-input");
    std::ofstream(temp / "input.jsonl") << "{\"t\":0.5,\"down\":true,\"x\":0.5,\"y\":0.5}\n{\"t\":1.0,\"x\":2}\n";
    RunResult run = RunBreakwall(fmt::format("--headless --frames 10 --input {} --data-dir {}",
                                             Quote(temp / "input.jsonl"), Quote(temp / "data")));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("input.jsonl:2: \"x\" must be a number from 0 to 1"), std::string::npos) << run.output;
}
