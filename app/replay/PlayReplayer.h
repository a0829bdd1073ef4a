// Plays a recording back (the format: PlayRecording.h): it gives every frame the time it had and
// the pointer, screen and pause changes the game read then, and compares the world with the
// recorded checksum as each frame begins, so that it can tell the first frame whose result
// departs from the recorded one. The run it drives must start from the recording's start (seed,
// progress index, screen, background) and end after its last frame.
#pragma once

#include <optional>

#include "app/replay/PlayRecording.h"
#include "engine/platform/FrameTimeSource.h"
#include "engine/platform/PointerSource.h"

namespace Breakwall
{
class PlayReplayer final : public Engine::PointerSource, public Engine::FrameTimeSource
{
public:
    // `drivesScreen`: the recorded screen sizes become the run's (a headless run); otherwise the
    // device keeps its own and positions are scaled to it (a window).
    PlayReplayer(const PlayRecording& recording, bool drivesScreen);

    float FrameSeconds(int64_t frame, float deviceSeconds) override;
    void Feed(Engine::PointerFeed& feed) override;

    int64_t FrameCount() const { return static_cast<int64_t>(recording_.frames.size()); }
    // The last frame after which the world was no longer the recorded one, or none so far.
    std::optional<int64_t> DepartedAfter() const { return departedAfter_; }
    int64_t FramesChecked() const { return checked_; }

private:
    const PlayRecording& recording_;
    bool drivesScreen_;
    std::pair<int, int> recordedScreen_;
    std::optional<int64_t> departedAfter_;
    int64_t checked_ = 0;
    bool warnedOfScreen_ = false;
};
} // namespace Breakwall
