// A scripted pointer timeline, a pointer source for any backend: JSON lines, each applied in the
// first frame that starts at or after its unscaled time `t` (seconds).
//   {"t":1.0,"down":true,"x":0.5,"y":0.3}   primary pointer down at normalised (x, y), origin bottom-left
//   {"t":1.2,"x":0.7}                       move it
//   {"t":2.0,"down":false}                  lift it
//   {"t":3.0,"touches":4}                   set the number of touches
//   {"t":5.0,"pause":true}                  the application goes to the background (a minimise)
//   {"t":6.0,"pause":false}                 and comes back (a restore)
//   {"t":7.0,"finger":2,"down":true,"x":0.9,"y":0.95}   another finger beside the primary one:
//                                           "finger" names it (a whole number from 2), and its
//                                           "down", "x" and "y" are its own; it adds to the touches
// Optional "right" and "middle" (bool) hold the secondary and middle buttons, "back" (bool) the
// back key (Escape, a phone's back button).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PointerSource.h"

namespace Engine
{
struct InputEvent
{
    double t = 0;
    std::optional<bool> down;
    std::optional<float> x, y;
    std::optional<int> touches;
    std::optional<bool> right, middle, back;
    std::optional<bool> pause;
    std::optional<int> finger; // another finger than the primary one
};

class InputTimeline final : public PointerSource
{
public:
    // Reads a file; on failure returns false with a message naming the file and line.
    bool Load(const std::string& file, std::string& error);
    // Parses the text of a script (file name for messages).
    bool Parse(const std::string& text, const std::string& file, std::string& error);

    // Applies every event due by the feed's time and gives the frame the timeline's pointer
    // (normalised positions become pixels of the feed's screen). The device's own pointer does
    // not count while a timeline drives it. Pauses due are handed on as background changes.
    void Feed(PointerFeed& feed) override;
    bool Finished() const { return next_ >= events_.size(); }

private:
    void ApplyFinger(const InputEvent& event, PointerState& state);

    std::vector<InputEvent> events_;
    size_t next_ = 0;
    Vector2 normalised_{0.5f, 0.5f};
    PointerState pointer_;
    struct OtherFinger
    {
        int id;
        Vector2 normalised;
    };
    std::vector<OtherFinger> fingers_; // down, in the order they went down
};
} // namespace Engine
