#include "app/replay/PlayReplayer.h"

#include <fmt/format.h>

#include "app/replay/WorldChecksum.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace Breakwall
{
PlayReplayer::PlayReplayer(const PlayRecording& recording, bool drivesScreen)
    : recording_(recording), drivesScreen_(drivesScreen), recordedScreen_(recording.screenWidth, recording.screenHeight)
{
}

float PlayReplayer::FrameSeconds(int64_t frame, float deviceSeconds)
{
    if (frame < 1 || frame > FrameCount())
        return deviceSeconds;
    return recording_.frames[static_cast<size_t>(frame - 1)].seconds;
}

void PlayReplayer::Feed(Engine::PointerFeed& feed)
{
    if (feed.frame < 1 || feed.frame > FrameCount())
        return;
    const RecordedFrame& recorded = recording_.frames[static_cast<size_t>(feed.frame - 1)];

    // The world as this frame finds it is what the frame before left.
    if (recorded.check && !departedAfter_)
        if (const Engine::World* world = Engine::World::Current())
        {
            ++checked_;
            if (WorldChecksum(*world) != *recorded.check)
            {
                departedAfter_ = feed.frame - 1;
                Engine::Debug::LogWarning(fmt::format(
                    "The replay departs from the recording after frame {}: the world is not the one recorded{}.",
                    feed.frame - 1,
                    recording_.version < 2
                        ? fmt::format(" (a recording of version {}, made while a timed wait lasted whole frames: "
                                      "this game keeps the rest of the frame in which a wait ends, so a shot, a "
                                      "delay or a slow-motion step comes earlier than recorded)",
                                      recording_.version)
                        : ""));
            }
        }

    if (recorded.screen)
        recordedScreen_ = *recorded.screen;
    feed.pointer = recorded.pointer;
    if (drivesScreen_)
    {
        std::tie(feed.screenWidth, feed.screenHeight) = recordedScreen_;
    }
    else if (feed.screenWidth != recordedScreen_.first || feed.screenHeight != recordedScreen_.second)
    {
        if (!warnedOfScreen_)
            Engine::Debug::LogWarning(fmt::format("The screen is {}x{} pixels, the recording's was {}x{}: the pointer "
                                                  "is scaled to it and the replay may not be the same play.",
                                                  feed.screenWidth, feed.screenHeight, recordedScreen_.first,
                                                  recordedScreen_.second));
        warnedOfScreen_ = true;
        // The same places on a screen of another size.
        const Engine::Vector2 scale(static_cast<float>(feed.screenWidth) / static_cast<float>(recordedScreen_.first),
                                    static_cast<float>(feed.screenHeight) / static_cast<float>(recordedScreen_.second));
        feed.pointer.primaryPosition *= scale;
        for (int i = 0; i < feed.pointer.otherFingerCount; ++i)
            feed.pointer.otherFingers[static_cast<size_t>(i)].position *= scale;
    }
    feed.backgroundChanges.insert(feed.backgroundChanges.end(), recorded.backgroundChanges.begin(),
                                  recorded.backgroundChanges.end());
}
} // namespace Breakwall
