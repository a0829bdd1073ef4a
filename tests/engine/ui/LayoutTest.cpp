// Canvas scaling, anchors, stretching, the driven transform, alpha and copies of UI templates.
#include <cmath>

#include "engine/platform/PlatformState.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace Engine;
using UITest::ExpectRect;
using UITest::Placement;

namespace
{
class LayoutTest : public UITest::UIFixture
{
};

TEST_F(LayoutTest, CornerAnchoredRectLandsInTheCornerOnEveryScreen)
{
    // Top-right anchor and pivot, 40 × 60 units in from the corner, 200 × 100 units large.
    UIRect* rect = AddRect(canvasObject, "Corner", {{1, 1}, {1, 1}, {1, 1}, {-40, -60}, {200, 100}});
    struct Case
    {
        int width, height;
        float match, scale;
    };
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},       // the reference screen
        {540, 960, 0.5f, 0.5f},         // the desktop window
        {1440, 1920, 0.5f, 1.1547005f}, // wider: the geometric mean of 4/3 and 1
        {1440, 1920, 0.0f, 1.3333334f}, // matching the width
        {1440, 1920, 1.0f, 1.0f},       // matching the height
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        SetScreen(c.width, c.height);
        canvas->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        float w = static_cast<float>(c.width), h = static_cast<float>(c.height), s = c.scale;
        ExpectRect(rect->ScreenRect(), {w - 240 * s, h - 160 * s, 200 * s, 100 * s});
        // The canvas rectangle always covers the screen.
        ExpectRect(canvas->RootRect()->ScreenRect(), {0, 0, w, h});
    }
}

TEST_F(LayoutTest, StretchedChildFollowsItsParent)
{
    SetScreen(540, 960);
    UIRect* parent = AddRect(canvasObject, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {600, 400}});
    UIRect* child = AddRect(&parent->Owner(), "Inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    UIRect* corner = AddRect(&child->Owner(), "Badge", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}});

    ExpectRect(parent->ScreenRect(), {170, 380, 300, 200});
    ExpectRect(child->ScreenRect(), {175, 385, 290, 190});
    ExpectRect(corner->ScreenRect(), {175, 385, 25, 25});

    parent->SetSizeDelta({800, 300});
    ExpectRect(child->ScreenRect(), {125, 410, 390, 140});
    ExpectRect(corner->ScreenRect(), {125, 410, 25, 25});
}

TEST_F(LayoutTest, TransformMovesAreTakenOverAndStayAnchored)
{
    UIRect* rect = AddRect(canvasObject, "Corner", {{1, 1}, {1, 1}, {1, 1}, {-40, -60}, {200, 100}});
    Transform& transform = rect->GetTransform();
    // World positions of UI objects read in pixels: the pivot sits 40 × 60 px in from the corner.
    EXPECT_NEAR(transform.Position().x, 1040, 1e-3f);
    EXPECT_NEAR(transform.Position().y, 1860, 1e-3f);

    // A move of the transform (as a world-space tween makes it) becomes the anchored position...
    transform.SetPosition({1000, 1800, 0});
    EXPECT_NEAR(rect->AnchoredPosition().x, -80, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().y, -120, 1e-3f);
    // ...so the rect keeps its offset from the corner when the screen changes.
    SetScreen(540, 960);
    ExpectRect(rect->ScreenRect(), {400, 850, 100, 50});
    EXPECT_NEAR(transform.Position().x, 500, 1e-3f);
}

TEST_F(LayoutTest, AlphaMultipliesDownTheTree)
{
    canvas->RootRect()->SetAlpha(0.8f);
    UIRect* panel = AddRect(canvasObject, "Panel", {});
    panel->SetAlpha(0.5f);
    // An object without a rect passes its parent's alpha on.
    SceneObject* group = world.CreateObject("Group", &panel->GetTransform());
    UIRect* item = AddRect(group, "Item", {});
    item->SetAlpha(0.5f);
    EXPECT_NEAR(item->CombinedAlpha(), 0.2f, 1e-6f);
    item->SetAlpha(2.0f); // clamped to 1
    EXPECT_NEAR(item->CombinedAlpha(), 0.4f, 1e-6f);
}

TEST_F(LayoutTest, SafeAreaAnchorsCoverExactlyTheSafeArea)
{
    struct Case
    {
        int width, height;
        ScreenRect safe;
        Vector2 anchorMax;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}, {1, 1}},          // no cut-outs
        {1000, 2000, {0, 0, 1000, 1900}, {1, 0.95f}},      // a 100 px notch at the top
        {1000, 2000, {30, 50, 940, 1850}, {0.97f, 0.95f}}, // notch and rounded corners
    };
    UIRect* rect = AddRect(canvasObject, "Safe", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    for (const Case& c : cases)
    {
        SetScreen(c.width, c.height);
        PlatformState::SetSafeArea(c.safe);
        ScreenRect area = Screen::SafeArea();
        float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
        rect->SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
        EXPECT_NEAR(rect->AnchorMax().x, c.anchorMax.x, 1e-6f);
        EXPECT_NEAR(rect->AnchorMax().y, c.anchorMax.y, 1e-6f);
        ExpectRect(rect->ScreenRect(), {c.safe.x, c.safe.y, c.safe.width, c.safe.height});
    }
}

TEST_F(LayoutTest, CopyOfATemplateKeepsItsLocalPlacementAndFields)
{
    // A template outside the world, laid out on no canvas while it is built.
    auto piece = std::make_unique<SceneObject>("Piece");
    auto* rect = piece->AddComponent<UIRect>();
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({80, 40});
    rect->SetAnchoredPosition({100, -50});
    auto* image = piece->AddComponent<UIImage>();
    image->SetColor({1, 0, 0, 0.5f});
    image->SetFillAmount(0.3f);
    auto* dropdown = piece->AddComponent<UIDropdown>();
    dropdown->AddOptions({"0) First", "1) Second"});
    dropdown->SetValue(1);
    SceneObject* label = piece->AdoptChild(std::make_unique<SceneObject>("Label"));
    auto* text = label->AddComponent<UIText>();
    text->SetText("LEVEL {0} COMPLETE");
    text->SetAlignment(TextAlignment::TopLeft);
    text->SetBold(true);

    SetScreen(540, 960);
    SceneObject* copy = world.Instantiate(*piece, &canvasObject->GetTransform());
    ExpectRect(copy->GetComponent<UIRect>()->ScreenRect(), {50, 960 - 25 - 20, 40, 20});
    EXPECT_EQ(copy->GetComponent<UIImage>()->GetColor(), Color(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(copy->GetComponent<UIImage>()->FillAmount(), 0.3f);
    EXPECT_EQ(copy->GetComponent<UIDropdown>()->Options().size(), 2u);
    EXPECT_EQ(copy->GetComponent<UIDropdown>()->Value(), 1);
    const UIText* copiedText = copy->Child(0)->GetComponent<UIText>();
    EXPECT_EQ(copiedText->Text(), "LEVEL {0} COMPLETE");
    EXPECT_EQ(copiedText->Alignment(), TextAlignment::TopLeft);
    EXPECT_TRUE(copiedText->Bold());
}
} // namespace
