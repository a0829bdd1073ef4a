// The pause end to end, on the real content and driven by scripted input as a player would:
// the pause button does not start the level, a pause holds the game for as long as it lasts and
// lets it go on without a jump, the back key pauses too, and the panel's switches last across
// runs.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RunSupport.h"

using namespace E2E;

namespace
{
// Where the pause UI is on the headless screen (1080 × 1920, the full screen safe), as
// normalised positions from the bottom-left.
constexpr const char* PauseButton = R"("x":0.9065,"y":0.947)";
constexpr const char* ResumeButton = R"("x":0.5,"y":0.268)";
constexpr const char* SoundToggle = R"("x":0.5,"y":0.643)";
constexpr const char* MusicToggle = R"("x":0.5,"y":0.565)";
constexpr const char* SharePlayDataToggle = R"("x":0.5,"y":0.409)";

// A tap at `t` seconds at `place`.
std::string Tap(double t, const char* place)
{
    return fmt::format("{{\"t\":{},\"down\":true,{}}}\n{{\"t\":{},\"down\":false}}\n", t, place, t + 0.1);
}
std::string Back(double t)
{
    return fmt::format("{{\"t\":{},\"back\":true}}\n{{\"t\":{},\"back\":false}}\n", t, t + 0.05);
}
const char* Middle = R"("x":0.5,"y":0.3)";

struct Played
{
    std::vector<nlohmann::json> lines;
    // The time of the first line with "event": event (and "key": value when given), or -1.
    double TimeOf(const std::string& event, const std::string& key = "", const std::string& value = "") const
    {
        for (const nlohmann::json& line : lines)
            if (line.value("event", "") == event && (key.empty() || line.value(key, "") == value))
                return line["time"].get<double>();
        return -1;
    }
};

Played Play(const TempFolder& temp, const std::string& name, const std::string& input, double seconds,
            const std::string& data = "data")
{
    std::ofstream(temp / (name + ".jsonl")) << input;
    std::string trace = temp / (name + "-trace.jsonl");
    RunResult result =
        RunBreakwall(fmt::format("--headless --seconds {} --level 1 --trace {} --data-dir {} --input {}", seconds,
                                 Quote(trace), Quote(temp / data), Quote(temp / (name + ".jsonl"))));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string bad;
    Played run{ReadJsonLines(trace, bad)};
    EXPECT_TRUE(bad.empty()) << bad;
    return run;
}
} // namespace

TEST(Pause, ThePauseButtonIsNotTheGamesFirstPress)
{
    TempFolder temp("breakwall-pause-button");
    // Pause while the level waits for its start, resume, then the first real press.
    Played run = Play(temp, "button", Tap(1.0, PauseButton) + Tap(2.0, ResumeButton) + Tap(3.0, Middle), 4);
    EXPECT_NEAR(run.TimeOf("click", "click", "Start"), 3.0, 0.05) << "only the press on the road starts the level";
    double shot = run.TimeOf("sound", "clip", "Audio/Shot");
    EXPECT_TRUE(shot < 0 || shot >= 3.0) << "nor does the pause button fire (a shot at " << shot << " s)";
    EXPECT_GT(run.TimeOf("sound", "clip", "Audio/Click"), 1.0) << "its click is heard";
}

TEST(Pause, APauseHoldsTheGameAsLongAsItLastsAndItGoesOnWithoutAJump)
{
    TempFolder temp("breakwall-pause-hold");
    // Without play the character runs into the first wall; a pause of three seconds
    // (by the button, and by the back key) moves the clash three seconds later, no more.
    double clash = Play(temp, "plain", Tap(0.5, Middle), 20).TimeOf("state", "state", "Clashed");
    ASSERT_GT(clash, 2.0);
    Played button = Play(temp, "button", Tap(0.5, Middle) + Tap(1.5, PauseButton) + Tap(4.5, ResumeButton), 20);
    Played back = Play(temp, "back", Tap(0.5, Middle) + Back(1.5) + Back(4.5), 20);
    for (const Played* paused : {&button, &back})
    {
        double moved = paused->TimeOf("state", "state", "Clashed") - clash;
        EXPECT_NEAR(moved, 3.0, 0.12) << "the clash came " << moved << " s later";
        EXPECT_GT(paused->TimeOf("state", "state", "Lose"), 0) << "the level goes on to its end";
    }
}

