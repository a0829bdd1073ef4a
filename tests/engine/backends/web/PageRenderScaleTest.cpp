// The page's render scale: from the floor, raised while frames have room once the start is
// past, lowered while they run long, within its floor and top; held when asked.
#include <gtest/gtest.h>

#include "engine/backends/web/PageRenderScale.h"

namespace
{
using Engine::PageRenderScale;

// Runs `frames` frames of `milliseconds` each; the scale after them.
double Frames(PageRenderScale& scale, int frames, double milliseconds)
{
    for (int i = 0; i < frames; ++i)
        scale.AfterFrame(milliseconds);
    return scale.Scale();
}

TEST(PageRenderScale, RoomRaisesItFromTheFloorToTheTopAndLongFramesLowerItAgain)
{
    PageRenderScale scale(2.0);
    EXPECT_EQ(scale.Scale(), PageRenderScale::Floor);
    EXPECT_EQ(Frames(scale, 20 * 5, 10.0), PageRenderScale::Floor) << "no rise while the start is fresh";
    EXPECT_GT(Frames(scale, 20, 10.0), PageRenderScale::Floor);
    EXPECT_EQ(Frames(scale, 20 * 20, 10.0), 2.0) << "room to spare raises it to the top";
    EXPECT_EQ(Frames(scale, 200, 30.0), 2.0) << "frames within the target keep the scale";
    EXPECT_EQ(Frames(scale, 200, 33.4), 2.0) << "every second refresh of a 60 Hz screen is the target, not long";
    const double lowered = Frames(scale, 20, 60.0);
    EXPECT_LT(lowered, 2.0);
    EXPECT_GE(lowered, 2.0 * 0.7) << "one window takes at most 30 %";
    EXPECT_EQ(Frames(scale, 400, 80.0), PageRenderScale::Floor);
}

TEST(PageRenderScale, AStallIsNotALongFrameAndAHiddenPageStartsAgain)
{
    PageRenderScale scale(2.0);
    Frames(scale, 20 * 30, 10.0);
    ASSERT_EQ(scale.Scale(), 2.0);
    for (int i = 0; i < 200; ++i)
        scale.AfterFrame(i % 10 == 0 ? 250.0 : 16.7); // a stall every tenth frame
    EXPECT_EQ(scale.Scale(), 2.0);
    // Half a window of long frames, then the page is hidden: the next window starts afresh.
    Frames(scale, 15, 100.0);
    scale.Interrupt();
    EXPECT_EQ(Frames(scale, 15, 16.7), 2.0);
}

TEST(PageRenderScale, ARiseFramesCannotKeepUpWithWaitsLongerBeforeItIsTriedAgain)
{
    // A device that keeps up at 1.4 but not above: every rise past it is taken back, and the
    // rises come ever further apart, so that most frames run at a scale that keeps up.
    PageRenderScale scale(2.0);
    int frames = 0, tooLong = 0;
    for (; frames < 20 * 600; ++frames)
    {
        const bool keepsUp = scale.Scale() <= 1.4;
        tooLong += keepsUp ? 0 : 1;
        scale.AfterFrame(keepsUp ? 20.0 : 45.0);
    }
    EXPECT_LT(tooLong, frames / 10) << tooLong << " of " << frames << " frames ran long";
    EXPECT_GT(scale.Scale(), 1.0) << "it still uses what the device can do";
}

TEST(PageRenderScale, HeldOrWithoutRoomItStaysWhereItIs)
{
    PageRenderScale held(3.0);
    held.Hold(0.25);
    EXPECT_EQ(held.Scale(), PageRenderScale::Floor) << "held within the floor";
    held.Hold(0);
    EXPECT_EQ(held.Scale(), 3.0) << "held at the top";
    EXPECT_EQ(Frames(held, 400, 100.0), 3.0);
    held.SetTop(2.0);
    EXPECT_EQ(Frames(held, 2000, 10.0), 2.0) << "held at the top, whatever it becomes";
    held.Hold(1.5);
    EXPECT_EQ(Frames(held, 400, 100.0), 1.5);
    held.Adapt();
    EXPECT_LT(Frames(held, 20, 100.0), 1.5) << "frames move it again, from where it was";
    PageRenderScale floorOnly(PageRenderScale::Floor);
    EXPECT_EQ(Frames(floorOnly, 2000, 10.0), PageRenderScale::Floor);
    // A smaller top (the page moved to another screen) brings the scale within it.
    PageRenderScale moved(2.0);
    Frames(moved, 20 * 30, 10.0);
    moved.SetTop(1.5);
    EXPECT_EQ(moved.Scale(), 1.5);
    EXPECT_EQ(Frames(moved, 20 * 60, 10.0), 1.5);
}
} // namespace
