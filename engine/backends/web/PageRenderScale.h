// How many pixels the page draws a CSS pixel with, chosen from the frames as they come: when
// frames run longer than the interval the page aims at, fewer pixels (down to a floor that still
// reads well); when they run well within it for a while, more again (up to the top the device
// and the backend allow). Only the drawing changes: the game's screen, and so where a touch
// lands, stays as it is. Part of the browser backend, kept free of the browser's API so that it
// is tested on the desktop.
#pragma once

#include <vector>

namespace Engine
{
class PageRenderScale
{
public:
    // The interval the page aims at, in milliseconds (30 frames a second: every second refresh
    // of a 60 Hz screen).
    static constexpr double TargetMilliseconds = 1000.0 / 30.0;
    // The fewest pixels a CSS pixel is drawn with: the picture is softer, but its texts, numbers
    // and buttons still read well.
    static constexpr double Floor = 0.5;
    // Where an adapting scale starts: at the floor, so that the first frames come quickly and
    // leave the device's GPU time for the start however slow it is; frames with room raise it
    // from there.
    static constexpr double Start = Floor;

    // Adapting, from Start (within the floor and `top`).
    explicit PageRenderScale(double top);

    // Holds the scale at `scale` pixels a CSS pixel (within the floor and the top), or at the top
    // whatever it becomes when `scale` is 0; Adapt lets frames move it again, from where it is.
    // For benchmarks and tests, which compare scales.
    void Hold(double scale);
    void Adapt();

    // The interval between the last frame and this one, in milliseconds; the scale for the next
    // frame.
    double AfterFrame(double intervalMilliseconds);
    // Frames stopped (a hidden page): what came before says nothing of what comes next.
    void Interrupt();
    // A new top (the device's ratio changed); the scale is kept within it.
    void SetTop(double top);

    double Scale() const { return scale_; }
    double Top() const { return top_; }

private:
    void Judge();

    double top_;
    double scale_;
    bool adapts_ = true;
    bool heldAtTop_ = false;
    std::vector<double> window_;
    // Windows in a row with room to spare, how many it takes before the scale goes up, and how
    // many it takes after a rise (more after a rise that had to be taken back).
    int roomy_ = 0;
    int roomyNeeded_;
    int riseWait_;
    bool justRaised_ = false;
};
} // namespace Engine
