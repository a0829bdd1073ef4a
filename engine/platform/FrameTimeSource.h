// Something that decides the time of each frame in place of the device: a replay gives the times
// it recorded, a jittered clock varies them as a real window's frames vary. The platform asks it
// once a frame, before the frame runs.
#pragma once

#include <cstdint>

namespace Engine
{
class FrameTimeSource
{
public:
    virtual ~FrameTimeSource() = default;
    // Real seconds of frame `frame` (the first is 1); `deviceSeconds` is what the backend would
    // have given it.
    virtual float FrameSeconds(int64_t frame, float deviceSeconds) = 0;
};
} // namespace Engine
