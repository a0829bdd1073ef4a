// Something that decides the pointer of a frame in place of the device: the scripted input
// timeline, the autoplay bot, a replay, and a recorder that only watches. The platform hands
// each frame's pointer to its sources once, in the first step of the frame, in the order the run
// lists them; the last word is the pointer the game reads for the whole frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/Input.h"

namespace Engine
{
// What a source is shown, and may change, in the first step of a frame.
struct PointerFeed
{
    int64_t frame = 0; // the frame about to run (the first is 1)
    double time = 0;   // unscaled seconds of the run before this frame
    // The screen in pixels as the device has it; a source may change it (a replay gives the
    // screen its recording had), which the platform applies after the last source.
    int screenWidth = 0;
    int screenHeight = 0;
    float frameSeconds = 0; // real seconds of the frame about to run
    // The device's pointer as polled, then as the sources before this one left it.
    PointerState pointer;
    // Changes of the application's background state since the last frame, in order: true sends
    // it to the background, false brings it back. Those the device reported (its window
    // minimised and restored) are applied already; a source may add more (a script, a replay),
    // which the platform applies in the same step after the last source, as if the device had
    // reported them.
    std::vector<bool> backgroundChanges;
};

class PointerSource
{
public:
    virtual ~PointerSource() = default;
    virtual void Feed(PointerFeed& feed) = 0;
};
} // namespace Engine
