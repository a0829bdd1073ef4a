// The developer's tools belong to a developer run (--dev) only; the log file recorder is in every
// run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/GameSession.h"
#include "engine/platform/null/NullPlatform.h"
#include "game/diagnostics/DebugOverlayToggle.h"
#include "game/diagnostics/DebugScreenController.h"
#include "game/diagnostics/DebuggerComponent.h"
#include "tests/game/support/GameWorld.h"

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
    }
    fs::remove_all(data);
}
