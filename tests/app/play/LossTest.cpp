// A loss on the real levels, after a single tap and no play: the crash stays in view until the
// lose screen covers it, the lose screen names the level and how far along its road the character
// got, and its button restarts the level when tapped 1.2 s after the clash.
#include <gtest/gtest.h>

#include "app/report/SkillPlays.h"
#include "engine/scene/Time.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UIText.h"
#include "game/camera/CamerasController.h"
#include "game/ui/LoseScreen.h"
#include "game/ui/ScreensController.h"
#include "game/ui/WinScreen.h"
#include "tests/app/play/PlaySupport.h"

using namespace PlayTests;

namespace
{
constexpr double RetryWithin = 1.2; // seconds from the clash to a retry that works

Varnello::UI::LoseScreen* ShownLoseScreen()
{
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    auto* screens = mediator ? mediator->ScreensController() : nullptr;
    return screens ? dynamic_cast<Varnello::UI::LoseScreen*>(screens->CurrentScreen()) : nullptr;
}

bool LevelPresent()
{
    Varnello::Mediator* mediator = Varnello::Mediator::Instance();
    Varnello::Level* level =
        mediator && mediator->LevelsController() ? mediator->LevelsController()->CurrentLevel() : nullptr;
    return level != nullptr;
}

TEST(Loss, TheCrashStaysInViewUntilTheLoseScreenWhoseRetryWorksWithinASecondAndAFifth)
{
    TempFolder scratch("breakwall-loss");
    for (int index = 0; index < CountLevels(); ++index)
    {
        SCOPED_TRACE(fmt::format("level index {}", index));
        // One tap and no play: the run ends against a wall. Watch the clash and the screens.
        double clashedAt = -1;
        bool shookAtTheClash = false;
        int framesWithNeither = 0;
        std::string loseTexts;
        Engine::Vector2 retry{0, 0};
        Breakwall::PlaySettings settings;
        settings.afterResult = 1.0;
        settings.watch = [&](const Breakwall::LevelPlay&)
        {
            Varnello::GameState state = State();
            if (clashedAt < 0 && state == Varnello::GameState::Clashed)
            {
                clashedAt = Engine::Time::UnscaledTime();
                auto* cameras = Varnello::Mediator::Instance()->CamerasController();
                shookAtTheClash = cameras && cameras->Main() && cameras->Main()->IsShaking();
            }
            if (clashedAt < 0)
                return;
            // What this frame drew: the level (it goes only at the end of the frame that loses
            // it) or the lose screen over it; never the empty world between them.
            Varnello::UI::LoseScreen* lose = ShownLoseScreen();
            if (!lose && !LevelPresent())
                ++framesWithNeither;
            if (lose && loseTexts.empty())
            {
                std::vector<Engine::UIText*> texts;
                lose->Owner().GetComponentsInChildren(texts, true);
                for (Engine::UIText* text : texts)
                    loseTexts += text->Text() + "|";
                Engine::Rect area = lose->Owner()
                                        .GetComponentInChildren<Engine::UIButton>()
                                        ->GetComponent<Engine::UIRect>()
                                        ->ScreenRect();
                retry = Engine::Vector2((area.x + area.width * 0.5f) / static_cast<float>(Engine::Screen::Width()),
                                        (area.y + area.height * 0.5f) / static_cast<float>(Engine::Screen::Height()));
            }
        };
        Breakwall::LevelPlay tap = Breakwall::PlayLevel(index, false, settings, scratch.path / "tap");
        ASSERT_EQ(tap.result, "Lose") << tap.error;
        ASSERT_GE(clashedAt, 0);
        EXPECT_TRUE(shookAtTheClash) << "the clash shakes the camera";
        EXPECT_LE(framesWithNeither, 1) << "the frame after the level goes shows the lose screen";
        EXPECT_NE(loseTexts.find(fmt::format("LEVEL {}|", index + 1)), std::string::npos) << loseTexts;
        // The share of the way (the progress bar's, along the world's z) near the share of the road.
        size_t percent = loseTexts.find(" % OF THE WAY|");
        ASSERT_NE(percent, std::string::npos) << loseTexts;
        size_t from = loseTexts.rfind('|', percent) + 1;
        int shown = std::stoi(loseTexts.substr(from, percent - from));
        EXPECT_NEAR(shown, Breakwall::ShareReached(tap) * 100, 4) << loseTexts;
        EXPECT_GT(shown, 0);

        // The same play, with a tap on the retry button that ends 1.2 s after the clash.
        settings.inputTimeline =
            fmt::format("{{\"t\":0.5,\"down\":true,\"x\":0.5,\"y\":0.3}}\n{{\"t\":0.6,\"down\":false}}\n"
                        "{{\"t\":{:.4f},\"down\":true,\"x\":{:.4f},\"y\":{:.4f}}}\n{{\"t\":{:.4f},\"down\":false}}\n",
                        clashedAt + RetryWithin - 0.12, retry.x, retry.y, clashedAt + RetryWithin - 0.06);
        bool lost = false;
        bool restarted = false;
        settings.watch = [&](const Breakwall::LevelPlay&)
        {
            // The restart makes the level again and waits for its start within that frame.
            lost = lost || State() == Varnello::GameState::Lose;
            if (lost && State() == Varnello::GameState::WaitingStart &&
                Engine::Time::UnscaledTime() <= clashedAt + RetryWithin + 1e-6)
                restarted = true;
        };
        Breakwall::LevelPlay retried = Breakwall::PlayLevel(index, false, settings, scratch.path / "retry");
        EXPECT_TRUE(restarted) << "the tap on the retry button, " << RetryWithin << " s after the clash, restarted";
    }
}
} // namespace
