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

#include "XvfbDisplay.h"
#include "engine/platform/sdl/demo/DemoScene.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace
{
namespace fs = std::filesystem;

// Runs `arguments` and returns its exit status, or -1 when it did not end within `timeout`
// (it is then killed).
int RunProgram(const std::vector<std::string>& arguments, std::chrono::seconds timeout)
{
    pid_t child = fork();
    if (child == 0)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // The mean colour (0..1) of the square of `radius` around a point given as fractions of
    // the picture from its bottom-left corner.
    Engine::Vector3 MeanAround(float fromLeft, float fromBottom, int radius = 4) const
    {
        int cx = static_cast<int>(fromLeft * static_cast<float>(width));
        int cy = height - 1 - static_cast<int>(fromBottom * static_cast<float>(height));
        Engine::Vector3 sum(0);
        int count = 0;
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
            {
                const unsigned char* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
                sum += Engine::Vector3(p[0], p[1], p[2]) / 255.0f;
                ++count;
            }
        return sum / static_cast<float>(count);
    }
};

Picture Load(const std::string& path)
{
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data)
    {
        picture.rgb.assign(data, data + static_cast<size_t>(picture.width * picture.height * 3));
        stbi_image_free(data);
    }
    return picture;
}

// Whether `seen` is a shade of `colour`: the same hue and saturation (the direction of the RGB
// vector), lit anywhere from dim to bright.
bool IsShadeOf(Engine::Vector3 seen, Engine::Vector3 colour)
{
    float brightness = glm::length(seen) / glm::length(colour);
    float similarity = glm::dot(glm::normalize(seen), glm::normalize(colour));
    return brightness > 0.5f && brightness < 1.8f && similarity > 0.995f;
}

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
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        colours.insert(picture.rgb[i] << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2]);
    EXPECT_GT(colours.size(), 1000u);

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