TEST(Pause, TheSwitchesOfThePanelLastAcrossRuns)
{
    TempFolder temp("breakwall-pause-switches");
    // Sound, music and sharing play data off in the first run...
    Play(temp, "first",
         Tap(1.0, PauseButton) + Tap(1.5, SoundToggle) + Tap(2.0, MusicToggle) + Tap(2.2, SharePlayDataToggle) +
             Tap(2.5, ResumeButton),
         3);
    std::ifstream stored(temp / "data/preferences.json");
    nlohmann::json preferences = nlohmann::json::parse(stored, nullptr, false);
    EXPECT_EQ(preferences.value("settings.sound", ""), "off") << preferences.dump();
    EXPECT_EQ(preferences.value("settings.music", ""), "off") << preferences.dump();
    EXPECT_EQ(preferences.value("settings.share-play-data", ""), "off") << preferences.dump();
    EXPECT_FALSE(preferences.contains("settings.vibration")) << "an untouched switch stores nothing";

    // ...are off in the next one: the music and the shots play silently, and a burst still buzzes.
    Played next = Play(temp, "next", Tap(0.5, Middle), 6);
    int sounds = 0;
    for (const nlohmann::json& line : next.lines)
        if (line.value("event", "") == "sound")
        {
            ++sounds;
            EXPECT_EQ(line["gain"].get<double>(), 0.0) << line.dump();
        }
    EXPECT_GT(sounds, 1);
    EXPECT_GT(next.TimeOf("haptic"), 0);
}

// A second finger taps the pause button, then Resume, while the first stays down on the road:
// the game pauses and goes on, the first finger's press (which started the level and fires) is
// never broken off, and every tap shows in the trace.
TEST(Pause, ASecondFingerPausesAndResumesWhileTheFirstFires)
{
    TempFolder temp("breakwall-pause-finger");
    auto fingerTap = [](double t, const char* place)
    {
        return fmt::format("{{\"t\":{},\"finger\":2,\"down\":true,{}}}\n{{\"t\":{},\"finger\":2,\"down\":false}}\n", t,
                           place, t + 0.1);
    };
    Played run = Play(temp, "finger",
                      fmt::format("{{\"t\":0.5,\"down\":true,{}}}\n", Middle) + fingerTap(2.0, PauseButton) +
                          fingerTap(4.0, ResumeButton),
                      6);
    int starts = 0, shotsWhilePaused = 0, shotsAfter = 0;
    double pausedAt = run.TimeOf("pause"), widget = run.TimeOf("widget", "widget", "PauseButton");
    double resumedAt = -1;
    for (const nlohmann::json& line : run.lines)
    {
        const std::string event = line.value("event", "");
        const double time = line["time"].get<double>();
        starts += event == "click" && line.value("click", "") == "Start";
        if (event == "pause" && !line.value("paused", true))
            resumedAt = time;
        if (event == "sound" && line.value("clip", "") == "Audio/Shot")
        {
            shotsWhilePaused += time > pausedAt + 0.05 && (resumedAt < 0 || time < resumedAt);
            shotsAfter += resumedAt > 0 && time > resumedAt;
        }
    }
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(widget, 2.1, 0.05);
    EXPECT_NEAR(pausedAt, 2.1, 0.05);
    EXPECT_NEAR(run.TimeOf("widget", "widget", "ResumeButton"), 4.1, 0.05);
    EXPECT_NEAR(resumedAt, 4.1, 0.05);
    EXPECT_EQ(shotsWhilePaused, 0);
    EXPECT_GT(shotsAfter, 5) << "the first finger, down all along, fires again";
}
