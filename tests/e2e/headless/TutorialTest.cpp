// The shooting tutorial end to end, on the real content: a fresh data folder starts on it and
// the bot wins it as a person would; a single tap loses it; a finger lifted inside a part slows
// the game down with the hold hint until the next press; before the wall to steer around, the
// game slows down with the swipe hint until the character runs clear.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
struct Played
{
    std::vector<nlohmann::json> lines;

    // The tutorial's own lines, "timescale 0.1" or "hint hold shown", in order.
    std::vector<std::string> Tutorial() const
    {
        std::vector<std::string> told;
        for (const nlohmann::json& line : lines)
            if (line.value("event", "") == "timescale")
                told.push_back(fmt::format("timescale {}", line["value"].get<double>()));
            else if (line.value("event", "") == "hint")
                told.push_back(fmt::format("hint {} {}", line["hint"].get<std::string>(),
                                           line["shown"].get<bool>() ? "shown" : "hidden"));
        return told;
    }
    // The first line with "event": event whose `key` is `value` (any, when key is empty).
    const nlohmann::json* First(const std::string& event, const std::string& key = "",
                                const nlohmann::json& value = nullptr) const
    {
        for (const nlohmann::json& line : lines)
            if (line.value("event", "") == event && (key.empty() || line[key] == value))
                return &line;
        return nullptr;
    }
    double TimeOf(const std::string& event, const std::string& key = "", const nlohmann::json& value = nullptr) const
    {
        const nlohmann::json* line = First(event, key, value);
        return line ? (*line)["time"].get<double>() : -1;
    }
    // When the hint `hint` was first shown (or hidden).
    double TimeOfHint(const std::string& hint, bool shown) const
    {
        for (const nlohmann::json& line : lines)
            if (line.value("event", "") == "hint" && line["hint"] == hint && line["shown"] == shown)
                return line["time"].get<double>();
        return -1;
    }
};

Played Play(const TempFolder& temp, const std::string& name, const std::string& arguments)
{
    std::string trace = temp / (name + "-trace.jsonl");
    RunResult run = RunBreakwall(fmt::format("--headless --seconds 60 --seed 7 --trace {} --data-dir {} {}",
                                             Quote(trace), Quote(temp / (name + "-data")), arguments));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::string bad;
    Played played{ReadJsonLines(trace, bad)};
    EXPECT_TRUE(bad.empty()) << bad;
    return played;
}

std::string WriteInput(const TempFolder& temp, const std::string& name, const std::string& lines)
{
    std::ofstream(temp / (name + ".jsonl")) << lines;
    return "--input " + Quote(temp / (name + ".jsonl"));
}

const char* Down = R"("down":true,"x":0.5,"y":0.3)";
} // namespace

