// What UIDraw puts into ImGui's draw lists (no GL needed: plain-colour shapes and text only).
#include <imgui.h>

#include <cfloat>

#include "engine/ui/UIDraw.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/UIText.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace Engine;

namespace
{
struct Bounds
{
    ImVec2 min{FLT_MAX, FLT_MAX}, max{-FLT_MAX, -FLT_MAX};
    int vertices = 0;
    ImU32 firstColor = 0;
};

class DrawTest : public UITest::UIFixture
{
protected:
    UIRenderer renderer; // never initialized: only sprites would need its GL side
    UIDraw drawing{renderer};

    void SetUp() override
    {
        UIFixture::SetUp();
        SetScreen(540, 960);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(540, 960);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::GetStyle().AntiAliasedFill = false; // exact corners, no fringe
        drawing.Initialize();
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override
    {
        drawing.Shutdown();
        ImGui::DestroyContext();
    }

    // Draws one frame; the bounds of everything the UI added, in display units (origin top-left).
    Bounds DrawFrame()
    {
        ImGui::NewFrame();
        drawing.Draw(world);
        const ImDrawList* list = ImGui::GetBackgroundDrawList();
        Bounds bounds;
        for (const ImDrawVert& vertex : list->VtxBuffer)
        {
            bounds.min = ImVec2(std::min(bounds.min.x, vertex.pos.x), std::min(bounds.min.y, vertex.pos.y));
            bounds.max = ImVec2(std::max(bounds.max.x, vertex.pos.x), std::max(bounds.max.y, vertex.pos.y));
            if (bounds.vertices++ == 0)
                bounds.firstColor = vertex.col;
        }
        ImGui::EndFrame();
        return bounds;
    }
};

TEST_F(DrawTest, ImageQuadFollowsRectFillRotationAndAlpha)
{
    // 400 × 200 units in the middle of the 540 × 960 window: x 170..370, display y 430..530.
    UIRect* rect = AddRect(canvasObject, "Bar", {.size = {400, 200}});
    auto* image = rect->Owner().AddComponent<UIImage>();
    struct Case
    {
        float fill, degrees;
        int vertices;
        ImVec2 min, max;
    };
    const Case cases[] = {
        {1, 0, 4, {170, 430}, {370, 530}},
        {0.5f, 0, 4, {170, 430}, {270, 530}}, // cropped from the right
        {1, 90, 4, {220, 380}, {320, 580}},   // turned about its centre
        {0, 0, 0, {}, {}},                    // nothing left to show
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << " at " << c.degrees << "°");
        image->SetFillAmount(c.fill);
        rect->GetTransform().SetLocalEulerAngles({0, 0, c.degrees});
        Bounds bounds = DrawFrame();
        ASSERT_EQ(bounds.vertices, c.vertices);
        if (c.vertices == 0)
            continue;
        EXPECT_NEAR(bounds.min.x, c.min.x, 1e-3f);
        EXPECT_NEAR(bounds.min.y, c.min.y, 1e-3f);
        EXPECT_NEAR(bounds.max.x, c.max.x, 1e-3f);
        EXPECT_NEAR(bounds.max.y, c.max.y, 1e-3f);
    }

    // The colour's alpha times the alpha of the tree.
    rect->GetTransform().SetLocalEulerAngles({0, 0, 0});
    image->SetFillAmount(1);
    image->SetColor({1, 1, 1, 0.5f});
    canvas->RootRect()->SetAlpha(0.5f);
    EXPECT_EQ(DrawFrame().firstColor >> IM_COL32_A_SHIFT, 64u);
}

TEST_F(DrawTest, TextSitsWhereItsAlignmentPutsIt)
{
    // 1000 × 200 units: x 20..520, display y 430..530; a 60-unit font is 30 px high.
    UIRect* rect = AddRect(canvasObject, "Title", {.size = {1000, 200}});
    auto* text = rect->Owner().AddComponent<UIText>();
    text->SetText("LEVEL 7 COMPLETE");
    text->SetFontSize(60);
    for (TextAlignment alignment : {TextAlignment::TopLeft, TextAlignment::MiddleCenter, TextAlignment::BottomRight})
    {
        SCOPED_TRACE(static_cast<int>(alignment));
        text->SetAlignment(alignment);
        Bounds bounds = DrawFrame();
        ASSERT_GT(bounds.vertices, 0);
        float width = bounds.max.x - bounds.min.x;
        EXPECT_GT(width, 150); // about 16 glyphs of a 30 px font
        EXPECT_LE(bounds.max.y - bounds.min.y, 30.5f);
        switch (alignment)
        {
        case TextAlignment::TopLeft:
            EXPECT_NEAR(bounds.min.x, 20, 4);
            EXPECT_GE(bounds.min.y, 430);
            EXPECT_LE(bounds.max.y, 460);
            break;
        case TextAlignment::BottomRight:
            EXPECT_NEAR(bounds.max.x, 520, 4);
            EXPECT_GE(bounds.min.y, 500);
            EXPECT_LE(bounds.max.y, 530);
            break;
        default:
            EXPECT_NEAR((bounds.min.x + bounds.max.x) * 0.5f, 270, 4);
            EXPECT_NEAR((bounds.min.y + bounds.max.y) * 0.5f, 480, 6);
        }
    }
}
} // namespace
