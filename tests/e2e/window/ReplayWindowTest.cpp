// End to end: a play in the real window under Xvfb, driven by a real mouse (xdotool) as a first
// player would drive it, recorded, then replayed headless: the same trace, and the world the
// recorded one in every frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "WindowPictures.h"
#include "XvfbDisplay.h"

namespace
{
namespace fs = std::filesystem;
using namespace Breakwall::Testing;

std::vector<nlohmann::json> ReadLines(const fs::path& file)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

// The trace without what only the window's device says about itself (no sound card here).
std::vector<nlohmann::json> GameEvents(const std::vector<nlohmann::json>& trace)
{
    std::vector<nlohmann::json> events;
    for (const nlohmann::json& line : trace)
        if (!(line.value("event", "") == "log" && line.value("message", "").rfind("No sound:", 0) == 0))
            events.push_back(line);
    return events;
}

int Xdotool(const std::string& arguments)
{
    return std::system(("timeout 60 xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

TEST(ReplayWindow, AMousePlayInTheWindowReplaysHeadlessToTheSameTrace)
{
    std::string error;
    ASSERT_NE(SharedDisplay(error), nullptr) << error;
    ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing (scripts/install-deps.sh)";
    fs::path folder = fs::temp_directory_path() / ("breakwall_replay_window_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string play = (folder / "play.jsonl").string();

    int status = -1;
    std::thread game(
        [&]
        {
            status = RunProgram({BREAKWALL_BINARY, "--level", "0", "--data-dir", (folder / "window").string(),
                                 "--record", play, "--trace", (folder / "window.jsonl").string(), "--seconds", "11"},
                                std::chrono::seconds(120));
        });
    // The window's id once it is shown; then a press that starts the level and fires, a swipe
    // to the right and back to the left while firing, a release, and a second burst of fire.
    const std::string id = (folder / "window-id").string();
    std::system(("timeout 60 xdotool search --sync --name Breakwall > " + id + " 2>/dev/null").c_str());
    std::string window;
    std::ifstream(id) >> window;
    if (window.empty())
        game.join();
    ASSERT_FALSE(window.empty()) << "the game's window did not show within a minute";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Xdotool("mousemove --window " + window + " 270 700 mousedown 1");
    for (int x : {290, 320, 350, 380, 410, 380, 330, 280, 230, 180, 150})
    {
        Xdotool("mousemove --window " + window + " " + std::to_string(x) + " 700");
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Xdotool("mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Xdotool("mousedown 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    Xdotool("mouseup 1");
    game.join();
    ASSERT_EQ(status, 0);

    // The recording holds the mouse: held frames at more than a few places across the screen.
    std::vector<nlohmann::json> recording = ReadLines(play);
    ASSERT_GT(recording.size(), 30u);
    EXPECT_EQ(recording.front()["screen"], nlohmann::json::parse("[540,960]"));
    std::set<double> heldAt;
    for (const nlohmann::json& line : recording)
        if (line.value("held", false))
            heldAt.insert(line["x"].get<double>());
    EXPECT_GT(heldAt.size(), 5u);

    int replayed = RunProgram({BREAKWALL_BINARY, "--headless", "--replay", play, "--data-dir",
                               (folder / "replay").string(), "--trace", (folder / "replay.jsonl").string()},
                              std::chrono::seconds(120));
    ASSERT_EQ(replayed, 0);
    std::vector<nlohmann::json> recorded = GameEvents(ReadLines(folder / "window.jsonl"));
    std::vector<nlohmann::json> again = ReadLines(folder / "replay.jsonl");
    // The play got going (the press started the level) and its replay is the same, line for line,
    // with no warning that the world departed.
    bool started = false;
    for (const nlohmann::json& line : recorded)
        started = started || line.value("click", "") == "Start";
    EXPECT_TRUE(started);
    EXPECT_EQ(recorded, again);
    for (const nlohmann::json& line : again)
        EXPECT_NE(line.value("event", ""), "log") << line.dump();
    fs::remove_all(folder);
}
} // namespace