TEST(Tutorial, AFreshDataFolderStartsOnTheTutorialWhichTheBotWinsAsAPersonWould)
{
    TempFolder temp("breakwall-tutorial-bot");
    Played run = Play(temp, "bot", "--autoplay");
    const nlohmann::json* level = run.First("level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["name"], "Level_0(copy)");
    EXPECT_EQ((*level)["index"], 0);
    EXPECT_EQ(run.First("result") ? (*run.First("result"))["result"] : nlohmann::json(), "Win");

    // Each part: the shoot hint at the zone, slow motion with the hold hint while the bot waits to
    // be told, its press ending both; the shoot hint shrinks away at each burst.
    const std::vector<std::string> part = {"hint shoot shown", "timescale 0.1", "hint hold shown",
                                           "hint hold hidden", "timescale 1",   "hint shoot hidden"};
    std::vector<std::string> lessons = part;
    lessons.insert(lessons.end(), part.begin(), part.end());
    // Then the dodge: slow motion with the swipe hint until the bot has steered clear.
    lessons.insert(lessons.end(), {"timescale 0.3", "hint swipe shown", "hint swipe hidden", "timescale 1"});
    EXPECT_EQ(run.Tutorial(), lessons);
    // It tapped to start and did not fire until the first zone.
    double zone = run.TimeOf("hint", "hint", "shoot");
    double shot = run.TimeOf("sound", "clip", "Audio/Shot");
    EXPECT_GT(shot, zone);
    // A person reads the hint before pressing: each hold hint stays a moment.
    double shown = -1;
    for (const nlohmann::json& line : run.lines)
        if (line.value("event", "") == "hint" && line["hint"] == "hold")
        {
            if (line["shown"].get<bool>())
                shown = line["time"].get<double>();
            else
                EXPECT_GE(line["time"].get<double>() - shown, 0.25) << "pressed as soon as the hint showed";
        }
}

TEST(Tutorial, ASingleTapLosesItAfterWaitingInSlowMotion)
{
    TempFolder temp("breakwall-tutorial-tap");
    Played run = Play(
        temp, "tap",
        "--level 0 " + WriteInput(temp, "tap", fmt::format("{{\"t\":0.5,{}}}\n{{\"t\":0.6,\"down\":false}}\n", Down)));
    EXPECT_EQ(run.First("result") ? (*run.First("result"))["result"] : nlohmann::json(), "Lose");
    // The game waited in slow motion until the character crawled into the wall; the clash
    // restored the full speed and took the hints away.
    EXPECT_EQ(run.Tutorial(), (std::vector<std::string>{"hint shoot shown", "timescale 0.1", "hint hold shown",
                                                        "timescale 1", "hint shoot hidden", "hint hold hidden"}));
    EXPECT_GT(run.TimeOf("state", "state", "Clashed") - run.TimeOf("timescale"), 10.0);
    EXPECT_GE(run.TimeOf("timescale", "value", 1.0), run.TimeOf("state", "state", "Clashed"));
}

TEST(Tutorial, AFingerLiftedInsideAPartSlowsTheGameUntilTheNextPress)
{
    TempFolder temp("breakwall-tutorial-lift");
    // Held from the start: the first zone's moment, where shooting begins at full speed.
    std::string held = fmt::format("{{\"t\":0.5,{}}}\n", Down);
    Played first = Play(temp, "held", "--level 0 " + WriteInput(temp, "held", held));
    double zone = first.TimeOf("hint", "hint", "shoot");
    ASSERT_GT(zone, 0);
    EXPECT_EQ(first.Tutorial().front(), "hint shoot shown");
    EXPECT_EQ(first.TimeOf("timescale", "value", 0.1), -1) << "no slow motion with the finger down";

    // The same play, with the finger lifted just inside the part and put down again a second later.
    double lift = zone + 0.15, press = zone + 1.15;
    Played run = Play(temp, "lift",
                      "--level 0 " + WriteInput(temp, "lift",
                                                held + fmt::format("{{\"t\":{},\"down\":false}}\n{{\"t\":{},{}}}\n",
                                                                   lift, press, Down)));
    std::vector<std::string> told = run.Tutorial();
    ASSERT_GE(told.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(told.begin(), told.begin() + 5),
              (std::vector<std::string>{"hint shoot shown", "timescale 0.1", "hint hold shown", "hint hold hidden",
                                        "timescale 1"}));
    EXPECT_GT(run.TimeOf("timescale", "value", 0.1), lift);
    EXPECT_LT(run.TimeOf("timescale", "value", 0.1), press);
    EXPECT_LT(run.TimeOfHint("hold", true), press);
    EXPECT_NEAR(run.TimeOfHint("hold", false), press, 0.05) << "the press hides the hold hint";
    EXPECT_GT(run.TimeOf("timescale", "value", 1.0), press);
}

TEST(Tutorial, BeforeTheWallToSteerAroundTheGameSlowsDownWithTheSwipeHintUntilTheCharacterRunsClear)
{
    TempFolder temp("breakwall-tutorial-dodge");
    // Held from the start and never steered: the shooting parts pass at full speed (the fire
    // brings the second wall down before its zone), then the dodge waits in slow motion until the
    // character runs into the dark wall.
    std::string held = fmt::format("{{\"t\":0.5,{}}}\n", Down);
    Played still = Play(temp, "still", "--level 0 " + WriteInput(temp, "still", held));
    EXPECT_EQ(still.First("result") ? (*still.First("result"))["result"] : nlohmann::json(), "Lose");
    EXPECT_EQ(still.Tutorial(), (std::vector<std::string>{"hint shoot shown", "hint shoot hidden", "timescale 0.3",
                                                          "hint swipe shown", "timescale 1", "hint swipe hidden"}));
    double slowed = still.TimeOf("timescale", "value", 0.3);
    EXPECT_GT(still.TimeOf("state", "state", "Clashed") - slowed, 5.0) << "slow enough to read the hint and act";

    // The same play with a swipe to the left (the free side) two seconds into the lesson.
    double swipe = slowed + 2;
    std::string steer = held;
    for (int step = 1; step <= 5; ++step)
        steer += fmt::format("{{\"t\":{:.3f},\"x\":{:.3f}}}\n", swipe + 0.05 * step, 0.5 - 0.05 * step);
    Played clear = Play(temp, "clear", "--level 0 " + WriteInput(temp, "clear", steer));
    EXPECT_EQ(clear.First("result") ? (*clear.First("result"))["result"] : nlohmann::json(), "Win");
    std::vector<std::string> told = clear.Tutorial();
    ASSERT_EQ(told.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(told.begin() + 2, told.end()),
              (std::vector<std::string>{"timescale 0.3", "hint swipe shown", "hint swipe hidden", "timescale 1"}));
    EXPECT_GT(clear.TimeOfHint("swipe", false), swipe) << "the hint stays until the character runs clear";
    EXPECT_LT(clear.TimeOfHint("swipe", false), swipe + 2);
}
