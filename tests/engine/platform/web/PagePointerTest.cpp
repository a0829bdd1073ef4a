// The browser's touch and mouse events as the game's pointer: the same rules as the window's.
#include <gtest/gtest.h>

#include "engine/platform/web/PagePointer.h"

using Engine::PagePointer;
using Engine::PointerState;

namespace
{
// A phone's page: 390 x 844 CSS pixels drawn with 780 x 1688 pixels.
PointerState Read(const PagePointer& pointer)
{
    return pointer.Pointer(390.0f, 844.0f, 780, 1688);
}
} // namespace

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

TEST(PagePointer, TheOldestFingerIsThePrimaryPointer)
{
    PagePointer pointer;
    pointer.TouchDown(1, 10.0f, 10.0f);
    pointer.TouchDown(2, 300.0f, 300.0f);
    pointer.TouchMove(2, 310.0f, 310.0f); // the second finger moving does not move the primary
    PointerState state = Read(pointer);
    EXPECT_EQ(state.touchCount, 2);
    EXPECT_FLOAT_EQ(state.primaryPosition.x, 20.0f);

    pointer.BeginFrame();
    pointer.TouchUp(1); // the second finger becomes the primary one
    state = Read(pointer);
    EXPECT_EQ(state.touchCount, 1);
    EXPECT_TRUE(state.primaryHeld);
    EXPECT_FLOAT_EQ(state.primaryPosition.x, 620.0f);

    pointer.TouchUp(2);
    pointer.TouchUp(99); // a finger never seen is ignored
    EXPECT_FALSE(Read(pointer).primaryHeld);
    EXPECT_EQ(Read(pointer).touchCount, 0);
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
