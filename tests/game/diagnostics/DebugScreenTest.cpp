// The developer's tools on fixture levels, from their real content: the debug panel's level
// list, choosing a level (replaced and running without a state change), the activator, the
// backdrops, the overlay toggle's touch rules and the overlay's figures.
#include <gtest/gtest.h>

#include "engine/platform/PlatformState.h"
#include "engine/render/Camera.h"
#include "engine/ui/UILayout.h"
#include "game/character/CharacterMovementController.h"
#include "game/diagnostics/DebugOverlay.h"
#include "game/diagnostics/DebugOverlayToggle.h"
#include "game/diagnostics/DebugScreenController.h"
#include "game/input/InputController.h"
#include "game/levels/LevelsLoaderFromResources.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;

namespace
{
namespace fs = std::filesystem;

struct DeveloperTools : ::testing::Test
{
    GameWorld game;
    DebugScreenController* controller = nullptr;
    DebugScreenView* view = nullptr;
    DebugOverlayToggle* toggle = nullptr;

    // The game on `levels` fixture levels with the developer scene beside it, after the first
    // frame (the first level waits for its start; the panel has filled its list).
    void StartOn(int levels)
    {
        for (int i = 0; i < levels; ++i)
            game.WriteLevel(i);
        StartGame();
    }
    void StartGame()
    {
        fs::create_directories(game.assets / "UI");
        fs::copy(GameWorld::RealAssets() / "UI" / "Debug", game.assets / "UI" / "Debug", fs::copy_options::recursive);
        fs::copy_file(GameWorld::RealAssets() / "Scenes" / "Developer.json", game.assets / "Scenes" / "Developer.json");
        game.Start();
        Engine::Camera* camera = game.world->FindRoot("Main Camera")->AddComponent<Engine::Camera>();
        camera->skyColor = SceneSky;
        camera->fogColor = SceneFog;
        game.world->InstantiateRoots(Engine::Resources::LoadSceneRoots("Scenes/Developer"));
        // Found before the first frame, while the panel is still active.
        controller = game.world->FindFirstObjectOfType<DebugScreenController>();
        view = game.world->FindFirstObjectOfType<DebugScreenView>();
        toggle = game.world->FindFirstObjectOfType<DebugOverlayToggle>();
        ASSERT_TRUE(controller && view && toggle);
        game.RunFrames(1);
    }

    Engine::UIDropdown& Levels() const { return *view->LevelsDropdown(); }
    bool PanelShown() const { return controller->Owner().ActiveInHierarchy(); }
    bool OverlayShown() const { return toggle->OverlayObject()->ActiveInHierarchy(); }

    // One frame with `touches` fingers on the screen and the other two buttons as given.
    void FrameWithPointer(int touches, bool right = false, bool middle = false)
    {
        Engine::PointerState pointer;
        pointer.touchCount = touches;
        pointer.secondaryHeld = right;
        pointer.middleHeld = middle;
        Engine::PlatformState::SetPointer(pointer);
        game.RunFrames(1);
        Engine::PlatformState::ClearPointer();
    }

    static constexpr Engine::Color SceneSky{0.5f, 0.7f, 0.9f, 1};
    static constexpr Engine::Color SceneFog{0.8f, 0.85f, 0.9f, 1};
};
} // namespace

TEST_F(DeveloperTools, TheListNamesEveryConfigurationAndThePanelStartsHidden)
{
    StartOn(4);
    EXPECT_EQ(Levels().Options(), (std::vector<std::string>{"0) Level_0", "1) Level_1", "2) Level_2", "3) Level_3"}));
    EXPECT_EQ(Levels().Value(), 0);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(view->Activator()->Owner().ActiveInHierarchy()); // it lies outside the panel
    EXPECT_EQ(game.PresentLevelName(), "Level_0(copy)");
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();

    // Filled once: another frame adds nothing.
    game.RunFrames(3);
    EXPECT_EQ(Levels().Options().size(), 4u);
}

TEST_F(DeveloperTools, FillingTheListLeavesTheConfigurationThatARestartReplays)
{
    StartOn(4);
    auto& catalogue = dynamic_cast<LevelsLoaderFromResources&>(game.Levels()->LevelsLoader());
    EXPECT_EQ(catalogue.LastParsedIndex(), 0);
    game.Machine()->HandleClick(ClickType::Restart);
    game.RunFrames(2);
    EXPECT_EQ(game.PresentLevelName(), "Level_0(copy)");
}

