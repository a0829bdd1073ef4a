// breakwall_window_demo: opens the game window on the renderer's test scene.
//
//   breakwall_window_demo [--screenshot FRAME:FILE]... [--frames N] [--seconds S]
//                         [--safe-area x,y,w,h] [--data-dir DIR] [--fps N] [--size WxH]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/backends/sdl/WindowPlatform.h"
#include "engine/backends/sdl/demo/DemoScene.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/World.h"
#include "engine/ui/UIInput.h"

namespace
{
int Usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "breakwall_window_demo: %s\n"
                 "usage: breakwall_window_demo [--screenshot FRAME:FILE]... [--frames N] [--seconds S]\n"
                 "                             [--safe-area x,y,w,h] [--data-dir DIR] [--fps N] [--size WxH]\n",
                 problem.c_str());
    return 2;
}

bool ReadInteger(const std::string& text, long long minimum, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end == text.c_str() + text.size() && value >= minimum;
}
} // namespace

int main(int argc, char** argv)
{
    Engine::PlatformOptions options;
    options.title = "Breakwall - window test scene";
    int frameRate = 60;
    for (int i = 1; i < argc; ++i)
    {
        std::string option = argv[i];
        auto value = [&](std::string& out)
        {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        long long number = 0;
        if (option == "--screenshot")
        {
            if (!value(text))
                return Usage("--screenshot needs FRAME:FILE");
            size_t colon = text.find(':');
            if (colon == std::string::npos || !ReadInteger(text.substr(0, colon), 1, number) ||
                colon + 1 == text.size())
                return Usage("--screenshot needs FRAME:FILE with a frame of 1 or more, got \"" + text + "\"");
            options.screenshots.emplace_back(number, text.substr(colon + 1));
        }
        else if (option == "--frames")
        {
            if (!value(text) || !ReadInteger(text, 1, number))
                return Usage("--frames needs a number of 1 or more");
            options.maxFrames = number;
        }
        else if (option == "--seconds")
        {
            char* end = nullptr;
            if (!value(text) ||
                (options.maxSeconds = std::strtod(text.c_str(), &end), end != text.c_str() + text.size()) ||
                !(options.maxSeconds > 0))
                return Usage("--seconds needs a number above 0");
        }
        else if (option == "--safe-area")
        {
            Engine::ScreenRect area;
            std::string error;
            if (!value(text))
                return Usage("--safe-area needs x,y,w,h");
            if (!Engine::Screen::ParseSafeArea(text, area, error))
                return Usage(error);
            options.safeArea = area;
        }
        else if (option == "--data-dir")
        {
            if (!value(options.dataDir) || options.dataDir.empty())
                return Usage("--data-dir needs a folder");
        }
        else if (option == "--fps")
        {
            if (!value(text) || !ReadInteger(text, 1, number) || number > 1000)
                return Usage("--fps needs a number from 1 to 1000");
            frameRate = static_cast<int>(number);
        }
        else if (option == "--size")
        {
            size_t x = 0;
            long long height = 0;
            if (!value(text) || (x = text.find('x')) == std::string::npos ||
                !ReadInteger(text.substr(0, x), 1, number) || !ReadInteger(text.substr(x + 1), 1, height))
                return Usage("--size needs WIDTHxHEIGHT");
            options.width = static_cast<int>(number);
            options.height = static_cast<int>(height);
        }
        else
        {
            return Usage("unknown option " + option);
        }
    }

    Engine::Application::SetTargetFrameRate(frameRate);
    Engine::WindowPlatform platform;
    std::string error;
    if (!platform.Open(options, error))
    {
        std::fprintf(stderr, "breakwall_window_demo: %s\n", error.c_str());
        return 1;
    }
    Engine::World world;
    Engine::UIInput ui; // the demo button's clicks
    world.ui = &ui;
    Engine::DemoScene::Build(world);
    int status = platform.Run({&world, {}, {}});
    world.ui = nullptr;
    return status;
}
