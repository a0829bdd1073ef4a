// A scripted pointer timeline: JSON lines applied at their unscaled time `t` (seconds).
//   {"t":1.0,"down":true,"x":0.5,"y":0.3}   primary pointer down at normalised (x, y), origin bottom-left
//   {"t":1.2,"x":0.7}                       move it
//   {"t":2.0,"down":false}                  lift it
//   {"t":3.0,"touches":4}                   set the number of touches
// Optional "right" and "middle" (bool) hold the secondary and middle buttons.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Input.h"

namespace Breakwall
{
struct InputEvent
{
    double t = 0;
    std::optional<bool> down;
    std::optional<float> x, y;
    std::optional<int> touches;
    std::optional<bool> right, middle;
};

class InputScript
{
public:
    // Reads a file; on failure returns false with a message naming the file and line.
    bool Load(const std::string& file, std::string& error);
    // Parses the text of a script (file name for messages).
    bool Parse(const std::string& text, const std::string& file, std::string& error);

    // Applies every event due by unscaled time `now` to `state` (normalised positions become
    // pixels of a screen of `width` × `height`).
    void Apply(double now, int width, int height, Engine::PointerState& state);
    bool Finished() const { return next_ >= events_.size(); }

private:
    std::vector<InputEvent> events_;
    size_t next_ = 0;
    Engine::Vector2 normalised_{0.5f, 0.5f};
};
} // namespace Breakwall
