// End to end: the window test scene in a real window under Xvfb, seen through its screenshot.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "WindowPictures.h"
#include "XvfbDisplay.h"
#include "engine/backends/sdl/demo/DemoScene.h"

namespace
{
namespace fs = std::filesystem;
using namespace Breakwall::Testing;

class WindowDemoTest : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(Breakwall::Testing::SharedDisplay(error), nullptr) << error;
        folder =
            fs::temp_directory_path() / ("breakwall_window_demo_" + std::to_string(getpid()) + "_" +
                                         std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_P(WindowDemoTest, ScreenshotShowsTheRoadAndTheCanvasWhereTheScenePutsThem)
{
    const auto [width, height] = GetParam();
    const std::string shot = (folder / "frame30.png").string();
    int status = RunProgram({BREAKWALL_WINDOW_DEMO, "--data-dir", (folder / "data").string(), "--size",
                             std::to_string(width) + "x" + std::to_string(height), "--screenshot", "30:" + shot,
                             "--frames", "32"},
                            std::chrono::seconds(120));
    ASSERT_EQ(status, 0);
    Picture picture = Load(shot);
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);

    // Not blank: a lit, shaded scene has many colours.
    EXPECT_GT(picture.ColourCount(), 1000u);

    // The road runs up the lower middle of the screen, under the camera.
    const Engine::Vector3 road(Engine::DemoScene::RoadColor);
    for (float fromBottom : {0.35f, 0.45f})
    {
        Engine::Vector3 seen = picture.MeanAround(0.5f, fromBottom);
        EXPECT_TRUE(IsShadeOf(seen, road))
            << "at " << fromBottom << " from the bottom: " << seen.r << " " << seen.g << " " << seen.b;
    }
    // Grass, not road, at the lower corners.
    EXPECT_FALSE(IsShadeOf(picture.MeanAround(0.03f, 0.55f), road));

    // The lamp glows in exactly its emission colour, unlit, on every face it shows.
    const Engine::Vector3 lamp(Engine::DemoScene::LampColor);
    size_t lampPixels = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
    {
        Engine::Vector3 seen(picture.rgb[i] / 255.0f, picture.rgb[i + 1] / 255.0f, picture.rgb[i + 2] / 255.0f);
        if (glm::all(glm::lessThan(glm::abs(seen - lamp), Engine::Vector3(0.01f))))
            ++lampPixels;
    }
    EXPECT_GT(lampPixels, static_cast<size_t>(width * height) / 1000) << "pixels of the lamp's colour";

    // The banner image spans the canvas at its anchors whatever the screen's shape, in its
    // exact colour (the UI is not lit).
    const Engine::Vector3 banner(Engine::DemoScene::BannerColor);
    const float middle = (Engine::DemoScene::BannerBottom + Engine::DemoScene::BannerTop) * 0.5f;
    for (float fromLeft : {0.03f, 0.15f, 0.8f})
    {
        Engine::Vector3 seen = picture.MeanAround(fromLeft, middle, 2);
        EXPECT_LT(glm::distance(seen, banner), 0.03f)
            << "banner at " << fromLeft << ": " << seen.r << " " << seen.g << " " << seen.b;
    }
    EXPECT_GT(glm::distance(picture.MeanAround(0.03f, Engine::DemoScene::BannerBottom - 0.02f, 2), banner), 0.2f);
    EXPECT_GT(glm::distance(picture.MeanAround(0.03f, Engine::DemoScene::BannerTop + 0.02f, 2), banner), 0.2f);
}

// The portrait window as it opens, and the same window made wider.
INSTANTIATE_TEST_SUITE_P(ScreenShapes, WindowDemoTest,
                         ::testing::Values(std::make_pair(540, 960), std::make_pair(810, 960)),
                         [](const auto& info)
                         { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

TEST(WindowDemoArguments, BadSafeAreaIsRefusedWithAMessage)
{
    std::string error;
    ASSERT_NE(Breakwall::Testing::SharedDisplay(error), nullptr) << error;
    EXPECT_EQ(RunProgram({BREAKWALL_WINDOW_DEMO, "--safe-area", "0,0,540"}, std::chrono::seconds(30)), 2);
    // A notch that does not fit the window is refused when the window opens.
    EXPECT_EQ(
        RunProgram({BREAKWALL_WINDOW_DEMO, "--data-dir", (fs::temp_directory_path() / "breakwall_demo_args").string(),
                    "--safe-area", "0,0,2000,960", "--frames", "1"},
                   std::chrono::seconds(30)),
        1);
    fs::remove_all(fs::temp_directory_path() / "breakwall_demo_args");
}
} // namespace
