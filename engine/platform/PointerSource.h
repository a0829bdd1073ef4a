// Something that decides the pointer of a frame in place of the device: the scripted input
// timeline, the autoplay bot, a replay. The platform hands each frame's pointer to its sources
// once, in the first step of the frame, in the order the run lists them; the last word is the
// pointer the game reads for the whole frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/Input.h"

namespace Engine
{
// What a source is shown, and may change, in the first step of a frame.
struct PointerFeed
{
    int64_t frame = 0;   // the frame about to run (the first is 1)
    double time = 0;     // unscaled seconds of the run before this frame
    int screenWidth = 0; // pixels
    int screenHeight = 0;
    // The device's pointer as polled, then as the sources before this one left it.
    PointerState pointer;
    // Changes of the application's background state that a source asks for, in order: true
    // sends it to the background, false brings it back, as the device does when its window is
    // minimised and restored. The platform applies them in the same step, after the sources.
    std::vector<bool> backgroundChanges;
};

class PointerSource
{
public:
    virtual ~PointerSource() = default;
    virtual void Feed(PointerFeed& feed) = 0;
};
} // namespace Engine
