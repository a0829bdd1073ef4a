#include "app/replay/FrameJitter.h"

namespace Breakwall
{
float FrameJitter::FrameSeconds(int64_t, float deviceSeconds)
{
    // One frame in forty stalls for two to five frames' time; the others vary by up to 45 %.
    if (dice_.Unit() < 0.025)
        return static_cast<float>(deviceSeconds * (2.0 + 3.0 * dice_.Unit()));
    return static_cast<float>(deviceSeconds * (0.55 + 0.9 * dice_.Unit()));
}
} // namespace Breakwall
