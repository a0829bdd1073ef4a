// The screens controller, the game screen and the win and lose screens on the real screen
// templates: which screen shows when, the level numbers they show, the clicks they send, the
// start hint's press listener and the confetti.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/platform/PlatformState.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/input/InputController.h"
#include "game/ui/ClashVeil.h"
#include "game/ui/GameScreen.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/ScreensController.h"
#include "game/ui/WinScreen.h"
#include "tests/game/support/GameWorld.h"

using namespace Varnello;
using GameTests::GameWorld;

namespace
{
constexpr float LoseDelay = 0.5f; // the win delay is left at its initial value, 1 s

struct ScreensWorld
{
    GameWorld game;
    std::vector<ClickType> clicks;
    Engine::Subscription clicksHeard;

    explicit ScreensWorld(int storedIndex = 0)
    {
        for (const char* folder : {"UI"})
            std::filesystem::copy(GameWorld::RealAssets() / folder, game.assets / folder,
                                  std::filesystem::copy_options::recursive);
        // The second level is lost: its character runs into a killing wall.
        for (int i = 0; i < 3; ++i)
            game.WriteLevel(i, {.extraChildren = i == 1 ? GameTests::LevelShape::KillingWallAt(12) : ""});
        game.WriteStoredProgress(storedIndex);
        // The test scene, the result handling (it advances the index at a win) and the canvas.
        game.Write("Scenes/Screens", fmt::format(R"({{"type":"Scene","objects":[
          {{"name":"Results","components":[{{"type":"LevelResultHandler"}}]}},
          {{"name":"Canvas","components":[
            {{"type":"Canvas"}},{{"type":"UIRect","id":"canvas"}},
            {{"type":"ScreensController","fields":{{"parent":{{"ref":"canvas"}},"screenPrefabs":["UI/Screens/LoadingScreen",
              "UI/Screens/GameScreen","UI/Screens/WinScreen","UI/Screens/LoseScreen"],"delayBeforeLoseScreenShowing":{}}}}}]}}]}})",
                                                 LoseDelay));
        Engine::PlatformState::SetScreenSize(1080, 1920);
        Engine::PlatformState::ClearPointer();
        game.Start();
        game.world->InstantiateRoots(Engine::Resources::LoadSceneRoots("Scenes/Screens"));
        clicksHeard = game.Machine()->ClickedCallback().Subscribe([this](ClickType click) { clicks.push_back(click); });
        game.RunFrames(2); // Initialization, then WaitingStart at the end of the first frame
    }
    ~ScreensWorld() { Engine::PlatformState::ClearPointer(); }
    ScreensWorld(const ScreensWorld&) = delete;
    ScreensWorld& operator=(const ScreensWorld&) = delete;

    UI::ScreensController& Controller() const { return *game.world->FindFirstObjectOfType<UI::ScreensController>(); }
    UI::ScreenBase* Shown() const { return Controller().CurrentScreen(); }
    std::string ShownName() const { return Shown() ? Shown()->Owner().Name() : std::string("none"); }
    // Every text shown on the current screen, joined by "|".
    std::string ShownTexts() const
    {
        std::vector<Engine::UIText*> texts;
        Shown()->Owner().GetComponentsInChildren(texts, true);
        std::string joined;
        for (Engine::UIText* text : texts)
            joined += (joined.empty() ? "" : "|") + text->Text();
        return joined;
    }
    // How long the current screen stays before the controller shows another, up to `limit`.
    float SecondsUntilAnotherScreen(float limit)
    {
        Engine::Ref<UI::ScreenBase> before = Shown();
        int frames = 0;
        while (Shown() == before.Get() && frames * GameWorld::FrameTime < limit)
        {
            game.RunFrames(1);
            ++frames;
        }
        return frames * GameWorld::FrameTime;
    }

    // Taps the one button of the current screen.
    void TapTheButton()
    {
        auto* button = Shown()->Owner().GetComponentInChildren<Engine::UIButton>();
        ASSERT_NE(button, nullptr);
        game.TapTheButton(*button);
    }
};
} // namespace

TEST(Screens, EachStateShowsItsScreenAfterItsDelayWithTheLevelNumbers)
{
    ScreensWorld screens(0);
    EXPECT_EQ(screens.ShownName(), "GameScreen") << "named exactly like its template";
    EXPECT_EQ(screens.game.CountRoots("LoadingScreen"), 0);
    EXPECT_EQ(screens.ShownTexts().find("1|"), 0u) << screens.ShownTexts();

    // A win at stored index 0: the win screen after 1 s names level 1; its button moves on, and
    // the next game screen shows level 2.
    screens.game.WinTheLevel();
    EXPECT_NEAR(screens.SecondsUntilAnotherScreen(5), 1.0f, 2 * GameWorld::FrameTime);
    EXPECT_EQ(screens.ShownName(), "WinScreen");
    EXPECT_NE(screens.ShownTexts().find("LEVEL 1 COMPLETE"), std::string::npos) << screens.ShownTexts();
    screens.clicks.clear();
    screens.TapTheButton();
    EXPECT_EQ(screens.clicks, std::vector<ClickType>{ClickType::MoveNext});
    screens.game.RunFrames(2);
    EXPECT_EQ(screens.ShownName(), "GameScreen");
    EXPECT_EQ(screens.ShownTexts().find("2|"), 0u) << screens.ShownTexts();

    // A loss: the game screen stays for the lose delay; the lose screen's button restarts the
    // same level, whose game screen shows the same number.
    screens.game.LoseTheLevel();
    EXPECT_NEAR(screens.SecondsUntilAnotherScreen(5), LoseDelay, 2 * GameWorld::FrameTime);
    EXPECT_EQ(screens.ShownName(), "LoseScreen");
    EXPECT_NE(screens.ShownTexts().find("LEVEL 2|"), std::string::npos) << "the level lost: " << screens.ShownTexts();
    screens.clicks.clear();
    screens.TapTheButton();
    EXPECT_EQ(screens.clicks, std::vector<ClickType>{ClickType::Restart});
    screens.game.RunFrames(2);
    EXPECT_EQ(screens.ShownName(), "GameScreen");
    EXPECT_EQ(screens.ShownTexts().find("2|"), 0u) << screens.ShownTexts();
    EXPECT_EQ(screens.game.PresentLevelName(), "Level_1(copy)");
}

