// What a player hears and feels, end to end: the sounds and buzzes of a won and of a lost level,
// in order, as the trace records them; and the mix of a level's first seconds rendered to a WAV
// file, measured with sox.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <regex>

#include "RunSupport.h"

using namespace E2E;

namespace
{
// What was heard or felt, and the game's states and clicks in between: "sound Audio/Shot",
// "haptic 0.5", "state Win", "click MoveNext", with the frame of each.
struct Happening
{
    std::string what;
    int64_t frame = 0;
};

std::vector<Happening> Happenings(const std::vector<nlohmann::json>& lines)
{
    std::vector<Happening> out;
    for (const nlohmann::json& line : lines)
    {
        std::string event = line.value("event", "");
        std::string what;
        if (event == "sound")
            what = "sound " + line["clip"].get<std::string>();
        else if (event == "haptic")
            what = fmt::format("haptic {:g}/{:g}", line["strength"].get<double>(), line["seconds"].get<double>());
        else if (event == "state")
            what = "state " + line["state"].get<std::string>();
        else if (event == "click")
            what = "click " + line["click"].get<std::string>();
        else
            continue;
        out.push_back({what, line["frame"].get<int64_t>()});
    }
    return out;
}

// The place of the first `what` at or after `from`, or -1.
int Find(const std::vector<Happening>& all, const std::string& what, int from = 0)
{
    for (int i = std::max(0, from); i < static_cast<int>(all.size()); ++i)
        if (all[static_cast<size_t>(i)].what == what)
            return i;
    return -1;
}

std::vector<Happening> Play(const std::string& arguments, const TempFolder& temp)
{
    std::string trace = temp / "trace.jsonl";
    RunResult run = RunBreakwall(fmt::format("--headless --level 0 --seed 3 --trace {} --data-dir {} {}", Quote(trace),
                                             Quote(temp / "data"), arguments));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::string bad;
    std::vector<nlohmann::json> lines = ReadJsonLines(trace, bad);
    EXPECT_TRUE(bad.empty()) << bad;
    return Happenings(lines);
}

// Each of `expected` after the one before it, each found from where the last one was.
void ExpectInOrder(const std::vector<Happening>& all, const std::vector<std::string>& expected)
{
    int at = 0;
    for (const std::string& what : expected)
    {
        int found = Find(all, what, at);
        ASSERT_GE(found, 0) << "'" << what << "' does not follow what came before it";
        at = found + 1;
    }
}
} // namespace

TEST(Sound, AWonLevelShootsHitsBurstsBuzzesAndCheersThenTheNextButtonClicks)
{
    TempFolder temp("breakwall-sound-win");
    std::vector<Happening> all = Play("--seconds 34 --autoplay", temp);
    ASSERT_EQ(Find(all, "sound Audio/Music"), 0) << "the music starts with the scene";
    ExpectInOrder(all, {"click Start", "sound Audio/Shot", "sound Audio/Hit", "sound Audio/Burst", "haptic 0.5/0.06",
                        "state Win", "sound Audio/Win", "sound Audio/Click", "click MoveNext"});
    // Every burst buzzes in its own frame; nothing else buzzes on a won level.
    int bursts = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].what == "sound Audio/Burst")
        {
            ++bursts;
            ASSERT_LT(i + 1, all.size());
            EXPECT_EQ(all[i + 1].what, "haptic 0.5/0.06");
            EXPECT_EQ(all[i + 1].frame, all[i].frame);
        }
    EXPECT_GE(bursts, 1);
    EXPECT_EQ(Find(all, "haptic 1/0.3"), -1);
    EXPECT_EQ(Find(all, "sound Audio/Lose"), -1);
}

TEST(Sound, ALostLevelClashesWithALongBuzzAndThenSoundsTheLoss)
{
    TempFolder temp("breakwall-sound-lose");
    std::ofstream(temp / "tap.jsonl") << "{\"t\":0.5,\"down\":true,\"x\":0.5,\"y\":0.3}\n{\"t\":0.6,\"down\":false}\n";
    std::vector<Happening> all = Play("--seconds 30 --input " + Quote(temp / "tap.jsonl"), temp);
    ExpectInOrder(
        all, {"click Start", "sound Audio/Clash", "haptic 1/0.3", "state Clashed", "state Lose", "sound Audio/Lose"});
    int clash = Find(all, "sound Audio/Clash");
    EXPECT_EQ(all[static_cast<size_t>(clash) + 1].frame, all[static_cast<size_t>(clash)].frame);
    EXPECT_EQ(Find(all, "sound Audio/Shot", clash), -1) << "no shot after the clash";
    EXPECT_EQ(Find(all, "sound Audio/Win"), -1);
}

TEST(Sound, TheMixOfALevelsFirstSecondsIsNeitherSilentNorClipped)
{
    TempFolder temp("breakwall-sound-mix");
    std::string wav = temp / "mix.wav";
    Play("--seconds 8 --autoplay --sound-file " + Quote(wav), temp);

    std::string command = "sox " + Quote(wav) + " -n stats 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string stats;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        stats.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << stats;

    auto figure = [&](const std::string& name) -> double
    {
        std::smatch match;
        std::regex line(name + R"(\s+(-?[0-9.]+|-inf))");
        if (!std::regex_search(stats, match, line))
            return std::nan("");
        return match[1] == "-inf" ? -HUGE_VAL : std::stod(match[1]);
    };
    double length = figure("Length s"), peak = figure("Pk lev dB"), rms = figure("RMS lev dB");
    double flat = figure("Flat factor");
    EXPECT_NEAR(length, 8.0, 0.05) << stats;
    EXPECT_GT(rms, -40.0) << "the mix is (nearly) silent\n" << stats;
    EXPECT_LT(peak, -0.5) << "the mix reaches full scale\n" << stats;
    EXPECT_EQ(flat, 0.0) << "runs of samples held at full scale: clipped\n" << stats;
    EXPECT_EQ(stats.find("clipped"), std::string::npos) << stats;
}
