// The browser's touch and mouse events as the game's pointer: the same rules as the window's,
// and the same place for a finger and the mouse at any pixel ratio.
#include <gtest/gtest.h>

#include "engine/backends/web/PagePointer.h"

using Engine::PagePointer;
using Engine::PageSurface;
using Engine::PointerState;

namespace
{
// A phone's page: 390 x 844 CSS pixels drawn with 780 x 1688 pixels.
PageSurface Phone()
{
    PageSurface surface;
    surface.Resize(390, 844, 2);
    return surface;
}

PointerState Read(const PagePointer& pointer)
{
    return pointer.Pointer(Phone());
}

// The primary pointer's place as a share of the screen, from the bottom-left.
Engine::Vector2 Share(const PointerState& state, const PageSurface& surface)
{
    return {state.primaryPosition.x / static_cast<float>(surface.PixelWidth()),
            state.primaryPosition.y / static_cast<float>(surface.PixelHeight())};
}
} // namespace

// At one, two and three pixels a CSS pixel (three drawn with two), and after the phone turns: a
// finger and the mouse at the same CSS point land at the same share of the screen, the point's
// own, and a drag of the same length moves both by the same share.
TEST(PagePointer, AFingerAndTheMouseLandWhereTheyAreAtAnyPixelRatio)
{
    struct Case
    {
        double width, height, ratio;
        int pixelWidth, pixelHeight;
    };
    const Case cases[] = {
        {390, 844, 1, 390, 844}, {390, 844, 2, 780, 1688}, {390, 844, 3, 780, 1688}, {844, 390, 3, 1688, 780}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at ratio " << c.ratio);
        PageSurface surface;
        surface.Resize(c.width, c.height, c.ratio);
        EXPECT_EQ(surface.PixelWidth(), c.pixelWidth);
        EXPECT_EQ(surface.PixelHeight(), c.pixelHeight);
        const float x = static_cast<float>(c.width) * 325.0f / 390.0f, y = static_cast<float>(c.height) / 4.0f;

        PagePointer finger, mouse;
        finger.TouchDown(1, x, y);
        mouse.MouseButton(PagePointer::Button::Left, true, x, y);
        const Engine::Vector2 fingerAt = Share(finger.Pointer(surface), surface);
        const Engine::Vector2 mouseAt = Share(mouse.Pointer(surface), surface);
        EXPECT_NEAR(fingerAt.x, 325.0f / 390.0f, 1e-3f);
        EXPECT_NEAR(fingerAt.y, 0.75f, 2e-3f);
        EXPECT_EQ(fingerAt, mouseAt);

        finger.TouchMove(1, x - 65.0f, y);
        mouse.MouseMove(x - 65.0f, y);
        const float dragged = fingerAt.x - Share(finger.Pointer(surface), surface).x;
        EXPECT_NEAR(dragged, 65.0f / static_cast<float>(c.width), 1e-3f);
        EXPECT_FLOAT_EQ(dragged, mouseAt.x - Share(mouse.Pointer(surface), surface).x);
    }

    // Turned back, the mapping follows the new size at once; a canvas not laid out (hidden, in
    // the middle of a change) keeps the last size instead of sending every touch to an edge.
    PageSurface surface = Phone();
    EXPECT_TRUE(surface.Resize(844, 390, 2));
    EXPECT_FALSE(surface.Resize(844, 390, 2));
    EXPECT_FALSE(surface.Resize(0, 0, 2));
    EXPECT_EQ(surface.PixelWidth(), 1688);
    EXPECT_EQ(surface.ToPixels(422, 195), Engine::Vector2(844, 779 - 390));
}