TEST_F(DeveloperTools, AConfigurationThatCannotBeReadKeepsItsPlaceInTheList)
{
    game.WriteLevel(0);
    game.Write("Levels/Configs/Level_1", R"({"type":"LevelConfig","fields":{"prefab":"Levels/Nothing"}})");
    game.WriteLevel(2);
    StartGame();
    EXPECT_EQ(Levels().Options(), (std::vector<std::string>{"0) Level_0", "1) (cannot be read)", "2) Level_2"}));
    ASSERT_EQ(game.warnings.size(), 1u);
    EXPECT_NE(game.warnings[0].find("Levels/Nothing"), std::string::npos) << game.warnings[0];
}

TEST_F(DeveloperTools, ChoosingAnEntryReplacesTheLevelAndRunsItWithoutAStateChange)
{
    StartOn(4);
    Character* first = game.CurrentCharacter();
    size_t mark = game.events.size();

    Levels().SetValue(2);
    game.RunFrames(2);
    EXPECT_EQ(game.PresentLevelName(), "Level_2(copy)");
    EXPECT_EQ(game.CountRoots("Level_0(copy)"), 0);
    Character* chosen = game.CurrentCharacter();
    ASSERT_NE(chosen, first);
    EXPECT_TRUE(chosen->MovementController()->IsMove());
    EXPECT_EQ(game.events.size(), mark) << "no state is broadcast";
    EXPECT_EQ(game.Machine()->CurrentGameState(), GameState::WaitingStart);

    // Choosing the entry that is chosen already raises nothing and does nothing.
    Levels().SetValue(2);
    game.RunFrames(1);
    EXPECT_EQ(game.CurrentCharacter(), chosen);

    // The first press of the game still sends Start: the character runs on and InProgress comes.
    game.Machine()->HandleClick(ClickType::Start);
    game.RunFrames(2);
    EXPECT_EQ(std::vector<std::string>(game.events.begin() + static_cast<std::ptrdiff_t>(mark), game.events.end()),
              std::vector<std::string>{"state InProgress"});
    EXPECT_EQ(game.CurrentCharacter(), chosen);
    EXPECT_TRUE(chosen->MovementController()->IsMove());
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

TEST_F(DeveloperTools, TheActivatorShowsAndHidesThePanel)
{
    StartOn(2);
    for (bool shown : {true, false, true, false})
    {
        game.TapTheButton(*view->Activator());
        EXPECT_EQ(PanelShown(), shown);
        game.RunFrames(1);
        EXPECT_EQ(PanelShown(), shown);
    }
}

TEST_F(DeveloperTools, BackdropsAreOneChoiceOverTheScenesSky)
{
    StartOn(1);
    Engine::Camera* camera = Engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto toggles = [this]
    {
        return std::vector<bool>{view->ChromakeyToggle()->IsOn(), view->StandardToggle()->IsOn(),
                                 view->StandardLightToggle()->IsOn()};
    };
    EXPECT_EQ(toggles(), (std::vector<bool>{false, false, true}));

    view->ChromakeyToggle()->SetIsOn(true);
    EXPECT_EQ(toggles(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(camera->skyColor, Engine::Color(0, 1, 0, 1));
    EXPECT_EQ(camera->fogColor, Engine::Color(0, 1, 0, 1));
    view->ChromakeyToggle()->SetIsOn(false); // the chosen one stays chosen
    EXPECT_EQ(toggles(), (std::vector<bool>{true, false, false}));

    view->StandardToggle()->SetIsOn(true);
    EXPECT_EQ(toggles(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(camera->skyColor, Engine::Color(0, 0, 0, 1));

    view->StandardLightToggle()->SetIsOn(true);
    EXPECT_EQ(toggles(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(camera->skyColor, SceneSky);
    EXPECT_EQ(camera->fogColor, SceneFog);
}

// The panel keeps the presses that begin on it, between its widgets too: they neither start the
// level nor fire. Below the panel, or where it stood once hidden, a press is the game's.
TEST_F(DeveloperTools, ThePanelKeepsItsPressesAwayFromItsWidgetsToo)
{
    Engine::PlatformState::SetScreenSize(1080, 1920);
    StartOn(1);
    int pressesForTheGame = 0;
    Engine::Subscription pressed =
        game.Registry()->InputController()->PressedCallback().Subscribe([&] { ++pressesForTheGame; });
    Engine::SceneObject& panel = controller->Owner();
    Engine::SceneObject* title = panel.FindChild("Title");
    ASSERT_NE(title, nullptr);
    game.TapTheButton(*view->Activator());
    ASSERT_TRUE(PanelShown());
    const Engine::Vector2 onTheTitle = Engine::detail::LayoutOf(*title).Bounds().Center();
    const Engine::Rect panelBounds = Engine::detail::LayoutOf(panel).Bounds();
    const Engine::Vector2 belowThePanel{panelBounds.Center().x, panelBounds.y - 100};
    struct Case
    {
        const char* where;
        Engine::Vector2 pixel;
        bool panelShown;
        int pressesForTheGame;
    };
    const Case cases[] = {
        {"on the panel's title, between its widgets", onTheTitle, true, 0},
        {"below the panel", belowThePanel, true, 1},
        {"where the hidden panel stands", onTheTitle, false, 1},
    };
    for (const Case& at : cases)
    {
        SCOPED_TRACE(at.where);
        if (PanelShown() != at.panelShown)
            game.TapTheButton(*view->Activator());
        pressesForTheGame = 0;
        Engine::PointerState pointer;
        pointer.primaryHeld = true;
        pointer.touchCount = 1;
        pointer.primaryPosition = at.pixel;
        Engine::PlatformState::SetPointer(pointer);
        game.RunFrames(3);
        Engine::PlatformState::ClearPointer();
        game.RunFrames(1);
        EXPECT_EQ(pressesForTheGame, at.pressesForTheGame);
    }
}

// Four fingers show the overlay and it stays shown once they are lifted; five hide it; three or
// six change nothing; the right button shows it and the middle one hides it, after the touches.
TEST_F(DeveloperTools, TheOverlayFollowsTheTouchRules)
{
    StartOn(1);
    EXPECT_FALSE(OverlayShown());
    struct Step
    {
        int touches;
        bool right, middle;
        bool shownAfter;
    };
    const Step steps[] = {
        {3, false, false, false}, {4, false, false, true},  {0, false, false, true},  {3, false, false, true},
        {6, false, false, true},  {5, false, false, false}, {6, false, false, false}, {0, true, false, true},
        {0, false, true, false},  {4, false, true, true},   {5, true, false, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(fmt::format("{} touches, right {}, middle {}", step.touches, step.right, step.middle));
        FrameWithPointer(step.touches, step.right, step.middle);
        EXPECT_EQ(OverlayShown(), step.shownAfter);
    }
}

TEST_F(DeveloperTools, TheOverlaySurvivesTheLoadingOfAnotherScene)
{
    StartOn(1);
    FrameWithPointer(4);
    Engine::Ref<DebugOverlayToggle> kept = toggle;
    game.world->ClearScene();
    game.RunFrames(1);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(game.world->FindFirstObjectOfType<DebugScreenView>(), nullptr);
}

TEST_F(DeveloperTools, TheOverlayShowsTheFiguresOfThePlay)
{
    StartOn(2);
    FrameWithPointer(4);
    DebugOverlay* overlay = game.world->FindFirstObjectOfType<DebugOverlay>();
    ASSERT_NE(overlay, nullptr);
    game.Machine()->HandleClick(ClickType::Start);
    game.RunFrames(30); // a refresh comes every quarter of a second
    size_t objects = game.world->ObjectCount();
    std::vector<std::string> lines;
    std::istringstream text(overlay->Values());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 9u) << overlay->Values();
    EXPECT_EQ(lines[0], "60   16.7 ms"); // the fixed frame time of the test world
    EXPECT_TRUE(lines[1].ends_with(" ms")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with(" ms")) << lines[2];
    EXPECT_EQ(lines[3], "not counted");   // this test program does not count allocations
    EXPECT_EQ(lines[4], "nothing drawn"); // headless
    EXPECT_EQ(lines[5], std::to_string(objects));
    EXPECT_EQ(lines[6], "0");
    EXPECT_EQ(lines[7], "0   Level_0(copy)");
    EXPECT_EQ(lines[8], "InProgress");
}
