// The developer's tools belong to a developer run (--dev) only, and list the real catalogue; the
// log file recorder is in every run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "engine/backends/null/NullPlatform.h"
#include "game/diagnostics/DebugOverlayToggle.h"
#include "game/diagnostics/DebugScreenController.h"
#include "game/diagnostics/DebuggerComponent.h"
#include "tests/game/support/GameWorld.h"

namespace
{
// The panel's list names every configuration of the real content by its number and the name of
// its level template, in order.
void ExpectTheListOfTheRealCatalogue(Engine::World& world)
{
    namespace fs = std::filesystem;
    const fs::path assets = GameTests::GameWorld::RealAssets();
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(assets / "Levels" / "Configs"))
        count += entry.path().extension() == ".json" ? 1 : 0;
    std::vector<std::string> expected;
    for (size_t i = 0; i < count; ++i)
    {
        auto read = [&](const std::string& path)
        {
            std::ifstream in(assets / (path + ".json"));
            return nlohmann::json::parse(in);
        };
        std::string prefab = read(fmt::format("Levels/Configs/Level_{}", i))["fields"]["prefab"];
        expected.push_back(fmt::format("{}) {}", i, read(prefab)["root"]["name"].get<std::string>()));
    }
    auto* view = world.FindFirstObjectOfType<Varnello::DebugScreenView>();
    ASSERT_NE(view, nullptr);
    EXPECT_GE(count, 5u);
    EXPECT_EQ(view->LevelsDropdown()->Options(), expected);
}
} // namespace

TEST(DeveloperRun, OnlyADeveloperRunHasThePanelAndTheOverlay)
{
    namespace fs = std::filesystem;
    fs::path data = fs::temp_directory_path() / ("breakwall-developer-run-" + std::to_string(::getpid()));
    for (bool dev : {false, true})
    {
        SCOPED_TRACE(dev ? "breakwall --dev" : "breakwall");
        fs::remove_all(data);
        Breakwall::Options options;
        options.headless = true;
        options.frames = 3;
        options.dataDir = data.string();
        options.assetsDir = GameTests::GameWorld::RealAssets().string();
        options.dev = dev;
        Breakwall::GameSession session(options, std::make_unique<Engine::NullPlatform>());
        std::string error;
        ASSERT_TRUE(session.Start(error)) << error;
        Engine::World& world = session.World();
        EXPECT_EQ(world.FindFirstObjectOfType<Varnello::DebugScreenController>() != nullptr, dev);
        EXPECT_EQ(world.FindFirstObjectOfType<Varnello::DebugScreenView>() != nullptr, dev);
        EXPECT_EQ(world.FindFirstObjectOfType<Varnello::DebugOverlayToggle>() != nullptr, dev);
        EXPECT_NE(world.FindFirstObjectOfType<General::DebuggerComponent>(), nullptr);
        EXPECT_EQ(session.Run(), 0);
        // The run's end sent it to the background once: the recorder wrote its file.
        EXPECT_TRUE(fs::exists(data / "Debugger.txt"));
        if (dev)
            ExpectTheListOfTheRealCatalogue(world);
    }
    fs::remove_all(data);
}
