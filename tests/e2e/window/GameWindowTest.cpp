// End to end: the game itself in a real window under Xvfb, seen through its screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "WindowPictures.h"
#include "XvfbDisplay.h"

namespace
{
namespace fs = std::filesystem;
using namespace Breakwall::Testing;

TEST(GameWindow, FirstLevelShowsTheRoadAndTheHud)
{
    std::string error;
    ASSERT_NE(SharedDisplay(error), nullptr) << error;
    fs::path folder = fs::temp_directory_path() / ("breakwall_game_window_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string shot = (folder / "frame30.png").string();
    int status = RunProgram({BREAKWALL_BINARY, "--level", "0", "--data-dir", (folder / "data").string(), "--screenshot",
                             "30:" + shot, "--frames", "32"},
                            std::chrono::seconds(120));
    ASSERT_EQ(status, 0);
    Picture picture = Load(shot);
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    EXPECT_GT(picture.ColourCount(), 1000u);

    // The road's asphalt runs up the bottom middle of the screen, between its lane lines.
    const Engine::Vector3 asphalt(0.30f, 0.31f, 0.34f);
    Engine::Vector3 seen = picture.MeanAround(0.5f, 0.12f);
    EXPECT_TRUE(IsShadeOf(seen, asphalt)) << seen.r << " " << seen.g << " " << seen.b;
    // Grass at the top corners of the ground, not road.
    EXPECT_FALSE(IsShadeOf(picture.MeanAround(0.03f, 0.6f), asphalt));

    // The level badge of the progress bar: its yellow disc at the top left of the HUD.
    const Engine::Vector3 badge(1.0f, 0.8f, 0.25f);
    Engine::Vector3 disc = picture.MeanAround(0.16f, 0.906f, 2); // beside the digit
    EXPECT_LT(glm::distance(disc, badge), 0.08f) << disc.r << " " << disc.g << " " << disc.b;
    fs::remove_all(folder);
}

TEST(GameWindow, TheWindowOptionSetsTheWindowsSize)
{
    std::string error;
    ASSERT_NE(SharedDisplay(error), nullptr) << error;
    fs::path folder = fs::temp_directory_path() / ("breakwall_game_window_size_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string shot = (folder / "frame2.png").string();
    int status = RunProgram({BREAKWALL_BINARY, "--window", "360x640", "--data-dir", (folder / "data").string(),
                             "--screenshot", "2:" + shot, "--frames", "2"},
                            std::chrono::seconds(120));
    ASSERT_EQ(status, 0);
    Picture picture = Load(shot);
    EXPECT_EQ(picture.width, 360);
    EXPECT_EQ(picture.height, 640);
    fs::remove_all(folder);
}
} // namespace