TEST(PagePointer, FingersBecomeTheGamesPixelsFromTheBottomLeft)
{
    PagePointer pointer;
    pointer.TouchDown(7, 0.0f, 0.0f);
    PointerState state = Read(pointer);
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_EQ(state.touchCount, 1);
    EXPECT_FLOAT_EQ(state.primaryPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(state.primaryPosition.y, 1687.0f); // the top row

    pointer.TouchMove(7, 195.0f, 422.0f);
    state = Read(pointer);
    EXPECT_FLOAT_EQ(state.primaryPosition.x, 390.0f);
    EXPECT_FLOAT_EQ(state.primaryPosition.y, 1687.0f - 844.0f);

    pointer.TouchMove(7, 500.0f, 900.0f); // dragged past the edge: kept on the screen
    state = Read(pointer);
    EXPECT_FLOAT_EQ(state.primaryPosition.x, 779.0f);
    EXPECT_FLOAT_EQ(state.primaryPosition.y, 0.0f);
}

// The first finger leads until it is lifted; the others are listed beside it, each under a name
// of its own, and none of them ever takes its place: the next finger down does.
TEST(PagePointer, TheFirstFingerIsThePrimaryPointerAndTheOthersAreListedBesideIt)
{
    PagePointer pointer;
    pointer.TouchDown(1, 10.0f, 10.0f);
    pointer.TouchDown(2, 300.0f, 300.0f);
    pointer.TouchMove(2, 310.0f, 310.0f); // the second finger moving does not move the primary
    PointerState state = Read(pointer);
    EXPECT_EQ(state.touchCount, 2);
    EXPECT_FLOAT_EQ(state.primaryPosition.x, 20.0f);
    ASSERT_EQ(state.otherFingerCount, 1);
    const int second = state.otherFingers[0].id;
    EXPECT_EQ(state.otherFingers[0].position, Engine::Vector2(620.0f, 1687.0f - 620.0f));

    pointer.BeginFrame();
    pointer.TouchUp(1); // no primary pointer while the second finger stays
    state = Read(pointer);
    EXPECT_EQ(state.touchCount, 1);
    EXPECT_FALSE(state.primaryHeld);
    ASSERT_EQ(state.otherFingerCount, 1);
    EXPECT_EQ(state.otherFingers[0].id, second);

    pointer.TouchDown(3, 100.0f, 100.0f); // the next finger down leads
    state = Read(pointer);
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_FLOAT_EQ(state.primaryPosition.x, 200.0f);
    EXPECT_EQ(state.otherFingerCount, 1);

    // A finger that comes and goes within one frame is listed for that frame only.
    pointer.BeginFrame();
    pointer.TouchDown(4, 380.0f, 20.0f);
    pointer.TouchUp(4);
    state = Read(pointer);
    ASSERT_EQ(state.otherFingerCount, 2);
    EXPECT_NE(state.otherFingers[1].id, second);
    EXPECT_EQ(state.otherFingers[1].position, Engine::Vector2(760.0f, 1687.0f - 40.0f));
    EXPECT_EQ(state.touchCount, 2);
    pointer.BeginFrame();
    EXPECT_EQ(Read(pointer).otherFingerCount, 1);

    pointer.TouchUp(2);
    pointer.TouchUp(3);
    pointer.TouchUp(99); // a finger never seen is ignored
    EXPECT_FALSE(Read(pointer).primaryHeld);
    EXPECT_EQ(Read(pointer).touchCount, 0);
    EXPECT_EQ(Read(pointer).otherFingerCount, 0);
}

TEST(PagePointer, ATapWithinOneFrameStillShowsAsHeldForThatFrame)
{
    PagePointer pointer;
    pointer.TouchDown(3, 100.0f, 200.0f);
    pointer.TouchUp(3);
    PointerState state = Read(pointer);
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_EQ(state.touchCount, 0);
    EXPECT_FLOAT_EQ(state.primaryPosition.x, 200.0f);
    pointer.BeginFrame();
    EXPECT_FALSE(Read(pointer).primaryHeld);

    // A press held across frames and released later is released at once.
    pointer.TouchDown(4, 100.0f, 200.0f);
    pointer.BeginFrame();
    pointer.TouchUp(4);
    EXPECT_FALSE(Read(pointer).primaryHeld);

    // The same for a mouse click.
    pointer.BeginFrame();
    pointer.MouseButton(PagePointer::Button::Left, true, 50.0f, 60.0f);
    pointer.MouseButton(PagePointer::Button::Left, false, 50.0f, 60.0f);
    EXPECT_TRUE(Read(pointer).primaryHeld);
    pointer.BeginFrame();
    EXPECT_FALSE(Read(pointer).primaryHeld);
}

TEST(PagePointer, MouseButtonsAndLosingThePage)
{
    PagePointer pointer;
    pointer.MouseButton(PagePointer::Button::Left, true, 39.0f, 84.4f);
    pointer.MouseMove(78.0f, 84.4f);
    PointerState state = Read(pointer);
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_EQ(state.touchCount, 0);
    EXPECT_FLOAT_EQ(state.primaryPosition.x, 156.0f);
    EXPECT_NEAR(state.primaryPosition.y, 1687.0f - 168.8f, 1e-3f);

    pointer.MouseButton(PagePointer::Button::Right, true, 78.0f, 84.4f);
    pointer.MouseButton(PagePointer::Button::Middle, true, 78.0f, 84.4f);
    state = Read(pointer);
    EXPECT_TRUE(state.secondaryHeld);
    EXPECT_TRUE(state.middleHeld);

    pointer.TouchDown(1, 10.0f, 10.0f);
    pointer.ReleaseAll(); // hidden: nothing stays held, whatever comes up later
    state = Read(pointer);
    EXPECT_FALSE(state.primaryHeld);
    EXPECT_FALSE(state.secondaryHeld);
    EXPECT_FALSE(state.middleHeld);
    EXPECT_EQ(state.touchCount, 0);
}
