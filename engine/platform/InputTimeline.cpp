#include "engine/platform/InputTimeline.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/JsonNesting.h"

namespace Engine
{
bool InputTimeline::Load(const std::string& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        error = fmt::format("{}: cannot read the input file", file);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file, error);
}

namespace
{
// The largest name a script may give another finger.
constexpr int64_t MaxFingerName = 1000000;
} // namespace

bool InputTimeline::Parse(const std::string& text, const std::string& file, std::string& error)
{
    events_.clear();
    next_ = 0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        auto fail = [&](const std::string& what)
        {
            error = fmt::format("{}:{}: {}", file, number, what);
            return false;
        };
        if (size_t column = FindTooDeepJson(line))
            return fail(fmt::format("column {}: nested deeper than {} levels", column, MaxJsonNesting));
        nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object())
            return fail("expected one JSON object per line");
        InputEvent event;
        bool hasTime = false;
        for (auto& [key, value] : json.items())
        {
            if (key == "t")
            {
                if (!value.is_number() || value.get<double>() < 0)
                    return fail("\"t\" must be a number of seconds, 0 or more");
                event.t = value.get<double>();
                hasTime = true;
            }
            else if (key == "down" || key == "right" || key == "middle" || key == "back")
            {
                if (!value.is_boolean())
                    return fail(fmt::format("\"{}\" must be true or false", key));
                (key == "down"    ? event.down
                 : key == "right" ? event.right
                 : key == "back"  ? event.back
                                  : event.middle) = value.get<bool>();
            }
            else if (key == "x" || key == "y")
            {
                if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1)
                    return fail(fmt::format("\"{}\" must be a number from 0 to 1", key));
                (key == "x" ? event.x : event.y) = value.get<float>();
            }
            else if (key == "pause")
            {
                if (!value.is_boolean())
                    return fail("\"pause\" must be true or false");
                event.pause = value.get<bool>();
            }
            else if (key == "touches")
            {
                // The range is checked on the number as written, before it is narrowed.
                bool inRange = value.is_number_unsigned()
                                   ? value.get<uint64_t>() <= static_cast<uint64_t>(PointerState::MaxTouchCount)
                                   : value.is_number_integer() && value.get<int64_t>() >= 0 &&
                                         value.get<int64_t>() <= PointerState::MaxTouchCount;
                if (!inRange)
                    return fail(
                        fmt::format("\"touches\" must be a whole number from 0 to {}", PointerState::MaxTouchCount));
                event.touches = static_cast<int>(value.get<int64_t>());
            }
            else if (key == "finger")
            {
                if (!value.is_number_integer() || value.get<int64_t>() < 2 || value.get<int64_t>() > MaxFingerName)
                    return fail(fmt::format("\"finger\" must be a whole number from 2 to {}", MaxFingerName));
                event.finger = static_cast<int>(value.get<int64_t>());
            }
            else
            {
                return fail(fmt::format(
                    "unknown member \"{}\" (expected t, down, x, y, touches, finger, right, middle, back, pause)",
                    key));
            }
        }
        if (!hasTime)
            return fail("missing \"t\"");
        events_.push_back(event);
    }
    std::stable_sort(events_.begin(), events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
    return true;
}

void InputTimeline::ApplyFinger(const InputEvent& event, PointerState& state)
{
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&event](const OtherFinger& finger) { return finger.id == *event.finger; });
    if (it == fingers_.end())
    {
        if (!event.down || !*event.down)
            return; // a finger not down does not move
        fingers_.push_back({*event.finger, Vector2(0.5f, 0.5f)});
        it = fingers_.end() - 1;
        ++state.touchCount;
    }
    if (event.x)
        it->normalised.x = *event.x;
    if (event.y)
        it->normalised.y = *event.y;
    if (event.down && !*event.down)
    {
        fingers_.erase(it);
        state.touchCount = std::max(0, state.touchCount - 1);
    }
}

void InputTimeline::Feed(PointerFeed& feed)
{
    PointerState& state = pointer_;
    while (next_ < events_.size() && events_[next_].t <= feed.time + 1e-9)
    {
        const InputEvent& event = events_[next_++];
        if (event.finger)
            ApplyFinger(event, state);
        if (event.x && !event.finger)
            normalised_.x = *event.x;
        if (event.y && !event.finger)
            normalised_.y = *event.y;
        if (event.down && !event.finger)
        {
            state.primaryHeld = *event.down;
            if (state.touchCount == 0 && *event.down)
                state.touchCount = 1;
            if (!*event.down && state.touchCount == 1)
                state.touchCount = 0;
        }
        if (event.touches)
            state.touchCount = *event.touches;
        if (event.right)
            state.secondaryHeld = *event.right;
        if (event.middle)
            state.middleHeld = *event.middle;
        if (event.back)
            state.backHeld = *event.back;
        if (event.pause)
            feed.backgroundChanges.push_back(*event.pause);
    }
    const Vector2 screen(static_cast<float>(feed.screenWidth), static_cast<float>(feed.screenHeight));
    state.primaryPosition = normalised_ * screen;
    state.otherFingerCount = 0;
    for (const OtherFinger& finger : fingers_)
        if (state.otherFingerCount < PointerState::MaxOtherFingers)
            state.otherFingers[static_cast<size_t>(state.otherFingerCount++)] = {finger.id, finger.normalised * screen};
    feed.pointer = state;
}
} // namespace Engine