// After a clash the game screen's veil dims the view from clear, after its delay, to its alpha;
// before a clash it lets the game through untouched.
TEST(Screens, AClashDimsTheGameScreenGraduallyToTheVeilsAlpha)
{
    ScreensWorld screens(0);
    auto* veil = screens.Shown()->Owner().GetComponentInChildren<UI::ClashVeil>();
    ASSERT_NE(veil, nullptr);
    auto* image = veil->GetComponent<Engine::UIImage>();
    ASSERT_NE(image, nullptr);
    screens.game.Machine()->HandleClick(ClickType::Start);
    screens.game.RunFrames(30);
    EXPECT_EQ(image->GetColor().a, 0.0f);

    screens.game.Machine()->ChangeGameState(GameState::Clashed);
    std::vector<float> alphas;
    for (int frame = 0; frame < 120; ++frame)
    {
        screens.game.RunFrames(1);
        alphas.push_back(image->GetColor().a);
    }
    EXPECT_EQ(alphas[5], 0.0f) << "the crash is seen clear for a moment";
    EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end())) << "it only darkens";
    auto halfway = std::find_if(alphas.begin(), alphas.end(), [&](float a) { return a > alphas.back() * 0.5f; });
    EXPECT_GT(halfway - alphas.begin(), 20) << "gradually, not at once";
    EXPECT_GT(alphas.back(), 0.3f);
    EXPECT_LT(alphas.back(), 0.8f) << "the crash still shows through";
    EXPECT_EQ(screens.ShownName(), "GameScreen") << "the veil is the game screen's";
}

TEST(Screens, TheFirstPressSendsStartOnceAndAScreenGoneBeforeAnyPressListensNoMore)
{
    ScreensWorld screens(0);
    Engine::EventSink<> pressed = screens.game.Registry()->InputController()->PressedCallback();
    size_t listening = pressed.ListenerCount();
    ASSERT_EQ(screens.ShownName(), "GameScreen");

    // Replaced before any press (the level made again): the new screen listens, the old no more.
    screens.game.Machine()->HandleClick(ClickType::Restart);
    screens.game.RunFrames(2);
    ASSERT_EQ(screens.ShownName(), "GameScreen");
    EXPECT_EQ(pressed.ListenerCount(), listening);

    auto* hint = screens.Shown()->Owner().GetComponentInChildren<UI::StartInputHandler>();
    ASSERT_NE(hint, nullptr);
    Engine::Ref<UI::StartInputHandler> hintAlive = hint;
    screens.clicks.clear();
    screens.game.Tap({540, 900});
    screens.game.Tap({540, 900});
    EXPECT_EQ(screens.clicks, std::vector<ClickType>{ClickType::Start});
    EXPECT_FALSE(hintAlive) << "the start hint is gone";
    EXPECT_EQ(pressed.ListenerCount(), listening - 1);
}

// Each piece's flight stops its own spin, also when the shower is played a second time.
TEST(Screens, EveryConfettiPieceStopsSpinningAfterItsFlightOverTwoShowers)
{
    ScreensWorld screens(0);
    screens.game.WinTheLevel();
    screens.SecondsUntilAnotherScreen(5);
    ASSERT_EQ(screens.ShownName(), "WinScreen");
    auto* confetti = screens.Shown()->Owner().GetComponentInChildren<UI::ConfettiAnimation>();
    ASSERT_NE(confetti, nullptr);
    screens.game.RunFrames(30); // its own shower has started
    size_t pieces = confetti->Owner().ChildCount();
    ASSERT_GT(pieces, 0u);
    confetti->PlayAnimation();
    ASSERT_EQ(confetti->Owner().ChildCount(), 2 * pieces);

    Engine::Ref<UI::ConfettiAnimation> alive = confetti;
    screens.game.RunFrames(240); // longer than any flight (at most 3.3 s)
    ASSERT_TRUE(alive);
    std::vector<Engine::Quaternion> before;
    for (size_t i = 0; i < confetti->Owner().ChildCount(); ++i)
        before.push_back(confetti->Owner().Child(i)->GetTransform().LocalRotation());
    screens.game.RunFrames(7);
    for (size_t i = 0; i < confetti->Owner().ChildCount(); ++i)
        EXPECT_EQ(confetti->Owner().Child(i)->GetTransform().LocalRotation(), before[i]) << "piece " << i;
}

// The number shown saturates with the index instead of overflowing.
TEST(Screens, TheLargestIndexShowsItsOwnNumber)
{
    ScreensWorld screens(std::numeric_limits<int32_t>::max());
    ASSERT_EQ(screens.ShownName(), "GameScreen");
    EXPECT_EQ(screens.ShownTexts().find("2147483647|"), 0u) << screens.ShownTexts();
}
