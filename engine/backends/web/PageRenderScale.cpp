#include "engine/backends/web/PageRenderScale.h"

#include <algorithm>
#include <cmath>

namespace Engine
{
namespace
{
// Frames judged together, by their median (a single stall moves nothing).
constexpr size_t WindowFrames = 20;
// A window whose median is under this share of the target has room for more pixels; one whose
// median is over this share runs long. Frames come on the screen's refreshes, so a page that
// keeps to the target shows intervals of the target itself, give or take the clock's jitter:
// those are not long (the next refresh of a 60 Hz screen is half as long again).
constexpr double RoomShare = 0.7;
constexpr double LongShare = 1.1;
// The most a rise adds, and the most a fall takes, as factors of the scale.
constexpr double RiseStep = 1.25;
constexpr double FallStepMost = 0.7;
// Windows with room it takes before a rise: the first rise waits until the start is well past
// (its frames are drawn by code and GPU programs still being prepared, and say little of what
// the device can do); later ones come sooner, and the longest wait, however often rises are
// taken back, is RiseWaitMost.
constexpr int FirstRiseWait = 6;
constexpr int RiseWait = 2;
constexpr int RiseWaitMost = 48;
} // namespace

PageRenderScale::PageRenderScale(double top)
    : top_(std::max(top, Floor)), scale_(std::clamp(Start, Floor, top_)), roomyNeeded_(FirstRiseWait),
      riseWait_(RiseWait)
{
    window_.reserve(WindowFrames);
}

void PageRenderScale::Hold(double scale)
{
    adapts_ = false;
    heldAtTop_ = !(scale > 0);
    scale_ = heldAtTop_ ? top_ : std::clamp(scale, Floor, top_);
}

void PageRenderScale::Adapt()
{
    adapts_ = true;
    heldAtTop_ = false;
    Interrupt();
}

double PageRenderScale::AfterFrame(double intervalMilliseconds)
{
    if (!adapts_ || top_ <= Floor || !(intervalMilliseconds > 0))
        return scale_;
    window_.push_back(intervalMilliseconds);
    if (window_.size() >= WindowFrames)
    {
        Judge();
        window_.clear();
    }
    return scale_;
}

void PageRenderScale::Judge()
{
    std::nth_element(window_.begin(), window_.begin() + static_cast<long>(window_.size() / 2), window_.end());
    const double median = window_[window_.size() / 2];
    if (median > LongShare * TargetMilliseconds)
    {
        // Drawing time goes with the pixels, the square of the scale.
        const double factor = std::clamp(std::sqrt(TargetMilliseconds / median), FallStepMost, 0.95);
        scale_ = std::max(Floor, scale_ * factor);
        roomy_ = 0;
        // A rise that frames could not keep up with waits longer before it is tried again.
        if (justRaised_)
            riseWait_ = std::min(RiseWaitMost, riseWait_ * 2);
        if (roomyNeeded_ < riseWait_)
            roomyNeeded_ = riseWait_;
        justRaised_ = false;
        return;
    }
    justRaised_ = false;
    if (median < RoomShare * TargetMilliseconds && scale_ < top_)
    {
        if (++roomy_ >= roomyNeeded_)
        {
            scale_ = std::min(top_, scale_ * RiseStep);
            roomy_ = 0;
            roomyNeeded_ = riseWait_;
            justRaised_ = true;
        }
    }
    else
    {
        roomy_ = 0;
    }
}

void PageRenderScale::Interrupt()
{
    window_.clear();
    roomy_ = 0;
    justRaised_ = false;
}

void PageRenderScale::SetTop(double top)
{
    top_ = std::max(top, Floor);
    scale_ = heldAtTop_ ? top_ : std::min(scale_, top_);
}
} // namespace Engine
