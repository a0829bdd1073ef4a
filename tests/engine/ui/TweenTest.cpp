// UI tweens, and the Transform tweens working on UI rects.
#include <functional>

#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITweens.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace Engine;

namespace
{
class UITweenTest : public UITest::UIFixture
{
protected:
    TweenSystem tweens;
    void SetUp() override
    {
        UIFixture::SetUp();
        world.tweens = &tweens;
    }
    void TearDown() override { world.tweens = nullptr; }

    // The frame in which a tween made now starts, then `seconds` more.
    void Play(float seconds)
    {
        world.RunFrame(0.0f);
        world.RunFrame(seconds);
    }
};

TEST_F(UITweenTest, WrappersAnimateTheirProperty)
{
    UIRect* rect = AddRect(canvasObject, "Piece", {.position = {0, 30}});
    auto* image = rect->Owner().AddComponent<UIImage>();
    auto* text = rect->Owner().AddComponent<UIText>();
    struct Case
    {
        const char* name;
        std::function<Tween()> start;
        std::function<float()> read;
        float halfway;
    };
    const Case cases[] = {
        {"fade image", [&] { return UITweens::Fade(*image, 0, 1); }, [&] { return image->Alpha(); }, 0.5f},
        {"fade text", [&] { return UITweens::Fade(*text, 0.2f, 1); }, [&] { return text->Alpha(); }, 0.6f},
        {"fade rect", [&] { return UITweens::Fade(*rect, 0, 1); }, [&] { return rect->CombinedAlpha(); }, 0.5f},
        {"anchor x", [&] { return UITweens::AnchorMoveX(*rect, 100, 1); }, [&] { return rect->AnchoredPosition().x; },
         50},
        {"anchor y kept", [&] { return UITweens::AnchorMoveX(*rect, 0, 1); },
         [&] { return rect->AnchoredPosition().y; }, 30},
        {"rotate z", [&] { return UITweens::RotateZ(*rect, 360, 1); },
         [&] { return rect->GetTransform().LocalEulerAngles().z; }, 180},
    };
    for (const Case& c : cases)
    {
        c.start().SetEase(Ease::Linear);
        Play(0.5f);
        EXPECT_NEAR(c.read(), c.halfway, 1e-3f) << c.name;
        world.RunFrame(0.6f); // finish it
    }
}

TEST_F(UITweenTest, TransformTweensCarryARectToTheBottomOfTheScreen)
{
    // As the confetti does: a local jump, then a fall to world y 0, which is the screen's bottom.
    UIRect* piece = AddRect(canvasObject, "Piece", {.size = {40, 40}});
    Tweens::LocalJump(piece->GetTransform(), {300, 0, 0}, 200, 1, 0.5f);
    Play(0.5f);
    EXPECT_NEAR(piece->ScreenRect().Center().x, 840, 1e-2f);
    EXPECT_NEAR(piece->AnchoredPosition().x, 300, 1e-2f);

    Tweens::MoveY(piece->GetTransform(), 0, 1);
    Play(1.0f);
    EXPECT_NEAR(piece->ScreenRect().Center().x, 840, 1e-2f);
    EXPECT_NEAR(piece->ScreenRect().Center().y, 0, 1e-2f);
}

TEST_F(UITweenTest, TweenEndsQuietlyWhenItsImageIsDestroyed)
{
    UIRect* rect = AddRect(canvasObject, "Piece", {});
    auto* image = rect->Owner().AddComponent<UIImage>();
    Tween fade = UITweens::Fade(*image, 0, 1);
    Play(0.25f);
    world.Destroy(&rect->Owner());
    world.RunFrame(0.25f); // destroyed at the end of this frame
    world.RunFrame(0.25f);
    EXPECT_FALSE(fade.IsActive());
}
} // namespace
